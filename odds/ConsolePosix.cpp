// The odds command's console on POSIX systems (see odds/Console.h).
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "odds/Console.h"

namespace {

std::atomic<bool>* StopFlag = nullptr;
struct sigaction PreviousInterruptAction {};

void OnInterrupt(int) { StopFlag->store(true); }

}  // namespace

std::vector<std::string> StartCommand(int argc, char** argv) {
  // A write past the file-size limit then fails with EFBIG, which the save
  // reports and cleans up after, instead of killing the program mid-save.
  std::signal(SIGXFSZ, SIG_IGN);
  return std::vector<std::string>(argv, argv + argc);
}

bool WriteText(std::FILE* stream, const std::string& text) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  if (std::fflush(stream) == 0 && written) return true;
  if (errno == 0) errno = EIO;
  return false;
}

bool IsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) != 0; }

std::size_t TerminalWidth(std::FILE* stream) {
  struct winsize size {};
  if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

std::string LineEraser(std::size_t) { return "\r\033[K"; }

static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

TInterruptGuard::TInterruptGuard(std::atomic<bool>& stop) {
  StopFlag = &stop;
  ::sigaction(SIGINT, nullptr, &PreviousInterruptAction);
  if (PreviousInterruptAction.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  ::sigaction(SIGINT, &action, nullptr);
}

TInterruptGuard::~TInterruptGuard() { ::sigaction(SIGINT, &PreviousInterruptAction, nullptr); }

void EndByInterrupt() {
  std::fflush(stderr);
  std::signal(SIGINT, SIG_DFL);
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  ::sigprocmask(SIG_UNBLOCK, &interrupt, nullptr);
  std::raise(SIGINT);
  std::_Exit(128 + SIGINT);  // only when the signal could not end it
}

// ---- Qt's runtime folder ------------------------------------------------------

namespace {

// True for a folder of our own that no one else may enter (mode 0700), as
// Qt wants its runtime folder to be.
bool IsPrivateFolder(const char* path) {
  struct stat st {};
  return path != nullptr && path[0] != '\0' && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700;
}

}  // namespace

TQtRuntimeFolder::TQtRuntimeFolder() : KeepQtOut(!IsPrivateFolder(std::getenv("XDG_RUNTIME_DIR"))) {
  if (const char* temporaryFolder = std::getenv("TMPDIR")) OldTemporaryFolder = temporaryFolder;
  if (KeepQtOut) {
    ::setenv("XDG_RUNTIME_DIR", "/dev/null", 1);
    ::setenv("TMPDIR", "/dev/null", 1);
  }
}

TQtRuntimeFolder::~TQtRuntimeFolder() {
  if (!KeepQtOut) return;
  ::unsetenv("XDG_RUNTIME_DIR");
  if (OldTemporaryFolder)
    ::setenv("TMPDIR", OldTemporaryFolder->c_str(), 1);
  else
    ::unsetenv("TMPDIR");
}
