// "brackets.txt": the bracket as comma-separated text, one team a line.
//
// 123 lines, each ending in CR LF: Teams[1..64], ";", RoundOf32[1..32], ";",
// RoundOf16[1..16], ";", RoundOf8[1..8]. A team line is
// Name,Rank,Wins,Losses, cut to 30 characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/Tables.h"

class TTextReader;

// Sets TextLine to the team line of CurrentTeam.
void FormatTeamLine();

// Writes the whole file named by the stem (cut to 18 characters, then ".txt")
// from the tables, as TReplacementFile (files/FileIo.h) saves. Success is true
// only when it was completely written and put in place; every failure raises
// EInOutError. A name that leads to a device, FIFO, socket or folder is
// refused and left alone. A failure leaves the earlier file as it was, byte
// for byte, with two exceptions. A failing sync of the folder, once the new
// file has taken the old one's place, raises with the new file in place. A
// failure after the first write to a file written in place (one with a second
// link, an owner, group or attributes this user cannot give a new file, in a
// folder that refuses new files, mounted onto its name, or whose temporary
// name would be too long) says in its message that the file may be damaged.
// The new file keeps the old one's owner, group, mode, access list and
// extended attributes, and no other user can read the new contents before it
// is in place. Another user's link in a shared sticky folder (/tmp) is
// refused (EACCES). Saves of one file by several processes take turns; one
// that waits over two seconds fails (EInOutError::kFileBusy), nothing written.
void SaveBracketText(std::string_view Stem, bool& Success);
// SaveBracketText with the stem "brackets", dropping the flag.
void SaveTextData();

// Replaces Teams, RoundOf32 and RoundOf16 (slots 1-112) with the valid lines
// of "brackets.txt" and clears every other result table. A file that cannot be
// opened, or that is no regular file (a FIFO, a device, a folder, or a link to
// one), leaves Success false and changes nothing; nothing waits for a FIFO's
// writer. A read error after opening raises EInOutError.
void LoadBracketText(bool& Success);

// Replaces the tables from an open bracket text file, or a pipe, as
// LoadBracketText does once the file is open. Returns how many of the 64
// teams the file held (the other slots of Teams are empty).
class TFileHandle;
int ReadBracketFile(TFileHandle& File);

// Reads lines until the end of the file or until slot 112 has been filled.
// Returns how many slots were filled, from slot 1 on. Each line is kept only
// as far as ParseTeamLine can use it (a compact team line), so a line of any
// length takes little memory.
std::int32_t ReadBracketLines(TTextReader& File);

// A line cut down, as it is read, to what ParseTeamLine uses, so that
// ParseTeamLine gives the same result for it as for the whole line: its first
// five characters as they are (for the length and first-character rules),
// the name's first 18 characters and the comma after them, then each digit
// run without its leading zeros but one and no longer than 11 digits (enough
// to pass the largest number), each followed by the one non-digit that ends
// it, up to the third number. Nothing else changes what the line gives.
struct TCompactTeamLine {
  static constexpr std::size_t kCapacity = 5 + 18 + 1 + 3 * (1 + 11 + 1);
  char Text[kCapacity];
  std::size_t Length = 0;
  std::size_t Seen = 0;        // characters of the line so far, counted up to 5
  int NameLength = 0;          // characters of the name kept
  bool InName = true;          // no comma yet
  bool InNumber = false;       // inside a digit run
  int SignificantDigits = 0;   // of the current digit run, kept
  bool RunKept = false;        // a digit of the current run was kept
  int Numbers = 0;             // digit runs ended by a non-digit
  std::string_view View() const { return {Text, Length}; }
};
// Adds the next piece of the line.
void AppendToCompactLine(TCompactTeamLine& Line, std::string_view Piece);

// Stores a valid line in slot NextSlot (if it is 1 to 112) and advances it.
void StoreParsedLine(std::int32_t& NextSlot, std::string_view Line);

// Parses one team line. A line is valid once a digit run after the name is
// completed by a non-digit; numbers too large for 32 bits read as 2147483647.
void ParseTeamLine(std::string_view Line, TShortString<18>& Name, std::int32_t& Rank,
                   std::int32_t& Wins, std::int32_t& Losses, bool& Valid);

// True for "0" to "9" only.
bool IsDigit(char C);
