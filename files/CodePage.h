// Names are single bytes in records and files, in the Windows-1252 code page.
#pragma once

#include <string>
#include <string_view>

// The character of a byte. The five bytes that Windows-1252 leaves undefined
// map to the control characters of the same code, so every byte survives a
// round trip.
char32_t CodePageCharacter(unsigned char byte);
// The byte of a character; a character outside the code page becomes '?'.
char CodePageByte(char32_t character);
// The bytes of a name as UTF-8 text, for terminals and other programs.
std::string CodePageToUtf8(std::string_view bytes);

// Text from outside the program (a file name, a message) as valid UTF-8: each
// byte that does not belong to a well-formed UTF-8 sequence becomes U+FFFD.
std::string ValidUtf8(std::string_view bytes);
// ValidUtf8 with every control character as well (U+0000-U+001F, U+007F and
// U+0080-U+009F) shown as U+FFFD, so that the text cannot move a terminal's
// cursor, change its colours or break a line of a table.
std::string VisibleText(std::string_view bytes);
// The bytes of a name as VisibleText: for tables, pictures and messages.
std::string VisibleName(std::string_view bytes);
