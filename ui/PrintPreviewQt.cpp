/*
 * Lends a stack-held printer to a modal preview dialog, which calls back for the page each time it
 * needs it drawn.
 */
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "ui/PrintPreview.h"

std::string ShowPrintPreview(QWidget* parent, const QString& title, const TPagePainter& paint) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setDocName(title);
  QPrintPreviewDialog dialog(&printer, parent);
  dialog.setWindowTitle(QStringLiteral("Print %1").arg(title));
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&paint](QPrinter* target) {
    QPainter painter(target);
    // The painter's origin is already the printable area's corner, so only the size is passed on;
    // the offset would count the margins twice.
    const QRect page = target->pageLayout().paintRectPixels(target->resolution());
    paint(painter, QRectF(0, 0, page.width(), page.height()));
  });
  // Blocks until the dialog closes, which keeps `paint`, captured by reference, valid for every
  // repaint.
  dialog.exec();
  return std::string();
}
