// The chances as a picture: the 64 teams down the side grouped by region, the
// six rounds across, each cell shaded by its chance with the percentage in it,
// a title naming the lineup file and a legend. Control characters in names
// show as U+FFFD; a name too long for its column ends in an ellipsis, and a
// number too wide is drawn smaller, then elided, never cut. Needs a
// QGuiApplication (the offscreen platform will do), no display.
#pragma once

#include <string>

#include "engine/Odds.h"
#include "engine/Results.h"
#include "words/Words.h"  // ChanceText, IsPictureFileName

class QByteArray;
class QColor;
class QFont;
class QPainter;
class QString;

// Whether this build writes SVG pictures: a build for Windows whose Qt lacks
// Qt SVG writes PNG only.
inline constexpr bool kSvgPictures = TALLYFORGE_SVG_PICTURES;

inline constexpr int kChancesPictureWidth = 886;
inline constexpr int kChancesPictureHeight = 1602;

// The shade of a cell that shows a chance and the colour of its text (which
// is ChanceText's): the picture and the window's readout show their cells
// alike.
QColor ChanceShade(double chance);
QColor ChanceInk(double chance);

// Paints the picture of `lineup` with its exact chances, at
// kChancesPictureWidth by kChancesPictureHeight. Given the results so far,
// a team's rounds from the one it lost read "out", and the title counts the
// games decided; without results the picture is the same as before there
// were any.
void PaintChances(QPainter& p, const std::string& lineupName, const TLineup& lineup, const TTeamRoundTable& exact,
                  const TResults& results = kNoResults);

// Writes the picture to fileName (one that IsPictureFileName takes): SVG
// when IsSvgFileName (and kSvgPictures), else PNG. It is saved as the lineup files are: into a
// temporary file beside the target (through a link, beside the file the link
// leads to), then renamed over it, so a failed write keeps an earlier
// picture. Returns "" when written, else the reason.
std::string WriteChancesPicture(const std::string& lineupName, const TLineup& lineup, const TTeamRoundTable& exact,
                                const std::string& fileName, const TResults& results = kNoResults);

// ---- Shared with the bracket picture ----

// The pictures' font comes with the program (a resource), not from the
// system, so that a picture is the same on every system: DejaVu Sans, loaded
// once for each application object.
void LoadPictureFont();
QFont PictureFont(int pixelSize, bool bold = false);

// Saves a picture as the lineup files are saved: into a temporary file
// beside the target, renamed over it once complete, so a failed write leaves
// an earlier picture as it was. "" or the reason it failed.
std::string SavePictureBytes(const std::string& fileName, const QByteArray& bytes);
