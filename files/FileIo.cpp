/*
 * Carries out the reads, writes and saves that do not depend on the operating system, on top of
 * single system calls made elsewhere. Reads pass from TTextReader through ReadUpTo to ReadSome,
 * which loops over partial reads; WriteAll does the same for writes. TReplacementFile holds the
 * new contents in memory and hands them over in one piece at Commit. The test hooks share
 * unguarded globals, which ReadSome and SaveStepFails consult.
 */
#include "files/FileIo.h"

#include <algorithm>
#include <cerrno>

#include "engine/Errors.h"
#include "files/FileSystem.h"

namespace {

// The test hooks' state; steps are counted only once a test has asked for it.
bool CountingSaveSteps = false;
int SaveStepToFail = 0;  // 0: none
int SaveStepError = EIO;
std::vector<std::string> SaveStepNames;
std::function<void(const std::string&)> SaveStepWatcher;
long long ReadBytesBeforeFault = -1;  // -1: reads do not fail

// How many of `wanted` bytes the next read may get before a test's read
// fault; 0 when the read is to fail with kDeviceFault.
std::size_t BytesBeforeReadFault(std::size_t wanted) {
  // With 10 bytes left before the fault and 64 wanted, this gives 10; once those are read, the
  // next call gives 0 and the read fails.
  if (ReadBytesBeforeFault < 0) return wanted;
  return std::min<std::size_t>(wanted, static_cast<std::size_t>(ReadBytesBeforeFault));
}

void CountBytesRead(std::size_t n) {
  // Leaves both -1 (off) and 0 (fault reached) alone, so every later read fails too until the hook
  // is set again.
  if (ReadBytesBeforeFault > 0) ReadBytesBeforeFault -= static_cast<long long>(n);
}

}  // namespace

void FailSaveStepForTesting(int step, int error) {
  // Stays on even for step 0, which matches no count, so a test can list a save's steps without
  // failing one.
  CountingSaveSteps = true;
  SaveStepToFail = step;
  SaveStepError = error;
  SaveStepNames.clear();
}

std::vector<std::string> SaveStepNamesForTesting() { return SaveStepNames; }

void FailReadsAfterForTesting(long long bytes) { ReadBytesBeforeFault = bytes; }

void WatchSaveStepsForTesting(std::function<void(const std::string& step)> watch) {
  SaveStepWatcher = std::move(watch);
}

bool SaveStepFails(const char* step) {
  if (SaveStepWatcher) SaveStepWatcher(step);
  if (!CountingSaveSteps) return false;
  SaveStepNames.emplace_back(step);
  // The name is added before the comparison, so the first step counts as 1; only the one step
  // whose count is equal fails.
  if (static_cast<int>(SaveStepNames.size()) != SaveStepToFail) return false;
  errno = SaveStepError;
  return true;
}

std::string FileNameFromStem(std::string_view stem, std::string_view extension) {
  std::string name(stem.substr(0, 18));
  name += extension;
  return name;
}

TFileHandle::~TFileHandle() { Discard(); }

std::size_t TFileHandle::ReadSome(void* buffer, std::size_t n, int& error) {
  auto* out = static_cast<char*>(buffer);
  std::size_t got = 0;
  error = 0;
  while (got < n) {
    const std::size_t ask = BytesBeforeReadFault(n - got);
    if (ask == 0) {
      error = kDeviceFault;
      break;
    }
    const long long r = ReadOnce(Fd, out + got, ask);
    if (r < 0) {
      error = LastSystemError();
      break;
    }
    // The end of the file: `error` stays 0, which tells a short count here from a failed read.
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
    CountBytesRead(static_cast<std::size_t>(r));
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
  const auto* bytes = static_cast<const char*>(data);
  for (std::size_t done = 0; done < n;) {
    const long long w = WriteOnce(Fd, bytes + done, n - done);
    if (w < 0) throw EInOutError(LastSystemError(), Name);
    // Without this a write that stores nothing would repeat forever.
    if (w == 0) throw EInOutError(EInOutError::kShortWrite, Name);
    done += static_cast<std::size_t>(w);
  }
}

TFileHandle OpenRegularFile(const std::string& name, int flags) {
  TFileKind kind = TFileKind::Other;
  int error = 0;
  if (!LookAtFile(name, kind, error) || kind != TFileKind::Regular) return TFileHandle();
  TFileHandle file = OpenExisting(name, flags | kOpenWithoutWaiting);
  if (file.IsOpen() && (!KindOfOpenFile(file, kind, error) || kind != TFileKind::Regular)) return TFileHandle();
  return file;
}

TReplacementFile::TReplacementFile(std::string targetName) {
  Save.Target = std::move(targetName);
  BeginSave(Save);
}

TReplacementFile::~TReplacementFile() {
  // Also runs after a Commit that threw, since Committed is set only once FinishSave returns.
  if (!Committed) AbandonSave(Save);
}

void TReplacementFile::Write(const void* data, std::size_t n) {
  Contents.append(static_cast<const char*>(data), n);
}

void TReplacementFile::Commit() {
  FinishSave(Save, Contents);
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

void TTextReader::ReadLineInPieces(const std::function<void(std::string_view)>& take) {
  for (;;) {
    if (Pos == Len && !Fill()) return;
    std::size_t i = Pos;
    while (i < Len && Buffer[i] != '\r' && Buffer[i] != '\x1A') ++i;
    // The piece points into Buffer, which the next Fill overwrites, so `take` must copy what it
    // keeps. An empty line makes no call.
    if (i > Pos) take(std::string_view(Buffer + Pos, i - Pos));
    Pos = i;
    if (Pos == Len) continue;
    if (Buffer[Pos] == '\x1A') return;  // the end of the file; left for AtEnd
    ++Pos;                              // the CR
    // The CR may be the buffer's last byte, so the buffer is refilled to look for its LF.
    if ((Pos < Len || Fill()) && Buffer[Pos] == '\n') ++Pos;
    return;
  }
}
