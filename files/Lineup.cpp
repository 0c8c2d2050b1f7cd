/*
 * Reads a lineup file by name, and picks one of two default names when none is given.
 * ReadLineupFile opens the file, rules out a results file, and lets the name's ending choose the
 * reader; both readers fill the shared Teams, from which the returned lineup is made. Each call
 * therefore replaces what Teams held.
 */
#include "files/Lineup.h"

#include <fcntl.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "files/BracketText.h"
#include "files/FileIo.h"
#include "files/ResultsFile.h"
#include "files/Roster.h"

namespace {

// Captures pipes by value because the check is used after this function has returned. Returning
// accepts the file; each refusal throws.
TKindCheck LineupKindCheck(TPipes pipes) {
  return [pipes](const std::string& fileName, TFileKind kind) {
    if (kind == TFileKind::Regular || (kind == TFileKind::Fifo && pipes == TPipes::Read)) return;
    if (kind == TFileKind::Directory) throw ELineupFileError(fileName, SystemErrorText(EISDIR));
    if (pipes == TPipes::Refuse) throw ELineupFileError(fileName, "not a regular file, so no lineup");
    throw ELineupFileError(fileName, "not a regular file or a pipe, so no lineup");
  };
}

// True when a regular file starts with the results file's header. Read
// apart from the lineup's own reading, which a pipe allows only once.
bool StartsAsResultsFile(const std::string& fileName) {
  TFileKind kind = TFileKind::Other;
  int error = 0;
  // The kind is looked at before opening, so a pipe is neither opened nor drained here.
  if (!LookAtFile(fileName, kind, error) || kind != TFileKind::Regular) return false;
  TFileHandle file = OpenRegularFile(fileName, O_RDONLY);
  if (!file.IsOpen()) return false;
  // Room for the 3 bytes of a byte-order mark, the header's 20 and the one after it, 24 in all.
  char start[32];
  std::string_view text(start, file.ReadSome(start, sizeof start, error));
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  constexpr std::string_view kHeader = "round,game,slot,name";
  // The byte after the header must end the field or the line: "round,game,slot,name,seed" counts,
  // "round,game,slot,names" does not.
  return text.substr(0, kHeader.size()) == kHeader &&
         (text.size() == kHeader.size() || std::string_view(",\r\n").find(text[kHeader.size()]) != std::string_view::npos);
}

}  // namespace

ELineupFileError::ELineupFileError(const std::string& fileName, const std::string& reason, bool resultsFile)
    : EProgramError(fileName + ": " + reason), FileName(fileName), Reason(reason), ResultsFile(resultsFile) {}

bool IsRosterName(const std::string& name) {
  // Keeps the substr below from starting before the name's beginning.
  if (name.size() < 4) return false;
  std::string ending = name.substr(name.size() - 4);
  for (char& c : ending) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ending == ".dat";
}

TLineupRead ReadLineupFile(const std::string& fileName, TPipes pipes) {
  TFileHandle file = OpenInputFile(fileName, pipes, LineupKindCheck(pipes));
  if (StartsAsResultsFile(fileName))
    throw ELineupFileError(fileName, "a results file (round,game,slot,name), not a lineup", true);
  // Has to stand before LineupOf(Teams), since the reader is what fills Teams.
  const int teamsRead = IsRosterName(fileName) ? ReadRosterRecords(file) : ReadBracketFile(file);
  return {LineupOf(Teams), teamsRead};
}

std::optional<TDefaultLineup> ChooseDefaultLineup() {
  const bool text = NameExists("brackets.txt"), roster = NameExists("roster.dat");
  if (!text || !roster) {
    if (text) return TDefaultLineup{"brackets.txt", ""};
    if (roster) return TDefaultLineup{"roster.dat", ""};
    return std::nullopt;
  }
  // With error codes a file that vanishes after NameExists raises nothing; the choice falls back
  // to brackets.txt.
  std::error_code textError, rosterError;
  const auto textTime = std::filesystem::last_write_time("brackets.txt", textError);
  const auto rosterTime = std::filesystem::last_write_time("roster.dat", rosterError);
  if (textError || rosterError)
    return TDefaultLineup{"brackets.txt", "the times it and roster.dat were changed cannot both be read"};
  if (rosterTime > textTime)
    return TDefaultLineup{"roster.dat", "changed after brackets.txt (the window's Save writes it)"};
  if (textTime > rosterTime) return TDefaultLineup{"brackets.txt", "changed after roster.dat"};
  return TDefaultLineup{"brackets.txt",
                        "it and roster.dat were changed at the same time, and brackets.txt comes first"};
}
