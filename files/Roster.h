// "roster.dat": the 64 records of Teams, 32 bytes each, no header.
#pragma once

#include <string_view>

// Writes all of Teams to the file named by the stem (cut to 18 characters,
// then ".dat"), as TReplacementFile (files/FileIo.h) saves. Success is true
// only when the file was completely written and put in place; every failure
// raises EInOutError. A name that leads to a device, FIFO, socket or folder
// is refused and left alone. A failure leaves the earlier file as it was,
// byte for byte, with two exceptions. A failing sync of the folder, once the
// new file has taken the old one's place, raises with the new file in place.
// A failure after the first write to a file written in place (one with a
// second link, an owner, group or attributes this user cannot give a new
// file, in a folder that refuses new files, mounted onto its name, or whose
// temporary name would be too long) says in its message that the file may be
// damaged. The new file keeps the old one's owner, group, mode, access list
// and extended attributes, and no other user can read the new contents
// before it is in place. Another user's link in a shared sticky folder (/tmp)
// is refused (EACCES). Saves of one file by several processes take turns;
// one that waits over two seconds fails (EInOutError::kFileBusy), nothing
// written.
void SaveRoster(std::string_view Stem, bool& Success);

// Reads the file named by the stem into Teams, record by record, at most 64.
// A file that cannot be opened (for reading and writing), or that is no
// regular file (a FIFO, a device, a folder, or a link to one), leaves Success
// false and changes nothing; nothing waits for a FIFO's writer. Otherwise
// Success is true; a failure while reading raises EInOutError (100 for a
// final record shorter than 32 bytes) after the whole records before it were
// stored. Slots after the last record keep what they held.
void LoadRoster(std::string_view Stem, bool& Success);

// Reads the records of an open roster file into Teams, as LoadRoster does
// once the file is open. Anything but a regular file (a pipe) is read up to
// the 64 records' 2048 bytes or its end, whichever comes first. Returns how
// many records were stored (slots 1 to the result).
class TFileHandle;
int ReadRosterRecords(TFileHandle& File);

// SaveRoster with the stem "roster", dropping the flag.
void SaveLineup();
// LoadRoster with the stem "roster".
void LoadLineup(bool& Success);
