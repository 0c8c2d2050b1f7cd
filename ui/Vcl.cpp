#include "ui/Vcl.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFrame>
#include <limits>

#include "ui/CodePage.h"

QColor ToQColor(TColor color) {
  const QPalette palette = QApplication::palette();
  switch (color) {
    case clWindow:
      return palette.color(QPalette::Base);
    case clBtnFace:
      return palette.color(QPalette::Button);
    case clWindowText:
      return palette.color(QPalette::WindowText);
    default:
      return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  }
}

QFont WindowFont() {
  // Faces with the metrics of the original, narrowest first, so captions and
  // names fit their controls as they were laid out. The first one the system
  // has is named outright, looked up once: a face the system lacks would send
  // every font of the window through Qt's search for a stand-in, a good part
  // of the window's start. Faces are looked for by their own names first;
  // asking for the system's stand-ins (which on Linux goes through
  // fontconfig's rules, a millisecond for each face it lacks) only when the
  // system has none of them by name.
  static const QString family = [] {
    static constexpr const char* kFaces[] = {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arimo",
                                             "Arial", "Nimbus Sans", "DejaVu Sans"};
    const QStringList families = QFontDatabase::families();
    for (const char* face : kFaces)
      if (families.contains(QLatin1String(face), Qt::CaseInsensitive)) return QString::fromLatin1(face);
    for (const char* face : kFaces)
      if (QFontDatabase::hasFamily(QString::fromLatin1(face))) return QString::fromLatin1(face);
    return QStringLiteral("MS Sans Serif");  // none of them: the style hint's sans-serif face
  }();
  QFont font(family);
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  return font;
}

TEdit::TEdit(QWidget* parent, const char* name) : QLineEdit(parent) {
  setObjectName(QString::fromLatin1(name));
  setMaxLength(std::numeric_limits<int>::max());  // a field holds a text of any length
  // clWindow is the colour the field takes from its window: no palette of
  // its own until its colour changes, which spares the window's start.
  FColor = clWindow;
  connect(this, &QLineEdit::textChanged, this, &TEdit::UpdateToolTip);
}

std::string TEdit::Text() const { return ToCodePage(text()); }

void TEdit::SetText(std::string_view bytes) {
  setText(FromCodePage(bytes));
  // Shown from its first character, as people read a name; a text too wide
  // for the field is whole in its tooltip.
  setCursorPosition(0);
}

void TEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  UpdateToolTip();
}

void TEdit::UpdateToolTip() {
  // A tooltip that looks like markup is shown formatted: a name such as
  // "<b>Gonzaga</b>" is escaped into a paragraph that keeps its spaces.
  setToolTip(TextFits() ? QString()
                        : QStringLiteral("<p style='white-space:pre'>") + text().toHtmlEscaped() +
                              QStringLiteral("</p>"));
}

bool TEdit::TextFits() const {
  QStyleOptionFrame option;
  initStyleOption(&option);
  const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
  constexpr int kLineEditMargin = 2;  // QLineEdit's own space on each side of its text
  const QMargins margins = textMargins();
  const int room = contents.width() - 2 * kLineEditMargin - margins.left() - margins.right();
  return fontMetrics().horizontalAdvance(text()) <= room;
}

void TEdit::SetColor(TColor color) {
  FColor = color;
  QPalette p = palette();
  p.setColor(QPalette::Base, ToQColor(color));
  setPalette(p);
}
