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
  TFileHandle file = OpenExisting(name, O_RDWR);  // nothing is written to it
  if (!file.IsOpen()) return;
  Success = true;
  ReadRosterRecords(file);
}

void ReadRosterRecords(TFileHandle& File) {
  // The records are read in one go; only the first 64 belong to a slot, so
  // later bytes are never read.
  unsigned char image[kTeamCount * kRecordSize];
  const auto wanted = static_cast<std::size_t>(std::min<long long>(File.Size(), sizeof image));
  int error = 0;
  const std::size_t got = File.ReadSome(image, wanted, error);
  // The whole records read before any error are stored, as a record-by-record
  // read would have stored them.
  for (std::size_t offset = 0, slot = 1; offset < wanted; offset += kRecordSize, ++slot) {
    if (got < offset + kRecordSize) {
      throw EInOutError(error != 0 ? error : EInOutError::kShortRead, File.FileName());
    }
    Teams[static_cast<int>(slot)] = DecodeTeam(image + offset);
  }
  File.Close();
}

void SaveLineup() {
  bool success = false;
  SaveRoster("roster", success);
}

void LoadLineup(bool& Success) { LoadRoster("roster", Success); }
