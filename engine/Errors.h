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

// Input/output error of a lineup file. ErrorCode is the operating system's
// error number, or one of the codes below.
class EInOutError : public EProgramError {
 public:
  static constexpr int kShortRead = 100;   // a read got fewer bytes than asked
  static constexpr int kShortWrite = 101;  // a write stored fewer bytes than asked

  EInOutError(int code, const std::string& fileName);
  int ErrorCode;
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
