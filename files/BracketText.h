// "brackets.txt": the bracket as comma-separated text, one team a line.
//
// 123 lines, each ending in CR LF: Teams[1..64], ";", RoundOf32[1..32], ";",
// RoundOf16[1..16], ";", RoundOf8[1..8]. A team line is
// Name,Rank,Wins,Losses, cut to 30 characters.
#pragma once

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
// for byte, except one after the first write to a file written in place (one
// with a second link, an owner or group this user cannot give a new file, or
// in a folder that refuses new files): that one says in its message that the
// file may be damaged.
void SaveBracketText(std::string_view Stem, bool& Success);
// SaveBracketText with the stem "brackets", dropping the flag.
void SaveTextData();

// Replaces Teams, RoundOf32 and RoundOf16 (slots 1-112) with the valid lines
// of "brackets.txt" and clears every other result table. A file that cannot be
// opened leaves Success false and changes nothing; a read error after opening
// raises EInOutError.
void LoadBracketText(bool& Success);

// Replaces the tables from an open bracket text file, as LoadBracketText
// does once the file is open and is no directory.
class TFileHandle;
void ReadBracketFile(TFileHandle& File);

// Reads lines until the end of the file or until slot 112 has been filled.
void ReadBracketLines(TTextReader& File);

// Stores a valid line in slot NextSlot (if it is 1 to 112) and advances it.
void StoreParsedLine(std::int32_t& NextSlot, std::string_view Line);

// Parses one team line. A line is valid once a digit run after the name is
// completed by a non-digit; numbers too large for 32 bits read as 2147483647.
void ParseTeamLine(std::string_view Line, TShortString<18>& Name, std::int32_t& Rank,
                   std::int32_t& Wins, std::int32_t& Losses, bool& Valid);

// True for "0" to "9" only.
bool IsDigit(char C);
