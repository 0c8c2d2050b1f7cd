// The readout's brackets on paper: "Print…" shows the print preview of the
// pick's page, "Save bracket…" writes a pick or the results so far as a
// bracket file.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QXmlStreamReader>
#if TALLYFORGE_PRINTING
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#endif

#include "chart/BracketSheet.h"
#include "chart/ChancesPicture.h"
#include "tests/ui/FormTestSupport.h"
#include "ui/BracketActions.h"
#include "ui/Dialogs.h"
#include "ui/ReadoutWindow.h"

namespace {

TTeam TeamOfLineup(int n) { return MakeTeam("Team " + std::to_string(n), (n - 1) % 16 + 1, 5 + n % 30, n % 12); }

class BracketActionsTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    SetSaveFileQuestion([this](QWidget*, const QString&, const QString&, const QStringList& filters) {
      Filters = filters;
      return Answer;
    });
    SetPrintPreview([this](QWidget*, const QString& title, const TPagePainter& paint) {
      PrintedTitles << title;
      // A landscape page as a printer would give it, in its own pixels.
      QImage page(1400, 1000, QImage::Format_RGB32);
      page.fill(Qt::black);
      QPainter painter(&page);
      paint(painter, QRectF(0, 0, page.width(), page.height()));
      Printed = page;
    });
    for (int n = 1; n <= 64; ++n) Teams[n] = TeamOfLineup(n);
    Click("Button4");
  }
  void TearDown() override {
    SetSaveFileQuestion(nullptr);
    SetPrintPreview(nullptr);
    FormTest::TearDown();
  }
  static QPushButton* Button(const char* name) { return Part<QPushButton>(QString::fromLatin1(name)); }
  // The texts of an SVG's text elements.
  static QString SvgText(const QString& fileName) {
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader svg(&file);
    QString text;
    while (!svg.atEnd())
      if (svg.readNext() == QXmlStreamReader::StartElement && svg.name() == QStringLiteral("text"))
        text += svg.readElementText(QXmlStreamReader::IncludeChildElements) + QLatin1Char('\n');
    return text;
  }

  QString Answer;
  QStringList Filters, PrintedTitles;
  QImage Printed;
};

TEST_F(BracketActionsTest, PrintShowsThePicksPageInThePreview) {
  Button("PrintBestBracket")->click();
  ASSERT_EQ(PrintedTitles.size(), 1);
  EXPECT_TRUE(PrintedTitles[0].startsWith(QStringLiteral("Best bracket for a pool: "))) << PrintedTitles[0].toStdString();
  // The page is white where the sheet lies, with the bracket's ink on it;
  // the sheet keeps its proportions, so the page's sides are left alone.
  const int sheetWidth = Printed.height() * kSheetWidth / kSheetHeight;
  const int left = (Printed.width() - sheetWidth) / 2;
  EXPECT_EQ(Printed.pixel(left / 2, Printed.height() / 2), qRgb(0, 0, 0));
  EXPECT_EQ(Printed.pixel(left + 2, 2), qRgb(255, 255, 255));
  int inked = 0;
  for (int y = 0; y < Printed.height(); y += 2)
    for (int x = left; x < left + sheetWidth; x += 2) inked += qGray(Printed.pixel(x, y)) < 128;
  EXPECT_GT(inked, 1000);
  EXPECT_TRUE(Reports.isEmpty());
}

#if TALLYFORGE_PRINTING
// Without a test's preview, Qt's own print preview comes up (on Windows over
// Windows's printers, or a PDF when there is none): one landscape page, the
// bracket drawn on it. The dialog is closed as soon as it shows.
TEST_F(BracketActionsTest, PrintOpensThePrintPreviewDialogWithTheBracketsPage) {
  SetPrintPreview(nullptr);
  int pages = -1;
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
  QString title;
  QTimer closer;
  closer.setInterval(20);
  int ticks = 0;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    // Any other dialog that comes up instead is closed too, after a while,
    // so that the test fails rather than waits.
    if (++ticks > 500 && QApplication::activeModalWidget() != nullptr) QApplication::activeModalWidget()->close();
    auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    const auto* preview = dialog->findChild<QPrintPreviewWidget*>();
    if (preview != nullptr) {
      pages = preview->pageCount();
      orientation = preview->orientation();
    }
    title = dialog->windowTitle();
    dialog->reject();
  });
  closer.start();
  Button("PrintBestBracket")->click();
  closer.stop();
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(orientation, QPageLayout::Landscape);
  EXPECT_TRUE(title.startsWith(QStringLiteral("Print Best bracket for a pool: "))) << title.toStdString();
  EXPECT_TRUE(Reports.isEmpty()) << Reports.join('\n').toStdString();
}
#endif

TEST_F(BracketActionsTest, SaveBracketWritesAPickOrTheResultsSoFar) {
  const QString suffix = kSvgPictures ? QStringLiteral("svg") : QStringLiteral("png");
  Answer = QStringLiteral("likely.") + suffix;
  Button("SaveBracketLikelyBracket")->click();
  EXPECT_EQ(Filters.first(), QStringLiteral("PDF document (*.pdf)"));
  Answer = QStringLiteral("results.") + suffix;
  Button("SaveBracketResults")->click();
  ASSERT_TRUE(Reports.isEmpty()) << Reports.join('\n').toStdString();
  if (kSvgPictures) {
    EXPECT_TRUE(SvgText(QStringLiteral("likely.svg")).contains(QStringLiteral("Most likely bracket: ")));
    const QString results = SvgText(QStringLiteral("results.svg"));
    EXPECT_TRUE(results.contains(QStringLiteral("Results so far: ")) && results.contains("None of 63 games decided."));
    EXPECT_TRUE(results.contains(QStringLiteral("(16) Team 64")));
  } else {
    EXPECT_EQ(QImage(QStringLiteral("likely.png")).size(), QSize(kSheetWidth, kSheetHeight));
  }
  // A name that is no bracket's file is refused and nothing is written.
  Answer = QStringLiteral("bracket.txt");
  Button("SaveBracketBestBracket")->click();
  ASSERT_EQ(Reports.size(), 1);
  EXPECT_TRUE(Reports[0].startsWith(QStringLiteral("The bracket was not saved: \"bracket.txt\" does not end in .pdf")));
  EXPECT_FALSE(QFile::exists(QStringLiteral("bracket.txt")));
}

}  // namespace

namespace {

// A pool's entry chosen on the Pool page goes on paper with the lineup's
// names and seeds, and its picks marked against the results.
TEST(EntrySheetTest, AnEntryOnPaperNamesItsTeamsAndMarksItsPicks) {
  TLineup lineup;
  for (int slot = 1; slot <= kTeamCount; ++slot)
    lineup.Teams[static_cast<std::size_t>(slot - 1)] = {"Team " + std::to_string(slot), (slot - 1) % 16 + 1, 20, 5};
  TReadout readout;
  readout.SetLineup(lineup);
  ASSERT_TRUE(readout.Playable());
  ASSERT_EQ(readout.Choose(0, 1, 2), 0);  // slot 2 wins the first game
  TResults picks;
  for (int round = 0; round < kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round); ++game)
      picks.Winner[round][game - 1] = Entrants(picks, round, game).First;
  const TBracketSheet sheet = MakeBracketSheet(EntrySheet(readout, {"ann", picks}, "brackets.txt"));
  EXPECT_EQ(sheet.Teams[2].Text, "(3) Team 3");
  EXPECT_EQ(sheet.Picks[0][1].Text, "(3) Team 3");
  EXPECT_EQ(sheet.Picks[0][0].Mark, TPickMark::Wrong) << "slot 1 was picked, slot 2 won";
  EXPECT_EQ(sheet.Picks[0][0].Winner, "\u2192 (2) Team 2");
  EXPECT_NE(sheet.Title.find("ann"), std::string::npos) << sheet.Title;
}

}  // namespace
