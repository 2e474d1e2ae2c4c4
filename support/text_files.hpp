#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/file_identity.hpp"

namespace Tessaro::Text_Files {

// A text file open for reading, line by line, by the program's input
// conventions: a line ends at LF; CR directly before LF is dropped; a byte 26
// that is the last byte of a regular file is dropped; a form feed directly
// after LF in a regular file is consumed with it; the input is at its end when
// nothing, or only one LF (with its form feed), remains.
class Input_File {
public:
  static constexpr std::size_t Default_Block_Size = 256 * 1024;

  // The file is read through a block of Block_Size bytes (at least 5); lines
  // of any length still come back whole. Tests pass tiny blocks so that short
  // texts cross every refill.
  explicit Input_File(std::size_t block_size = Default_Block_Size);
  ~Input_File();
  Input_File(const Input_File&) = delete;
  Input_File& operator=(const Input_File&) = delete;

  // Raises Name_Error ("<name>: <reason>") when the file cannot be opened.
  void Open(const std::string& name);
  void Close();
  bool Is_Open() const;
  const std::string& Name() const { return Name_; }
  // The identity of the file opened.
  const File_Identity& Identity() const { return Identity_; }

  // The end-of-input rule. Raises Device_Error when reading fails.
  bool End_Of_File() {
    // Five unread bytes are more than a lone line end with its page end and
    // a trailing end-of-file mark.
    return Limit_ - Start_ < 5 && Is_At_End();
  }
  // The next line without its terminator; valid until the next call on this
  // file. Raises End_Error at the end of input, Device_Error when reading fails.
  std::string_view Read_Line();
  // A part of the next line: concatenating the pieces up to the Last one
  // gives what Read_Line would return. A line that fits in the block is one
  // Last piece; a longer one comes a block at a time and is never held whole.
  // Valid until the next call on this file. Between the pieces of one line
  // neither End_Of_File nor Read_Line is asked. Raises as Read_Line does.
  struct Line_Piece {
    std::string_view Text;
    bool Last;
  };
  Line_Piece Read_Line_Piece();
  // The number of lines read since the last page end, plus one.
  std::int64_t Line() const { return Line_; }

  // Standard input, read as a stream that is not a regular file.
  static Input_File& Standard_Input();

private:
  bool Is_At_End();
  bool Take_Buffered_Line(std::string_view& line);
  std::string_view Read_Line_Across_Blocks();
  Line_Piece Read_Piece_Across_Blocks();
  bool Fill(std::size_t keep_from);
  bool Ensure(std::size_t count);
  void Drop_Final_Eof_Mark();
  void Reserve_Long_Line(std::size_t taken);

  std::size_t Block_Size_;
  std::FILE* Stream_ = nullptr;
  bool Owns_Stream_ = false;
  bool Regular_ = false;
  bool At_Stream_End_ = false;
  std::string Name_;
  std::vector<char> Buffer_;
  std::size_t Start_ = 0;     // first unread byte in Buffer_
  std::size_t Limit_ = 0;     // end of the valid bytes in Buffer_
  bool In_Line_ = false;      // pieces of the current line are still to come
  std::string Long_Line_;     // a line that does not fit in Buffer_
  std::string Line_End_;      // a line's last piece, kept while the next byte is read
  std::uintmax_t Size_ = 0;   // of a regular file, when opened
  std::uintmax_t Taken_ = 0;  // bytes read from the stream so far
  std::int64_t Line_ = 1;
  File_Identity Identity_;
};

// A text file open for writing by the program's output conventions: every LF
// goes out as CR LF, and closing adds a terminator to an unterminated last line
// (and one to a file that got nothing). Every write is checked: a failure
// raises Device_Error and is never silent.
class Output_File {
public:
  Output_File();
  ~Output_File();
  Output_File(const Output_File&) = delete;
  Output_File& operator=(const Output_File&) = delete;

  // Creates (or empties) the named file. Raises Name_Error on failure.
  void Create(const std::string& name);
  // Writes into Stream, opened elsewhere for writing, as into a created
  // file; closing closes it. Owns Stream from the call on, also when the
  // call fails.
  void Write_To(std::FILE* stream, const std::string& name);
  // Flushes, adds the final terminator where needed and closes. Standard
  // output and standard error are flushed, never closed.
  void Close();
  bool Is_Open() const;
  const std::string& Name() const { return Name_; }
  // True when the stream goes to a terminal, where some bytes are commands.
  bool Is_Terminal() const;

  void Put(std::string_view text);
  void New_Line();
  void Put_Line(std::string_view text);
  // Put of a text that holds no line feed, such as a piece of a line that
  // Input_File gave: nothing in it needs translating.
  void Put_Unbroken(std::string_view text);
  // Put_Line of a text that holds no line feed.
  void Put_Whole_Line(std::string_view line);
  void Flush();

  // True when the named file is the very file this stream writes into, so a
  // run never reads what it is writing.
  bool Is_Same_File(const std::string& name) const;

  // Standard output is written in blocks; standard error line by line.
  static Output_File& Standard_Output();
  static Output_File& Standard_Error();

private:
  enum class Kind { Closed, File, Standard_Output, Standard_Error };
  Output_File(Kind kind, std::FILE* stream, std::string name);
  void Write_Raw(const char* data, std::size_t size);
  void Drain();
  void End_Line();
#if defined(_WIN32)
  void Write_Console(std::string_view text, bool whole);
#endif

  Kind Kind_ = Kind::Closed;
  std::FILE* Stream_ = nullptr;
  std::string Name_;
  std::string Identity_Path_;
  std::vector<char> Buffer_;
  std::size_t Used_ = 0;
  bool Line_Open_ = false;  // the last line written has no terminator yet
  bool Wrote_Anything_ = false;
  bool Failed_ = false;
#if defined(_WIN32)
  // A console shows UTF-16 as letters, where bytes would be read in its own
  // code page; a standard stream on a console is written there in UTF-16.
  void* Console_ = nullptr;   // the console's handle, when the stream is one
  std::string Console_Tail_;  // the start of a character that a write cut
#endif
};

// The error channel: standard error unless start-up chose another stream.
Output_File& Current_Error();
void Set_Error(Output_File& file);

// True when something other than a directory stands under the name (a file
// of any kind, readable or not, or a symbolic link, even a dangling one):
// creating a file there would destroy or redirect what is there.
bool Name_Is_Taken(const std::string& name);

// Closes every file still open for writing and flushes the standard streams.
// Raises the first failure, after trying them all.
void Close_All_Files();

}  // namespace Tessaro::Text_Files
