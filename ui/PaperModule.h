// The paper module: the program's SVG writer and print preview
// (chart/SvgOutput.h, ui/PrintPreview.h) in a library of their own, with Qt
// SVG and Qt Print Support, which the window loads the first time it writes
// an SVG or prints. Opening the window then loads neither. It is installed
// with the program in the package's own library folder, at
// TALLYFORGE_PAPER_MODULE, a path relative to the program's folder (in a
// build folder, the same path from ui/, tests/ or bench/), and found there
// only: never on a search path.
#pragma once

#include <QtGlobal>
#include <string>

#include "chart/SvgOutput.h"
#include "ui/PrintPreview.h"

// What the module hands the window. Both sides are built together; the
// build's stamp keeps a module left from another version of the program or
// of Qt from being called.
struct TPaperModule {
  const char* Build;
  std::string (*WriteSvg)(QIODevice& output, const QSize& size, int dotsPerInch, const QString& title,
                          const TSvgPaint& paint);
  std::string (*ShowPrintPreview)(QWidget* parent, const QString& title, const TPagePainter& paint);
};
// The table's own version goes up whenever a function's signature changes,
// so that a module built before that is refused even within one release.
#define TALLYFORGE_PAPER_MODULE_TABLE "2"
inline constexpr const char* kPaperModuleBuild =
    "tallyforge " TALLYFORGE_VERSION ", paper table " TALLYFORGE_PAPER_MODULE_TABLE ", Qt " QT_VERSION_STR;

// The module's one exported symbol: a function returning its table.
#define TALLYFORGE_PAPER_MODULE_ENTRY "TallyforgePaperModule"
using TPaperModuleEntry = const TPaperModule* (*)();
