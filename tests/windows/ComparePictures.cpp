// Tells whether two pictures show the same: of one size, and each pixel of
// either matched, within TOLERANCE in every channel, by a pixel of the other
// at most one pixel away, so that text placed a pixel apart, or smoothed a
// little differently, still matches while a missing or boxed glyph does not.
//   compare_pictures A.png B.png [TOLERANCE]
// Exit status 0 when they match, 1 when they do not (saying where), 2 when a
// picture cannot be read.
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

int ChannelDistance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The pixels of `from` that no pixel of `to` within one pixel matches; the
// first of them in *x, *y.
long Unmatched(const QImage& from, const QImage& to, int tolerance, int* firstX, int* firstY) {
  long count = 0;
  for (int y = 0; y < from.height(); ++y)
    for (int x = 0; x < from.width(); ++x) {
      const QRgb pixel = from.pixel(x, y);
      bool matched = false;
      for (int dy = -1; dy <= 1 && !matched; ++dy)
        for (int dx = -1; dx <= 1 && !matched; ++dx) {
          const int u = x + dx, v = y + dy;
          matched = to.valid(u, v) && ChannelDistance(pixel, to.pixel(u, v)) <= tolerance;
        }
      if (!matched && count++ == 0) *firstX = x, *firstY = y;
    }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "Usage: compare_pictures A.png B.png [TOLERANCE]\n");
    return 2;
  }
  const QImage a(QString::fromLocal8Bit(argv[1])), b(QString::fromLocal8Bit(argv[2]));
  const int tolerance = argc == 4 ? std::atoi(argv[3]) : 64;
  if (a.isNull() || b.isNull()) {
    std::fprintf(stderr, "compare_pictures: %s: cannot be read\n", a.isNull() ? argv[1] : argv[2]);
    return 2;
  }
  if (a.size() != b.size()) {
    std::fprintf(stderr, "compare_pictures: %dx%d against %dx%d\n", a.width(), a.height(), b.width(), b.height());
    return 1;
  }
  int x = 0, y = 0;
  const long inA = Unmatched(a, b, tolerance, &x, &y);
  if (inA > 0) {
    std::fprintf(stderr, "compare_pictures: %ld pixels of %s have no match in %s, the first at (%d, %d)\n", inA,
                 argv[1], argv[2], x, y);
    return 1;
  }
  const long inB = Unmatched(b, a, tolerance, &x, &y);
  if (inB > 0) {
    std::fprintf(stderr, "compare_pictures: %ld pixels of %s have no match in %s, the first at (%d, %d)\n", inB,
                 argv[2], argv[1], x, y);
    return 1;
  }
  return 0;
}
