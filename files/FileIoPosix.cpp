// The lineup files on a POSIX system: file handles, and how a save puts a
// file in place (see TReplacementFile in files/FileIo.h for what it promises).
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

#include <cerrno>
#include <charconv>
#include <climits>
#include <memory>
#include <vector>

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

// The rule the kernel keeps for links in shared folders (Linux's
// fs.protected_symlinks): in a sticky folder that everyone may write to, such
// as /tmp, a link is followed only when it belongs to the one who follows it
// or to the folder's owner. Another user's link planted there could otherwise
// lead a save onto any file of this user's.
bool MayFollowLink(const std::string& folder, const struct stat& link) {
  struct stat dir {};
  if (::stat(folder.c_str(), &dir) != 0) return false;
  const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == ::geteuid() || link.st_uid == dir.st_uid;
}

// `name` after `folder` ("" for the working directory).
std::string JoinPath(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  return folder.back() == '/' ? folder + std::string(name) : folder + "/" + std::string(name);
}

// The path a name leads to once every symbolic link on it is followed; a
// save replaces that file and leaves the link in place. The links are
// followed here, one part of the path at a time, each by the rule of
// MayFollowLink whatever the system's setting (a link refused so raises
// EACCES, as the kernel's refusal does). The last part need not exist yet.
std::string FollowLinks(const std::string& name, const std::string& target) {
  std::string done = !name.empty() && name[0] == '/' ? "/" : "";  // holds no link
  std::string rest = name;
  for (int links = 0;;) {
    const std::size_t start = rest.find_first_not_of('/');
    if (start == std::string::npos) break;
    const std::size_t end = std::min(rest.find('/', start), rest.size());
    const std::string part = rest.substr(start, end - start);
    rest.erase(0, end);
    const bool last = rest.find_first_not_of('/') == std::string::npos;
    if (part == ".") continue;
    if (part == "..") {
      // `done` holds no link, so its parent is the folder before its last part.
      const std::size_t slash = done.rfind('/');
      if (done.empty() || done == ".." || done.ends_with("/..")) done = JoinPath(done, "..");
      else if (done != "/") done = slash == std::string::npos ? "" : slash == 0 ? "/" : done.substr(0, slash);
      continue;
    }
    const std::string path = JoinPath(done, part);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno == ENOENT && last) return path;
      RaiseSystemError(target);
    }
    if (!S_ISLNK(st.st_mode)) {
      done = path;
      continue;
    }
    if (++links > 40) {
      errno = ELOOP;
      RaiseSystemError(target);
    }
    if (!MayFollowLink(done.empty() ? "." : done, st)) {
      errno = EACCES;
      RaiseSystemError(target);
    }
    std::string leadsTo(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), leadsTo.data(), leadsTo.size());
    if (n < 0) RaiseSystemError(target);
    leadsTo.resize(static_cast<std::size_t>(n));
    if (!leadsTo.empty() && leadsTo[0] == '/') done = "/";
    rest = leadsTo + "/" + rest;
  }
  return done.empty() ? "." : done;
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

// ---- Locks -------------------------------------------------------------------

// How long a save waits for another save of the same file to end.
constexpr int kLockWaitMilliseconds = 2000;
constexpr int kLockPollMilliseconds = 10;

// A file system without locks (some network and FUSE file systems): a save
// there goes on unlocked, as it would anywhere without this program's locks.
bool CannotLock(int error) {
  return error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP || error == ENOLCK || error == ENOSYS;
}

// Takes the advisory lock (flock: it belongs to the open file, so it holds
// across process-ID namespaces and against a second open in this process)
// of an open file, waiting up to kLockWaitMilliseconds when `wait`. 0 once it
// is held, EInOutError::kFileBusy when someone else kept it, or the system's
// error.
int LockFile(int fd, const char* step, bool wait) {
  if (SaveStepFails(step)) return errno;
  for (int waited = 0;; waited += kLockPollMilliseconds) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return errno;
    if (!wait || waited >= kLockWaitMilliseconds) return EInOutError::kFileBusy;
    const timespec pause{0, kLockPollMilliseconds * 1000000L};
    ::nanosleep(&pause, nullptr);
  }
}

// True when `name` in the folder `dir` is still the file open as `fd`.
bool NameLeadsTo(int dir, const char* name, int fd) {
  struct stat named {}, opened {};
  return ::fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &opened) == 0 &&
         named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// Removes the temporary files of `base` that saves left when their process
// died (a crash or a kill). A save holds the lock of its temporary file until
// the file has the target's name or is gone, so a file whose lock can be
// taken is a leftover, whatever process-ID namespace (a container, a sandbox,
// another machine sharing the folder) the save ran in. A file that cannot be
// opened, or a folder that cannot be read, is left as it is: this is tidying
// only.
void RemoveLeftovers(const std::string& folder, const std::string& base, std::size_t nameMax) {
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return;
  const int dirFd = ::dirfd(dir.get());
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (TempFileOwner(name, base, nameMax) <= 0) continue;
    // Only a regular file is opened: opening a device can do something of its own.
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::openat(dirFd, name.c_str(), O_RDONLY | flags);
    if (fd < 0 && errno == EACCES) fd = ::openat(dirFd, name.c_str(), O_WRONLY | flags);
    if (fd < 0) continue;
    // The name is looked at again under the lock: another save's cleaning
    // may have removed the file and a new save made one of the same name.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        NameLeadsTo(dirFd, name.c_str(), fd))
      ::unlinkat(dirFd, name.c_str(), 0);
    ::close(fd);
  }
}

// ---- Owners, modes and extended attributes -------------------------------------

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

// One extended attribute's value, read whole; false with errno set.
bool ReadAttribute(int fd, const char* name, std::string& value) {
  for (int tries = 0; tries < 4; ++tries) {
    const ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
    if (size < 0) return false;
    value.assign(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::fgetxattr(fd, name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;  // ERANGE: it grew in between
  }
  return false;
}

// The names of a file's extended attributes; false with errno set.
bool ListAttributes(int fd, std::vector<std::string>& names) {
  std::string list;
  for (int tries = 0;; ++tries) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) return false;
    list.assign(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::flistxattr(fd, list.data(), list.size());
    if (got >= 0) {
      list.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE || tries >= 3) return false;
  }
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t end = list.find('\0', at);
    names.push_back(list.substr(at, end - at));
    at = end == std::string::npos ? list.size() : end + 1;
  }
  return true;
}

#ifdef __linux__
// The file flags (chattr) a user may give a file of theirs that can be
// written; the others (immutable, append-only) keep a file from being saved
// at all, or are the file system's own.
constexpr int kCopiedFileFlags = FS_SYNC_FL | FS_NODUMP_FL | FS_NOATIME_FL | FS_COMPR_FL | FS_NOCOMP_FL | FS_NOCOW_FL;
#endif

// Gives the temporary file the extended attributes of the file it is to
// replace: the access list (system.posix_acl_access), user.* attributes,
// security labels, and on Linux the file flags. False when one cannot be
// given (a label this user may not set, a name or value too long): the file
// must then be written in place, which keeps them all. A value the temporary
// file already has (the folder's label) is not set again.
bool TakeOverAttributes(TReplacementFile::TSave& save) {
  const int from = save.Existing.Descriptor(), to = save.Temp.Descriptor();
  std::vector<std::string> names;
  if (SaveStepFails("copy attributes") || !ListAttributes(from, names)) {
    if (errno == EIO) RaiseSystemError(save.Target);
    // A file system without extended attributes has none to keep.
    if (errno != ENOTSUP && errno != EOPNOTSUPP) return false;
  }
  for (const std::string& name : names) {
    std::string value, present;
    if (!ReadAttribute(from, name.c_str(), value)) {
      if (errno == ENODATA) continue;  // removed in between
      if (errno == EIO) RaiseSystemError(save.Target);
      return false;
    }
    if (ReadAttribute(to, name.c_str(), present) && present == value) continue;
    if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) {
      if (errno == EIO) RaiseSystemError(save.Target);
      return false;
    }
  }
#ifdef __linux__
  int flags = 0, mine = 0;
  if (::ioctl(from, FS_IOC_GETFLAGS, &flags) == 0 && ::ioctl(to, FS_IOC_GETFLAGS, &mine) == 0 &&
      (flags & kCopiedFileFlags) != (mine & kCopiedFileFlags)) {
    mine = (mine & ~kCopiedFileFlags) | (flags & kCopiedFileFlags);
    if (::ioctl(to, FS_IOC_SETFLAGS, &mine) != 0) return false;
  }
#endif
  return true;
}

// The mode a new file gets from this process: 0666 less the umask, which can
// only be read by setting it.
mode_t NewFileMode() {
  const mode_t mask = ::umask(077);
  ::umask(mask);
  return 0666 & ~mask;
}

// ---- Temporary files -----------------------------------------------------------

// Opens the temporary file beside the target, readable and writable by this
// user alone until it has the target's mode, and takes its lock. False when
// the folder refuses it, or the name would be too long, and the target
// exists: the target is then written in place.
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
                       : ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if ((FolderRefuses(errno) || errno == ENAMETOOLONG) && save.Existing.IsOpen()) return false;
      if (errno != EEXIST || attempt >= 99) RaiseSystemError(save.Target);
      continue;
    }
    save.Temp = TFileHandle(fd, save.Target);
    const int error = LockFile(fd, "lock temporary", false);
    if (error != 0 && error != EInOutError::kFileBusy && !CannotLock(error)) {
      ::unlink(name.c_str());
      errno = error;
      RaiseSystemError(save.Target);
    }
    // Another save's cleaning took the new file for a leftover before its
    // lock was held: that file is that save's to remove; the next name is
    // tried.
    if (error == EInOutError::kFileBusy || !NameLeadsTo(AT_FDCWD, name.c_str(), fd)) {
      save.Temp.Discard();
      if (attempt >= 99) RaiseSystemError(save.Target);
      continue;
    }
    save.TempName = name;
    return true;
  }
}

// Opens the target, a regular file by the last look, for writing; false when
// there is no file of that name.
bool OpenTarget(TReplacementFile::TSave& save, struct stat& st) {
  if (::lstat(save.Path.c_str(), &st) != 0) {
    if (errno != ENOENT) RaiseSystemError(save.Target);
    return false;
  }
  if (S_ISLNK(st.st_mode)) {
    errno = ELOOP;  // a link made since the links were followed
    RaiseSystemError(save.Target);
  }
  // Anything but a regular file is refused before it is opened: opening a
  // device or FIFO can wait, or do something of its own.
  if (!S_ISREG(st.st_mode)) RefuseSpecialFile(save.Target, st.st_mode);
  // O_NONBLOCK: should the name lead to a FIFO by now, the open must not
  // wait for a reader; the file opened is then checked again. O_NOFOLLOW:
  // nor may it have become a link.
  const int fd = SaveStepFails("open target")
                     ? -1
                     : ::open(save.Path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) RaiseSystemError(save.Target);
  save.Existing = TFileHandle(fd, save.Target);
  if (::fstat(fd, &st) != 0) RaiseSystemError(save.Target);
  if (!S_ISREG(st.st_mode)) RefuseSpecialFile(save.Target, st.st_mode);
  return true;
}

// Takes the lock of the target, so that saves of the same file, here or in
// other processes, take turns: another save's write in place ends before this
// save writes or renames. On the replace path the name is looked at again
// under the lock: a save that held it may have put a new file in its place,
// which is then locked in turn (the rename replaces it).
void LockTarget(TReplacementFile::TSave& save, bool followName) {
  for (int tries = 0;; ++tries) {
    const int error = LockFile(save.Existing.Descriptor(), "lock target", true);
    if (error != 0 && !CannotLock(error)) throw EInOutError(error, save.Target);
    if (!followName || tries >= 9 || NameLeadsTo(AT_FDCWD, save.Path.c_str(), save.Existing.Descriptor())) return;
    const int fd = ::open(save.Path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      if (fd >= 0) ::close(fd);
      return;  // gone, or no file to lock: the rename decides
    }
    save.Existing = TFileHandle(fd, save.Target);
  }
}

// ---- Writing in place --------------------------------------------------------

void WriteInPlace(TReplacementFile::TSave& save, std::string_view contents, bool locked = false) {
  const int fd = save.Existing.Descriptor();
  if (!locked) LockTarget(save, false);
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
  save.Path = FollowLinks(save.Target, save.Target);
  struct stat st {};
  // A rename would split the file from its other names.
  if (OpenTarget(save, st) && st.st_nlink > 1) return;
  try {
    if (OpenTempFile(save) && save.Existing.IsOpen() &&
        (!TakeOverOwnerAndMode(save, st) || !TakeOverAttributes(save)))
      AbandonSave(save);
  } catch (...) {
    AbandonSave(save);
    throw;
  }
}

void FinishSave(TReplacementFile::TSave& save, std::string_view contents) {
  if (save.TempName.empty()) return WriteInPlace(save, contents);
  if (SaveStepFails("write temporary")) RaiseSystemError(save.Target);
  save.Temp.WriteAll(contents.data(), contents.size());
  // A new file gets the mode any new file of this process gets, now that it
  // holds all of its contents.
  if (!save.Existing.IsOpen() && ::fchmod(save.Temp.Descriptor(), NewFileMode()) != 0) RaiseSystemError(save.Target);
  if (SyncFailed(save.Temp.Descriptor(), "sync temporary")) RaiseSystemError(save.Target);
  // The lock stays held, by a second descriptor, until the file has its name.
  const TFileHandle lock(::fcntl(save.Temp.Descriptor(), F_DUPFD_CLOEXEC, 0), save.Target);
  if (!lock.IsOpen()) RaiseSystemError(save.Target);
  if (SaveStepFails("close temporary")) RaiseSystemError(save.Target);
  save.Temp.Close();
  if (save.Existing.IsOpen()) LockTarget(save, true);
  if (SaveStepFails("rename") || ::rename(save.TempName.c_str(), save.Path.c_str()) != 0) {
    // A sticky folder (like /tmp) lets only a file's owner replace it; a file
    // mounted onto its name (a bind mount, common in containers) cannot be
    // replaced at all (EBUSY).
    if ((!FolderRefuses(errno) && errno != EBUSY) || !save.Existing.IsOpen()) RaiseSystemError(save.Target);
    AbandonSave(save);
    return WriteInPlace(save, contents, true);
  }
  save.TempName.clear();
  save.Existing.Discard();  // opened to check it could be written, and for its lock
  SyncFolder(save);
}

void AbandonSave(TReplacementFile::TSave& save) noexcept {
  // Removed while its lock is held, so that no other save's cleaning meets it.
  if (!save.TempName.empty()) ::unlink(save.TempName.c_str());
  save.Temp.Discard();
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

bool IdentifyFile(const std::string& name, TFileIdentity& identity, int& error) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) {
    error = errno;
    return false;
  }
  identity.Volume = static_cast<unsigned long long>(st.st_dev);
  identity.Index = static_cast<unsigned long long>(st.st_ino);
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

std::size_t FolderEnd(const std::string& path) { return path.find_last_of('/'); }
