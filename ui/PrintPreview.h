// Printing a page: Qt's print preview dialog over the system's printers.
//
// Two ports, as for SVG (chart/SvgOutput.h): a build that links Qt Print
// Support into the window (the static build for Windows) has the dialog
// itself (ui/PrintPreviewQt.cpp); on Linux the window loads it with the
// program's paper module the first time it prints (ui/PaperModuleLoader.cpp),
// so that opening the window does not load Qt Print Support. Only builds with
// Qt Print Support (TALLYFORGE_PRINTING) call it.
#pragma once

#include <functional>
#include <string>

class QPainter;
class QRectF;
class QString;
class QWidget;

// Paints one page with `painter` into `page`.
using TPagePainter = std::function<void(QPainter& painter, const QRectF& page)>;

// Shows the print preview dialog of `parent`, titled "Print " and `title`,
// on a landscape page painted by `paint`, until it is closed. Returns "" when
// it was shown, else the reason it could not be.
std::string ShowPrintPreview(QWidget* parent, const QString& title, const TPagePainter& paint);
