#pragma once

#include <climits>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace Tessaro::Native_Names {

// The program holds every name as the bytes it was given: read from a model,
// or taken from the command line, which is carried as UTF-8. Native_Path is
// the one place where such a name becomes a name of this platform, so every
// call that opens, creates, renames, tests or identifies a file by its name
// takes its argument from here.
//
// Elsewhere the name's bytes are the native name, unchanged. On Windows the
// file API takes UTF-16: a name that is well-formed UTF-8 is converted from
// UTF-8, any other (an old model in Latin-1 or a Windows code page) from the
// ANSI code page, as the narrow API would have read it. A name whose full path
// reaches MAX_PATH is given in its long-path form ("\\?\C:\...").
std::filesystem::path Native_Path(const std::string& name);

// The system's longest path in bytes, which on Windows is 32767 UTF-16 units
// of up to three bytes each: no file has a longer name.
#if defined(_WIN32)
constexpr std::size_t Longest_Name = 3 * 32767;
#elif defined(PATH_MAX)
constexpr std::size_t Longest_Name = PATH_MAX;
#else
constexpr std::size_t Longest_Name = 4096;
#endif

// True for a name that no file can have: the empty name, and one holding a
// NUL byte, which the system would read only up to the NUL.
bool Names_No_File(const std::string& name);

// std::fopen of Native_Path(Name): null, with errno set, when it fails.
std::FILE* Open_Stream(const std::string& name, const char* mode);

// True when Text is well-formed UTF-8: every sequence whole, no overlong
// form, no surrogate (U+D800 to U+DFFF), nothing beyond U+10FFFF.
bool Is_Utf8(std::string_view text);

// The UTF-16 form of Text, which must satisfy Is_Utf8.
std::u16string Utf16_From_Utf8(std::string_view text);

// The UTF-8 form of UTF-16 Text into Result. False, with Result unchanged,
// when Text holds a surrogate that is not one of a pair.
bool Utf8_From_Utf16(std::u16string_view text, std::string& result);

// The number of bytes at the end of Text (0 to 3) that begin a UTF-8 sequence
// without ending it, as a write cut inside a character leaves them: bytes
// that would be well-formed once the rest of the character follows.
std::size_t Incomplete_Utf8_Tail(std::string_view text);

#if defined(_WIN32)
// The UTF-16 form of a text the program holds: from UTF-8 when Is_Utf8,
// else from the ANSI code page.
std::wstring Wide_From_Text(std::string_view text);

// The text the program holds for a UTF-16 text from the system: its UTF-8
// form, or, for one that holds an unpaired surrogate and has none, its form
// in the ANSI code page.
std::string Text_From_Wide(std::wstring_view text);

// True when a component of Name is longer than any Windows file system takes
// (255 UTF-16 units). Windows refuses such a name as too long; wine answers
// it as missing, which would pass it for a file yet to be made.
bool Has_Overlong_Component(const std::string& name);
#endif

}  // namespace Tessaro::Native_Names
