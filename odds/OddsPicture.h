// The chances as a picture: the 64 teams down the side grouped by region, the
// six rounds across, each cell shaded by its chance with the percentage in it,
// a title naming the lineup file and a legend. Needs a QGuiApplication (the
// offscreen platform will do), no display.
#pragma once

#include <string>

#include "odds/OddsReport.h"

inline constexpr int kOddsPictureWidth = 886;
inline constexpr int kOddsPictureHeight = 1590;

// Writes the picture to fileName: PNG when it ends in ".png", SVG when it
// ends in ".svg" (either case). Returns "" when written, else the reason.
std::string WriteOddsPicture(const TOddsReport& report, const std::string& fileName);

// True for a file name that WriteOddsPicture can draw into.
bool IsPictureFileName(const std::string& fileName);
