// The errors the program raises. A handler that meets one ends, and the window
// reports the error's text; nothing else reports failures in words.
#pragma once

#include <stdexcept>
#include <string>

// Base of every error the program raises itself.
class EProgramError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The calling thread's last system error code: errno, or GetLastError() on
// Windows. These are the codes EInOutError carries. The two below are the
// engine's port to each system (engine/SystemErrorPosix.cpp,
// engine/SystemErrorWindows.cpp); the build picks one.
int LastSystemError();
// The system's text for one of those codes: strerror's, or on Windows
// FormatMessageW's (as UTF-8, without the final full stop).
std::string SystemErrorText(int code);

// Input/output error of a lineup file. ErrorCode is the operating system's
// error code (errno, or GetLastError() on Windows), or one of the codes below.
class EInOutError : public EProgramError {
 public:
  static constexpr int kShortRead = 100;        // a read got fewer bytes than asked
  static constexpr int kShortWrite = 101;       // a write stored fewer bytes than asked
  static constexpr int kNotARegularFile = 102;  // a save met a device, FIFO, socket or folder
  static constexpr int kFileBusy = 103;         // another save kept the file's lock past the wait

  EInOutError(int code, const std::string& fileName);
  // A save that found something other than a regular file under the name
  // (`kind`: "a FIFO", "a directory", ...) and left it alone.
  static EInOutError NotARegularFile(const std::string& fileName, const std::string& kind);
  // A save that failed after it had begun to overwrite the file where it
  // stands: unlike every other failure, the old contents may be lost.
  static EInOutError WhileOverwriting(int code, const std::string& fileName);

  int ErrorCode;
  // What went wrong, for a message that names the file itself: the message
  // without its "I/O error CODE on "NAME": " (the system's text for the code,
  // or the program's own, and what the failure adds to it).
  std::string Reason;
  bool FileMayBeDamaged = false;

 private:
  EInOutError(int code, const std::string& fileName, const std::string& reason, bool fileMayBeDamaged);
};

// Floating-point errors: these are errors, never silent infinities or NaNs.
class EMathError : public EProgramError {
 public:
  using EProgramError::EProgramError;
};

class EZeroDivide : public EMathError {
 public:
  EZeroDivide();
};

class EInvalidOp : public EMathError {
 public:
  EInvalidOp();
};

class EOverflow : public EMathError {
 public:
  EOverflow();
};
