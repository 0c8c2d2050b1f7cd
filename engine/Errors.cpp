#include "engine/Errors.h"

#include <cstring>

namespace {

std::string DescribeIoCode(int code) {
  switch (code) {
    case EInOutError::kShortRead:
      return "read beyond end of file (the file ends inside a record)";
    case EInOutError::kShortWrite:
      return "disk write error (fewer bytes were written than asked)";
    default:
      return std::strerror(code);
  }
}

}  // namespace

EInOutError::EInOutError(int code, const std::string& fileName)
    : EProgramError("I/O error " + std::to_string(code) + " on \"" + fileName +
                    "\": " + DescribeIoCode(code)),
      ErrorCode(code) {}

EZeroDivide::EZeroDivide() : EMathError("Floating point division by zero") {}

EInvalidOp::EInvalidOp() : EMathError("Invalid floating point operation") {}

EOverflow::EOverflow() : EMathError("Floating point overflow") {}
