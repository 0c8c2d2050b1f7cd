#include "odds/Picture.h"

#include <cstdlib>
#include <optional>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <QGuiApplication>

#include "chart/BracketPicture.h"
#include "chart/ChancesPicture.h"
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

#ifdef _WIN32
// Qt keeps no runtime folder on Windows.
struct TQtRuntimeFolder {};
#else
// True for a folder of our own that no one else may enter (mode 0700), as
// Qt wants its runtime folder to be.
bool IsPrivateFolder(const char* path) {
  struct stat st {};
  return path != nullptr && path[0] != '\0' && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700;
}

// Qt's start looks for a file in its runtime folder, and without a usable
// XDG_RUNTIME_DIR it makes one, runtime-USER, in the folder for temporary
// files. The command writes nothing but what it is asked for: while this
// lives, Qt is shown a runtime folder, and a folder for temporary files,
// under which no folder can be made, and finds nothing there.
class TQtRuntimeFolder {
 public:
  TQtRuntimeFolder() : KeepQtOut(!IsPrivateFolder(std::getenv("XDG_RUNTIME_DIR"))) {
    if (const char* temporaryFolder = std::getenv("TMPDIR")) OldTemporaryFolder = temporaryFolder;
    if (KeepQtOut) {
      ::setenv("XDG_RUNTIME_DIR", "/dev/null", 1);
      ::setenv("TMPDIR", "/dev/null", 1);
    }
  }
  ~TQtRuntimeFolder() {
    if (!KeepQtOut) return;
    ::unsetenv("XDG_RUNTIME_DIR");
    if (OldTemporaryFolder)
      ::setenv("TMPDIR", OldTemporaryFolder->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }
  TQtRuntimeFolder(const TQtRuntimeFolder&) = delete;
  TQtRuntimeFolder& operator=(const TQtRuntimeFolder&) = delete;

 private:
  bool KeepQtOut;
  std::optional<std::string> OldTemporaryFolder;
};
#endif

// Runs `draw` with Qt's offscreen platform started for it; "" or what went
// wrong.
template <typename Draw>
std::string WithQt(char* program, Draw draw) {
  [[maybe_unused]] const TQtRuntimeFolder runtimeFolder;  // nothing to do on Windows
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
