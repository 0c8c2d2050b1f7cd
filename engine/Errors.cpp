#include "engine/Errors.h"

#include <cstring>

namespace {

std::string DescribeIoCode(int code) {
  switch (code) {
    case EInOutError::kShortRead:
      return "read beyond end of file (the file ends inside a record)";
    case EInOutError::kShortWrite:
      return "disk write error (fewer bytes were written than asked)";
    case EInOutError::kNotARegularFile:
      return "not a regular file";
    default:
      return std::strerror(code);
  }
}

std::string IoMessage(int code, const std::string& fileName) {
  return "I/O error " + std::to_string(code) + " on \"" + fileName + "\": " + DescribeIoCode(code);
}

}  // namespace

EInOutError::EInOutError(int code, const std::string& fileName)
    : EProgramError(IoMessage(code, fileName)), ErrorCode(code) {}

EInOutError::EInOutError(int code, const std::string& message, bool fileMayBeDamaged)
    : EProgramError(message), ErrorCode(code), FileMayBeDamaged(fileMayBeDamaged) {}

EInOutError EInOutError::NotARegularFile(const std::string& fileName, const std::string& kind) {
  return EInOutError(kNotARegularFile,
                     IoMessage(kNotARegularFile, fileName) + " but " + kind + "; nothing was saved", false);
}

EInOutError EInOutError::WhileOverwriting(int code, const std::string& fileName) {
  return EInOutError(code,
                     IoMessage(code, fileName) +
                         ". The file was being overwritten where it stands and may be damaged",
                     true);
}

EZeroDivide::EZeroDivide() : EMathError("Floating point division by zero") {}

EInvalidOp::EInvalidOp() : EMathError("Invalid floating point operation") {}

EOverflow::EOverflow() : EMathError("Floating point overflow") {}
