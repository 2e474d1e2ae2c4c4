#include "support/file_names/native_names.hpp"

#if defined(_WIN32)
#include <windows.h>

#include <climits>
#endif

namespace Tessaro::Native_Names {

namespace {

// What a first byte says of its sequence: its length (0 for a byte that
// cannot begin one) and the range the second byte must lie in. The narrower
// ranges exclude overlong forms (E0, F0), surrogates (ED) and code points
// beyond U+10FFFF (F4).
struct Lead {
  std::size_t Length;
  unsigned char Low;
  unsigned char High;
};

Lead Lead_Of(unsigned char byte) {
  if (byte < 0x80) return {1, 0, 0};
  if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
  if (byte == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

// True when the byte at Position (from 1) after a lead may stand there.
bool Fits(const Lead& lead, std::size_t position, unsigned char byte) {
  if (position == 1) return byte >= lead.Low && byte <= lead.High;
  return byte >= 0x80 && byte <= 0xBF;
}

unsigned char Byte(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]);
}

void Append_Utf8(char32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool Is_High_Surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool Is_Low_Surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

#if defined(_WIN32)

// The longest component NTFS, exFAT and FAT take, in UTF-16 units.
constexpr std::size_t Component_Limit = 255;

bool Has_Overlong_Component(std::wstring_view path) {
  std::size_t start = 0;
  for (std::size_t at = 0; at <= path.size(); ++at) {
    if (at == path.size() || path[at] == L'\\' || path[at] == L'/') {
      if (at - start > Component_Limit) return true;
      start = at + 1;
    }
  }
  return false;
}

bool Starts_With(const std::wstring& text, const wchar_t* prefix) {
  return text.rfind(prefix, 0) == 0;
}

// Names whose full path reaches MAX_PATH are refused by the plain form of
// the file API; the "\\?\" form takes up to 32767 characters but is passed
// on without the usual normalisation, so it is made from the full path,
// which resolves "." and ".." and turns '/' into '\'. Shorter names stay as
// given, with the platform's ordinary handling (devices such as "NUL"). A
// component longer than any Windows file system takes keeps the plain form
// too, which refuses it at once as too long.
std::wstring Long_Path_Form(const std::wstring& name) {
  if (name.empty() || Starts_With(name, L"\\\\?\\") || Starts_With(name, L"\\\\.\\")) return name;
  const DWORD needed = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (needed == 0 || needed <= MAX_PATH) return name;
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(name.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return name;
  full.resize(length);
  if (Has_Overlong_Component(full)) return name;
  if (Starts_With(full, L"\\\\?\\") || Starts_With(full, L"\\\\.\\")) return full;
  if (Starts_With(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

#endif

}  // namespace

bool Is_Utf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const Lead lead = Lead_Of(Byte(text, at));
    if (lead.Length == 0 || lead.Length > text.size() - at) return false;
    for (std::size_t position = 1; position < lead.Length; ++position) {
      if (!Fits(lead, position, Byte(text, at + position))) return false;
    }
    at += lead.Length;
  }
  return true;
}

std::u16string Utf16_From_Utf8(std::string_view text) {
  std::u16string result;
  result.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t length = Lead_Of(Byte(text, at)).Length;
    if (length == 0 || length > text.size() - at) break;  // not UTF-8: the caller's fault
    static constexpr unsigned char Lead_Bits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t code = Byte(text, at) & Lead_Bits[length];
    for (std::size_t i = 1; i < length; ++i) code = (code << 6) | (Byte(text, at + i) & 0x3Fu);
    if (code < 0x10000) {
      result += static_cast<char16_t>(code);
    } else {
      code -= 0x10000;
      result += static_cast<char16_t>(0xD800 + (code >> 10));
      result += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    }
    at += length;
  }
  return result;
}

bool Utf8_From_Utf16(std::u16string_view text, std::string& result) {
  std::string converted;
  converted.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char16_t unit = text[at];
    if (Is_High_Surrogate(unit) && at + 1 < text.size() && Is_Low_Surrogate(text[at + 1])) {
      Append_Utf8(0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[at + 1]} - 0xDC00),
                  converted);
      ++at;
    } else if (Is_High_Surrogate(unit) || Is_Low_Surrogate(unit)) {
      return false;
    } else {
      Append_Utf8(unit, converted);
    }
  }
  result = std::move(converted);
  return true;
}

std::size_t Incomplete_Utf8_Tail(std::string_view text) {
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const std::size_t start = text.size() - back;
    const unsigned char byte = Byte(text, start);
    if (byte >= 0x80 && byte <= 0xBF) continue;  // a continuation: its lead lies further back
    const Lead lead = Lead_Of(byte);
    if (lead.Length <= back) return 0;  // whole, or no lead at all
    for (std::size_t position = 1; position < back; ++position) {
      if (!Fits(lead, position, Byte(text, start + position))) return 0;
    }
    return back;
  }
  return 0;
}

#if defined(_WIN32)

std::wstring Wide_From_Text(std::string_view text) {
  if (Is_Utf8(text)) {
    const std::u16string wide = Utf16_From_Utf8(text);
    return std::wstring(wide.begin(), wide.end());
  }
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return {};
  const int size = static_cast<int>(text.size());
  const int needed = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  if (needed <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  const int got = MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), needed);
  wide.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return wide;
}

std::string Text_From_Wide(std::wstring_view text) {
  std::string result;
  if (Utf8_From_Utf16(std::u16string(text.begin(), text.end()), result)) return result;
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return {};
  const int size = static_cast<int>(text.size());
  const int needed =
      WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  result.assign(static_cast<std::size_t>(needed), '\0');
  const int got =
      WideCharToMultiByte(CP_ACP, 0, text.data(), size, result.data(), needed, nullptr, nullptr);
  result.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return result;
}

std::filesystem::path Native_Path(const std::string& name) {
  return std::filesystem::path(Long_Path_Form(Wide_From_Text(name)));
}

bool Has_Overlong_Component(const std::string& name) {
  return Has_Overlong_Component(std::wstring_view(Wide_From_Text(name)));
}

std::FILE* Open_Stream(const std::string& name, const char* mode) {
  const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(Native_Path(name).c_str(), wide_mode.c_str());
}

#else

std::filesystem::path Native_Path(const std::string& name) { return std::filesystem::path(name); }

std::FILE* Open_Stream(const std::string& name, const char* mode) {
  return std::fopen(name.c_str(), mode);
}

#endif

bool Names_No_File(const std::string& name) {
  return name.empty() || name.find('\0') != std::string::npos;
}

}  // namespace Tessaro::Native_Names
