// "roster.dat": the 64 records of Teams, 32 bytes each, no header.
#pragma once

#include <string_view>

// Writes all of Teams to the file named by the stem (cut to 18 characters,
// then ".dat"), as TReplacementFile (files/FileIo.h) saves. Success is true
// only when the file was completely written and put in place; every failure
// raises EInOutError. A name that leads to a device, FIFO, socket or folder
// is refused and left alone. A failure leaves the earlier file as it was,
// byte for byte, except one after the first write to a file written in place
// (one with a second link, an owner or group this user cannot give a new
// file, or in a folder that refuses new files): that one says in its message
// that the file may be damaged.
void SaveRoster(std::string_view Stem, bool& Success);

// Reads the file named by the stem into Teams, record by record, at most 64.
// A file that cannot be opened (for reading and writing) leaves Success false
// and changes nothing. Otherwise Success is true; a failure while reading
// raises EInOutError (100 for a final record shorter than 32 bytes) after the
// whole records before it were stored. Slots after the last record keep what
// they held.
void LoadRoster(std::string_view Stem, bool& Success);

// Reads the records of an open roster file into Teams, as LoadRoster does
// once the file is open; a pipe is read to its end. Returns how many records
// were stored (slots 1 to the result).
class TFileHandle;
int ReadRosterRecords(TFileHandle& File);

// SaveRoster with the stem "roster", dropping the flag.
void SaveLineup();
// LoadRoster with the stem "roster".
void LoadLineup(bool& Success);
