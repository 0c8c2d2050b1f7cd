// The small part of a desktop toolkit that the window's handlers speak: an
// edit that takes and gives text and a background colour, and colours given
// as the window system names them.
#pragma once

#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Tournament.h"

// A colour: 0x00BBGGRR for a fixed colour, or a system colour (high byte 0xFF)
// that the platform's palette resolves.
using TColor = std::uint32_t;

inline constexpr TColor clSilver = 0x00C0C0C0;
inline constexpr TColor clRed = 0x000000FF;
inline constexpr TColor clWindowText = 0xFF000008;
inline constexpr TColor clWindow = 0xFF000005;
inline constexpr TColor clBtnFace = 0xFF00000F;

QColor ToQColor(TColor color);

// The window's font: "MS Sans Serif", 8 points, or where that one is missing
// the first face with its metrics that the system has (else its sans-serif).
QFont WindowFont();

// A single-line edit. Its text crosses into records as Windows-1252 bytes.
class TEdit : public QLineEdit, public TResultField {
 public:
  TEdit(QWidget* parent, const char* name);

  std::string Text() const;               // as bytes of the code page
  // Sets the text, shown from its start.
  void SetText(std::string_view bytes) override;
  // Whether the whole text fits the field's width.
  bool TextFits() const;

  TColor Color() const { return FColor; }
  void SetColor(TColor color);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The tooltip holds the whole text, as plain text, whenever it does not fit
  // the field; it follows every change of the text, typed or set, and of the
  // field's width.
  void UpdateToolTip();

  TColor FColor = clWindow;
};
