#include "chart/BracketPicture.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

#include "chart/ChancesPicture.h"
#include "chart/SvgOutput.h"
#include "words/Words.h"

namespace {

const QColor kInk(33, 37, 41), kRule(120, 128, 136);
// Qt maps a PNG's quality q to zlib level (100 - q) * 9 / 91.
constexpr int kQuickPngQuality = 80;
// The PDF's page margins, in millimetres; an SVG is as large as the page holds.
const QMarginsF kPageMargins(10, 10, 10, 10);

// Each style's font, in the order of TTextStyle.
struct TStyleFont {
  int PixelSize;
  bool Bold;
  bool Italic;
};
constexpr TStyleFont kStyleFonts[] = {
    {28, true, false},  // Title
    {15, false, false},  // Fact
    {13, true, false},  // Header
    {20, true, false},  // Region
    {14, false, false},  // Team
    {14, false, false},  // Pick
    {11, false, true},  // Winner
    {15, true, false},  // ChampionCaption
    {24, true, false},  // ChampionName
    {13, false, false},  // Legend
};

// A mark's colour, and whether the name is struck through; its symbol is in
// the text already.
struct TMarkLook {
  QColor Ink;
  bool StruckOut;
};
TMarkLook LookOf(TPickMark mark) {
  switch (mark) {
    case TPickMark::Right:
      return {QColor(0, 110, 50), false};
    case TPickMark::Wrong:
      return {QColor(178, 34, 34), true};
    case TPickMark::Out:
      return {QColor(110, 110, 110), true};
    case TPickMark::None:
    case TPickMark::Open:
      break;
  }
  return {kInk, false};
}

Qt::Alignment AlignmentOf(const TSheetText& text) {
  switch (text.Style) {
    case TTextStyle::ChampionName:
    case TTextStyle::ChampionCaption:
      return Qt::AlignHCenter;
    case TTextStyle::Title:
    case TTextStyle::Fact:
    case TTextStyle::Legend:
      return Qt::AlignLeft;
    default:
      return text.AlignRight ? Qt::AlignRight : Qt::AlignLeft;
  }
}

void DrawSheetText(QPainter& p, const TSheetText& text) {
  const TStyleFont& style = kStyleFonts[static_cast<int>(text.Style)];
  const TMarkLook look = LookOf(text.Mark);
  QFont font = PictureFont(style.PixelSize, style.Bold);
  font.setItalic(style.Italic);
  font.setStrikeOut(look.StruckOut);
  // No ligatures: a PDF's text then reads back letter for letter ("fi", not "ﬁ").
  font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
  p.setFont(font);
  QRect box(text.Box.Left, text.Box.Top, text.Box.Width, text.Box.Height);
  if (text.Framed) {
    p.setPen(QPen(kInk, 2));
    p.drawRect(box);
    box.adjust(8, 0, -8, 0);
  }
  p.setPen(look.Ink);
  const Qt::TextElideMode elide = text.Style == TTextStyle::Title ? Qt::ElideMiddle : Qt::ElideRight;
  const QString shown = p.fontMetrics().elidedText(QString::fromStdString(text.Text), elide, box.width());
  p.drawText(box, AlignmentOf(text) | Qt::AlignVCenter, shown);
}

}  // namespace

QPageSize PageSizeOf(TPaper paper) {
  if (paper == TPaper::Locale)
    paper = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? TPaper::Letter : TPaper::A4;
  return QPageSize(paper == TPaper::Letter ? QPageSize::Letter : QPageSize::A4);
}

void PaintBracketSheet(QPainter& p, const QRectF& page, const TSheetDrawing& drawing) {
  LoadPictureFont();
  p.save();
  const double scale = std::min(page.width() / kSheetWidth, page.height() / kSheetHeight);
  p.translate(page.x() + (page.width() - scale * kSheetWidth) / 2, page.y() + (page.height() - scale * kSheetHeight) / 2);
  p.scale(scale, scale);
  p.fillRect(QRect(0, 0, kSheetWidth, kSheetHeight), Qt::white);
  p.setPen(QPen(kRule, 1.5));
  for (const TSheetLine& line : drawing.Lines) p.drawLine(line.X1, line.Y1, line.X2, line.Y2);
  for (const TSheetText& text : drawing.Texts) DrawSheetText(p, text);
  p.restore();
}

std::string WriteBracketPicture(const TBracketSheet& sheet, const std::string& fileName, TPaper paper) {
  const TSheetDrawing drawing = LayOutBracketSheet(sheet);
  const QString title = QString::fromStdString(sheet.Title);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (IsPdfFileName(fileName)) {
    QPdfWriter pdf(&buffer);
    pdf.setPageLayout(QPageLayout(PageSizeOf(paper), QPageLayout::Landscape, kPageMargins, QPageLayout::Millimeter));
    pdf.setTitle(title);
    pdf.setCreator(QStringLiteral("Tallyforge"));
    QPainter painter(&pdf);
    const QRect paintRect = pdf.pageLayout().paintRectPixels(pdf.resolution());
    PaintBracketSheet(painter, QRectF(0, 0, paintRect.width(), paintRect.height()), drawing);
  } else if (IsSvgFileName(fileName)) {
#if TALLYFORGE_SVG_PICTURES
    // As large as the PDF's page holds it, not the 635 mm that Qt's 72
    // pixels an inch would make of it.
    const QSizeF page = QPageLayout(PageSizeOf(paper), QPageLayout::Landscape, kPageMargins, QPageLayout::Millimeter)
                            .paintRect(QPageLayout::Inch)
                            .size();
    const int dotsPerInch = static_cast<int>(
        std::ceil(std::max(kSheetWidth / page.width(), kSheetHeight / page.height())));
    const std::string failure =
        WriteSvg(buffer, QSize(kSheetWidth, kSheetHeight), dotsPerInch, title, [&](QPainter& painter) {
      PaintBracketSheet(painter, QRectF(0, 0, kSheetWidth, kSheetHeight), drawing);
    });
    if (!failure.empty()) return failure;
#else
    return "this build writes PNG and PDF brackets only (it was built without Qt SVG)";
#endif
  } else {
    QImage image(kSheetWidth, kSheetHeight, QImage::Format_RGB32);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::TextAntialiasing);
      PaintBracketSheet(painter, QRectF(0, 0, kSheetWidth, kSheetHeight), drawing);
    }
    // Quick compression (zlib level 1): most of the time a PNG takes is spent
    // compressing it, and the page is mostly white.
    if (!image.save(&buffer, "PNG", kQuickPngQuality)) return "the PNG image could not be encoded";
  }
  return SavePictureBytes(fileName, bytes);
}
