/*
 * Turns error codes into the texts that exceptions carry. Each way of making an EInOutError
 * chooses a reason and a damage flag, then goes through the one private constructor, which
 * composes the message and fills the fields; the arithmetic errors have fixed texts.
 */
#include "engine/Errors.h"

namespace {

// Codes 100 to 103 are the program's own and get their wording here; any other number goes to the
// system.
std::string DescribeIoCode(int code) {
  switch (code) {
    case EInOutError::kShortRead:
      return "read beyond end of file (the file ends inside a record)";
    case EInOutError::kShortWrite:
      return "disk write error (fewer bytes were written than asked)";
    case EInOutError::kNotARegularFile:
      return "not a regular file";
    case EInOutError::kFileBusy:
      return "another program is saving this file (it kept the file locked too long); nothing was saved";
    default:
      return SystemErrorText(code);
  }
}

}  // namespace

EInOutError::EInOutError(int code, const std::string& fileName)
    : EInOutError(code, fileName, DescribeIoCode(code), false) {}

// The base is built before the fields, so the message is put together from the parameters, not
// from Reason.
EInOutError::EInOutError(int code, const std::string& fileName, const std::string& reason, bool fileMayBeDamaged)
    : EProgramError("I/O error " + std::to_string(code) + " on \"" + fileName + "\": " + reason),
      ErrorCode(code),
      Reason(reason),
      FileMayBeDamaged(fileMayBeDamaged) {}

EInOutError EInOutError::NotARegularFile(const std::string& fileName, const std::string& kind) {
  return EInOutError(kNotARegularFile, fileName,
                     DescribeIoCode(kNotARegularFile) + " but " + kind + "; nothing was saved", false);
}

EInOutError EInOutError::WhileOverwriting(int code, const std::string& fileName) {
  return EInOutError(code, fileName,
                     DescribeIoCode(code) + ". The file was being overwritten where it stands and may be damaged", true);
}

EZeroDivide::EZeroDivide() : EMathError("Floating point division by zero") {}

EInvalidOp::EInvalidOp() : EMathError("Invalid floating point operation") {}

EOverflow::EOverflow() : EMathError("Floating point overflow") {}
