// Start-up: the engine, then the window, then the message loop until the
// window is closed. Nothing is saved and nothing is asked on the way out.
//
// The session's request to end closes the window as its close button would,
// so the program always ends through its loop. On Windows Qt does that
// itself: it closes the windows on WM_CLOSE and at the end of the session
// (WM_ENDSESSION). On POSIX systems the request is a signal, which the code
// below hands to the loop.
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QResource>

#include "engine/Engine.h"
#include "ui/Form1.h"

#ifdef Q_OS_UNIX
#include <QAccessible>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "ui/Vcl.h"

namespace {

int TerminateSignalPipe[2] = {-1, -1};

void OnTerminateSignal(int) {
  const char byte = 1;
  (void)!::write(TerminateSignalPipe[0], &byte, 1);  // async-signal-safe; the loop does the rest
}

// A termination request from the session (SIGTERM, SIGINT, SIGHUP) closes the
// window as the close button would, so the program ends through its loop.
void CloseWindowsOnTerminateSignals() {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, TerminateSignalPipe) != 0) return;
  struct sigaction action {};
  action.sa_handler = OnTerminateSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &action, nullptr);
}

// A save beyond the file-size limit (ulimit -f) then fails with EFBIG and is
// reported, the old file kept; SIGXFSZ's default would end the program
// part-way through the save, and the lineup typed into the window with it.
void IgnoreFileSizeLimitSignal() { ::signal(SIGXFSZ, SIG_IGN); }

// The window's font needs the system's list of fonts, whose first reading
// (fontconfig's set-up) is a good part of the start; so is the accessibility
// bridge's connection to the session bus, which the window's first control
// would otherwise make, and wait for. The two are made side by side: the list
// on a thread of its own (Qt's font database may be used from any thread),
// the bridge here.
void ReadFontListBesideAccessibilityBridge() {
  try {
    std::thread fontList([] { WindowFont(); });
    QAccessible::isActive();
    fontList.join();
  } catch (const std::system_error&) {  // no thread to be had: one after the other
    QAccessible::isActive();
  }
}

// Closes every window when a termination signal has come.
class TTerminateSignalWatch {
 public:
  TTerminateSignalWatch() : Notifier(TerminateSignalPipe[1], QSocketNotifier::Read) {
    Notifier.setEnabled(TerminateSignalPipe[1] >= 0);
    QObject::connect(&Notifier, &QSocketNotifier::activated, [] { QApplication::closeAllWindows(); });
  }

 private:
  QSocketNotifier Notifier;
};

}  // namespace
#else
namespace {

void CloseWindowsOnTerminateSignals() {}
void IgnoreFileSizeLimitSignal() {}
void ReadFontListBesideAccessibilityBridge() {}  // nothing on Windows waits for a bus
struct TTerminateSignalWatch {};

}  // namespace
#endif

#if TALLYFORGE_PIXELS_ICON
namespace {

// The program's icon at the sizes the window manager asks for, rendered from
// its SVG when the program was built, taken from the resources as they are.
QIcon ProgramIcon() {
  QIcon icon;
  for (const int size : {TALLYFORGE_ICON_SIZES}) {
    const QResource pixels(QStringLiteral(":/icons/%1.argb").arg(size));
    if (pixels.size() != qint64{4} * size * size || pixels.compressionAlgorithm() != QResource::NoCompression)
      continue;
    icon.addPixmap(QPixmap::fromImage(QImage(pixels.data(), size, size, QImage::Format_ARGB32_Premultiplied)));
  }
  return icon;
}

}  // namespace
#endif

int main(int, char** argv) {
  CloseWindowsOnTerminateSignals();
  IgnoreFileSizeLimitSignal();
  InitializeEngine();
  EntryValid = false;

  // The program takes no command line: Qt sees the program name alone.
  int argc = 1;
  char* args[] = {argv[0], nullptr};
  QApplication application(argc, args);
  QApplication::setApplicationVersion(QStringLiteral(TALLYFORGE_VERSION));
  // Links the window to its desktop entry and shows the program's own icon.
  QGuiApplication::setDesktopFileName(QStringLiteral(TALLYFORGE_APP_ID));
#if TALLYFORGE_PIXELS_ICON
  QApplication::setWindowIcon(ProgramIcon());
#endif

  [[maybe_unused]] const TTerminateSignalWatch terminate;  // nothing to watch on Windows
  ReadFontListBesideAccessibilityBridge();

  // The pages hidden behind "South" are made once the window shows.
  TForm1 Form1(TPageCreation::HiddenPagesAfterShow);
  Form1.show();
  return application.exec();
}
