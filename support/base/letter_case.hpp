#pragma once

#include <string>
#include <string_view>

namespace Tessaro {

// Letter case by the ISO 8859-1 mapping, applied to characters: a valid UTF-8
// sequence is one character (its code point), every other byte one Latin-1
// character. Mapping bytes one by one would rewrite UTF-8 lead bytes and lose
// every file whose name holds an accented letter.
//
// To_Lower: A-Z, and the capitals 192-222 except 215, become the letter 32
// codes higher. To_Upper: a-z, and the small letters 224-254 except 247,
// become the letter 32 codes lower. Every other character stays.
std::string To_Lower(std::string_view text);
// The same into Result, whose storage is reused: no allocation per call.
void To_Lower(std::string_view text, std::string& result);
// The same into the Text.size() bytes at Into; returns them.
std::string_view To_Lower_Into(std::string_view text, char* into);
std::string To_Upper(std::string_view text);

}  // namespace Tessaro
