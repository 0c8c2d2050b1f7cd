#include "odds/Picture.h"

#include <cstdlib>

#include <QGuiApplication>

#include "chart/BracketPicture.h"
#include "chart/ChancesPicture.h"
#include "odds/Console.h"
#include "odds/Messages.h"

namespace {

// Qt's own notes (about its runtime folder and the like) are not for the user
// of a command; a picture that cannot be made or saved is reported by the
// program itself. A fatal one ends the program with one line, not an abort.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg) {
    Say("cannot draw: " + message.toStdString());
    std::_Exit(kFailed);
  }
}


// Runs `draw` with Qt's offscreen platform started for it; "" or what went
// wrong.
template <typename Draw>
std::string WithQt(char* program, Draw draw) {
  [[maybe_unused]] const TQtRuntimeFolder runtimeFolder;
  qInstallMessageHandler(QuietQtMessages);
  int qtArgc = 3;
  char platformOption[] = "-platform", platform[] = "offscreen";
  char* qtArgv[] = {program, platformOption, platform, nullptr};
  std::string failure;
  {
    QGuiApplication application(qtArgc, qtArgv);
    failure = draw();
  }
  return failure;
}

}  // namespace

std::string DrawPicture(char* program, const TOddsReport& report, const std::string& fileName) {
  return WithQt(program, [&] {
    return WriteChancesPicture(report.LineupName, report.Lineup, report.Exact, fileName,
                               report.Given ? report.Given->Results : kNoResults);
  });
}

std::string DrawBracketPicture(char* program, const TSheetRequest& request, const std::string& fileName,
                               TPaper paper) {
  return WithQt(program, [&] { return WriteBracketPicture(MakeBracketSheet(request), fileName, paper); });
}
