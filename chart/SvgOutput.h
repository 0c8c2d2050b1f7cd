// SVG output for the pictures: what a painter draws, as an SVG document.
//
// Two ports. The odds command and the tests link the writer itself
// (chart/SvgOutputQt.cpp, library svg_output, with Qt SVG). The window links
// one that loads the writer with the program's paper module the first time
// it is needed (ui/PaperModuleLoader.cpp), so that Qt SVG is not loaded when
// the window opens. Only builds with Qt SVG (kSvgPictures) call it.
#pragma once

#include <functional>
#include <string>

class QIODevice;
class QPainter;
class QSize;
class QString;

using TSvgPaint = std::function<void(QPainter& painter)>;

// Writes to `output` (open for writing) an SVG document of `size` pixels,
// its view box the same, titled `title`, with what `paint` draws; it
// declares itself `size` at `dotsPerInch` (96 is a screen's pixels). Returns
// "" when written, else the reason.
std::string WriteSvg(QIODevice& output, const QSize& size, int dotsPerInch, const QString& title,
                     const TSvgPaint& paint);
