// The odds command's console on Windows (see odds/Console.h).
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <cerrno>

#include "odds/Console.h"

namespace {

std::atomic<bool>* StopFlag = nullptr;
std::atomic<bool> Interrupted{false};

// Runs on a thread of its own that Windows starts for the event.
BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  // The second one goes on to the default handler, which ends the program.
  if (Interrupted.exchange(true)) return FALSE;
  StopFlag->store(true);
  return TRUE;
}

// The console a stream writes to; null when it writes to a file or a pipe.
HANDLE ConsoleOf(std::FILE* stream) {
  const int fd = ::_fileno(stream);
  if (fd < 0 || !::_isatty(fd)) return nullptr;  // also true for NUL, which is no console
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) ? handle : nullptr;
}

std::string Utf8(const wchar_t* wide) {
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 1) return {};
  std::string text(static_cast<std::size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), bytes, nullptr, nullptr);
  text.pop_back();  // the terminating NUL
  return text;
}

}  // namespace

std::vector<std::string> StartCommand(int argc, char** argv) {
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

bool WriteText(std::FILE* stream, const std::string& text) {
  const HANDLE console = ConsoleOf(stream);
  errno = 0;
  if (console == nullptr) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    if (std::fflush(stream) == 0 && written) return true;
    if (errno == 0) errno = EIO;
    return false;
  }
  std::fflush(stream);
  // Bytes that are no UTF-8 come out as U+FFFD.
  const int size = static_cast<int>(text.size());
  std::wstring wide(static_cast<std::size_t>(std::max(size, 1)), L'\0');
  wide.resize(static_cast<std::size_t>(::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), size)));
  // In pieces: some consoles take only so much in one call.
  constexpr std::size_t kPiece = 8192;
  for (std::size_t done = 0; done < wide.size();) {
    std::size_t piece = std::min(kPiece, wide.size() - done);
    if (done + piece < wide.size() && IS_HIGH_SURROGATE(wide[done + piece - 1])) --piece;
    DWORD written = 0;
    if (!::WriteConsoleW(console, wide.data() + done, static_cast<DWORD>(piece), &written, nullptr) || written == 0) {
      errno = EIO;
      return false;
    }
    done += written;
  }
  return true;
}

bool IsTerminal(std::FILE* stream) { return ConsoleOf(stream) != nullptr; }

// A console wraps its lines at its buffer's width, which may be wider than
// its window (it then scrolls sideways, without wrapping).
std::size_t TerminalWidth(std::FILE* stream) {
  const HANDLE console = ConsoleOf(stream);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (console == nullptr || !::GetConsoleScreenBufferInfo(console, &info) || info.dwSize.X <= 0) return 0;
  return static_cast<std::size_t>(info.dwSize.X);
}

// Every console takes a carriage return; the line is blanked with spaces, as
// a console without terminal sequences would not understand them.
std::string LineEraser(std::size_t width) { return "\r" + std::string(width, ' ') + "\r"; }

TInterruptGuard::TInterruptGuard(std::atomic<bool>& stop) {
  StopFlag = &stop;
  Interrupted.store(false);
  // A program started with Ctrl-C ignored is not sent it: this handler never
  // sees one there.
  ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

TInterruptGuard::~TInterruptGuard() { ::SetConsoleCtrlHandler(OnConsoleControl, FALSE); }

void EndByInterrupt() {
  std::fflush(stderr);
  ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

// Qt keeps no runtime folder on Windows: nothing to do.
TQtRuntimeFolder::TQtRuntimeFolder() = default;
TQtRuntimeFolder::~TQtRuntimeFolder() = default;
