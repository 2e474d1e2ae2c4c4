#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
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
//
// A named input is opened once, without blocking, and everything else is
// learnt from the descriptor: that it is a regular file, its size and its
// identity. It is read up to the size it had when it was opened.
class Input_File {
public:
  static constexpr std::size_t Default_Block_Size = 256 * 1024;

  // The file is read through a block of Block_Size bytes (at least 5); a line
  // longer than the block comes in pieces. Tests pass tiny blocks so that
  // short texts cross every refill.
  explicit Input_File(std::size_t block_size = Default_Block_Size);
  ~Input_File();
  Input_File(const Input_File&) = delete;
  Input_File& operator=(const Input_File&) = delete;

  // Opens the named regular file and answers true. Answers false, holding
  // nothing, when the name denotes no file that can be read here: not there,
  // not a regular file, not readable, or a name the system refuses. Raises
  // Name_Error ("<name>: <reason>") when the open fails for want of what the
  // run itself needs (descriptors, memory) or on an I/O error.
  bool Open_If_Present(const std::string& name);
  // The same; when the answer is false, Absence says why in the system's
  // words, or "Not a regular file".
  bool Open_If_Present(const std::string& name, std::string& absence);
  // The same, but a file that is not present raises Name_Error too.
  void Open(const std::string& name);
  void Close();
  bool Is_Open() const { return Descriptor_ >= 0; }
  const std::string& Name() const { return Name_; }
  // Of the open file, taken when it was opened.
  const File_Identity& Identity() const { return Identity_; }
  // The size of the open file when it was opened.
  std::uint64_t Size() const { return Size_; }
  std::size_t Block_Size() const { return Block_Size_; }

  // Whether Read_Beside can take this file: a regular file of known size,
  // not read from yet, on a platform that reads at an offset.
  bool Can_Read_Beside() const;
  // Reads the file that Opened holds open, from its start, through the same
  // descriptor but at positions of its own, so that the two readers may run
  // on two threads at once; Opened keeps the descriptor and must stay open
  // while this one reads. Both give the same lines.
  void Read_Beside(const Input_File& opened);

  // The end-of-input rule. Raises Device_Error when reading fails.
  bool End_Of_File() {
    Take_Page_End();
    // Five unread bytes are more than a lone line end with its page end and
    // a trailing end-of-file mark.
    return Limit_ - Start_ < 5 && Is_At_End();
  }
  // The next line, or a part of it: concatenating the pieces up to the Last
  // one gives the line without its terminator. A line that fits in the block
  // is one Last piece; a longer one comes a block at a time and is never held
  // whole. Valid until the next call on this file. Between the pieces of one
  // line End_Of_File is not asked. Raises End_Error at the end of input and
  // Device_Error when reading fails.
  struct Line_Piece {
    std::string_view Text;
    bool Last;
  };
  Line_Piece Read_Line_Piece() {
    if (!In_Line_) {
      Take_Page_End();
      // Nearly every line lies whole in the bytes read already.
      const void* found =
          Start_ < Limit_ ? std::memchr(Buffer_.get() + Start_, '\n', Limit_ - Start_) : nullptr;
      if (found != nullptr) {
        return Line_Ending_At(
            static_cast<std::size_t>(static_cast<const char*>(found) - Buffer_.get()));
      }
    }
    return Read_Piece_Across_Blocks();
  }
  // The number of lines read since the last page end, plus one.
  std::int64_t Line();

  // Standard input, read as a stream that is not a regular file.
  static Input_File& Standard_Input();

private:
  // A form feed directly after a line end of a regular file is a page end:
  // it goes with the line end and restarts the line count. It is looked for
  // only when the next byte is needed, so that the view of the line just
  // handed out survives until then.
  void Take_Page_End() {
    if (!Page_End_Possible_) return;
    Page_End_Possible_ = false;
    if ((Start_ < Limit_ || Ensure(1)) && Buffer_[Start_] == '\f') {
      ++Start_;
      Line_ = 1;
    }
  }
  // The line from Start_ to the line feed at End, without a CR before it.
  Line_Piece Line_Ending_At(std::size_t end) {
    std::size_t length = end - Start_;
    if (length > 0 && Buffer_[end - 1] == '\r') --length;
    return End_Line(length, end + 1);
  }
  // The last piece of a line: Length bytes from Start_, the next line at Next.
  Line_Piece End_Line(std::size_t length, std::size_t next) {
    const std::string_view text(Buffer_.get() + Start_, length);
    Page_End_Possible_ = Regular_ && next > Start_ + length;
    Start_ = next;
    In_Line_ = false;
    ++Line_;
    return {text, true};
  }
  Line_Piece Read_Piece_Across_Blocks();
  bool Is_At_End();
  bool Fill();
  bool Ensure(std::size_t count);
  void Reached_Stream_End();

  std::size_t Block_Size_;
  int Descriptor_ = -1;
  bool Owns_Descriptor_ = false;
  bool Regular_ = false;
  bool At_Stream_End_ = false;
  bool Page_End_Possible_ = false;  // a line end was taken; a form feed may follow
  std::string Name_;
  File_Identity Identity_;
  std::unique_ptr<char[]> Buffer_;
  std::size_t Start_ = 0;    // first unread byte in Buffer_
  std::size_t Limit_ = 0;    // end of the valid bytes in Buffer_
  bool In_Line_ = false;     // pieces of the current line are still to come
  std::uint64_t Left_ = 0;   // bytes of a regular file not yet read, of its size at opening
  std::uint64_t Size_ = 0;   // of a regular file, at opening
  bool Positional_ = false;  // reads at Offset_, leaving the descriptor's position alone
  std::uint64_t Offset_ = 0;
  bool Size_Known_ = false;  // false for streams and files that report no size
  std::int64_t Line_ = 1;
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
  void Put_Unbroken(std::string_view text) {
    if (Kind_ == Kind::Closed || text.size() > Buffer_.size() - Used_) {
      Put_Unbroken_Through(text);
      return;
    }
    if (text.empty()) return;
    std::memcpy(Buffer_.data() + Used_, text.data(), text.size());
    Used_ += text.size();
    Wrote_Anything_ = true;
    Line_Open_ = true;
  }
  // Put_Line of a text that holds no line feed.
  void Put_Whole_Line(std::string_view line) {
    Put_Unbroken(line);
    End_Line();
  }
  void Flush();

  // Standard output is written in blocks; so is standard error, unless it is
  // a terminal, where each line shows at once. Whatever standard error holds
  // goes out before anything is written to standard output, so that lines
  // sharing one file or pipe keep their order.
  static Output_File& Standard_Output();
  static Output_File& Standard_Error();

private:
  enum class Kind { Closed, File, Standard_Output, Standard_Error };
  Output_File(Kind kind, std::FILE* stream, std::string name);
  void Write_Raw(const char* data, std::size_t size);
  void Drain();
  void Put_Unbroken_Through(std::string_view text);
  // Writes one terminator as CR LF. A terminal gets each line at once.
  void End_Line() {
    if (Buffer_.size() - Used_ < 2) Drain();
    Buffer_[Used_++] = '\r';
    Buffer_[Used_++] = '\n';
    Wrote_Anything_ = true;
    Line_Open_ = false;
    if (Line_By_Line_) Flush();
  }
#if defined(_WIN32)
  void Write_Console(std::string_view text, bool whole);
#endif

  Kind Kind_ = Kind::Closed;
  std::FILE* Stream_ = nullptr;
  std::string Name_;
  bool Line_By_Line_ = false;  // each terminator flushes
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
