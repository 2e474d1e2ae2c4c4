#include "driver/multi_part.hpp"

#include <algorithm>

#include "ldraw/meta_commands.hpp"
#include "support/base/blanks.hpp"
#include "support/base/letter_case.hpp"

namespace Tessaro {

std::string Section_Index::Key(std::string_view name) {
  std::string key = To_Lower(name);
  std::replace(key.begin(), key.end(), '\\', '/');
  return key;
}

bool Section_Index::Add(std::string_view name, bool found) {
  const bool added = Sections_.try_emplace(Key(name), found).second;
  if (added && found) ++Found_;
  return added;
}

bool Section_Index::Has(std::string_view name) const { return Sections_.contains(Key(name)); }

bool Section_Index::Is_Found(std::string_view name) const {
  const auto section = Sections_.find(Key(name));
  return section != Sections_.end() && section->second;
}

bool Starts_Multi_Part(Text_Files::Input_File& file) {
  const auto is_blank = [](std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
  };
  bool multi_part = false;
  while (!file.End_Of_File()) {
    Text_Files::Input_File::Line_Piece piece = file.Read_Line_Piece();
    if (piece.Last) {
      if (is_blank(piece.Text)) continue;
      multi_part = !Block_Header_Name(piece.Text).empty();
      break;
    }
    // A line longer than the block is put together as far as a header may
    // reach. Once it holds more than a blank and is longer than any header,
    // the answer is known: the rest of it, however long, is not read.
    std::string start(piece.Text);
    bool blank = is_blank(piece.Text);
    while (!piece.Last && (blank || start.size() <= Longest_Block_Header)) {
      piece = file.Read_Line_Piece();
      blank = blank && is_blank(piece.Text);
      if (start.size() <= Longest_Block_Header) start.append(piece.Text);
    }
    if (blank) continue;
    multi_part = !Block_Header_Name(start).empty();
    break;
  }
  file.Rewind();
  return multi_part;
}

Multi_Part_Blocks::Action Multi_Part_Blocks::Meta_Line(std::string_view line) {
  const std::string_view name = Block_Header_Name(line);
  if (name.empty()) return Dropping_ ? Action::Drop : Action::Plain;
  const bool first = !Started_;
  Started_ = true;
  Dropping_ = false;
  if (Is_Model_) {
    // The model's lines stand as they are, a name given twice included.
    Index_.Add(name, true);
    return Action::As_Is;
  }
  // The section of the name that referred to the file stands for its first
  // block, under that name.
  if (first) return Action::Drop;
  if (Index_.Add(name, true)) return Action::As_Is;
  Dropping_ = true;
  if (Left_Out_ != nullptr) Left_Out_->push_back({std::string(name), File_Name_});
  return Action::Drop;
}

}  // namespace Tessaro
