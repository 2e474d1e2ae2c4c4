#include "driver/condensed_lines.hpp"

#include <algorithm>

#include "support/file_system.hpp"

namespace Tessaro {

namespace {

constexpr std::size_t Longest_Word = File_System::Longest_Name + 1;

}  // namespace

void Condensed_Line::Clear() {
  Head_.clear();
  Word_.clear();
  Space_Before_Word_ = false;
  Space_Pending_ = false;
}

void Condensed_Line::Add(std::string_view piece) {
  if (Head_.empty()) {
    // Leading spaces may fill whole pieces; they count for nothing.
    const std::size_t first = piece.find_first_not_of(' ');
    if (first == std::string_view::npos) return;
    piece.remove_prefix(first);
  }
  while (Head_.size() < 2 && !piece.empty()) {
    Head_ += piece.front();
    piece.remove_prefix(1);
  }
  if (piece.empty()) return;
  const std::size_t last = piece.find_last_not_of(' ');
  if (last == std::string_view::npos) {
    Space_Pending_ = true;
    return;
  }
  // Only the word after the last space matters; one that a space ends
  // gives way to the next word.
  const std::size_t space = piece.rfind(' ', last);
  if (space != std::string_view::npos || Space_Pending_) {
    Word_.clear();
    Space_Before_Word_ = true;
  }
  const std::size_t begin = space == std::string_view::npos ? 0 : space + 1;
  Keep(piece.substr(begin, last + 1 - begin));
  Space_Pending_ = last + 1 < piece.size();
}

// A line that starts other than "1 " is no reference whatever follows, and
// one character of a word is all that shows its trimmed length is three or
// more: a huge word of such a line is not kept.
void Condensed_Line::Keep(std::string_view word) {
  if (Head_ == "1 ") {
    // A word one byte longer than any file name is as good as a longer
    // one: the name it gives is unavailable either way.
    Word_.append(
        word.substr(0, std::min(word.size(), Longest_Word - std::min(Longest_Word, Word_.size()))));
  } else if (Word_.empty() && !word.empty()) {
    Word_.push_back(word.front());
  }
}

std::string_view Condensed_Line::Text() {
  Text_.assign(Head_);
  if (Space_Before_Word_) Text_ += ' ';
  Text_.append(Word_);
  return Text_;
}

}  // namespace Tessaro
