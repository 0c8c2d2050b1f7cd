#include "files/Roster.h"

#include <fcntl.h>

#include "engine/Errors.h"
#include "files/Coding.h"
#include "files/FileIo.h"

void SaveRoster(std::string_view Stem, bool& Success) {
  Success = false;
  TReplacementFile file(FileNameFromStem(Stem, ".dat"));
  unsigned char record[kRecordSize];
  for (int k = 1; k <= kTeamCount; ++k) {
    EncodeTeam(Teams[k], record);
    file.Write(record, sizeof record);
  }
  file.Commit();
  Success = true;
}

void LoadRoster(std::string_view Stem, bool& Success) {
  Success = false;
  const std::string name = FileNameFromStem(Stem, ".dat");
  TFileHandle file = OpenExisting(name, O_RDWR);  // nothing is written to it
  if (!file.IsOpen()) return;
  Success = true;

  const long long size = file.Size();
  long long position = 0;
  // Records after the 64th are ignored: they belong to no slot.
  for (int slot = 1; position < size && slot <= kTeamCount; ++slot) {
    unsigned char record[kRecordSize];
    if (file.ReadUpTo(record, sizeof record) < sizeof record)
      throw EInOutError(EInOutError::kShortRead, name);
    Teams[slot] = DecodeTeam(record);
    position += kRecordSize;
  }
  file.Close();
}

void SaveLineup() {
  bool success = false;
  SaveRoster("roster", success);
}

void LoadLineup(bool& Success) { LoadRoster("roster", Success); }
