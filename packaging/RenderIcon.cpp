// Renders the program's SVG icon to a square PNG of the given size, for the
// icon theme's fixed-size folders, to a Windows icon file holding the
// sizes Windows shows, up to the given one, each as a PNG, or to the bare
// pixels (premultiplied ARGB, 32 bits each in the build machine's order) that
// the window takes its icon from without decoding anything:
//   render-icon ICON.svg SIZE OUT.png
//   render-icon ICON.svg SIZE OUT.ico
//   render-icon ICON.svg SIZE OUT.argb
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

QImage Render(QSvgRenderer& renderer, int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
  }
  return image;
}

void AppendLittleEndian(QByteArray& bytes, quint32 value, int width) {
  for (int i = 0; i < width; ++i) bytes.append(static_cast<char>((value >> (8 * i)) & 0xff));
}

// An icon file: a header, one directory entry an image, then the images; an
// entry's width and height of 0 stand for 256.
QByteArray IconFile(QSvgRenderer& renderer, int largest) {
  std::vector<QByteArray> images;
  std::vector<int> sizes;
  for (int size : {16, 24, 32, 48, 64, 256}) {
    if (size > largest) break;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    Render(renderer, size).save(&buffer, "PNG");
    images.push_back(png);
    sizes.push_back(size);
  }
  QByteArray bytes;
  AppendLittleEndian(bytes, 0, 2);  // reserved
  AppendLittleEndian(bytes, 1, 2);  // an icon, not a cursor
  AppendLittleEndian(bytes, static_cast<quint32>(images.size()), 2);
  auto offset = static_cast<quint32>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    AppendLittleEndian(bytes, static_cast<quint32>(sizes[i] % 256), 1);
    AppendLittleEndian(bytes, static_cast<quint32>(sizes[i] % 256), 1);
    AppendLittleEndian(bytes, 0, 1);   // no palette
    AppendLittleEndian(bytes, 0, 1);   // reserved
    AppendLittleEndian(bytes, 1, 2);   // colour planes
    AppendLittleEndian(bytes, 32, 2);  // bits a pixel
    AppendLittleEndian(bytes, static_cast<quint32>(images[i].size()), 4);
    AppendLittleEndian(bytes, offset, 4);
    offset += static_cast<quint32>(images[i].size());
  }
  for (const QByteArray& image : images) bytes.append(image);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "Usage: render-icon ICON.svg SIZE OUT.png|OUT.ico|OUT.argb\n");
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
  const QString out = QString::fromLocal8Bit(argv[3]);
  bool written = false;
  if (out.endsWith(QStringLiteral(".ico"))) {
    QFile file(out);
    written = file.open(QIODevice::WriteOnly) && file.write(IconFile(renderer, size)) >= 0 && file.flush();
  } else if (out.endsWith(QStringLiteral(".argb"))) {
    const QImage image = Render(renderer, size);
    QFile file(out);
    written = file.open(QIODevice::WriteOnly) &&
              file.write(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()) == image.sizeInBytes() &&
              file.flush();
  } else {
    written = Render(renderer, size).save(out, "PNG");
  }
  if (!written) {
    std::fprintf(stderr, "render-icon: %s: cannot write\n", argv[3]);
    return 1;
  }
  return 0;
}
