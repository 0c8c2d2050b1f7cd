// Names are single bytes in records and files, in the Windows-1252 code page;
// the window shows them as Unicode text.
#pragma once

#include <QString>
#include <string>
#include <string_view>

// Each byte as its Windows-1252 character.
QString FromCodePage(std::string_view bytes);
// Each character as its Windows-1252 byte; a character outside the code page
// becomes "?".
std::string ToCodePage(const QString& text);
