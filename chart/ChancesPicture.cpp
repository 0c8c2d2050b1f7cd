#include "chart/ChancesPicture.h"

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QSvgGenerator>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "chart/Labels.h"
#include "files/CodePage.h"

namespace {

constexpr int kMargin = 24;
constexpr int kTitleHeight = 64;
constexpr int kHeaderHeight = 30;
constexpr int kRegionHeight = 26;
constexpr int kRowHeight = 20;
constexpr int kLegendHeight = 64;
constexpr int kSlotWidth = 36, kNameWidth = 178, kRankWidth = 44, kRecordWidth = 64;
constexpr int kCellWidth = 86;
constexpr int kCellsLeft = kMargin + kSlotWidth + kNameWidth + kRankWidth + kRecordWidth;
static_assert(kCellsLeft + kRoundCount * kCellWidth + kMargin == kChancesPictureWidth);
static_assert(kMargin + kTitleHeight + kHeaderHeight + 4 * (kRegionHeight + 16 * kRowHeight) +
                  kLegendHeight + kMargin == kChancesPictureHeight);

const QColor kLow(247, 251, 255), kHigh(8, 48, 107), kInk(33, 37, 41), kRule(206, 212, 218);

}  // namespace

// A straight blend from the palest blue at 0 to the darkest at 1, so equal
// differences of chance look equally different.
QColor ChanceShade(double chance) {
  const auto mix = [chance](int low, int high) { return static_cast<int>(low + (high - low) * chance + 0.5); };
  return QColor(mix(kLow.red(), kHigh.red()), mix(kLow.green(), kHigh.green()), mix(kLow.blue(), kHigh.blue()));
}

QColor ChanceInk(double chance) { return chance > 0.5 ? QColor(Qt::white) : kInk; }

QString ChanceText(double chance) { return QString::number(100 * chance, 'f', 1) + QLatin1Char('%'); }

namespace {

QFont Font(int pixelSize, bool bold = false) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

void PaintTitle(QPainter& p, const std::string& lineupName, const TTeamRoundTable& exact) {
  p.setPen(kInk);
  p.setFont(Font(20, true));
  p.drawText(QRect(kMargin, kMargin, kChancesPictureWidth - 2 * kMargin, 30), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Chances to reach each round: ") + Utf8(lineupName));
  const int champion = LikelyChampion(exact);
  p.setFont(Font(13));
  p.drawText(QRect(kMargin, kMargin + 32, kChancesPictureWidth - 2 * kMargin, 22), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Exact figures from the strength numbers and the game rule. Likely champion: %1 (%2, %3%)")
                 .arg(Utf8(CodePageToUtf8(Teams[champion].Name.View())), QString::fromLatin1(RegionOfSlot(champion)),
                      QString::number(100 * exact[champion - 1][kRoundCount - 1], 'f', 1)));
}

void PaintHeader(QPainter& p, int top) {
  p.setFont(Font(12, true));
  p.setPen(kInk);
  const auto cell = [&](int left, int width, const QString& text, Qt::Alignment align) {
    p.drawText(QRect(left, top, width, kHeaderHeight), align | Qt::AlignVCenter, text);
  };
  int x = kMargin;
  cell(x, kSlotWidth - 6, QStringLiteral("Slot"), Qt::AlignRight);
  cell(x += kSlotWidth, kNameWidth, QStringLiteral("Team"), Qt::AlignLeft);
  cell(x += kNameWidth, kRankWidth - 6, QStringLiteral("Rank"), Qt::AlignRight);
  cell(x += kRankWidth, kRecordWidth - 6, QStringLiteral("W-L"), Qt::AlignRight);
  for (int round = 0; round < kRoundCount; ++round)
    cell(kCellsLeft + round * kCellWidth, kCellWidth, QString::fromLatin1(kRoundTitles[round]), Qt::AlignHCenter);
}

void PaintTeamRow(QPainter& p, const TTeamRoundTable& exact, int slot, int top) {
  const TTeam& team = Teams[slot];
  p.setFont(Font(12));
  p.setPen(kInk);
  const auto text = [&](int left, int width, const QString& s, Qt::Alignment align) {
    p.drawText(QRect(left, top, width, kRowHeight), align | Qt::AlignVCenter, s);
  };
  int x = kMargin;
  text(x, kSlotWidth - 6, QString::number(slot), Qt::AlignRight);
  text(x += kSlotWidth, kNameWidth, Utf8(CodePageToUtf8(team.Name.View())), Qt::AlignLeft);
  text(x += kNameWidth, kRankWidth - 6, QString::number(team.Rank), Qt::AlignRight);
  text(x += kRankWidth, kRecordWidth - 6, QStringLiteral("%1-%2").arg(team.Wins).arg(team.Losses), Qt::AlignRight);
  for (int round = 0; round < kRoundCount; ++round) {
    const double chance = exact[slot - 1][round];
    const QRect cell(kCellsLeft + round * kCellWidth, top, kCellWidth - 1, kRowHeight - 1);
    p.fillRect(cell, ChanceShade(chance));
    p.setPen(ChanceInk(chance));
    p.drawText(cell, Qt::AlignCenter, ChanceText(chance));
  }
}

void PaintLegend(QPainter& p, int top) {
  const int barLeft = kCellsLeft, barWidth = kRoundCount * kCellWidth - 1;
  p.setPen(kInk);
  p.setFont(Font(12));
  p.drawText(QRect(kMargin, top + 12, barLeft - kMargin - 12, 18), Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("Chance to get there"));
  QLinearGradient gradient(barLeft, 0, barLeft + barWidth, 0);
  gradient.setColorAt(0, kLow);
  gradient.setColorAt(1, kHigh);
  p.fillRect(QRect(barLeft, top + 12, barWidth, 18), gradient);
  p.setPen(kRule);
  p.drawRect(QRect(barLeft, top + 12, barWidth, 18));
  p.setPen(kInk);
  for (int percent = 0; percent <= 100; percent += 25) {
    const int x = barLeft + barWidth * percent / 100;
    p.drawLine(x, top + 30, x, top + 35);
    p.drawText(QRect(x - 30, top + 36, 60, 18), Qt::AlignCenter, QStringLiteral("%1%").arg(percent));
  }
}

bool EndsWith(const std::string& name, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  if (name.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) != suffix[i]) return false;
  return true;
}

// Writes the whole picture; "" or the reason it failed.
std::string WriteBytes(const std::string& fileName, const QByteArray& bytes) {
  const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return std::strerror(errno);
  const char* data = bytes.constData();
  std::size_t left = static_cast<std::size_t>(bytes.size());
  while (left > 0) {
    const ssize_t w = ::write(fd, data, left);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      const int code = w < 0 ? errno : ENOSPC;
      ::close(fd);
      return std::strerror(code);
    }
    data += w;
    left -= static_cast<std::size_t>(w);
  }
  if (::close(fd) != 0) return std::strerror(errno);
  return "";
}

}  // namespace

void PaintChances(QPainter& p, const std::string& lineupName, const TTeamRoundTable& exact) {
  p.fillRect(QRect(0, 0, kChancesPictureWidth, kChancesPictureHeight), Qt::white);
  PaintTitle(p, lineupName, exact);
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
    for (int slot = 16 * r + 1; slot <= 16 * r + 16; ++slot, top += kRowHeight) PaintTeamRow(p, exact, slot, top);
  }
  PaintLegend(p, top);
}

bool IsPictureFileName(const std::string& fileName) {
  return EndsWith(fileName, ".png") || EndsWith(fileName, ".svg");
}

std::string WriteChancesPicture(const std::string& lineupName, const TTeamRoundTable& exact,
                                const std::string& fileName) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (EndsWith(fileName, ".svg")) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(kChancesPictureWidth, kChancesPictureHeight));
    svg.setViewBox(QRect(0, 0, kChancesPictureWidth, kChancesPictureHeight));
    svg.setTitle(QStringLiteral("Chances to reach each round: ") + Utf8(lineupName));
    QPainter painter(&svg);
    PaintChances(painter, lineupName, exact);
  } else {
    QImage image(kChancesPictureWidth, kChancesPictureHeight, QImage::Format_RGB32);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::TextAntialiasing);
      PaintChances(painter, lineupName, exact);
    }
    if (!image.save(&buffer, "PNG")) return "the PNG image could not be encoded";
  }
  return WriteBytes(fileName, bytes);
}
