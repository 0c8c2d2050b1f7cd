// The command's picture of the chances, drawn with Qt on its offscreen
// platform; only in a build with Qt (TALLYFORGE_PICTURES).
#pragma once

#include <string>

#include "odds/OddsReport.h"

// Draws the chances of `report` into fileName; "" or what went wrong.
// `program` is argv[0], for Qt.
std::string DrawPicture(char* program, const TOddsReport& report, const std::string& fileName);
