#pragma once

#include <string>
#include <string_view>

namespace Tessaro {

// A line that comes in pieces, condensed to what the sub-file reference
// analysis reads of it: Is_Subfile_Command and Extract_Subfile_Name answer
// the same on Text() as on the whole line. They read the first two
// characters of the trimmed line, whether it is three or more long, and its
// text after the last space; the words between are dropped as they pass, so
// a line of any length is held in a few bytes and the name it ends with.
// A name longer than any file's is held only to one byte beyond that
// length: still too long to be any file's, as the whole would be.
class Condensed_Line {
public:
  // Starts a new line.
  void Clear();
  // The next piece of the line, in order.
  void Add(std::string_view piece);
  // The condensed line so far; valid until the next call.
  std::string_view Text();

private:
  void Keep(std::string_view word);

  std::string Head_;  // the first two characters after the leading spaces
  std::string Word_;  // the last run of non-spaces after the head
  bool Space_Before_Word_ = false;
  bool Space_Pending_ = false;  // spaces after Word_: trailing, unless a word follows
  std::string Text_;
};

}  // namespace Tessaro
