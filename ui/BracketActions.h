// The readout's brackets on paper: "Print…" and "Save bracket…" beside each
// pick and on the results page. Print shows the system's print dialog with a
// preview of the bracket's page; Save writes it as PDF, PNG or SVG
// (chart/BracketPicture.h). Tests answer the print dialog themselves.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "chart/BracketSheet.h"
#include "engine/Pool.h"
#include "ui/PrintPreview.h"  // TPagePainter
#include "ui/Readout.h"

class QPainter;
class QPushButton;
class QRectF;
class QWidget;

// The results page's bracket, where a pick's number would be.
inline constexpr int kResultsBracket = -1;
// The third pick's bracket (the best to win a pool), for its file's name.
inline constexpr int kPoolWinBracket = -2;
// The pool entry chosen on the Pool page.
inline constexpr int kEntryBracket = -3;

// The two buttons of one bracket, made in `parent`; `what` names the bracket
// for a screen reader ("the most likely bracket"), `nameStem` the buttons'
// object names ("LikelyBracket": "PrintLikelyBracket", "SaveBracketLikelyBracket").
struct TBracketButtons {
  QPushButton* Print = nullptr;
  QPushButton* Save = nullptr;
};
TBracketButtons MakeBracketButtons(QWidget* parent, const QString& what, const std::string& nameStem);

// What bracket `bracket` of the readout (a pick's number, or kResultsBracket)
// puts on paper, for the lineup `lineupName`. The readout must be playable.
TSheetRequest ReadoutSheet(const TReadout& readout, int bracket, const std::string& lineupName);
// A pool's entry on paper, marked against the readout's results.
TSheetRequest EntrySheet(const TReadout& readout, const TPoolEntry& entry, const std::string& lineupName);

// Shows the print dialog with its preview, titled `title`, that prints with
// `paint`. By default Qt's print preview dialog on a landscape page; tests
// put their own printer in its place.
using TPrintPreview = std::function<void(QWidget* parent, const QString& title, const TPagePainter& paint)>;
void SetPrintPreview(TPrintPreview preview);

// The handlers' work. Saving returns what the readout's status line says
// afterwards ("" to leave it, when cancelled or failed); a file that cannot
// be written is reported.
void PrintBracket(QWidget* parent, const TSheetRequest& request);
QString SaveBracket(QWidget* parent, const TSheetRequest& request, int bracket);
