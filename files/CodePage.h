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
