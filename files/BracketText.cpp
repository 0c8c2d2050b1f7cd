/*
 * Turns the bracket tables into comma-separated text and back. Saving copies each record through
 * CurrentTeam and TextLine into one string, which is written and committed as a whole. Loading
 * clears the tables first, then cuts each line down piece by piece, parses it and stores it in the
 * next slot. Both directions overwrite CurrentTeam, so its earlier contents do not survive a save
 * or a stored line.
 */
#include "files/BracketText.h"

#include <fcntl.h>

#include <algorithm>
#include <limits>
#include <string>

#include "files/FileIo.h"

namespace {

constexpr std::int32_t kLargestNumber = std::numeric_limits<std::int32_t>::max();

void AppendTeamLine(const TTeam& team, std::string& text) {
  CurrentTeam = team;
  FormatTeamLine();
  text.append(TextLine.View());
  text += "\r\n";
}

template <int N>
void AppendSection(const TTable<N>& table, std::string& text) {
  for (int k = 1; k <= N; ++k) AppendTeamLine(table[k], text);
}

}  // namespace

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

void FormatTeamLine() {
  std::string line(CurrentTeam.Name.View());
  for (std::int32_t number : {CurrentTeam.Rank, CurrentTeam.Wins, CurrentTeam.Losses}) {
    line += ',';
    line += std::to_string(number);
  }
  // The closing comma ends the Losses digits, since ParseTeamLine takes a number only when a
  // non-digit follows it.
  line += ',';
  TextLine.Assign(line);
}

void SaveBracketText(std::string_view Stem, bool& Success) {
  Success = false;
  TReplacementFile file(FileNameFromStem(Stem, ".txt"));
  std::string text;
  // 120 team lines and 3 separators, each at most 30 characters plus CR LF.
  text.reserve(123 * 32);
  AppendSection(Teams, text);
  text += ";\r\n";
  AppendSection(RoundOf32, text);
  text += ";\r\n";
  AppendSection(RoundOf16, text);
  text += ";\r\n";
  AppendSection(RoundOf8, text);
  file.Write(text.data(), text.size());
  file.Commit();
  Success = true;
}

void SaveTextData() {
  bool success = false;
  SaveBracketText("brackets", success);
}

// Walks the line once, with field 1 the name and 2 to 4 the numbers. "Ace,1,30,4," gives Rank 1,
// Wins 30 and Losses 4; without the last comma Losses stays 0, yet the line is valid.
void ParseTeamLine(std::string_view Line, TShortString<18>& Name, std::int32_t& Rank,
                   std::int32_t& Wins, std::int32_t& Losses, bool& Valid) {
  Valid = false;
  Name.Assign("");
  Rank = Wins = Losses = 0;
  if (Line.size() < 5 || Line[0] == ' ' || Line[0] == ';') return;

  std::string name;
  int field = 1;
  std::int64_t number = 0;  // the digit run so far, held at most one past the largest number
  bool inNumber = false;
  for (const char c : Line) {
    if (field == 1) {
      if (c == ',')
        field = 2;
      else if (name.size() < 18)
        name += c;
    } else if (IsDigit(c)) {
      // Capping at 2147483648 on every digit keeps the next multiplication by ten well inside 64
      // bits, however long the run.
      number = std::min<std::int64_t>(number * 10 + (c - '0'), std::int64_t{kLargestNumber} + 1);
      inNumber = true;
    } else {
      if (inNumber) {
        const auto value = static_cast<std::int32_t>(std::min<std::int64_t>(number, kLargestNumber));
        (field == 2 ? Rank : field == 3 ? Wins : Losses) = value;
        Valid = true;
        if (++field == 5) break;
      }
      number = 0;
      inNumber = false;
    }
  }
  Name.Assign(name);
}

void StoreParsedLine(std::int32_t& NextSlot, std::string_view Line) {
  TShortString<18> name;
  std::int32_t rank, wins, losses;
  bool valid;
  ParseTeamLine(Line, name, rank, wins, losses, valid);
  if (!valid) return;
  // Also zeroes Alignment, which none of the assignments below sets.
  ClearCurrentTeam();
  CurrentTeam.Name = name;
  CurrentTeam.Rank = rank;
  CurrentTeam.Wins = wins;
  CurrentTeam.Losses = losses;
  // An invalid line has returned before this, so separators use up no slot, while an empty record,
  // saved as ",0,0,0,", keeps its place.
  if (TTeam* slot = SlotRecord(NextSlot)) *slot = CurrentTeam;
  if (NextSlot < std::numeric_limits<std::int32_t>::max()) ++NextSlot;
}

// All state lives in Line, so a name or number may be split between pieces at any point.
void AppendToCompactLine(TCompactTeamLine& Line, std::string_view Piece) {
  constexpr int kNameLength = 18;
  constexpr int kDigitsToClamp = 11;  // 11 significant digits exceed the largest number
  constexpr std::size_t kAsRead = 5;  // the length and first-character rules look no further
  for (const char c : Piece) {
    const bool asRead = Line.Seen < kAsRead;
    if (asRead) ++Line.Seen;
    bool keep = asRead;
    if (Line.Numbers == 3) {
      // ParseTeamLine stops after the third number.
    } else if (Line.InName) {
      if (c == ',') {
        Line.InName = false;
        keep = true;
      } else if (Line.NameLength < kNameLength) {
        ++Line.NameLength;
        keep = true;
      }
    } else if (IsDigit(c)) {
      if (!Line.InNumber) {
        Line.InNumber = true;
        Line.SignificantDigits = 0;
        Line.RunKept = false;
      }
      if (Line.SignificantDigits == 0 && c == '0') {
        // In "007" the first zero is kept and the second dropped, unless it is among the line's
        // first five characters.
        keep = keep || !Line.RunKept;  // one zero stands for every leading zero
      } else if (Line.SignificantDigits < kDigitsToClamp) {
        ++Line.SignificantDigits;
        keep = true;
      }
      Line.RunKept = Line.RunKept || keep;
    } else if (Line.InNumber) {
      Line.InNumber = false;
      ++Line.Numbers;
      keep = true;  // what ends the number
    }
    if (keep && Line.Length < TCompactTeamLine::kCapacity) Line.Text[Line.Length++] = c;
  }
}

std::int32_t ReadBracketLines(TTextReader& File) {
  std::int32_t nextSlot = 1;
  while (!File.AtEnd()) {
    TCompactTeamLine line;
    File.ReadLineInPieces([&line](std::string_view piece) { AppendToCompactLine(line, piece); });
    StoreParsedLine(nextSlot, line.View());
    // Slot 112 was the last, so the RoundOf8 lines are never read back.
    if (nextSlot > kSlotCount) break;
  }
  return nextSlot - 1;
}

void LoadBracketText(bool& Success) {
  Success = false;
  TFileHandle file = OpenRegularFile("brackets.txt", O_RDONLY);
  if (!file.IsOpen()) return;
  // Success reports that the file was opened, not that it held any valid line.
  Success = true;
  ReadBracketFile(file);
}

int ReadBracketFile(TFileHandle& File) {
  ClearTeams();
  ClearResults();
  TTextReader reader(File);
  const std::int32_t filled = ReadBracketLines(reader);
  File.Close();
  // The count runs on into the later rounds: 112 filled slots still mean 64 teams.
  return std::min(filled, std::int32_t{kTeamCount});
}
