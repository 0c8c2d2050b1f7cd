#include "ui/Placement.h"

#include <algorithm>

namespace {

// The free room on one side of the main window within the screen.
struct TSide {
  QRect Room;
  bool Beside;   // right or left: the window keeps the main window's top, else its left
  bool AtStart;  // the main window lies before the room's left or top edge
};

}  // namespace

QRect PlaceBeside(const QRect& mainFrame, const QSize& size, const QSize& minimum, const QRect& screen, int gap) {
  // Right, left, below, above: in the order they are tried.
  const TSide sides[4] = {
      {QRect(QPoint(mainFrame.right() + 1 + gap, screen.top()), screen.bottomRight()), true, true},
      {QRect(screen.topLeft(), QPoint(mainFrame.left() - 1 - gap, screen.bottom())), true, false},
      {QRect(QPoint(screen.left(), mainFrame.bottom() + 1 + gap), screen.bottomRight()), false, true},
      {QRect(screen.topLeft(), QPoint(screen.right(), mainFrame.top() - 1 - gap)), false, false}};
  // Next to the main window, and lined up with it where the room allows.
  const auto placeIn = [&](const TSide& side, const QSize& s) {
    const QRect& room = side.Room;
    const int next = side.Beside ? (side.AtStart ? room.left() : room.right() + 1 - s.width())
                                 : (side.AtStart ? room.top() : room.bottom() + 1 - s.height());
    if (side.Beside)
      return QRect(QPoint(next, std::clamp(mainFrame.top(), room.top(), room.bottom() + 1 - s.height())), s);
    return QRect(QPoint(std::clamp(mainFrame.left(), room.left(), room.right() + 1 - s.width()), next), s);
  };
  for (const TSide& side : sides)
    if (side.Room.width() >= size.width() && side.Room.height() >= size.height()) return placeIn(side, size);
  const TSide* roomiest = nullptr;
  QSize roomiestSize;
  for (const TSide& side : sides) {
    const QSize s = size.boundedTo(side.Room.size());
    if (s.width() < minimum.width() || s.height() < minimum.height()) continue;
    if (!roomiest || s.width() * s.height() > roomiestSize.width() * roomiestSize.height()) {
      roomiest = &side;
      roomiestSize = s;
    }
  }
  if (roomiest) return placeIn(*roomiest, roomiestSize);
  // No side has room: the smallest window at the screen's right edge, level
  // with the main window, whose region pages on its left stay in sight.
  const QSize s = minimum.boundedTo(screen.size());
  return QRect(QPoint(screen.right() + 1 - s.width(),
                      std::max(screen.top(), std::min(mainFrame.top(), screen.bottom() + 1 - s.height()))),
               s);
}
