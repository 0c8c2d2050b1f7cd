#include "files/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/Errors.h"

namespace {

[[noreturn]] void RaiseSystemError(const std::string& name) { throw EInOutError(errno, name); }

}  // namespace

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

std::size_t TFileHandle::ReadUpTo(void* buffer, std::size_t n) {
  auto* out = static_cast<char*>(buffer);
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::read(Fd, out + got, n - got);
    if (r < 0) {
      if (errno == EINTR) continue;
      RaiseSystemError(Name);
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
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

TReplacementFile::TReplacementFile(std::string targetName) : Target(std::move(targetName)) {
  // An existing file that cannot be written fails here, as it would if it
  // were opened for writing in place; its contents are not touched.
  bool replacing = false;
  mode_t mode = 0;
  struct stat st {};
  if (::stat(Target.c_str(), &st) == 0) {
    const int probe = ::open(Target.c_str(), O_WRONLY | O_CLOEXEC);
    if (probe < 0) RaiseSystemError(Target);
    ::close(probe);
    replacing = true;
    mode = st.st_mode & 07777;
  }
  for (int attempt = 0;; ++attempt) {
    TempName = Target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    const int fd = ::open(TempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      Temp = TFileHandle(fd, Target);
      break;
    }
    if (errno != EEXIST || attempt >= 100) {
      TempName.clear();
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

void TReplacementFile::Commit() {
  if (::fsync(Temp.Descriptor()) != 0) RaiseSystemError(Target);
  Temp.Close();
  if (::rename(TempName.c_str(), Target.c_str()) != 0) RaiseSystemError(Target);
  Committed = true;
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

std::string TTextReader::ReadLine() {
  std::string line;
  for (;;) {
    if (Pos == Len && !Fill()) return line;
    std::size_t i = Pos;
    while (i < Len && Buffer[i] != '\r' && Buffer[i] != '\x1A') ++i;
    line.append(Buffer + Pos, i - Pos);
    Pos = i;
    if (Pos == Len) continue;
    if (Buffer[Pos] == '\x1A') return line;  // the end of the file; left for AtEnd
    ++Pos;                                    // the CR
    if ((Pos < Len || Fill()) && Buffer[Pos] == '\n') ++Pos;
    return line;
  }
}
