// The bracket on paper (chart/BracketSheet.h) drawn with Qt's painter: as a
// PDF of one landscape page, an SVG or a PNG, or on any page a painter paints
// (a printer's). The text of a PDF or SVG is text, to select and search.
// Needs a QGuiApplication (the offscreen platform will do), no display.
#pragma once

#include <string>

#include "chart/BracketSheet.h"

class QPageSize;
class QPainter;
class QRectF;

// The page size of a paper (chart/BracketSheet.h).
QPageSize PageSizeOf(TPaper paper);

// Paints the drawing into `page`, as large as it fits with its proportions
// kept, centred; white under it. A text too long for its box ends in an
// ellipsis; a mark is told by its symbol or a line through the name as well
// as by its colour.
void PaintBracketSheet(QPainter& p, const QRectF& page, const TSheetDrawing& drawing);

// Writes the sheet into fileName by its suffix: ".pdf" one landscape page of
// `paper`, ".svg" an SVG (in a build with Qt SVG), else a PNG of kSheetWidth
// by kSheetHeight pixels. Saved as the chances picture is (a failed write
// keeps an earlier file). Returns "" when written, else the reason.
std::string WriteBracketPicture(const TBracketSheet& sheet, const std::string& fileName,
                                TPaper paper = TPaper::Locale);
