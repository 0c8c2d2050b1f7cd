#include "engine/Errors.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <windows.h>

int LastSystemError() { return static_cast<int>(::GetLastError()); }

std::string SystemErrorText(int code) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string utf8;
  if (length > 0) {
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(bytes > 0 ? bytes : 0));
    ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8.data(), bytes, nullptr, nullptr);
  }
  ::LocalFree(text);
  // The messages end in a full stop and a line break; ours follow them on the line.
  while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == '\r' || utf8.back() == ' ' || utf8.back() == '.'))
    utf8.pop_back();
  if (utf8.empty()) return "system error " + std::to_string(code);
  return utf8;
}
#else
int LastSystemError() { return errno; }

std::string SystemErrorText(int code) { return std::strerror(code); }
#endif

namespace {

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
