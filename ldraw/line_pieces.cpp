#include "ldraw/line_pieces.hpp"

#include <algorithm>

#include "ldraw/meta_commands.hpp"
#include "ldraw/subfile_references.hpp"

namespace Tessaro {

Reference_Pieces::Reference_Pieces(std::size_t longest_name) : Longest_Name_(longest_name) {}

void Reference_Pieces::Clear() {
  Head_.clear();
  Word_.clear();
  Word_Too_Long_ = false;
  Space_Before_Word_ = false;
  Space_Pending_ = false;
  Fields_ = 0;
  After_Space_ = false;
  In_Name_Field_ = false;
  Long_Name_.clear();
  Long_Name_Spaces_ = 0;
  Long_Name_Too_Long_ = false;
}

namespace {

// The name is the fifteenth field and what follows it.
constexpr int Fields_Before_Name = 14;

}  // namespace

// Byte by byte, but only over the fourteen fields before a name and the
// name itself, which no path lets grow long: past that nothing is looked at.
void Reference_Pieces::Count_Fields(std::string_view piece) {
  if (Head_ != "1 " || Long_Name_Too_Long_) return;
  for (const char c : piece) {
    if (!In_Name_Field_) {
      if (c == ' ') {
        After_Space_ = true;
        continue;
      }
      if (!After_Space_) continue;
      After_Space_ = false;
      if (++Fields_ <= Fields_Before_Name) continue;
      In_Name_Field_ = true;
    }
    if (c == ' ') {
      ++Long_Name_Spaces_;
      continue;
    }
    if (Long_Name_.size() + Long_Name_Spaces_ + 1 > Longest_Name_) {
      Long_Name_Too_Long_ = true;
      return;
    }
    Long_Name_.append(Long_Name_Spaces_, ' ');
    Long_Name_Spaces_ = 0;
    Long_Name_ += c;
  }
}

void Reference_Pieces::Add(std::string_view piece) {
  if (Head_.empty()) {
    // Leading spaces may fill whole pieces; they count for nothing.
    const std::size_t first = piece.find_first_not_of(' ');
    if (first == std::string_view::npos) return;
    piece.remove_prefix(first);
  }
  while (Head_.size() < 2 && !piece.empty()) {
    Head_ += piece.front();
    piece.remove_prefix(1);
    if (Head_.size() == 2) {
      // The head's first character starts the first field.
      Fields_ = 1;
      After_Space_ = Head_[1] == ' ';
    }
  }
  if (piece.empty()) return;
  Count_Fields(piece);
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
    Word_Too_Long_ = false;
    Space_Before_Word_ = true;
  }
  const std::size_t begin = space == std::string_view::npos ? 0 : space + 1;
  Keep(piece.substr(begin, last + 1 - begin));
  Space_Pending_ = last + 1 < piece.size();
}

// A line that starts other than "1 " is no reference whatever follows, and
// one character of a word is all that shows its trimmed length is three or
// more: a huge word of such a line is not kept. Nor is a name longer than
// any path: its first character stands for it.
void Reference_Pieces::Keep(std::string_view word) {
  if (word.empty()) return;
  if (Head_ == "1 " && !Word_Too_Long_) {
    if (Word_.size() + word.size() <= Longest_Name_) {
      Word_.append(word);
      return;
    }
    Word_Too_Long_ = true;
    Word_.assign(1, word.front());
  } else if (Word_.empty()) {
    Word_.push_back(word.front());
  }
}

std::string_view Reference_Pieces::Text() {
  Text_.assign(Head_);
  if (Space_Before_Word_) Text_ += ' ';
  Text_.append(Word_);
  return Text_;
}

bool Reference_Pieces::Is_Reference() { return Is_Subfile_Command(Text()); }

bool Reference_Pieces::Name(std::string& name) {
  if (!In_Name_Field_) {
    if (Word_Too_Long_) return false;
    Extract_Subfile_Name(Text(), name);
    return true;
  }
  if (Long_Name_Too_Long_) return false;
  // The head and thirteen short fields before the name: the same name out
  // of the whole line's rule.
  Text_.assign(Head_);
  for (int field = 2; field <= Fields_Before_Name; ++field) Text_ += "0 ";
  Text_.append(Long_Name_);
  Extract_Subfile_Name(Text_, name);
  return true;
}

void File_Command_Pieces::Clear() {
  Leading_Spaces_ = 0;
  Start_.clear();
  Settled_ = false;
  Is_File_Command_ = false;
}

std::string_view File_Command_Pieces::Add(std::string_view piece, bool last) {
  if (Settled_) return piece;
  if (Start_.empty()) {
    const std::size_t spaces = std::min(piece.find_first_not_of(' '), piece.size());
    Leading_Spaces_ += spaces;
    piece.remove_prefix(spaces);
  }
  const std::size_t taken = std::min(File_Command_Settling_Length - Start_.size(), piece.size());
  Start_.append(piece.substr(0, taken));
  piece.remove_prefix(taken);
  if (Start_.size() == File_Command_Settling_Length || last) {
    Settled_ = true;
    Is_File_Command_ = Tessaro::Is_File_Command(Start_);
  }
  return piece;
}

}  // namespace Tessaro
