#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/text_files/text_conventions.hpp"

namespace Tessaro::Text_Files {

// A text file open for writing by the program's text conventions
// (text_conventions.hpp): every LF goes out as CR LF. Every write is checked:
// a failure raises Device_Error and is never silent.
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
  // Writes into memory instead, by the same conventions, for a block of a
  // document made on one thread and written on another. Expected: about the
  // bytes the block will hold, which then stand in one piece.
  void Collect(std::size_t expected);
  // Collect, where a line given by Put_Line_In_Place that already stands as
  // it is to be written, ended by CR LF, right after the line before it, is
  // not copied: what was collected then points at those bytes, which must
  // stay as they are until it is taken (Collected) and written elsewhere.
  void Collect_In_Place(std::size_t expected);
  // What was put since Collect or the last Clear_Collected; valid until the
  // next call on this file.
  std::string_view Collected();
  void Clear_Collected();
  // Flushes, adds the final terminator where needed and closes. Standard
  // output and standard error are flushed, never closed.
  void Close();
  // Closes a file without writing anything more into it: what the buffer
  // holds is dropped, and no terminator is added. For a file whose content
  // is thrown away, or must stay as it stood. Standard output and standard
  // error are left as they are.
  void Discard() noexcept;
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
    if (Kind_ == Kind::Closed || Run_Size_ != 0 || text.size() > Buffer_Size_ - Used_ ||
        Goes_Straight(text.size())) {
      Put_Unbroken_Through(text);
      return;
    }
    if (text.empty()) return;
    Append(text);
    Line_Open_ = true;
  }
  // Put_Line of a text that holds no line feed.
  void Put_Whole_Line(std::string_view line) {
    // Nearly every line of a file fits with its terminator: one test of
    // the room for both.
    if (Kind_ != Kind::Closed && !Line_By_Line_ && Run_Size_ == 0 &&
        line.size() + 2 <= Buffer_Size_ - Used_) {
      Append(line);
      Append(Line_End);
      Line_Open_ = false;
      return;
    }
    Put_Unbroken(line);
    End_Line();
  }
  // Put_Whole_Line of a line that stands in memory followed by the line end
  // it was read with (LF, or CR LF), as Input_File::Read_Whole_Lines gives
  // it, in memory that stays as it is until what was collected is taken.
  void Put_Line_In_Place(std::string_view line) {
    if (In_Place_ && line.data()[line.size()] == Carriage_Return &&
        (Run_Size_ != 0 ? Run_ + Run_Size_ == line.data() : Used_ == 0 && Spilled_.empty())) {
      if (Run_Size_ == 0) Run_ = line.data();
      Run_Size_ += line.size() + Line_End.size();
      Wrote_Anything_ = true;
      Line_Open_ = false;
      return;
    }
    Put_Whole_Line(line);
  }
  // Bytes that follow these conventions already, every line end a CR LF:
  // what a file in memory collected.
  void Put_Converted(std::string_view text);
  void Flush();

  // Standard output is written in blocks; so is standard error, unless it is
  // a terminal, where each line shows at once. Whatever standard error holds
  // goes out before anything is written to standard output, so that lines
  // sharing one file or pipe keep their order. Made in standard_streams.cpp.
  static Output_File& Standard_Output();
  static Output_File& Standard_Error();

  // The files open for writing now, the standard streams aside, in the
  // order they were opened.
  static std::vector<Output_File*> Open_Files();

private:
  enum class Kind { Closed, File, Memory, Standard_Output, Standard_Error };
  // A standard stream; Drained_First is a stream whose buffered bytes must
  // go out before this one writes.
  Output_File(Kind kind, std::FILE* stream, std::string name, bool line_by_line,
              Output_File* drained_first);
  void Write_Raw(const char* data, std::size_t size);
  // Write_Raw of First, then Second, in one request where the system
  // takes two.
  void Write_Raw_Two(std::string_view first, std::string_view second);
  // Writes what the buffer holds, then Text, from where it lies. A file
  // gets them up to the last boundary of a quarter block that Text reaches,
  // and keeps the rest of Text in the buffer: the system writes a file
  // fastest in whole blocks at their boundaries.
  void Write_Straight(std::string_view text);
  void Drain();
  void Put_Unbroken_Through(std::string_view text);
  // A text this long goes to the system from where it lies, after what the
  // buffer holds: copied into the buffer, it would pass through memory once
  // more. A file in memory copies it all the same.
  bool Goes_Straight(std::size_t size) const {
    return size >= Buffer_Size_ / 4 && Kind_ != Kind::Memory;
  }
  // Copies the bytes kept in place into the buffer, before anything else
  // is put after them.
  void Keep_Run();
  // Text that fits in what is left of the buffer, as it is.
  void Append(std::string_view text) {
    if (!text.empty()) std::memcpy(Buffer_.get() + Used_, text.data(), text.size());
    Used_ += text.size();
    Wrote_Anything_ = true;
  }
  // Writes one terminator as CR LF. A terminal gets each line at once.
  void End_Line() {
    // A buffer is written full, so that writes keep to block boundaries.
    if (Used_ == Buffer_Size_) Drain();
    Buffer_[Used_++] = Carriage_Return;
    if (Used_ == Buffer_Size_) Drain();
    Buffer_[Used_++] = Line_Feed;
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
  Output_File* Drained_First_ = nullptr;
  // Sized once, left uninitialised: its pages are touched only as bytes
  // are put, so a stream that writes little costs little.
  void Size_Buffer(std::size_t size);
  std::unique_ptr<char[]> Buffer_;
  std::size_t Buffer_Size_ = 0;
  std::size_t Used_ = 0;
  bool Line_Open_ = false;  // the last line written has no terminator yet
  bool Wrote_Anything_ = false;
  bool Failed_ = false;
  std::uint64_t Written_ = 0;  // of a file, the bytes written into it
  std::string Spilled_;        // of a file in memory, what overflowed Buffer_
  // Of a file in memory collecting in place: the lines kept where they lie,
  // which are then all it collected.
  bool In_Place_ = false;
  const char* Run_ = nullptr;
  std::size_t Run_Size_ = 0;
#if defined(_WIN32)
  // A console shows UTF-16 as letters, where bytes would be read in its own
  // code page; a standard stream on a console is written there in UTF-16.
  void* Console_ = nullptr;   // the console's handle, when the stream is one
  std::string Console_Tail_;  // the start of a character that a write cut
#endif
};

}  // namespace Tessaro::Text_Files
