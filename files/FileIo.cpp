#include "files/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/Errors.h"

namespace {

[[noreturn]] void RaiseSystemError(const std::string& name) { throw EInOutError(errno, name); }

int SaveStepToFail = 0;  // 0: none
int SaveStepError = EIO;
long long ReadBytesBeforeFault = -1;  // -1: reads do not fail
int SaveStepsTaken = 0;

// Counts one system call of a save; true when a test asked this one to fail
// (errno is then EIO, as a failing disk would report).
bool FailInjected() {
  if (++SaveStepsTaken != SaveStepToFail) return false;
  errno = SaveStepError;
  return true;
}

// fsync on a file system that cannot sync (EINVAL, ENOTSUP) is no failure.
bool SyncFailed(int fd) {
  if (!FailInjected() && ::fsync(fd) == 0) return false;
  return errno != EINVAL && errno != ENOTSUP;
}

// The path a name leads to once every symbolic link on it is followed; a
// save replaces that file and leaves the link in place. The last target need
// not exist yet.
std::string FollowLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) RaiseSystemError(path);
    target.resize(static_cast<std::size_t>(n));
    if (!target.empty() && target[0] != '/') {
      const std::size_t slash = path.rfind('/');
      if (slash != std::string::npos) target = path.substr(0, slash + 1) + target;
    }
    path = std::move(target);
  }
  errno = ELOOP;
  RaiseSystemError(path);
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void FailSaveStepForTesting(int step, int error) {
  SaveStepToFail = step;
  SaveStepError = error;
  SaveStepsTaken = 0;
}

int SaveStepsTakenForTesting() { return SaveStepsTaken; }

void FailReadsAfterForTesting(long long bytes) { ReadBytesBeforeFault = bytes; }

std::string FileNameFromStem(std::string_view stem, std::string_view extension) {
  std::string name(stem.substr(0, 18));
  name += extension;
  return name;
}

TFileHandle::~TFileHandle() { Discard(); }

void TFileHandle::Discard() {
  if (Fd >= 0) ::close(Fd);  // only on paths where an error is already being reported
  Fd = -1;
}

std::size_t TFileHandle::ReadSome(void* buffer, std::size_t n, int& error) {
  auto* out = static_cast<char*>(buffer);
  std::size_t got = 0;
  error = 0;
  while (got < n) {
    std::size_t ask = n - got;
    if (ReadBytesBeforeFault >= 0) {
      if (ReadBytesBeforeFault == 0) {
        error = EIO;
        break;
      }
      ask = std::min<std::size_t>(ask, static_cast<std::size_t>(ReadBytesBeforeFault));
    }
    const ssize_t r = ::read(Fd, out + got, ask);
    if (r < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
    if (ReadBytesBeforeFault > 0) ReadBytesBeforeFault -= r;
  }
  return got;
}

std::size_t TFileHandle::ReadUpTo(void* buffer, std::size_t n) {
  int error = 0;
  const std::size_t got = ReadSome(buffer, n, error);
  if (error != 0) throw EInOutError(error, Name);
  return got;
}

void TFileHandle::WriteAll(const void* data, std::size_t n) {
  ssize_t w;
  do {
    w = ::write(Fd, data, n);
  } while (w < 0 && errno == EINTR);
  if (w < 0) RaiseSystemError(Name);
  if (static_cast<std::size_t>(w) < n) throw EInOutError(EInOutError::kShortWrite, Name);
}

long long TFileHandle::Size() {
  struct stat st {};
  if (::fstat(Fd, &st) != 0) RaiseSystemError(Name);
  return static_cast<long long>(st.st_size);
}

void TFileHandle::Close() {
  const int fd = Fd;
  Fd = -1;
  if (fd >= 0 && ::close(fd) != 0) RaiseSystemError(Name);
}

TFileHandle OpenExisting(const std::string& name, int flags) {
  const int fd = ::open(name.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return TFileHandle();
  return TFileHandle(fd, name);
}

TReplacementFile::TReplacementFile(std::string targetName)
    : Target(std::move(targetName)), Path(FollowLinks(Target)) {
  // An existing file that cannot be written fails here, as it would if it
  // were opened for writing in place; its contents are not touched.
  bool replacing = false;
  mode_t mode = 0;
  struct stat st {};
  if (::stat(Path.c_str(), &st) == 0) {
    const int probe = FailInjected() ? -1 : ::open(Path.c_str(), O_WRONLY | O_CLOEXEC);
    if (probe < 0) RaiseSystemError(Target);
    ::close(probe);
    replacing = true;
    mode = st.st_mode & 07777;
  }
  for (int attempt = 0;; ++attempt) {
    TempName = Path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    const int fd = FailInjected() ? -1 : ::open(TempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      Temp = TFileHandle(fd, Target);
      break;
    }
    const int error = errno;
    TempName.clear();
    if (error == EACCES && replacing) {
      // The folder refuses a new file, but the file itself is writable: it
      // is written where it stands, as the plain program would, without the
      // protection of a replacement.
      const int inPlace = FailInjected() ? -1 : ::open(Path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (inPlace < 0) RaiseSystemError(Target);
      Temp = TFileHandle(inPlace, Target);
      return;
    }
    if (error != EEXIST || attempt >= 100) {
      errno = error;
      RaiseSystemError(Target);
    }
  }
  // Keep the old file's permissions; failing that, the new file has the default ones.
  if (replacing) (void)::fchmod(Temp.Descriptor(), mode);
}

TReplacementFile::~TReplacementFile() {
  if (!Committed && !TempName.empty()) {
    Temp.Discard();
    ::unlink(TempName.c_str());
  }
}

void TReplacementFile::Write(const void* data, std::size_t n) {
  if (FailInjected()) RaiseSystemError(Target);
  Temp.WriteAll(data, n);
}

void TReplacementFile::Commit() {
  if (SyncFailed(Temp.Descriptor())) RaiseSystemError(Target);
  if (FailInjected()) RaiseSystemError(Target);
  Temp.Close();
  if (TempName.empty()) {  // written in place
    Committed = true;
    return;
  }
  if (FailInjected() || ::rename(TempName.c_str(), Path.c_str()) != 0) RaiseSystemError(Target);
  Committed = true;
  // The new name is durable only once its folder is synced.
  const int dir = FailInjected() ? -1 : ::open(DirectoryOf(Path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) RaiseSystemError(Target);
  const bool failed = SyncFailed(dir);
  const int error = errno;
  ::close(dir);
  errno = error;
  if (failed) RaiseSystemError(Target);
}

bool TTextReader::Fill() {
  Pos = 0;
  Len = File.ReadUpTo(Buffer, sizeof Buffer);
  return Len > 0;
}

bool TTextReader::AtEnd() {
  if (Pos == Len && !Fill()) return true;
  return Buffer[Pos] == '\x1A';
}

void TTextReader::ReadLineInPieces(const std::function<void(std::string_view)>& take) {
  for (;;) {
    if (Pos == Len && !Fill()) return;
    std::size_t i = Pos;
    while (i < Len && Buffer[i] != '\r' && Buffer[i] != '\x1A') ++i;
    if (i > Pos) take(std::string_view(Buffer + Pos, i - Pos));
    Pos = i;
    if (Pos == Len) continue;
    if (Buffer[Pos] == '\x1A') return;  // the end of the file; left for AtEnd
    ++Pos;                              // the CR
    if ((Pos < Len || Fill()) && Buffer[Pos] == '\n') ++Pos;
    return;
  }
}
