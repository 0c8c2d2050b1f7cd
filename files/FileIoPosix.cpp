// The lineup files on a POSIX system: file handles, and how a save puts a
// file in place (see TReplacementFile in files/FileIo.h for what it promises).
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <memory>

#include "engine/Errors.h"
#include "files/FileSystem.h"

namespace {

[[noreturn]] void RaiseSystemError(const std::string& name) { throw EInOutError(errno, name); }

// For failures once the old contents are being overwritten where they stand.
[[noreturn]] void RaiseDamaged(const std::string& name) { throw EInOutError::WhileOverwriting(errno, name); }

// fsync on a file system that cannot sync (EINVAL, ENOTSUP) is no failure.
bool SyncFailed(int fd, const char* step) {
  if (!SaveStepFails(step) && ::fsync(fd) == 0) return false;
  return errno != EINVAL && errno != ENOTSUP;
}

// A folder that will not take a new file or a rename from this user: the
// save falls back to writing the file in place.
bool FolderRefuses(int error) { return error == EACCES || error == EPERM; }

// The answers of a file system that cannot reserve space ahead.
bool CannotReserve(int error) { return error == EOPNOTSUPP || error == ENOSYS || error == EINVAL; }

// Reserves the first `length` bytes of the file; 0 or the system's error.
// On Linux the system call itself: glibc's posix_fallocate, where the file
// system cannot reserve, falls back to reading and writing each block, which
// fails with EBADF on a file opened for writing only, as a file written in
// place is. Elsewhere posix_fallocate, which returns the error itself.
int ReserveSpace(int fd, off_t length) {
#ifdef __linux__
  while (::fallocate(fd, 0, 0, length) != 0)
    if (errno != EINTR) return errno;
  return 0;
#else
  int error;
  do error = ::posix_fallocate(fd, 0, length);
  while (error == EINTR);
  return error;
#endif
}

// What a save refuses to replace, as its message names it.
const struct {
  mode_t type;
  const char* kind;
} kSpecialFiles[] = {
    {S_IFDIR, "a directory"},    {S_IFIFO, "a FIFO"},     {S_IFCHR, "a character device"},
    {S_IFBLK, "a block device"}, {S_IFSOCK, "a socket"},
};

[[noreturn]] void RefuseSpecialFile(const std::string& name, mode_t mode) {
  for (const auto& special : kSpecialFiles)
    if ((mode & S_IFMT) == special.type) throw EInOutError::NotARegularFile(name, special.kind);
  throw EInOutError::NotARegularFile(name, "a special file");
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

std::string BaseNameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// `name` in the folder of `path`.
std::string PathBeside(const std::string& path, const std::string& name) {
  return path.substr(0, path.rfind('/') + 1) + name;
}

// ---- Temporary files ---------------------------------------------------------

constexpr std::string_view kTempMark = ".tallyforge-";
constexpr std::string_view kTempEnd = ".tmp";

// The temporary file of a save of `base` by process `pid`:
// ".BASE.tallyforge-PID-ATTEMPT.tmp", the base cut so that the whole name
// fits the folder's limit of `nameMax` bytes.
std::string TempNameFor(const std::string& base, long pid, int attempt, std::size_t nameMax) {
  std::string tail(kTempMark);
  tail += std::to_string(pid) + "-" + std::to_string(attempt);
  tail += kTempEnd;
  const std::size_t room = nameMax > tail.size() + 1 ? nameMax - tail.size() - 1 : 0;
  return "." + base.substr(0, room) + tail;
}

// Reads the number that ends `text` and takes it off; -1 when there is none.
long TakeTrailingNumber(std::string_view& text) {
  const std::size_t start = text.find_last_not_of("0123456789") + 1;
  long number = -1;
  const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), number);
  if (start == text.size() || error != std::errc() || end != text.data() + text.size()) return -1;
  text.remove_suffix(text.size() - start);
  return number;
}

// The process that made `name` when it is a temporary file of a save of
// `base`; 0 when it is none.
long TempFileOwner(const std::string& name, const std::string& base, std::size_t nameMax) {
  std::string_view rest(name);
  if (!rest.ends_with(kTempEnd)) return 0;
  rest.remove_suffix(kTempEnd.size());
  const long attempt = TakeTrailingNumber(rest);
  if (attempt < 0 || !rest.ends_with('-')) return 0;
  rest.remove_suffix(1);
  const long pid = TakeTrailingNumber(rest);
  if (pid <= 0 || attempt > INT_MAX) return 0;
  return TempNameFor(base, pid, static_cast<int>(attempt), nameMax) == name ? pid : 0;
}

// Removes the temporary files of `base` that saves left when their process
// died (a crash or a kill). A live process's file is its save in progress.
// A folder that cannot be read is left as it is: this is tidying only.
void RemoveLeftovers(const std::string& folder, const std::string& base, std::size_t nameMax) {
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    const long pid = TempFileOwner(name, base, nameMax);
    if (pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      ::unlinkat(::dirfd(dir.get()), name.c_str(), 0);
  }
}

// Gives the temporary file the owner, group and mode of the file it is to
// replace. False when the system does not let this user (a group it is no
// member of, another user's file): the file must then be written in place.
bool TakeOverOwnerAndMode(TReplacementFile::TSave& save, const struct stat& old) {
  const int fd = save.Temp.Descriptor();
  struct stat mine {};
  if (::fstat(fd, &mine) != 0) RaiseSystemError(save.Target);
  if (mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) {
    if (SaveStepFails("chown temporary") || ::fchown(fd, old.st_uid, old.st_gid) != 0) {
      if (errno == EPERM) return false;
      RaiseSystemError(save.Target);
    }
  }
  // After fchown, which may clear the set-id bits.
  if (SaveStepFails("chmod temporary") || ::fchmod(fd, old.st_mode & 07777) != 0) {
    if (errno == EPERM) return false;
    RaiseSystemError(save.Target);
  }
  return true;
}

// Opens the temporary file beside the target. False when the folder refuses
// it and the target exists, which is then written in place.
bool OpenTempFile(TReplacementFile::TSave& save) {
  const std::string folder = DirectoryOf(save.Path);
  const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  const std::size_t nameMax = limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
  const std::string base = BaseNameOf(save.Path);
  RemoveLeftovers(folder, base, nameMax);
  for (int attempt = 0;; ++attempt) {
    const std::string name = PathBeside(save.Path, TempNameFor(base, ::getpid(), attempt, nameMax));
    const int fd = SaveStepFails("create temporary")
                       ? -1
                       : ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      save.TempName = name;
      save.Temp = TFileHandle(fd, save.Target);
      return true;
    }
    if (FolderRefuses(errno) && save.Existing.IsOpen()) return false;
    if (errno != EEXIST || attempt >= 99) RaiseSystemError(save.Target);
  }
}

// ---- Writing in place --------------------------------------------------------

void WriteInPlace(TReplacementFile::TSave& save, std::string_view contents) {
  const int fd = save.Existing.Descriptor();
  const auto length = static_cast<off_t>(contents.size());
  // The failures that can be foreseen come first, while the old file is whole.
  rlimit sizeLimit{};
  if (::getrlimit(RLIMIT_FSIZE, &sizeLimit) == 0 && sizeLimit.rlim_cur != RLIM_INFINITY &&
      contents.size() > sizeLimit.rlim_cur) {
    errno = EFBIG;
    RaiseSystemError(save.Target);
  }
  struct stat old {};
  if (::fstat(fd, &old) != 0) RaiseSystemError(save.Target);
  if (length > old.st_size) {
    const int error = SaveStepFails("reserve") ? errno : ReserveSpace(fd, length);
    if (error != 0 && !CannotReserve(error)) {
      // A reservation that fails part-way (no space for all of it) can leave
      // the file longer: it gets its old length back.
      (void)::ftruncate(fd, old.st_size);
      errno = error;
      RaiseSystemError(save.Target);
    }
  }
  // From the first write on, the old contents are being lost.
  for (std::size_t done = 0; done < contents.size();) {
    const ssize_t w = SaveStepFails("write in place")
                          ? -1
                          : ::pwrite(fd, contents.data() + done, contents.size() - done, static_cast<off_t>(done));
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) RaiseDamaged(save.Target);
    if (w == 0) throw EInOutError::WhileOverwriting(EInOutError::kShortWrite, save.Target);
    done += static_cast<std::size_t>(w);
  }
  if (SaveStepFails("truncate") || ::ftruncate(fd, length) != 0) RaiseDamaged(save.Target);
  if (SyncFailed(fd, "sync in place")) RaiseDamaged(save.Target);
  if (SaveStepFails("close in place")) RaiseDamaged(save.Target);
  try {
    save.Existing.Close();
  } catch (const EInOutError& e) {
    throw EInOutError::WhileOverwriting(e.ErrorCode, save.Target);
  }
}

// The new name lasts only once its folder is synced. A folder that cannot be
// opened (one that may be written but not read) is taken as one that cannot
// sync: the file is in place.
void SyncFolder(const TReplacementFile::TSave& save) {
  const int dir = SaveStepFails("open folder")
                      ? -1
                      : ::open(DirectoryOf(save.Path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  const bool failed = SyncFailed(dir, "sync folder");
  const int error = errno;
  ::close(dir);
  errno = error;
  if (failed) RaiseSystemError(save.Target);
}

}  // namespace

// ---- Saves -------------------------------------------------------------------

void BeginSave(TReplacementFile::TSave& save) {
  save.Path = FollowLinks(save.Target);
  struct stat st {};
  if (::stat(save.Path.c_str(), &st) != 0) {
    if (errno != ENOENT) RaiseSystemError(save.Target);
  } else {
    // Anything but a regular file is refused before it is opened: opening a
    // device or FIFO can wait, or do something of its own.
    if (!S_ISREG(st.st_mode)) RefuseSpecialFile(save.Target, st.st_mode);
    // O_NONBLOCK: should the name lead to a FIFO by now, the open must not
    // wait for a reader; the file opened is then checked again.
    const int fd = SaveStepFails("open target")
                       ? -1
                       : ::open(save.Path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) RaiseSystemError(save.Target);
    save.Existing = TFileHandle(fd, save.Target);
    if (::fstat(fd, &st) != 0) RaiseSystemError(save.Target);
    if (!S_ISREG(st.st_mode)) RefuseSpecialFile(save.Target, st.st_mode);
    // A rename would split the file from its other names.
    if (st.st_nlink > 1) return;
  }
  try {
    if (OpenTempFile(save) && save.Existing.IsOpen() && !TakeOverOwnerAndMode(save, st)) AbandonSave(save);
  } catch (...) {
    AbandonSave(save);
    throw;
  }
}

void FinishSave(TReplacementFile::TSave& save, std::string_view contents) {
  if (save.TempName.empty()) return WriteInPlace(save, contents);
  if (SaveStepFails("write temporary")) RaiseSystemError(save.Target);
  save.Temp.WriteAll(contents.data(), contents.size());
  if (SyncFailed(save.Temp.Descriptor(), "sync temporary")) RaiseSystemError(save.Target);
  if (SaveStepFails("close temporary")) RaiseSystemError(save.Target);
  save.Temp.Close();
  if (SaveStepFails("rename") || ::rename(save.TempName.c_str(), save.Path.c_str()) != 0) {
    // A sticky folder (like /tmp) lets only a file's owner replace it.
    if (!FolderRefuses(errno) || !save.Existing.IsOpen()) RaiseSystemError(save.Target);
    AbandonSave(save);
    return WriteInPlace(save, contents);
  }
  save.TempName.clear();
  save.Existing.Discard();  // only opened to check it could be written
  SyncFolder(save);
}

void AbandonSave(TReplacementFile::TSave& save) noexcept {
  save.Temp.Discard();
  if (!save.TempName.empty()) ::unlink(save.TempName.c_str());
  save.TempName.clear();
}

// ---- File handles ------------------------------------------------------------

void TFileHandle::Discard() {
  if (Fd >= 0) ::close(Fd);  // only on paths where an error is already being reported
  Fd = -1;
}

long long ReadOnce(int fd, void* buffer, std::size_t n) {
  for (;;) {
    const ssize_t r = ::read(fd, buffer, n);
    if (r >= 0 || errno != EINTR) return r;
  }
}

long long WriteOnce(int fd, const void* data, std::size_t n) {
  for (;;) {
    const ssize_t w = ::write(fd, data, n);
    if (w >= 0 || errno != EINTR) return w;
  }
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

// ---- What a name leads to ----------------------------------------------------

namespace {

TFileKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return TFileKind::Regular;
  if (S_ISDIR(mode)) return TFileKind::Directory;
  if (S_ISFIFO(mode)) return TFileKind::Fifo;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return TFileKind::Device;
  return TFileKind::Other;
}

}  // namespace

bool LookAtFile(const std::string& name, TFileKind& kind, int& error) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) {
    error = errno;
    return false;
  }
  kind = KindOfMode(st.st_mode);
  return true;
}

bool KindOfOpenFile(const TFileHandle& file, TFileKind& kind, int& error) {
  struct stat st {};
  if (::fstat(file.Descriptor(), &st) != 0) {
    error = errno;
    return false;
  }
  kind = KindOfMode(st.st_mode);
  return true;
}

bool NameExists(const std::string& name) {
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0;
}
