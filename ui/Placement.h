// Where a window goes beside another on the screen.
#pragma once

#include <QRect>
#include <QSize>

// Where a window of `size` (frame included) goes beside the main window's
// frame within the screen's free area, `gap` pixels away: to its right, else
// its left, below or above, whichever holds it whole first. Where none does,
// the side with the most room, the window shrunk to it but not below
// `minimum`; where not even that fits, `minimum` at the screen's right edge.
QRect PlaceBeside(const QRect& mainFrame, const QSize& size, const QSize& minimum, const QRect& screen, int gap);
