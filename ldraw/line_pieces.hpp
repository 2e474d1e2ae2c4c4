#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Tessaro {

// A line longer than the reader's block comes in pieces and is never held
// whole. These two read such a line for the questions the driver asks of
// every line, and answer as Is_Subfile_Command, Extract_Subfile_Name and
// Is_File_Command answer on the whole line.

// Is this line a sub-file reference, and which name does it give? The
// reference rules read the first two characters of the trimmed line,
// whether it is three or more long, how many fields come before its name,
// and the name: its text after the last space, or all after the fourteenth
// field when more follow it. The words between are dropped as they pass, so
// a line of any length is held in a few bytes and the name it ends with.
class Reference_Pieces {
public:
  // A name longer than Longest_Name is no file's name: it is not held.
  explicit Reference_Pieces(std::size_t longest_name);
  // Starts a new line.
  void Clear();
  // The next piece of the line, in order.
  void Add(std::string_view piece);
  // Once every piece is added: whether the line is a sub-file reference.
  bool Is_Reference();
  // Of a reference: its file name, lower-cased, into Name. False, with Name
  // unchanged, when the name is longer than Longest_Name.
  bool Name(std::string& name);

private:
  void Keep(std::string_view word);
  void Count_Fields(std::string_view piece);
  std::string_view Text();

  std::size_t Longest_Name_;
  std::string Head_;  // the first two characters after the leading spaces
  std::string Word_;  // the last run of non-spaces after the head
  bool Word_Too_Long_ = false;
  bool Space_Before_Word_ = false;
  bool Space_Pending_ = false;  // spaces after Word_: trailing, unless a word follows
  // The fields after the head are counted until the name's field starts;
  // from there on, all of the line that is not trailing spaces is the name.
  int Fields_ = 0;
  bool After_Space_ = false;
  bool In_Name_Field_ = false;
  std::string Long_Name_;
  std::size_t Long_Name_Spaces_ = 0;  // after Long_Name_: trailing, unless a word follows
  bool Long_Name_Too_Long_ = false;
  std::string Text_;
};

// Is this line a FILE meta-command? That is settled by the first characters
// after the leading spaces: "0 ", the command word and what follows it. Until
// then the line's start is held back (the spaces as a count, which may fill
// whole pieces), to be written behind "0 Was: " or without it.
class File_Command_Pieces {
public:
  // Starts a new line.
  void Clear();
  // The next piece of the line; Last when it ends the line. Returns what of
  // the piece follows the characters held back.
  std::string_view Add(std::string_view piece, bool last);
  // Whether the question is settled; after the line's last piece it is.
  bool Is_Settled() const { return Settled_; }
  // Once settled: the answer, and the line's start that was held back.
  bool Is_File_Command() const { return Is_File_Command_; }
  std::uintmax_t Leading_Spaces() const { return Leading_Spaces_; }
  std::string_view Start() const { return Start_; }

private:
  std::uintmax_t Leading_Spaces_ = 0;
  std::string Start_;
  bool Settled_ = false;
  bool Is_File_Command_ = false;
};

}  // namespace Tessaro
