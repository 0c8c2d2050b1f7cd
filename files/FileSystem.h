// The operating system's side of the lineup files: the few procedures a port
// to another system provides anew (files/FileIoPosix.cpp for POSIX systems,
// files/FileIoWindows.cpp for Windows), together with TFileHandle's Discard,
// Size and Close, OpenExisting, LookAtFile, KindOfOpenFile, IdentifyFile and
// NameExists. Everything else in files/ is written against these. The build picks one of the two.
#pragma once

#include <fcntl.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "files/FileIo.h"

// Flags for OpenExisting that keep an open from waiting or taking a terminal:
// a FIFO without a writer would wait for one. Windows's opens of files do not
// wait.
#ifdef _WIN32
inline constexpr int kOpenWithoutWaiting = 0;
#else
inline constexpr int kOpenWithoutWaiting = O_NONBLOCK | O_NOCTTY;
#endif

// What tells one file from another, whatever name leads to it (a link, a hard
// link, a folder named twice): the device and inode on POSIX systems, the
// volume serial number and file index on Windows.
struct TFileIdentity {
  unsigned long long Volume = 0;
  unsigned long long Index = 0;
  bool operator==(const TFileIdentity&) const = default;
};
// The identity of the file `name` leads to, links followed; false, with the
// system's code in `error`, when it cannot be looked at.
bool IdentifyFile(const std::string& name, TFileIdentity& identity, int& error);

// Follows links, refuses what is not a regular file, and opens what the save
// will write: a temporary file beside the target, or the target itself to be
// written in place. Leaves nothing behind when it raises.
void BeginSave(TReplacementFile::TSave& save);
// Puts the contents in place as BeginSave prepared, with the guarantees
// TReplacementFile promises.
void FinishSave(TReplacementFile::TSave& save, std::string_view contents);
// Removes the temporary file of a save that did not finish.
void AbandonSave(TReplacementFile::TSave& save) noexcept;

// One read, or one write, of at most n bytes on an open file, retried when a
// signal interrupts it: the bytes moved, 0 at the end of the file (for a pipe,
// once its writer has gone), or -1 with the system's code in LastSystemError().
long long ReadOnce(int fd, void* buffer, std::size_t n);
long long WriteOnce(int fd, const void* data, std::size_t n);

// The test hooks, kept here so that every port counts and fails the same
// steps. Counts one system call of a save, named `step`; true when a test
// asked this one to fail (errno is then the test's error; a port whose
// system reports its errors elsewhere moves it there).
bool SaveStepFails(const char* step);
