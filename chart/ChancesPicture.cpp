/*
 * Paints the table of chances with a QPainter and saves it as an SVG or PNG file. PaintChances
 * works downwards: a running top goes from the title to the header, the four regions and the
 * legend. The Paint functions share one painter, so each sets the pen and font it needs before it
 * draws. WriteChancesPicture runs the same painting for both formats into a buffer in memory and
 * only then passes the bytes to SavePictureBytes, so a failed encoding never touches the target
 * file. Failures come back as text, and an empty string means success.
 */
#include "chart/ChancesPicture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "chart/SvgOutput.h"
#include "engine/Errors.h"
#include "files/CodePage.h"
#include "files/FileIo.h"
#include "words/Words.h"

namespace {

// The size an SVG of the chances declares: a pixel at 1/72 inch, as it
// always has.
constexpr int kChancesDotsPerInch = 72;

constexpr int kMargin = 24;
constexpr int kTitleHeight = 64;
constexpr int kHeaderHeight = 42;  // two lines: "Reaches" over "2nd round"
constexpr int kRegionHeight = 26;
constexpr int kRowHeight = 20;
constexpr int kLegendHeight = 64;
constexpr int kSlotWidth = 36, kNameWidth = 178, kRankWidth = 44, kRecordWidth = 64;
constexpr int kCellWidth = 86;
// The cells begin where the four text columns end: 24 + 36 + 178 + 44 + 64 = 346.
constexpr int kCellsLeft = kMargin + kSlotWidth + kNameWidth + kRankWidth + kRecordWidth;
// Six cells of 86 from 346 reach 862, and the right margin makes 886. A changed column width does
// not compile until the width in the header agrees.
static_assert(kCellsLeft + kRoundCount * kCellWidth + kMargin == kChancesPictureWidth);
// The same check downwards: 24 + 64 + 42 = 130, four regions of 26 + 16 * 20 = 346 each, then 64 +
// 24, which makes 1602.
static_assert(kMargin + kTitleHeight + kHeaderHeight + 4 * (kRegionHeight + 16 * kRowHeight) +
                  kLegendHeight + kMargin == kChancesPictureHeight);

const QColor kLow(247, 251, 255), kHigh(8, 48, 107), kInk(33, 37, 41), kRule(206, 212, 218);

}  // namespace

// A straight blend from the palest blue at 0 to the darkest at 1, so equal
// differences of chance look equally different.
QColor ChanceShade(double chance) {
  // The cast cuts off the fraction, so adding 0.5 rounds to the nearest value. At a chance of 0.5
  // red is 247 - 119.5 + 0.5 = 128. The chance has to lie in 0 to 1 for a channel to stay between
  // its two ends.
  const auto mix = [chance](int low, int high) { return static_cast<int>(low + (high - low) * chance + 0.5); };
  return QColor(mix(kLow.red(), kHigh.red()), mix(kLow.green(), kHigh.green()), mix(kLow.blue(), kHigh.blue()));
}

// Exactly 0.5 still gets the dark ink; white starts above it, where the shade has passed the
// middle of the blend.
QColor ChanceInk(double chance) { return chance > 0.5 ? QColor(Qt::white) : kInk; }

namespace {

// Drawn without hinting or colour fringes, so that the picture is the same
// on every system.

QFont Font(int pixelSize, bool bold = false) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::NoSubpixelAntialias);
  // A size in pixels is in the same units as the boxes, whatever resolution the paint device
  // reports.
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

// Text from outside (a file name) as Qt text, with control characters shown
// as U+FFFD.
QString Shown(const std::string& text) { return QString::fromStdString(VisibleText(text)); }
QString ShownName(const TLineup& lineup, int slot) { return QString::fromStdString(VisibleName(lineup.Name(slot))); }

// Draws text in `box` with the font the painter has, elided with an ellipsis
// at `elide` when it is too wide, so that no character is cut by the box.
void DrawElided(QPainter& p, const QRect& box, Qt::Alignment align, const QString& text,
                Qt::TextElideMode elide = Qt::ElideRight) {
  // The text is measured with the painter's current font, so the caller has to set the font first.
  p.drawText(box, align | Qt::AlignVCenter, p.fontMetrics().elidedText(text, elide, box.width()));
}

// Draws a number in `box`: in a smaller font, down to kSmallestNumberSize,
// when it does not fit at `pixelSize`, elided beyond that, never cut.
constexpr int kSmallestNumberSize = 7;
void DrawFitted(QPainter& p, const QRect& box, Qt::Alignment align, const QString& text, int pixelSize,
                bool bold = false) {
  // The loop ends at the first size that fits, or by equality at the smallest one, so pixelSize
  // must not start below kSmallestNumberSize.
  for (int size = pixelSize;; --size) {
    p.setFont(Font(size, bold));
    if (p.fontMetrics().horizontalAdvance(text) <= box.width() || size == kSmallestNumberSize) break;
  }
  DrawElided(p, box, align, text);
  // Puts the asked size back after a shrink, because callers go on drawing with the painter's
  // font, as PaintTeamRow does for the name after the slot number.
  p.setFont(Font(pixelSize, bold));
}

// The title before the lineup's name: with the games decided so far, when
// there are any.
QString TitleStart(const TResults& results) {
  const int decided = DecidedGames(results);
  if (decided == 0) return QStringLiteral("Chances to reach each round: ");
  return QStringLiteral("Chances to reach each round, %1 of 63 games decided: ").arg(decided);
}

void PaintTitle(QPainter& p, const std::string& lineupName, const TLineup& lineup, const TTeamRoundTable& exact,
                const TResults& results) {
  const int width = kChancesPictureWidth - 2 * kMargin;
  p.setPen(kInk);
  p.setFont(Font(20, true));
  const QString title = TitleStart(results);
  // Measured in the bold font set above, so that the lineup's name starts right where the title
  // ends and gets the rest of the line.
  const int titleWidth = p.fontMetrics().horizontalAdvance(title);
  p.drawText(QRect(kMargin, kMargin, titleWidth, 30), Qt::AlignLeft | Qt::AlignVCenter, title);
  // A long file name keeps its start and its end.
  DrawElided(p, QRect(kMargin + titleWidth, kMargin, width - titleWidth, 30), Qt::AlignLeft, Shown(lineupName),
             Qt::ElideMiddle);
  p.setFont(Font(13));
  DrawElided(p, QRect(kMargin, kMargin + 32, width, 22), Qt::AlignLeft,
             QStringLiteral("Exact figures from the strength numbers and the game rule. ") +
                 QString::fromStdString(ChampionSentence(lineup, exact)));
}

void PaintHeader(QPainter& p, int top) {
  p.setFont(Font(12, true));
  p.setPen(kInk);
  // Draws a one-line column title level with the lower of the two lines over the rounds. The boxes
  // of those two lines overlap by 4 pixels, which brings them closer together.
  const auto cell = [&](int left, int width, const QString& text, Qt::Alignment align) {
    // On the line of the rounds' second line.
    p.drawText(QRect(left, top + kHeaderHeight / 2 - 4, width, kHeaderHeight / 2), align | Qt::AlignVCenter, text);
  };
  int x = kMargin;
  cell(x, kSlotWidth - 6, QStringLiteral("Slot"), Qt::AlignRight);
  // x moves on inside the argument, so these calls have to stay in column order. The 6 pixels
  // taken off the right-aligned columns keep their text clear of the next column.
  cell(x += kSlotWidth, kNameWidth, QStringLiteral("Team"), Qt::AlignLeft);
  cell(x += kNameWidth, kRankWidth - 6, QStringLiteral("Rank"), Qt::AlignRight);
  cell(x += kRankWidth, kRecordWidth - 6, QStringLiteral("W-L"), Qt::AlignRight);
  for (int round = 0; round < kRoundCount; ++round) {
    const QRect box(kCellsLeft + round * kCellWidth, top, kCellWidth - 1, kHeaderHeight / 2);
    DrawFitted(p, box, Qt::AlignHCenter, QString::fromLatin1(kReachTitles[round].Verb), 12, true);
    DrawFitted(p, box.translated(0, kHeaderHeight / 2 - 4), Qt::AlignHCenter,
               QString::fromLatin1(kReachTitles[round].Goal), 12, true);
  }
}

// Draws one team's line. Slots count from 1 for the lineup, but the rows of the chances count from
// 0, hence exact[slot - 1] below.
void PaintTeamRow(QPainter& p, const TLineup& lineup, const TTeamRoundTable& exact, const TResults& results, int slot,
                  int top) {
  const TLineupTeam& team = lineup.Team(slot);
  p.setFont(Font(12));
  p.setPen(kInk);
  const auto number = [&](int left, int width, const QString& s) {
    DrawFitted(p, QRect(left, top, width, kRowHeight), Qt::AlignRight, s, 12);
  };
  int x = kMargin;
  number(x, kSlotWidth - 6, QString::number(slot));
  DrawElided(p, QRect(x += kSlotWidth, top, kNameWidth - 6, kRowHeight), Qt::AlignLeft, ShownName(lineup, slot));
  number(x += kNameWidth, kRankWidth - 6, QString::number(team.Rank));
  number(x += kRankWidth, kRecordWidth - 6, QStringLiteral("%1-%2").arg(team.Wins).arg(team.Losses));
  for (int round = 0; round < kRoundCount; ++round) {
    const double chance = exact[slot - 1][round];
    // One pixel less each way leaves a thin white gap between neighbouring cells.
    const QRect cell(kCellsLeft + round * kCellWidth, top, kCellWidth - 1, kRowHeight - 1);
    p.fillRect(cell, ChanceShade(chance));
    // The pen keeps the ink of the last cell when the row is done, so whatever is drawn next has
    // to set its own.
    p.setPen(ChanceInk(chance));
    // A team that lost reads "out", as in the readout's table.
    const QString text =
        IsOut(results, slot, round) ? QStringLiteral("out") : QString::fromStdString(ChanceText(chance));
    DrawFitted(p, cell.adjusted(2, 0, -2, 0), Qt::AlignHCenter, text, 12);
  }
}

void PaintLegend(QPainter& p, int top) {
  const int barLeft = kCellsLeft, barWidth = kRoundCount * kCellWidth - 1;
  p.setPen(kInk);
  p.setFont(Font(12));
  p.drawText(QRect(kMargin, top + 12, barLeft - kMargin - 12, 18), Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("Chance to get there"));
  // The gradient runs between the same two colours that ChanceShade blends, so the bar reads as a
  // key to the cells.
  QLinearGradient gradient(barLeft, 0, barLeft + barWidth, 0);
  gradient.setColorAt(0, kLow);
  gradient.setColorAt(1, kHigh);
  p.fillRect(QRect(barLeft, top + 12, barWidth, 18), gradient);
  p.setPen(kRule);
  // This relies on the painter having no brush, which is its default; with one set, the rectangle
  // would cover the gradient.
  p.drawRect(QRect(barLeft, top + 12, barWidth, 18));
  p.setPen(kInk);
  for (int percent = 0; percent <= 100; percent += 25) {
    // Whole-number division: with a bar of 515 from 346, 25% falls at 346 + 128 = 474 and 100% at
    // 861, on the frame's right edge.
    const int x = barLeft + barWidth * percent / 100;
    p.drawLine(x, top + 30, x, top + 35);
    p.drawText(QRect(x - 30, top + 36, 60, 18), Qt::AlignCenter, QStringLiteral("%1%").arg(percent));
  }
}

}  // namespace

void LoadPictureFont() {
  static const QCoreApplication* loadedFor = nullptr;
  // Without an application object both pointers are null and nothing is loaded, so a later call,
  // made once there is one, still loads the fonts.
  if (loadedFor == QCoreApplication::instance()) return;
  loadedFor = QCoreApplication::instance();
  QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/DejaVuSans.ttf"));
  QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/DejaVuSans-Bold.ttf"));
}

QFont PictureFont(int pixelSize, bool bold) { return Font(pixelSize, bold); }

std::string SavePictureBytes(const std::string& fileName, const QByteArray& bytes) {
  try {
    TReplacementFile file(fileName);
    file.Write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // Reached only when the write did not throw; an EInOutError from any of these three steps
    // becomes the returned reason.
    file.Commit();
  } catch (const EInOutError& e) {
    return e.Reason;  // the caller names the file
  }
  return "";
}

void PaintChances(QPainter& p, const std::string& lineupName, const TLineup& lineup, const TTeamRoundTable& exact,
                  const TResults& results) {
  // Comes before any text is measured or drawn, since the widths depend on the font.
  LoadPictureFont();
  // Covers the whole canvas first; the QImage that WriteChancesPicture passes in starts with
  // undefined pixels.
  p.fillRect(QRect(0, 0, kChancesPictureWidth, kChancesPictureHeight), Qt::white);
  PaintTitle(p, lineupName, lineup, exact, results);
  int top = kMargin + kTitleHeight;
  PaintHeader(p, top);
  top += kHeaderHeight;
  for (int r = 0; r < 4; ++r) {
    p.setPen(kRule);
    p.drawLine(kMargin, top + 4, kChancesPictureWidth - kMargin, top + 4);
    p.setPen(kInk);
    p.setFont(Font(14, true));
    p.drawText(QRect(kMargin, top + 4, kChancesPictureWidth - 2 * kMargin, kRegionHeight - 4),
               Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(RegionOfSlot(16 * r + 1)));
    top += kRegionHeight;
    // Region r holds slots 16 * r + 1 to 16 * r + 16, so r = 1 draws 17 to 32. top moves down with
    // each slot and ends where the next region or the legend starts.
    for (int slot = 16 * r + 1; slot <= 16 * r + 16; ++slot, top += kRowHeight)
      PaintTeamRow(p, lineup, exact, results, slot, top);
  }
  PaintLegend(p, top);
}

std::string WriteChancesPicture(const std::string& lineupName, const TLineup& lineup, const TTeamRoundTable& exact,
                                const std::string& fileName, const TResults& results) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (IsSvgFileName(fileName)) {
#if TALLYFORGE_SVG_PICTURES
    const std::string failure =
        WriteSvg(buffer, QSize(kChancesPictureWidth, kChancesPictureHeight), kChancesDotsPerInch,
                 TitleStart(results) + Shown(lineupName),
                 [&](QPainter& painter) { PaintChances(painter, lineupName, lineup, exact, results); });
    if (!failure.empty()) return failure;
#else
    return "this build writes PNG pictures only (it was built without Qt SVG)";
#endif
  } else {
    QImage image(kChancesPictureWidth, kChancesPictureHeight, QImage::Format_RGB32);
    {
      // The inner block ends the painter before the image is encoded, so all drawing is finished
      // by then.
      QPainter painter(&image);
      painter.setRenderHint(QPainter::TextAntialiasing);
      PaintChances(painter, lineupName, lineup, exact, results);
    }
    if (!image.save(&buffer, "PNG")) return "the PNG image could not be encoded";
  }
  return SavePictureBytes(fileName, bytes);
}
