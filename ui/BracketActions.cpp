/*
 * Puts a bracket on paper or in a file. ReadoutSheet and EntrySheet copy what the sheet needs into
 * a request; PrintBracket and SaveBracket turn a request into a sheet, then hand it to a preview
 * or a picture writer. Failures come back as text, empty for success, and are reported over the
 * parent window. The one piece of state kept between calls is the print preview that
 * SetPrintPreview replaces.
 */
#include "ui/BracketActions.h"

#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QRectF>

#include "chart/BracketPicture.h"
#include "chart/ChancesPicture.h"  // kSvgPictures
#include "ui/Dialogs.h"
#include "ui/PrintPreview.h"
#include "ui/ReadoutPages.h"
#include "words/Words.h"

namespace {

// Qt's print preview, or why this build has none.
void ShowSystemPrintPreview(QWidget* parent, [[maybe_unused]] const QString& title,
                            [[maybe_unused]] const TPagePainter& paint) {
#if TALLYFORGE_PRINTING
  // This branch alone uses title and paint, hence their maybe_unused marks.
  const std::string failure = ShowPrintPreview(parent, title, paint);
  if (!failure.empty())
    ReportError(parent, QStringLiteral("The bracket cannot be printed: %1. Save bracket… writes a PDF to print.")
                            .arg(QString::fromStdString(failure)));
#else
  ReportError(parent, QStringLiteral("This build cannot print (it was built without Qt Print Support): "
                                     "Save bracket… writes a PDF to print."));
#endif
}

// Empty until a test puts its own in: Qt's dialog then.
TPrintPreview PrintPreview;

// The file a bracket is saved to unless the person names another.
QString SuggestedName(int bracket) {
  // The negative constants are no pick numbers, so they are told apart first; any other number
  // than kLikelyPick falls through to the best bracket's name.
  if (bracket == kResultsBracket) return QStringLiteral("results-bracket.pdf");
  if (bracket == kPoolWinBracket) return QStringLiteral("pool-win-bracket.pdf");
  if (bracket == kEntryBracket) return QStringLiteral("entry-bracket.pdf");
  return bracket == kLikelyPick ? QStringLiteral("likely-bracket.pdf") : QStringLiteral("best-bracket.pdf");
}

// Without kSvgPictures a name ending in .svg is refused, even if IsPictureFileName accepts it, to
// agree with the filters SaveBracket offers.
bool IsBracketFileName(const std::string& fileName) {
  return IsPdfFileName(fileName) || (IsPictureFileName(fileName) && (kSvgPictures || !IsSvgFileName(fileName)));
}

}  // namespace

TBracketButtons MakeBracketButtons(QWidget* parent, const QString& what, const std::string& nameStem) {
  // The order follows TBracketButtons: Print, then Save. The joined name strings are temporaries,
  // so their c_str() pointers hold only until this return statement is done.
  return {MakeButton(parent, QStringLiteral("Print…"), ("Print" + nameStem).c_str(),
                     QStringLiteral("Print %1").arg(what)),
          MakeButton(parent, QStringLiteral("Save bracket…"), ("SaveBracket" + nameStem).c_str(),
                     QStringLiteral("Save %1 as a PDF, PNG or SVG bracket").arg(what))};
}

TSheetRequest EntrySheet(const TReadout& readout, const TPoolEntry& entry, const std::string& lineupName) {
  // Asking for the results bracket fills in the lineup and results without reading any pick; the
  // kind and picks are then replaced, while Results stays for marking the entry.
  TSheetRequest request = ReadoutSheet(readout, kResultsBracket, lineupName);
  request.Kind = TSheetKind::Entry;
  request.EntryName = entry.Name;
  request.Picks = entry.Picks;
  return request;
}

TSheetRequest ReadoutSheet(const TReadout& readout, int bracket, const std::string& lineupName) {
  TSheetRequest request;
  request.LineupName = lineupName;
  request.Lineup = readout.Lineup();
  request.Results = readout.Results();
  // Returns before Pick is reached, since kResultsBracket (-1) is no pick's number.
  // kPoolWinBracket and kEntryBracket have no such branch and must not be passed here.
  if (bracket == kResultsBracket) {
    request.Kind = TSheetKind::ResultsSoFar;
    request.Picks = readout.Results();
    return request;
  }
  const TBracketPicks& picks = readout.Pick(bracket);
  request.Kind = bracket == kLikelyPick ? TSheetKind::Likely : TSheetKind::Best;
  // Picks has the form of the readout's results, so a pick is converted first.
  request.Picks = ResultsOfPicks(picks);
  request.Chance = picks.Probability;
  request.ExpectedPoints = picks.ExpectedPoints;
  return request;
}

// An empty function brings Qt's dialog back.
void SetPrintPreview(TPrintPreview preview) { PrintPreview = std::move(preview); }

void PrintBracket(QWidget* parent, const TSheetRequest& request) {
  const TBracketSheet sheet = MakeBracketSheet(request);
  const TSheetDrawing drawing = LayOutBracketSheet(sheet);
  // The layout is made once and each call of paint reuses it. It is captured by reference, so a
  // preview must finish painting before it returns; a kept copy of paint would refer to a drawing
  // that is gone.
  const TPagePainter paint = [&drawing](QPainter& painter, const QRectF& page) {
    PaintBracketSheet(painter, page, drawing);
  };
  const QString title = QString::fromStdString(sheet.Title);
  // Calling an empty std::function throws, so it is tested first.
  if (PrintPreview)
    PrintPreview(parent, title, paint);
  else
    ShowSystemPrintPreview(parent, title, paint);
}

// The request decides what is drawn; `bracket` only chooses the suggested file name, so the two
// must be passed to match.
QString SaveBracket(QWidget* parent, const TSheetRequest& request, int bracket) {
  QStringList filters{QStringLiteral("PDF document (*.pdf)"), QStringLiteral("PNG image (*.png)")};
  if (kSvgPictures) filters << QStringLiteral("SVG image (*.svg)");
  const QString fileName =
      AskSaveFileName(parent, QStringLiteral("Save bracket"), QDir::current().filePath(SuggestedName(bracket)), filters);
  if (fileName.isEmpty()) return QString();
  const std::string file = fileName.toStdString();
  // The name can be typed freely, so its ending is checked before a sheet is made: "picks.txt" is
  // reported and nothing is written.
  if (!IsBracketFileName(file)) {
    ReportError(parent, QStringLiteral("The bracket was not saved: \"%1\" does not end in %2.")
                            .arg(fileName, kSvgPictures ? QStringLiteral(".pdf, .png or .svg")
                                                        : QStringLiteral(".pdf or .png")));
    return QString();
  }
  const std::string failure = WriteBracketPicture(MakeBracketSheet(request), file);
  if (!failure.empty()) {
    ReportError(parent, QStringLiteral("The bracket could not be saved to \"%1\": %2")
                            .arg(fileName, QString::fromStdString(failure)));
    return QString();
  }
  return QStringLiteral("Saved the bracket to %1").arg(fileName);
}
