#include "files/Roster.h"

#include <fcntl.h>

#include <algorithm>

#include "engine/Errors.h"
#include "files/Coding.h"
#include "files/FileIo.h"

void SaveRoster(std::string_view Stem, bool& Success) {
  Success = false;
  TReplacementFile file(FileNameFromStem(Stem, ".dat"));
  unsigned char image[kTeamCount * kRecordSize];
  for (int k = 1; k <= kTeamCount; ++k) EncodeTeam(Teams[k], image + (k - 1) * kRecordSize);
  file.Write(image, sizeof image);
  file.Commit();
  Success = true;
}

void LoadRoster(std::string_view Stem, bool& Success) {
  Success = false;
  const std::string name = FileNameFromStem(Stem, ".dat");
  TFileHandle file = OpenRegularFile(name, O_RDWR);  // nothing is written to it
  if (!file.IsOpen()) return;
  Success = true;
  ReadRosterRecords(file);
}

int ReadRosterRecords(TFileHandle& File) {
  // The records are read in one go; only the first 64 belong to a slot, so
  // later bytes are never read. A regular file's size says how many bytes
  // to expect. Anything else (a pipe) has none: it is read up to the 64
  // records' bytes or its end, whichever comes first.
  unsigned char image[kTeamCount * kRecordSize];
  TFileKind kind = TFileKind::Other;
  int lookError = 0;
  const bool sized = KindOfOpenFile(File, kind, lookError) && kind == TFileKind::Regular;
  std::size_t wanted = sizeof image;
  if (sized) wanted = static_cast<std::size_t>(std::min<long long>(File.Size(), sizeof image));
  int error = 0;
  const std::size_t got = File.ReadSome(image, wanted, error);
  if (!sized && error == 0) wanted = got;
  // The whole records read before any error are stored, as a record-by-record
  // read would have stored them.
  int stored = 0;
  for (std::size_t offset = 0; offset < wanted; offset += kRecordSize) {
    if (got < offset + kRecordSize) {
      throw EInOutError(error != 0 ? error : EInOutError::kShortRead, File.FileName());
    }
    Teams[++stored] = DecodeTeam(image + offset);
  }
  File.Close();
  return stored;
}

void SaveLineup() {
  bool success = false;
  SaveRoster("roster", success);
}

void LoadLineup(bool& Success) { LoadRoster("roster", Success); }
