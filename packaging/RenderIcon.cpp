// Renders the program's SVG icon to a square PNG of the given size, for the
// icon theme's fixed-size folders: render-icon ICON.svg SIZE OUT.png
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "Usage: render-icon ICON.svg SIZE OUT.png\n");
    return 2;
  }
  int qtArgc = 3;
  char platformOption[] = "-platform", platform[] = "offscreen";
  char* qtArgv[] = {argv[0], platformOption, platform, nullptr};
  QGuiApplication application(qtArgc, qtArgv);
  QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
  const int size = std::atoi(argv[2]);
  if (!renderer.isValid() || size < 16 || size > 1024) {
    std::fprintf(stderr, "render-icon: %s: not a valid SVG icon or size\n", argv[1]);
    return 1;
  }
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
  }
  if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
    std::fprintf(stderr, "render-icon: %s: cannot write\n", argv[3]);
    return 1;
  }
  return 0;
}
