// Thin wrappers over the operating system's files for the two lineup files.
// Every failure raises EInOutError with the system's error code, or one of the
// program's own (engine/Errors.h): 100 for a short read, 101 for a short write,
// 102 for a save refused because the name leads to no regular file. The
// system calls themselves lie behind files/FileSystem.h: files/FileIoPosix.cpp
// on Linux and other POSIX systems, files/FileIoWindows.cpp on Windows.
//
// On Windows:
//  - File names in the program's std::strings are UTF-8 (on POSIX systems
//    they are the system's bytes as they are): they reach Windows through its
//    wide-character calls as UTF-16, so names and folders in any script work.
//    A name that is not valid UTF-8 fails with ERROR_NO_UNICODE_TRANSLATION.
//  - The system's error code is GetLastError()'s (ERROR_ACCESS_DENIED, ...),
//    reported with the system's message for it (FormatMessageW), where POSIX
//    systems give errno and strerror.
//  - A file handle holds a C runtime descriptor in binary mode, so fstat and
//    the like work on it; the reads and writes go to its Windows handle.
#pragma once

#include <cerrno>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The file name of a lineup file: the stem cut to 18 characters, then the
// extension. No directory part: the file lies in the working directory.
std::string FileNameFromStem(std::string_view stem, std::string_view extension);

// An open file descriptor that is closed on every path.
class TFileHandle {
 public:
  TFileHandle() = default;
  TFileHandle(int fd, std::string name) : Fd(fd), Name(std::move(name)) {}
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;
  TFileHandle(TFileHandle&& other) noexcept : Fd(other.Fd), Name(std::move(other.Name)) {
    other.Fd = -1;
  }
  TFileHandle& operator=(TFileHandle&& other) noexcept {
    if (this != &other) {
      Discard();
      Fd = other.Fd;
      Name = std::move(other.Name);
      other.Fd = -1;
    }
    return *this;
  }
  ~TFileHandle();

  bool IsOpen() const { return Fd >= 0; }
  int Descriptor() const { return Fd; }
  const std::string& FileName() const { return Name; }

  // Reads up to n bytes, fewer only at the end of the file.
  std::size_t ReadUpTo(void* buffer, std::size_t n);
  // The same without raising: returns the bytes read before an error, whose
  // code goes to `error` (0 when there was none).
  std::size_t ReadSome(void* buffer, std::size_t n, int& error);
  // Writes all n bytes, in as many writes as the system takes them; a write
  // that stores nothing raises code 101. After a write that stores part, the
  // next one reports why (a full disk, the file-size limit).
  void WriteAll(const void* data, std::size_t n);
  // The file's size in bytes.
  long long Size();
  // Closes the file and raises the error a failed close reports.
  void Close();
  // Closes the file, ignoring errors: for paths that already report one.
  void Discard();

 private:
  int Fd = -1;
  std::string Name;
};

// Opens an existing file, with O_RDONLY, O_WRONLY or O_RDWR of <fcntl.h>; an
// unopenable file gives a handle that is not open, and LastSystemError()
// (engine/Errors.h) tells why. On Windows a read-only file (its attribute
// set) is never opened for writing, whoever asks, and a folder never opens.
TFileHandle OpenExisting(const std::string& name, int flags);

// Opens an existing regular file as OpenExisting does, for a load that must
// never wait: a name that leads to anything else (a FIFO, a device, a folder)
// gives a handle that is not open, as does one that cannot be opened. The
// name is looked at before it is opened (opening a device can do something of
// its own) and the open file again (the name may lead elsewhere by then); on
// POSIX systems the open does not wait (O_NONBLOCK), should the name lead to
// a FIFO by then, and is no terminal's (O_NOCTTY).
TFileHandle OpenRegularFile(const std::string& name, int flags);

// What a name leads to.
enum class TFileKind { Regular, Directory, Fifo, Device, Other };
// Looks at what `name` leads to, links followed, without opening it for
// reading or writing, since opening a device can do something of its own. On
// Windows a name in the device namespace (NUL, COM1, CON.txt, \\.\...) is a
// Device by its name alone. False, with the system's code in `error`, when
// there is nothing to look at or it cannot be looked at.
bool LookAtFile(const std::string& name, TFileKind& kind, int& error);
// The same for an open file.
bool KindOfOpenFile(const TFileHandle& file, TFileKind& kind, int& error);
// True when a directory entry of that name exists, even a link that leads
// nowhere.
bool NameExists(const std::string& name);
// Where the folder part of `path` ends: the position of its last folder
// separator ('/', and on Windows '\\' too), npos when it has none.
std::size_t FolderEnd(const std::string& path);

// Saves a file so that a failure never costs the old one. Write gathers the
// new contents; Commit puts them in place; a save that is not committed
// leaves the old file as it was.
//
// A target that is a symbolic link is followed: the file it leads to is
// saved, in that file's folder, and the link stays a link. The links on the
// way (the name's last part and the folders before it) are followed one at a
// time by the rule Linux keeps for shared folders (fs.protected_symlinks),
// whatever the system's setting: in a sticky folder that everyone may write
// to (/tmp), a link is followed only when it belongs to the saving user or to
// the folder's owner. Another user's link planted there is refused with
// EACCES (the system's own words for it) and nothing is written.
//
// Saves of the same file take turns: a save holds an advisory lock (flock)
// on the target itself, with no lock file beside it, for the whole of a write
// in place, and on the replace path from the moment it looks at the target
// again until the rename; another save, here or in another process, waits
// for it. A lock not had within two seconds fails the save with
// EInOutError::kFileBusy ("another program is saving this file"), nothing
// written. On a file system without locks the save goes on unlocked.
//
// What the name finally leads to decides how:
//  - Nothing yet, or a regular file with one link whose owner, group, mode
//    and extended attributes (its access list, user.* attributes, security
//    labels, and on Linux its chattr flags) a new file can be given: the
//    contents go to a temporary file beside it (a hidden name with the
//    target's name, ".tallyforge-", this process's id and ".tmp", cut to the
//    folder's name limit). That file is made readable and writable by the
//    saving user alone (0600, whatever the umask) and is given the target's
//    owner, group, mode and attributes before the contents go in (a new
//    target: the mode the umask gives a new file, once the contents are
//    in); Commit syncs it and renames it over the target; the folder is then
//    synced, where it can be opened. Until the rename, and on every failure
//    before it, the old file stays byte for byte and no temporary file is
//    left; a failing sync of the folder raises with the new file in place.
//    The save holds a lock on its temporary file until it has the target's
//    name; temporary files of earlier saves of the same target whose lock
//    can be taken (their process died) are removed, live saves' are not,
//    whatever process-ID namespace or machine they run in.
//  - A device, FIFO, socket or folder: refused (EInOutError kNotARegularFile,
//    naming the kind) before anything is opened or created; nothing changes.
//    No open made to check a target can block.
//  - A regular file with a second link, or whose owner, group or attributes
//    a new file cannot be given, or whose folder refuses new files (EACCES or
//    EPERM on creating or renaming), or whose temporary name would be too
//    long (ENAMETOOLONG), or that is mounted onto its name (a bind mount: the
//    rename fails with EBUSY): written where it stands, which keeps all it
//    has. Before the first byte is written the new length is checked against
//    the process's file-size limit (EFBIG) and the space it needs beyond the
//    old length is reserved; a failure there leaves the old file byte for
//    byte. On Linux the space is
//    reserved by the fallocate system call, never by the C library writing
//    blocks itself; a file system that cannot reserve (NFSv3, ext3, FAT:
//    fallocate answers EOPNOTSUPP, ENOSYS or EINVAL) is written without.
//    Then the contents are written from the start, the file is cut to their
//    length and synced. A failure from the first write on may have damaged
//    the file: it raises EInOutError::WhileOverwriting, whose message says so
//    (FileMayBeDamaged), and no other failure does.
// Every failure raises EInOutError with the system's error code, or one of
// the program's own (101 for a short write, 103 for a lock not had).
//
// A write beyond the process's file-size limit (RLIMIT_FSIZE) also raises
// SIGXFSZ, which ends a program that leaves it at its default before the
// save can report EFBIG or remove its temporary file: a program that saves
// ignores SIGXFSZ in its main.
//
// On Windows the same promises are kept the Windows way:
//  - A target that exists and is a regular file (FILE_TYPE_DISK, no folder)
//    with one link is opened for writing first: a read-only file (its
//    attribute set) is refused with ERROR_ACCESS_DENIED and kept as it is. The
//    contents go to the temporary file beside it (the same name as above, the
//    process id Windows's), made with the target's access list (so no one
//    reads the new contents who could not read the old) and shared with no
//    other process while it is open. Commit flushes it (FlushFileBuffers) and
//    puts it in place with ReplaceFileW, which keeps the target's attributes,
//    security and creation time. The old file passes through a second
//    temporary name (".tallyforge-PID-N.old") on the way, so that no failure
//    of the replacement leaves the name empty, and is deleted once the new
//    file is in place. There is no folder to sync: ReplaceFileW and
//    MoveFileExW with MOVEFILE_WRITE_THROUGH leave the new name on the disk.
//  - A target that does not exist yet is put in place with MoveFileExW
//    (MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH); it gets the
//    attributes and security a new file gets in that folder.
//  - Owners, groups and modes are Windows's security and attributes, which
//    ReplaceFileW keeps: there is no chown or chmod step. A file with a second
//    hard link, or whose access list this user may not read, or whose
//    temporary file the folder refuses (ERROR_ACCESS_DENIED), or whose
//    replacement the system refuses (ERROR_ACCESS_DENIED,
//    ERROR_UNABLE_TO_REMOVE_REPLACED, with both files still whole), is written
//    in place as above. No file-size limit applies; the space is reserved
//    with the file's allocation size. Saves of one file do not lock it.
//  - Names of MAX_PATH units or more, and temporary names that would be, are
//    given to Windows in their \\?\ form (a full path taken as it stands),
//    and a name given in that form keeps it, so that long paths save without
//    the system's long-path setting.
//  - A symbolic link or junction is followed: the file it leads to is saved
//    beside itself, and the link stays. A link that leads nowhere is replaced
//    by the new file, where Linux keeps the link and makes the file it names.
//    Windows opens no file through a link that leads nowhere, and where such
//    a link leads can be read only from its reparse data, whose layout
//    differs for each kind (symbolic links, relative or not, junctions, and
//    others' reparse points), nor may every user make a link again; a file
//    made where the data seem to point could land elsewhere than the system
//    would go, so the save makes none.
//  - Devices (by name: NUL, CON, COM1, LPT1, also with an extension, and any
//    name under \\.\) and folders are refused as not regular files. Windows has
//    no FIFOs or sockets among files; a named pipe is under \\.\pipe\.
//  - Leftover temporary files are removed when no process of the id in their
//    name runs any more; a live save's could not be removed in any case, as
//    it is shared with no one. A leftover ".old" file is removed only when
//    the target exists.
class TReplacementFile {
 public:
  // Raises, before anything is written, when an existing target cannot be
  // opened for writing or is not a regular file.
  explicit TReplacementFile(std::string targetName);
  TReplacementFile(const TReplacementFile&) = delete;
  TReplacementFile& operator=(const TReplacementFile&) = delete;
  ~TReplacementFile();

  void Write(const void* data, std::size_t n);
  void Commit();

  // Where a save stands, as the operating system's side of the files keeps it.
  struct TSave {
    std::string Target;    // the name as given, for messages
    std::string Path;      // the file it leads to once links are followed
    std::string TempName;  // the temporary file beside it; empty when there is none
    TFileHandle Temp;      // that file, open for writing
    TFileHandle Existing;  // the file already there, open for writing in place
  };

 private:
  TSave Save;
  std::string Contents;  // gathered until Commit, which may have to write them in place
  bool Committed = false;
};

// Reads a text file line by line: a line ends at CR, and an LF right after
// the CR belongs to the line end; any other LF is an ordinary character. A byte
// 26 (Ctrl-Z) ends the file. Lines have no length limit.
class TTextReader {
 public:
  explicit TTextReader(TFileHandle& file) : File(file) {}

  bool AtEnd();
  // Reads the next line, without its line end, handing it to `take` in pieces
  // as they come from the buffer, so that a caller keeping only part of a
  // line never holds all of it. Call only when !AtEnd().
  void ReadLineInPieces(const std::function<void(std::string_view)>& take);

 private:
  bool Fill();  // refills the buffer; false at the end of the file
  TFileHandle& File;
  char Buffer[64 * 1024];
  std::size_t Pos = 0, Len = 0;
};

// The system's code for a device that fails a read or write: EIO, or
// ERROR_IO_DEVICE on Windows. The test hooks' faults report it.
#ifdef _WIN32
inline constexpr int kDeviceFault = 1117;  // ERROR_IO_DEVICE
#else
inline constexpr int kDeviceFault = EIO;
#endif

// For tests of the failure paths: makes the step-th system call of the saves
// that follow (1 = the first) fail with `error`; 0 turns this off. The count
// restarts with each call.
void FailSaveStepForTesting(int step, int error = kDeviceFault);
// What each of them was, in order: "open target", "create temporary",
// "lock temporary", "chown temporary", "chmod temporary", "copy attributes",
// "write temporary", "sync temporary", "close temporary", "lock target",
// "rename", "open folder", "sync folder", "reserve", "write in place",
// "truncate", "sync in place", "close in place" (a write in place takes
// "lock target" first). On Windows "replace" (ReplaceFileW) and "move into
// place" (MoveFileExW) take the place of "rename", "copy security" (the
// target's access list) that of the chown, chmod and attribute steps, and
// there are no lock or folder steps. The error is a
// code of the system's kind (errno values, or Windows's error codes).
std::vector<std::string> SaveStepNamesForTesting();
// For tests of what a save leaves at each moment: `watch` is called with each
// step's name just before the step, whether or not steps are counted; an
// empty function turns this off.
void WatchSaveStepsForTesting(std::function<void(const std::string& step)> watch);
// For tests of a read that fails part-way: reads fail with kDeviceFault once
// this many more bytes have been read; -1 turns this off.
void FailReadsAfterForTesting(long long bytes);
