// The lineup files on Windows: file handles, and how a save puts a file in
// place (see TReplacementFile in files/FileIo.h for what it promises, and how
// Windows keeps it). The program's names are UTF-8; Windows gets them as
// UTF-16, through its wide-character calls.
#include <windows.h>
#include <aclapi.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Errors.h"
#include "files/FileSystem.h"

namespace {

// ---- Errors ------------------------------------------------------------------

[[noreturn]] void RaiseSystemError(const std::string& name) { throw EInOutError(LastSystemError(), name); }

// For failures once the old contents are being overwritten where they stand.
[[noreturn]] void RaiseDamaged(const std::string& name) {
  throw EInOutError::WhileOverwriting(LastSystemError(), name);
}

// SaveStepFails, with the test's error put where Windows keeps its errors.
bool StepFails(const char* step) {
  if (!SaveStepFails(step)) return false;
  ::SetLastError(static_cast<DWORD>(errno));
  return true;
}

// FlushFileBuffers on a file system that cannot flush is no failure.
bool CannotSync(DWORD error) { return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED; }

// The answers of a file system that cannot reserve space ahead.
bool CannotReserve(DWORD error) {
  return CannotSync(error) || error == ERROR_INVALID_PARAMETER || error == ERROR_CALL_NOT_IMPLEMENTED;
}

bool SyncFailed(HANDLE file, const char* step) {
  if (!StepFails(step) && ::FlushFileBuffers(file)) return false;
  return !CannotSync(::GetLastError());
}

// ---- Names -------------------------------------------------------------------

// A name of the program's (UTF-8) as Windows takes it. False, with the
// system's error set, for a name that is not valid UTF-8 or holds a NUL,
// which no file name can.
bool ToWide(std::string_view utf8, std::wstring& wide) {
  wide.clear();
  if (utf8.find('\0') != std::string_view::npos || utf8.size() > INT_MAX) {
    ::SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  if (utf8.empty()) return true;
  const int size = static_cast<int>(utf8.size());
  const int units = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (units <= 0) return false;
  wide.resize(static_cast<std::size_t>(units));
  return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), units) == units;
}

std::wstring WideName(const std::string& name, const std::string& target) {
  std::wstring wide;
  if (!ToWide(name, wide)) RaiseSystemError(target);
  return wide;
}

std::string Utf8Name(std::wstring_view wide, const std::string& target) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int bytes = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) RaiseSystemError(target);
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

// True for a name that Windows takes as a device: the reserved names (NUL,
// CON, COM1, ..., on most versions also with an extension or a folder before
// them) come back from GetFullPathNameW in the device namespace, as does any
// name already there.
bool IsDeviceName(const std::wstring& name) {
  const DWORD size = ::GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (size == 0) return false;
  std::wstring full(size, L'\0');
  const DWORD length = ::GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
  return length > 0 && length < size && full.compare(0, 4, LR"(\\.\)") == 0;
}

// The folder part of a path, with its final separator ("" for the working
// directory), and the name after it.
std::wstring FolderPrefix(const std::wstring& path) {
  const std::size_t end = path.find_last_of(L"\\/:");
  return end == std::wstring::npos ? std::wstring() : path.substr(0, end + 1);
}

std::wstring BaseNameOf(const std::wstring& path) { return path.substr(FolderPrefix(path).size()); }

// A path as the system takes it at any length: one of MAX_PATH or more
// units, which Windows's calls refuse in its usual form (unless the system
// and the program both allow long paths), gets the \\?\ form, where a name
// is taken as it stands; any other is left as it is.
std::wstring SystemPath(const std::wstring& path) {
  if (path.size() < MAX_PATH - 12 || path.compare(0, 4, LR"(\\?\)") == 0 || path.compare(0, 4, LR"(\\.\)") == 0)
    return path;
  const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return path;
  full.resize(length);
  if (full.compare(0, 2, LR"(\\)") == 0) return LR"(\\?\UNC\)" + full.substr(2);
  return LR"(\\?\)" + full;
}

// ---- Handles -----------------------------------------------------------------

// Windows's handle behind a descriptor.
HANDLE OsHandle(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// A handle used here only, closed on every path.
struct TLocalHandle {
  explicit TLocalHandle(HANDLE handle) : Handle(handle) {}
  TLocalHandle(const TLocalHandle&) = delete;
  TLocalHandle& operator=(const TLocalHandle&) = delete;
  ~TLocalHandle() {
    if (IsOpen()) ::CloseHandle(Handle);
  }
  bool IsOpen() const { return Handle != INVALID_HANDLE_VALUE; }
  HANDLE Handle;
};

// A descriptor for a handle opened here, so that TFileHandle and fstat can
// take it; -1, with the handle closed, when the C runtime has no room.
int DescriptorFor(HANDLE handle, bool readOnly) {
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), readOnly ? _O_RDONLY : 0);
  if (fd < 0) {
    ::CloseHandle(handle);
    ::SetLastError(ERROR_TOO_MANY_OPEN_FILES);
  }
  return fd;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens what a name leads to, links followed, only to look at it: with no
// access asked for, nothing can be read or written, and a folder opens too.
HANDLE OpenToLook(const std::wstring& name) {
  return ::CreateFileW(name.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// What is open under a handle, its hard links and its attributes; false,
// with the system's error set, when that cannot be told.
struct TFileFacts {
  TFileKind Kind = TFileKind::Other;
  DWORD Links = 1;
  DWORD Attributes = 0;
};

bool FactsOf(HANDLE handle, TFileFacts& facts) {
  ::SetLastError(NO_ERROR);
  switch (::GetFileType(handle)) {
    case FILE_TYPE_DISK:
      break;
    case FILE_TYPE_CHAR:
      facts.Kind = TFileKind::Device;
      return true;
    case FILE_TYPE_PIPE:
      facts.Kind = TFileKind::Fifo;
      return true;
    default:
      facts.Kind = TFileKind::Other;
      return ::GetLastError() == NO_ERROR;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return false;
  facts.Kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? TFileKind::Directory : TFileKind::Regular;
  facts.Links = info.nNumberOfLinks;
  facts.Attributes = info.dwFileAttributes;
  return true;
}

// What a save refuses to replace, as its message names it.
const struct {
  TFileKind kind;
  const char* what;
} kSpecialFiles[] = {
    {TFileKind::Directory, "a directory"},
    {TFileKind::Device, "a device"},
    {TFileKind::Fifo, "a pipe"},
};

[[noreturn]] void RefuseSpecialFile(const std::string& name, TFileKind kind) {
  for (const auto& special : kSpecialFiles)
    if (kind == special.kind) throw EInOutError::NotARegularFile(name, special.what);
  throw EInOutError::NotARegularFile(name, "a special file");
}

// The path of the file a handle has open, links resolved, as an ordinary
// path where it is one (without the \\?\ that Windows puts before it).
std::wstring FinalPath(HANDLE handle, const std::string& target) {
  const DWORD flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
  const DWORD size = ::GetFinalPathNameByHandleW(handle, nullptr, 0, flags);
  if (size == 0) RaiseSystemError(target);
  std::wstring path(size, L'\0');
  const DWORD length = ::GetFinalPathNameByHandleW(handle, path.data(), size, flags);
  if (length == 0 || length >= size) RaiseSystemError(target);
  path.resize(length);
  // A path too long for the usual form keeps the one Windows gave.
  if (path.size() >= MAX_PATH) return path;
  if (path.compare(0, 8, LR"(\\?\UNC\)") == 0) return LR"(\\)" + path.substr(8);
  if (path.compare(0, 4, LR"(\\?\)") == 0 && path.size() >= 6 && path[5] == L':') return path.substr(4);
  return path;
}

// ---- Temporary files ---------------------------------------------------------

// Every file system Windows writes to (NTFS, ReFS, FAT, exFAT) takes names of
// up to 255 UTF-16 units.
constexpr std::size_t kNameMax = 255;
constexpr std::wstring_view kTempMark = L".tallyforge-";
constexpr std::wstring_view kNewEnd = L".tmp";  // the new contents
constexpr std::wstring_view kOldEnd = L".old";  // the old file on its way out

// ".BASE.tallyforge-PID-ATTEMPT" and the ending, the base cut so that the
// whole name fits, a character of two units kept whole.
std::wstring TempNameFor(const std::wstring& base, DWORD pid, int attempt, std::wstring_view ending) {
  std::wstring tail(kTempMark);
  tail += std::to_wstring(pid) + L"-" + std::to_wstring(attempt);
  tail += ending;
  std::size_t room = std::min(base.size(), kNameMax > tail.size() + 1 ? kNameMax - tail.size() - 1 : 0);
  if (room > 0 && room < base.size() && IS_HIGH_SURROGATE(base[room - 1])) --room;
  return L"." + base.substr(0, room) + tail;
}

// Reads the number that ends `text` and takes it off; -1 when there is none.
long long TakeTrailingNumber(std::wstring_view& text) {
  std::size_t start = text.size();
  while (start > 0 && text[start - 1] >= L'0' && text[start - 1] <= L'9') --start;
  if (start == text.size() || text.size() - start > 10) return -1;
  long long number = 0;
  for (std::size_t i = start; i < text.size(); ++i) number = number * 10 + (text[i] - L'0');
  text.remove_suffix(text.size() - start);
  return number;
}

// Names as Windows compares them: without regard to case.
bool SameName(std::wstring_view a, std::wstring_view b) {
  return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

// The process that made `name` when it is a temporary file of a save of
// `base` with that ending; 0 when it is none.
DWORD TempFileOwner(const std::wstring& name, const std::wstring& base, std::wstring_view ending) {
  if (name.size() < ending.size() || !SameName(std::wstring_view(name).substr(name.size() - ending.size()), ending))
    return 0;
  std::wstring_view rest(name);
  rest.remove_suffix(ending.size());
  const long long attempt = TakeTrailingNumber(rest);
  if (attempt < 0 || attempt > INT_MAX || rest.empty() || rest.back() != L'-') return 0;
  rest.remove_suffix(1);
  const long long pid = TakeTrailingNumber(rest);
  if (pid <= 0 || pid > MAXDWORD) return 0;
  const auto owner = static_cast<DWORD>(pid);
  return SameName(TempNameFor(base, owner, static_cast<int>(attempt), ending), name) ? owner : 0;
}

// True when no process of that id runs any more.
bool ProcessIsGone(DWORD pid) {
  const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid);
  if (process == nullptr) return ::GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
  const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  ::CloseHandle(process);
  return ended;
}

// Removes the temporary files that saves of the same target left when their
// process died. A ".old" file may be the only copy of a file whose
// replacement was cut short, so it goes only when the target is there. A
// folder that cannot be read is left as it is: this is tidying only.
void RemoveLeftovers(const std::wstring& path, bool targetExists) {
  const std::wstring folder = FolderPrefix(path), base = BaseNameOf(path);
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW((folder + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    for (const std::wstring_view ending : {kNewEnd, kOldEnd}) {
      if (ending == kOldEnd && !targetExists) continue;
      const DWORD pid = TempFileOwner(name, base, ending);
      if (pid != 0 && pid != ::GetCurrentProcessId() && ProcessIsGone(pid)) ::DeleteFileW((folder + name).c_str());
    }
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

// The security descriptor (its access list) that a temporary file is made
// with: the target's, so that no one may read the new contents who may not
// read the old; none for a new file, which gets what any new file in its
// folder gets. False when the target's cannot be read (this user may write
// the file but not read its access list): the file is then written in place.
struct TSecurity {
  PSECURITY_DESCRIPTOR Descriptor = nullptr;
  ~TSecurity() {
    if (Descriptor != nullptr) ::LocalFree(Descriptor);
  }
};

bool ReadSecurity(TReplacementFile::TSave& save, TSecurity& security) {
  if (!save.Existing.IsOpen()) return true;
  DWORD error = ERROR_SUCCESS;
  if (StepFails("copy security"))
    error = ::GetLastError();
  else
    error = ::GetSecurityInfo(OsHandle(save.Existing.Descriptor()), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, nullptr, nullptr, &security.Descriptor);
  if (error == ERROR_SUCCESS || CannotSync(error)) return true;  // a file system without security (FAT) has none
  if (error == ERROR_ACCESS_DENIED) return false;
  ::SetLastError(error);
  RaiseSystemError(save.Target);
}

// Opens the temporary file beside the target, with the target's access list
// and shared with no one (no other process opens, deletes or renames it
// while it is open), until it replaces the target. False when the folder
// refuses it, or the target's access list cannot be read, and the target
// exists: the target is then written in place.
bool OpenTempFile(TReplacementFile::TSave& save, const std::wstring& path) {
  TSecurity security;
  if (!ReadSecurity(save, security)) return false;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, security.Descriptor, FALSE};
  RemoveLeftovers(path, save.Existing.IsOpen());
  const std::wstring folder = FolderPrefix(path), base = BaseNameOf(path);
  for (int attempt = 0;; ++attempt) {
    const std::wstring name = SystemPath(folder + TempNameFor(base, ::GetCurrentProcessId(), attempt, kNewEnd));
    const HANDLE file = StepFails("create temporary")
                            ? INVALID_HANDLE_VALUE
                            : ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      const int fd = DescriptorFor(file, false);
      if (fd < 0) {
        ::DeleteFileW(name.c_str());
        ::SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        RaiseSystemError(save.Target);
      }
      save.Temp = TFileHandle(fd, save.Target);
      save.TempName = Utf8Name(name, save.Target);
      return true;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_ACCESS_DENIED && save.Existing.IsOpen()) return false;
    if (error != ERROR_FILE_EXISTS || attempt >= 99) RaiseSystemError(save.Target);
  }
}

// Opens the target, a regular file by the last look, for writing: a save
// either replaces it or writes it where it stands. Windows refuses a
// read-only file to everyone but the system's own backup tools; this
// refuses it the same way to every user, whatever the file system.
TFileFacts OpenTargetForWriting(TReplacementFile::TSave& save, const std::wstring& path, DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    RaiseSystemError(save.Target);
  }
  // READ_CONTROL: the temporary file is to get the target's access list.
  HANDLE file = INVALID_HANDLE_VALUE;
  if (!StepFails("open target")) {
    file = ::CreateFileW(path.c_str(), GENERIC_WRITE | READ_CONTROL, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED)
      file = ::CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
  }
  if (file == INVALID_HANDLE_VALUE) RaiseSystemError(save.Target);
  const int fd = DescriptorFor(file, false);
  if (fd < 0) RaiseSystemError(save.Target);
  save.Existing = TFileHandle(fd, save.Target);
  // What was opened is looked at again: the name may lead elsewhere by now.
  TFileFacts facts;
  if (!FactsOf(file, facts)) RaiseSystemError(save.Target);
  if (facts.Kind != TFileKind::Regular) RefuseSpecialFile(save.Target, facts.Kind);
  return facts;
}

// ---- Writing in place --------------------------------------------------------

void WriteInPlace(TReplacementFile::TSave& save, std::string_view contents) {
  const HANDLE file = OsHandle(save.Existing.Descriptor());
  LARGE_INTEGER length{}, old{};
  length.QuadPart = static_cast<LONGLONG>(contents.size());
  // The failures that can be foreseen come first, while the old file is whole.
  if (!::GetFileSizeEx(file, &old)) RaiseSystemError(save.Target);
  if (length.QuadPart > old.QuadPart) {
    // The allocation size reserves the space without changing the length.
    FILE_ALLOCATION_INFO space{};
    space.AllocationSize = length;
    if ((StepFails("reserve") || !::SetFileInformationByHandle(file, FileAllocationInfo, &space, sizeof space)) &&
        !CannotReserve(::GetLastError()))
      RaiseSystemError(save.Target);
  }
  const LARGE_INTEGER start{};
  if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) RaiseSystemError(save.Target);
  // From the first write on, the old contents are being lost.
  for (std::size_t done = 0; done < contents.size();) {
    const auto ask = static_cast<DWORD>(std::min<std::size_t>(contents.size() - done, 1u << 30));
    DWORD written = 0;
    if (StepFails("write in place") || !::WriteFile(file, contents.data() + done, ask, &written, nullptr))
      RaiseDamaged(save.Target);
    if (written == 0) throw EInOutError::WhileOverwriting(EInOutError::kShortWrite, save.Target);
    done += written;
  }
  if (StepFails("truncate") || !::SetFilePointerEx(file, length, nullptr, FILE_BEGIN) || !::SetEndOfFile(file))
    RaiseDamaged(save.Target);
  if (SyncFailed(file, "sync in place")) RaiseDamaged(save.Target);
  if (StepFails("close in place")) RaiseDamaged(save.Target);
  try {
    save.Existing.Close();
  } catch (const EInOutError& e) {
    throw EInOutError::WhileOverwriting(e.ErrorCode, save.Target);
  }
}

// Puts the closed temporary file over the existing target with ReplaceFileW;
// the old file passes through a name of its own, so that the target's name
// is never empty. False when the system refuses the replacement with both
// files whole: the target is then to be written in place.
bool ReplaceTarget(TReplacementFile::TSave& save) {
  const std::wstring path = WideName(save.Path, save.Target), temp = WideName(save.TempName, save.Target);
  const std::wstring old = temp.substr(0, temp.size() - kNewEnd.size()) + std::wstring(kOldEnd);
  if (!StepFails("replace") && ::ReplaceFileW(path.c_str(), temp.c_str(), old.c_str(), 0, nullptr, nullptr)) {
    save.TempName.clear();
    ::DeleteFileW(old.c_str());  // tidying only: a later save removes what is left
    return true;
  }
  const DWORD error = ::GetLastError();
  // The old file was moved aside but the new one could not take its name:
  // the old one goes back.
  if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) ::MoveFileExW(old.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH);
  if (error == ERROR_ACCESS_DENIED || error == ERROR_UNABLE_TO_REMOVE_REPLACED) return false;
  ::SetLastError(error);
  RaiseSystemError(save.Target);
}

}  // namespace

// ---- Saves -------------------------------------------------------------------

void BeginSave(TReplacementFile::TSave& save) {
  std::wstring path = WideName(save.Target, save.Target);
  // A device is refused by its name: opening it, even to look, can do
  // something of its own.
  if (IsDeviceName(path)) RefuseSpecialFile(save.Target, TFileKind::Device);
  path = SystemPath(path);
  const TLocalHandle look(OpenToLook(path));
  if (!look.IsOpen() && ::GetLastError() != ERROR_FILE_NOT_FOUND) RaiseSystemError(save.Target);
  if (look.IsOpen()) {
    TFileFacts facts;
    if (!FactsOf(look.Handle, facts)) RaiseSystemError(save.Target);
    if (facts.Kind != TFileKind::Regular) RefuseSpecialFile(save.Target, facts.Kind);
    // Through a link, the file it leads to is replaced beside itself.
    const DWORD own = ::GetFileAttributesW(path.c_str());
    if (own != INVALID_FILE_ATTRIBUTES && (own & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
      path = FinalPath(look.Handle, save.Target);
    save.Path = Utf8Name(path, save.Target);
    // A replacement would split the file from its other names.
    if (OpenTargetForWriting(save, path, facts.Attributes).Links > 1) return;
  } else {
    save.Path = Utf8Name(path, save.Target);
  }
  try {
    OpenTempFile(save, path);
  } catch (...) {
    AbandonSave(save);
    throw;
  }
}

void FinishSave(TReplacementFile::TSave& save, std::string_view contents) {
  if (save.TempName.empty()) return WriteInPlace(save, contents);
  if (StepFails("write temporary")) RaiseSystemError(save.Target);
  save.Temp.WriteAll(contents.data(), contents.size());
  if (SyncFailed(OsHandle(save.Temp.Descriptor()), "sync temporary")) RaiseSystemError(save.Target);
  if (StepFails("close temporary")) RaiseSystemError(save.Target);
  save.Temp.Close();
  if (!save.Existing.IsOpen()) {
    const std::wstring path = WideName(save.Path, save.Target), temp = WideName(save.TempName, save.Target);
    if (StepFails("move into place") ||
        !::MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      RaiseSystemError(save.Target);
    save.TempName.clear();
    return;
  }
  // Only opened to check that it could be written; ReplaceFileW opens it itself.
  save.Existing.Discard();
  if (ReplaceTarget(save)) return;
  // Refused with both files whole: written in place, as when the folder
  // refuses the temporary file.
  AbandonSave(save);
  const std::wstring path = WideName(save.Path, save.Target);
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  OpenTargetForWriting(save, path, attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes);
  WriteInPlace(save, contents);
}

void AbandonSave(TReplacementFile::TSave& save) noexcept {
  save.Temp.Discard();
  std::wstring temp;
  try {
    if (!save.TempName.empty() && ToWide(save.TempName, temp)) ::DeleteFileW(temp.c_str());
  } catch (...) {
    // Out of memory for the name: the temporary file stays, for a later save to remove.
  }
  save.TempName.clear();
}

// ---- File handles ------------------------------------------------------------

void TFileHandle::Discard() {
  if (Fd >= 0) ::_close(Fd);  // only on paths where an error is already being reported
  Fd = -1;
}

// At most 1 GiB a call, which a DWORD holds.
long long ReadOnce(int fd, void* buffer, std::size_t n) {
  DWORD read = 0;
  if (::ReadFile(OsHandle(fd), buffer, static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30)), &read, nullptr))
    return read;
  const DWORD failure = ::GetLastError();
  if (failure == ERROR_BROKEN_PIPE || failure == ERROR_HANDLE_EOF) return 0;  // a pipe's writer has gone: its end
  return -1;
}

long long WriteOnce(int fd, const void* data, std::size_t n) {
  DWORD written = 0;
  if (!::WriteFile(OsHandle(fd), data, static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30)), &written, nullptr))
    return -1;
  return written;
}

long long TFileHandle::Size() {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(OsHandle(Fd), &size)) RaiseSystemError(Name);
  return size.QuadPart;
}

void TFileHandle::Close() {
  const int fd = Fd;
  Fd = -1;
  if (fd >= 0 && ::_close(fd) != 0) RaiseSystemError(Name);
}

TFileHandle OpenExisting(const std::string& name, int flags) {
  std::wstring wide;
  if (!ToWide(name, wide)) return TFileHandle();
  const bool writes = (flags & (O_WRONLY | O_RDWR)) != 0;
  DWORD access = GENERIC_READ;
  if ((flags & O_WRONLY) != 0) access = GENERIC_WRITE;
  if ((flags & O_RDWR) != 0) access = GENERIC_READ | GENERIC_WRITE;
  // As a save, and as Windows itself for all but its backup tools.
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (writes && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return TFileHandle();
  }
  const HANDLE file =
      ::CreateFileW(wide.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return TFileHandle();
  const int fd = DescriptorFor(file, !writes);
  if (fd < 0) return TFileHandle();
  return TFileHandle(fd, name);
}

// ---- What a name leads to ----------------------------------------------------

bool LookAtFile(const std::string& name, TFileKind& kind, int& error) {
  std::wstring wide;
  if (ToWide(name, wide)) {
    if (IsDeviceName(wide)) {
      kind = TFileKind::Device;
      return true;
    }
    const HANDLE look = OpenToLook(wide);
    if (look != INVALID_HANDLE_VALUE) {
      TFileFacts facts;
      const bool told = FactsOf(look, facts);
      error = LastSystemError();
      ::CloseHandle(look);
      kind = facts.Kind;
      return told;
    }
  }
  error = LastSystemError();
  return false;
}

bool IdentifyFile(const std::string& name, TFileIdentity& identity, int& error) {
  std::wstring wide;
  if (ToWide(name, wide)) {
    const HANDLE look = OpenToLook(wide);
    if (look != INVALID_HANDLE_VALUE) {
      BY_HANDLE_FILE_INFORMATION info{};
      const bool told = ::GetFileInformationByHandle(look, &info) != 0;
      error = LastSystemError();
      ::CloseHandle(look);
      identity.Volume = info.dwVolumeSerialNumber;
      identity.Index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
      return told;
    }
  }
  error = LastSystemError();
  return false;
}

bool KindOfOpenFile(const TFileHandle& file, TFileKind& kind, int& error) {
  TFileFacts facts;
  if (!FactsOf(OsHandle(file.Descriptor()), facts)) {
    error = LastSystemError();
    return false;
  }
  kind = facts.Kind;
  return true;
}

bool NameExists(const std::string& name) {
  std::wstring wide;
  return ToWide(name, wide) && ::GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::size_t FolderEnd(const std::string& path) { return path.find_last_of("/\\"); }
