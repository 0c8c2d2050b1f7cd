// What tallyforge-odds needs of the system around it, done as each system
// does it: its command line, its standard streams, whether they go to a
// terminal, and Ctrl-C. odds/ConsolePosix.cpp for POSIX systems,
// odds/ConsoleWindows.cpp for Windows; the build picks one.
#pragma once

#include <optional>
#include <string>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// Sets up the standard streams as the command writes them and returns its
// arguments, the program's name first, as UTF-8. On POSIX systems that is
// argv as it is, and SIGXFSZ is ignored, so that a file (a picture, or
// standard output) that outgrows the file-size limit fails with EFBIG and is
// reported. On Windows the arguments come from the wide command line,
// since argv holds them in the ANSI code page, and standard output and error
// are put in binary mode, so that the reports are the same bytes as on Linux
// (lines end in LF alone).
std::vector<std::string> StartCommand(int argc, char** argv);

// Writes text (UTF-8) to a stream and flushes it; false, with errno set,
// when it could not. On a Windows console the text goes as UTF-16, so that
// every name shows whatever the console's code page.
bool WriteText(std::FILE* stream, const std::string& text);

// True when the stream goes to a terminal (on Windows, a console) that can
// show the progress line.
bool IsTerminal(std::FILE* stream);

// The width in columns of the terminal (on Windows, the console's buffer,
// where its lines wrap) that the stream goes to; 0 when it does not tell.
std::size_t TerminalWidth(std::FILE* stream);

// What takes a terminal's cursor back to the start of a line `width`
// characters long and blanks the line.
std::string LineEraser(std::size_t width);

// While a TInterruptGuard lives, Ctrl-C sets `stop` (SIGINT on POSIX
// systems; on Windows the console control handler, where Ctrl-Break does the
// same), and a second one ends the program at once. A program started with
// Ctrl-C ignored keeps ignoring it.
class TInterruptGuard {
 public:
  explicit TInterruptGuard(std::atomic<bool>& stop);
  ~TInterruptGuard();
  TInterruptGuard(const TInterruptGuard&) = delete;
  TInterruptGuard& operator=(const TInterruptGuard&) = delete;
};

// Ends the program as Ctrl-C would have, once a stopped simulation is
// reported, so that a calling shell sees the interruption and stops a loop
// too: by SIGINT itself on POSIX systems, on Windows with the exit status
// of a program ended by Ctrl-C (STATUS_CONTROL_C_EXIT).
[[noreturn]] void EndByInterrupt();

// Qt's start looks for a file in its runtime folder, and without a usable
// XDG_RUNTIME_DIR it makes one, runtime-USER, in the folder for temporary
// files. The command writes nothing but what it is asked for: while a
// TQtRuntimeFolder lives, Qt is shown a runtime folder, and a folder for
// temporary files, under which no folder can be made, and finds nothing
// there. Windows keeps no such folder, and nothing changes there.
class TQtRuntimeFolder {
 public:
  TQtRuntimeFolder();
  ~TQtRuntimeFolder();
  TQtRuntimeFolder(const TQtRuntimeFolder&) = delete;
  TQtRuntimeFolder& operator=(const TQtRuntimeFolder&) = delete;

 private:
  bool KeepQtOut = false;
  std::optional<std::string> OldTemporaryFolder;
};
