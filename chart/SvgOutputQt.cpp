/*
 * Plays the caller's drawing through a QPainter onto Qt's SVG generator, whose size, view box and
 * resolution must be set before the painter starts on it.
 */
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>
#include <QSvgGenerator>

#include "chart/SvgOutput.h"

std::string WriteSvg(QIODevice& output, const QSize& size, int dotsPerInch, const QString& title,
                     const TSvgPaint& paint) {
  QSvgGenerator svg;
  svg.setOutputDevice(&output);
  svg.setResolution(dotsPerInch);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setTitle(title);
  QPainter painter(&svg);
  paint(painter);
  return std::string();
}
