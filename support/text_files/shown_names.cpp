/*
 * Escapes a name's control characters only when the channel is a terminal, and otherwise puts the
 * name through unchanged.
 */
#include "support/text_files/shown_names.hpp"

#include <algorithm>
#include <string>

namespace Tessaro {

namespace {

bool Is_Control(char c) {
  // Where char is signed, bytes from 128 up would be negative and pass for control characters
  // without this cast.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 32 || byte == 127;
}

std::string Escaped_For_Terminal(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  for (const char c : name) {
    if (!Is_Control(c)) {
      shown += c;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    shown += '\\';
    // Byte 27 gives 0, 3, 3; the top digit needs no mask, being at most 3.
    shown += static_cast<char>('0' + (byte >> 6));
    shown += static_cast<char>('0' + ((byte >> 3) & 7));
    shown += static_cast<char>('0' + (byte & 7));
  }
  return shown;
}

}  // namespace

void Put_Name(Text_Files::Output_File& channel, std::string_view name) {
  // The channel is asked only about names holding a control character.
  if (std::none_of(name.begin(), name.end(), Is_Control) || !channel.Is_Terminal()) {
    channel.Put(name);
    return;
  }
  channel.Put(Escaped_For_Terminal(name));
}

}  // namespace Tessaro
