#include "ui/Vcl.h"

#include <QApplication>
#include <QPalette>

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
  // names fit their controls as they were laid out.
  static const bool substituted = [] {
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
                                QStringLiteral("Arimo"), QStringLiteral("Arial"),
                                QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
    return true;
  }();
  (void)substituted;
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  return font;
}

TEdit::TEdit(QWidget* parent, const char* name) : QLineEdit(parent) {
  setObjectName(QString::fromLatin1(name));
  SetColor(clWindow);
}

std::string TEdit::Text() const { return ToCodePage(text()); }

void TEdit::SetText(std::string_view bytes) { setText(FromCodePage(bytes)); }

void TEdit::SetColor(TColor color) {
  FColor = color;
  QPalette p = palette();
  p.setColor(QPalette::Base, ToQColor(color));
  setPalette(p);
}
