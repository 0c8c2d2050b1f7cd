// Thin wrappers over the operating system's files for the two lineup files.
// Every failure raises EInOutError with the system's error code, or 100 for a
// short read and 101 for a short write.
#pragma once

#include <cerrno>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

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
  // Writes all n bytes; a write that stores fewer raises code 101.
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

// Opens an existing file; an unopenable file gives a handle that is not open.
TFileHandle OpenExisting(const std::string& name, int flags);

// Replaces a file only once its new contents are completely written: the data
// goes to a temporary file in the same directory, which is renamed over the
// target by Commit, and the directory is then synced so the new name lasts.
// Until the rename, and on every failure before it, the old file stays as it
// was and the temporary file is removed. A target that is a symbolic link is
// followed: the file it leads to is replaced, in that file's directory, and
// the link stays a link.
//
// One path is not atomic: when the directory refuses the temporary file
// (permission denied) but the existing file is writable, the file is
// truncated and written in place, as a plain program would. Refusing the
// save there would lose the user's work, which is worse than a save that a
// crash could leave half written.
class TReplacementFile {
 public:
  // Raises, before anything is written, when an existing target cannot be
  // opened for writing.
  explicit TReplacementFile(std::string targetName);
  TReplacementFile(const TReplacementFile&) = delete;
  TReplacementFile& operator=(const TReplacementFile&) = delete;
  ~TReplacementFile();

  void Write(const void* data, std::size_t n);
  void Commit();

 private:
  std::string Target;  // the name as given, for messages
  std::string Path;    // the file it leads to once links are followed
  std::string TempName;
  TFileHandle Temp;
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

// For tests of the failure paths: makes the step-th system call of the saves
// that follow (1 = the first: open, write, fsync, close, rename, the
// directory's open and sync) fail with `error`; 0 turns this off. The count
// restarts with each call.
void FailSaveStepForTesting(int step, int error = EIO);
// How many of those system calls the saves since FailSaveStepForTesting made.
int SaveStepsTakenForTesting();
// For tests of a read that fails part-way: reads fail with EIO once this
// many more bytes have been read; -1 turns this off.
void FailReadsAfterForTesting(long long bytes);
