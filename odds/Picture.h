// The command's pictures, of the chances or of a bracket on paper, drawn
// with Qt on its offscreen platform; only in a build with Qt
// (TALLYFORGE_PICTURES).
#pragma once

#include <string>

#include "chart/BracketSheet.h"
#include "odds/OddsReport.h"

// Draws the chances of `report` into fileName; "" or what went wrong.
// `program` is argv[0], for Qt.
std::string DrawPicture(char* program, const TOddsReport& report, const std::string& fileName);

// Draws the bracket of `request` into fileName (.pdf on `paper`, .svg or
// .png); "" or what went wrong.
std::string DrawBracketPicture(char* program, const TSheetRequest& request, const std::string& fileName,
                               TPaper paper);
