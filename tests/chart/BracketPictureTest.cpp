// The bracket on paper: what it says against the results so far, that no
// two of its texts meet, and that each format holds the whole bracket as
// text (PDF read back by pdftotext, SVG parsed) or as a picture (PNG).
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "chart/BracketPicture.h"
#include "chart/BracketSheet.h"
#include "engine/Strength.h"
#include "files/CodePage.h"
#include "files/Lineup.h"
#include "tests/TempDirTest.h"
#include "words/PoolWords.h"
#include "words/Words.h"

namespace {

// The team text the sheet shows for a slot: seed and name.
std::string TeamOf(int slot) { return "(" + std::to_string(Teams[slot].Rank) + ") " + VisibleName(Teams[slot].Name.View()); }

// Half the first round decided, every other game against the pick: four
// picks right, four wrong, and the picks of the losers out later on.
TResults MixedResults(const TResults& picks) {
  TResults results;
  for (int game = 1; game <= 8; ++game) {
    const TEntrants two = Entrants(results, 0, game);
    const int pick = picks.Winner[0][game - 1];
    results.Winner[0][game - 1] = game % 2 == 0 ? pick : (pick == two.First ? two.Second : two.First);
  }
  return results;
}

class BracketPictureTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ASSERT_EQ(ReadLineupFile(TALLYFORGE_SAMPLE_LINEUP).TeamsRead, kTeamCount);
  }

  // The sample lineup's best bracket, given `results`.
  static TSheetRequest BestRequest(const TResults& results = kNoResults) {
    const TTeamRoundTable strengths = ComputeRoundStrengths(LineupOf(Teams));
    const TTeamRoundTable exact = ComputeExactOdds(GameRuleChances(strengths), results);
    const TBracketPicks picks = BestPoolBracket(GameRuleChances(strengths), exact, kDoublingScoring, results);
    TSheetRequest request;
    request.Kind = TSheetKind::Best;
    request.LineupName = "sample-brackets.txt";
    request.Lineup = LineupOf(Teams);
    request.Picks = ResultsOfPicks(picks);
    request.Chance = picks.Probability;
    request.ExpectedPoints = picks.ExpectedPoints;
    return request;
  }

  // Every name as long and as wide as a record holds it.
  static void LengthenNames() {
    for (int slot = 1; slot <= kTeamCount; ++slot) Teams[slot].Name.Assign(std::string(18, 'W'));
  }
};

TEST_F(BracketPictureTest, MarksEachPickAgainstTheResultsAndCountsItsPoints) {
  TSheetRequest request = BestRequest();
  request.Results = MixedResults(request.Picks);
  const TBracketSheet sheet = MakeBracketSheet(request);
  std::vector<int> losers;
  for (int game = 1; game <= 8; ++game) {
    const TSheetEntry& pick = sheet.Picks[0][game - 1];
    const int winner = request.Results.Winner[0][game - 1];
    if (game % 2 == 0) {
      EXPECT_EQ(pick.Mark, TPickMark::Right) << game;
      EXPECT_EQ(pick.Text, "\u2713 " + TeamOf(winner));
      EXPECT_EQ(pick.Winner, "");
    } else {
      EXPECT_EQ(pick.Mark, TPickMark::Wrong) << game;
      EXPECT_EQ(pick.Text, "\u2717 " + TeamOf(pick.Slot));
      EXPECT_EQ(pick.Winner, "\u2192 " + TeamOf(winner));
      losers.push_back(pick.Slot);
    }
  }
  // A loser's later picks are out; every other undecided pick is open.
  double lost = 0;
  for (int round = 1; round < kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round); ++game) {
      const TSheetEntry& pick = sheet.Picks[round][game - 1];
      const bool out = std::find(losers.begin(), losers.end(), pick.Slot) != losers.end();
      EXPECT_EQ(pick.Mark, out ? TPickMark::Out : TPickMark::Open) << round << " " << game;
      if (out) lost += kDoublingScoring[round];
    }
  const TBracketPoints points = PointsOfPicks(request.Picks, request.Results, kDoublingScoring);
  EXPECT_EQ(points.SoFar, 4);
  EXPECT_EQ(points.Possible, PerfectScore(kDoublingScoring) - 4 - lost);
  EXPECT_NE(std::find(sheet.Facts.begin(), sheet.Facts.end(),
                      "8 of 63 games decided: points so far 4, still possible " + NumberText(points.Possible) + "."),
            sheet.Facts.end());
  // Without results nothing is marked.
  for (const auto& round : MakeBracketSheet(BestRequest()).Picks)
    for (const TSheetEntry& pick : round) EXPECT_EQ(pick.Mark, TPickMark::None);
}

// The page of a bracket to win a pool says its chance as the report does,
// with the decimals a large pool needs, or the bound when it is not resolved.
TEST_F(BracketPictureTest, APoolWinPageSaysTheChanceAsTheReportDoes) {
  const struct {
    double Win, Error, Under;
    const char* Text;
  } cases[] = {
      {0.00054, 0.000021, 0, "0.054% (\u00b1 0.0021%)"},
      {0.0036, 0.0001, 0, "0.36% (\u00b1 0.01%)"},
      {0.000094, 0.000021, 0.0031, "under 0.4%"},
  };
  for (const auto& c : cases) {
    TPoolWinResult result;
    result.Win = c.Win;
    result.WinStandardError = c.Error;
    result.WinUnder = c.Under;
    TSheetRequest request = BestRequest();
    request.Kind = TSheetKind::PoolWin;
    request.PoolSize = 1'000'000;
    request.WinChance = PoolWinFigureText(result);
    const TBracketSheet sheet = MakeBracketSheet(request);
    const auto says = [&](const std::string& fact) {
      return fact.find(std::string("chance to finish first ") + c.Text) != std::string::npos;
    };
    EXPECT_NE(std::find_if(sheet.Facts.begin(), sheet.Facts.end(), says), sheet.Facts.end()) << c.Text;
  }
}

TEST_F(BracketPictureTest, NoTwoTextBoxesMeetWhateverTheBracket) {
  LengthenNames();
  const TSheetRequest best = BestRequest();
  TSheetRequest marked = best;
  marked.Results = MixedResults(best.Picks);
  TSheetRequest soFar = marked;
  soFar.Kind = TSheetKind::ResultsSoFar;
  soFar.Picks = marked.Results;
  // The names drawn: the teams, then the picks, then the real winners of wrong picks.
  const std::pair<TSheetRequest, int> kCases[] = {
      {best, kTeamCount + 63}, {marked, kTeamCount + 63 + 4}, {soFar, kTeamCount + 8}};
  for (const auto& [request, expectedNames] : kCases) {
    const TSheetDrawing drawing = LayOutBracketSheet(MakeBracketSheet(request));
    // Every team and every pick has a box of its own.
    int names = 0;
    for (const TSheetText& text : drawing.Texts) names += text.Text.find(std::string(18, 'W')) != std::string::npos;
    EXPECT_EQ(names, expectedNames);
    for (std::size_t i = 0; i < drawing.Texts.size(); ++i) {
      const TSheetBox& a = drawing.Texts[i].Box;
      EXPECT_TRUE(a.Left >= 0 && a.Top >= 0 && a.Left + a.Width <= kSheetWidth && a.Top + a.Height <= kSheetHeight);
      for (std::size_t j = i + 1; j < drawing.Texts.size(); ++j)
        EXPECT_FALSE(Intersect(a, drawing.Texts[j].Box)) << drawing.Texts[i].Text << " / " << drawing.Texts[j].Text;
    }
  }
}

// ---- The formats ----

std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0) << command;
  }
  return out;
}

// The texts of an SVG's text elements, one a line.
std::string SvgText(const std::string& fileName) {
  QFile file(QString::fromStdString(fileName));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader svg(&file);
  std::string text;
  while (!svg.atEnd())
    if (svg.readNext() == QXmlStreamReader::StartElement && svg.name() == QStringLiteral("text"))
      text += svg.readElementText(QXmlStreamReader::IncludeChildElements).toStdString() + "\n";
  EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
  return text;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST_F(BracketPictureTest, PdfAndSvgHoldEveryTeamTheTitleAndTheChampionsRoad) {
  TSheetRequest request = BestRequest();
  request.Results = MixedResults(request.Picks);
  const TBracketSheet sheet = MakeBracketSheet(request);
  for (const std::string file : {"best.pdf", "best.svg"}) {
    ASSERT_EQ(WriteBracketPicture(sheet, file, TPaper::A4), "");
    const std::string text = IsPdfFileName(file) ? CommandOutput("pdftotext -enc UTF-8 " + file + " -") : SvgText(file);
    EXPECT_NE(text.find("Best bracket for a pool: sample-brackets.txt"), std::string::npos) << file;
    for (int slot = 1; slot <= kTeamCount; ++slot) EXPECT_NE(text.find(TeamOf(slot)), std::string::npos) << file << slot;
    // The champion on the outer edge, then in each of the six rounds it is picked through.
    const int champion = request.Picks.Winner[5][0];
    EXPECT_EQ(Count(text, TeamOf(champion)), 7u) << file;
    // Right and wrong picks read apart as text, not by colour alone.
    for (int game = 1; game <= 8; ++game) {
      const std::string pick = TeamOf(request.Picks.Winner[0][game - 1]);
      EXPECT_NE(text.find((game % 2 == 0 ? "\u2713 " : "\u2717 ") + pick), std::string::npos) << file << game;
      if (game % 2 != 0) {
        EXPECT_NE(text.find("\u2192 " + TeamOf(request.Results.Winner[0][game - 1])), std::string::npos) << file;
      }
    }
  }
}

TEST_F(BracketPictureTest, APdfIsOneLandscapePageOfItsPaper) {
  const TBracketSheet sheet = MakeBracketSheet(BestRequest());
  for (const auto& [paper, size] : {std::pair{TPaper::A4, "842 x 595 pts (A4)"}, {TPaper::Letter, "792 x 612 pts (letter)"}}) {
    ASSERT_EQ(WriteBracketPicture(sheet, "paper.pdf", paper), "");
    const std::string info = CommandOutput("pdfinfo paper.pdf");
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find(size), std::string::npos) << info;
  }
}

// The words pdftotext finds, with their boxes: long names elided, no word
// drawn over another.
TEST_F(BracketPictureTest, LongNamesAreElidedAndNoDrawnWordsOverlap) {
  LengthenNames();
  TSheetRequest request = BestRequest();
  request.Results = MixedResults(request.Picks);
  ASSERT_EQ(WriteBracketPicture(MakeBracketSheet(request), "long.pdf", TPaper::A4), "");
  const QString html = QString::fromStdString(CommandOutput("pdftotext -bbox -enc UTF-8 long.pdf -"));
  static const QRegularExpression word(
      QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
  struct TWord {
    double Left, Top, Right, Bottom;
    QString Text;
  };
  std::vector<TWord> words;
  for (auto match = word.globalMatch(html); match.hasNext();) {
    const auto m = match.next();
    words.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                     m.captured(4).toDouble(), m.captured(5)});
  }
  ASSERT_GT(words.size(), 200u);
  int elided = 0;
  for (const TWord& w : words) elided += w.Text.endsWith(QStringLiteral("\u2026"));
  EXPECT_GE(elided, kTeamCount);
  // A word's box is its font's full height: a hair of shared edge is not an overlap.
  constexpr double kEdge = 0.5;
  for (std::size_t i = 0; i < words.size(); ++i)
    for (std::size_t j = i + 1; j < words.size(); ++j) {
      const TWord &a = words[i], &b = words[j];
      const bool meet = a.Left + kEdge < b.Right && b.Left + kEdge < a.Right && a.Top + kEdge < b.Bottom &&
                        b.Top + kEdge < a.Bottom;
      EXPECT_FALSE(meet) << a.Text.toStdString() << " / " << b.Text.toStdString();
    }
}

// A PNG is read back at its size; right and wrong picks show in their
// colours, each in its own box.
TEST_F(BracketPictureTest, APngReadsBackWithItsMarksInColour) {
  TSheetRequest request = BestRequest();
  request.Results = MixedResults(request.Picks);
  const TBracketSheet sheet = MakeBracketSheet(request);
  ASSERT_EQ(WriteBracketPicture(sheet, "best.png"), "");
  const QImage image(QStringLiteral("best.png"));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(kSheetWidth, kSheetHeight));
  // The reddest and greenest ink within each first-round pick's box.
  const TSheetDrawing drawing = LayOutBracketSheet(sheet);
  for (const TSheetText& text : drawing.Texts) {
    if (text.Mark != TPickMark::Right && text.Mark != TPickMark::Wrong) continue;
    int greenest = 0, reddest = 0;
    for (int y = text.Box.Top; y < text.Box.Top + text.Box.Height; ++y)
      for (int x = text.Box.Left; x < text.Box.Left + text.Box.Width; ++x) {
        const QColor c = image.pixelColor(x, y);
        greenest = std::max(greenest, c.green() - c.red());
        reddest = std::max(reddest, c.red() - c.green());
      }
    const bool right = text.Mark == TPickMark::Right;
    EXPECT_GT(right ? greenest : reddest, 60) << text.Text;
    EXPECT_LT(right ? reddest : greenest, 20) << text.Text;
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QGuiApplication application(qtArgc, argv);
  return RUN_ALL_TESTS();
}
