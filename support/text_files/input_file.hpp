#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "support/file_names/file_identity.hpp"
#include "support/text_files/byte_sources.hpp"
#include "support/text_files/text_conventions.hpp"

namespace Tessaro::Text_Files {

// A text file open for reading, line by line, by the program's text
// conventions (text_conventions.hpp), whatever its bytes come from
// (byte_sources.hpp).
//
// A named input is opened once, without blocking, and everything else is
// learnt from the descriptor: that it is a regular file, its size and its
// identity. It is read up to the size it had when it was opened.
class Input_File {
public:
  // One byte more than the write block: a line longer than the block then
  // comes in pieces of the write block's size (a piece keeps back one byte),
  // which a document takes whole, at its own block boundaries, uncopied.
  static constexpr std::size_t Default_Block_Size = Text_Files::Block_Size + 1;

  // The file is read through a block of Block_Size bytes (at least 5); a line
  // longer than the block comes in pieces. Tests pass tiny blocks so that
  // short texts cross every refill.
  explicit Input_File(std::size_t block_size = Default_Block_Size);
  ~Input_File();
  Input_File(const Input_File&) = delete;
  Input_File& operator=(const Input_File&) = delete;

  // Opens the named regular file and answers true. Answers false, holding
  // nothing, when the name denotes no file here: not there, not a regular
  // file, or a name the system refuses. Raises Name_Error ("<name>:
  // <reason>") when the open fails for want of what the run itself needs
  // (descriptors, memory), on an I/O error, and when the file is there but
  // may not be read.
  bool Open_If_Present(const std::string& name);
  // The same; when the answer is false, Absence says why in the system's
  // words, or "Not a regular file".
  bool Open_If_Present(const std::string& name, std::string& absence);
  // The same, but a file that is not present raises Name_Error too.
  void Open(const std::string& name);
  void Close();
  bool Is_Open() const { return Source_.Is_Open(); }
  const std::string& Name() const { return Name_; }
  // Of the open file, taken when it was opened.
  const File_Identity& Identity() const { return Identity_; }
  // The size of the open file when it was opened.
  std::uint64_t Size() const { return Size_; }
  std::size_t Block_Size() const { return Block_Size_; }
  // Raises Device_Error ("<name>: Changed while it was read") when the
  // file opened by name is no longer of the size and the time of change it
  // had when it was opened: what was read of it may be a mixture of two
  // contents, or cut short. Asked once it was read; for files held whole or
  // read beside another, which have no descriptor of their own, and for a
  // file that one read gave whole, whose bytes are of one moment, it does
  // nothing.
  void Check_Unchanged() const;

  // A small regular file read whole ahead of its turn, perhaps on another
  // thread, so that its turn costs no open and no read.
  struct Whole_Read {
    std::unique_ptr<char[]> Bytes;  // Room bytes, the first Count of them read
    std::size_t Room = 0;
    std::size_t Count = 0;
    std::uint64_t Size = 0;  // when it was opened
    File_Identity Identity;
  };
  // Opens Native as Readable_Files::Open does and reads the file into Read,
  // up to the size it had when it was opened, then closes it. False, with
  // nothing held open, unless it is a regular file of at most Largest bytes:
  // when it is missing, larger, of a size not told, or anything fails, the
  // caller opens the name itself in its turn and meets what failed there.
  // Safe on any thread.
  static bool Read_Whole(const std::string& name, const std::string& native, std::size_t largest,
                         Whole_Read& read) noexcept;
  // Takes what Read_Whole read as the file Name, as if it had been opened
  // and read now. Raises std::invalid_argument, holding nothing open, when
  // it is more than a block.
  void Open_Read(const std::string& name, const Whole_Read& read);

  // Starts the open file again at its first line, as it was when opened, so
  // that a look at its first lines costs no second open. For a file opened
  // by name or by Open_Read, not one that reads beside another. A file whose
  // bytes read so far are all still in the block, up to its end, is not
  // read again. Raises Device_Error when the system cannot seek.
  void Rewind();

  // Whether Read_Beside can take this file: a regular file of known size,
  // not read from yet, on a platform that reads at an offset.
  bool Can_Read_Beside() const;
  // Reads the file that Opened holds open, from its start, through the same
  // descriptor but at positions of its own, so that readers may run on
  // several threads at once; Opened keeps the descriptor and must stay open
  // while this one reads. Both give the same lines.
  void Read_Beside(const Input_File& opened);
  // Read_Beside of the Length bytes at Offset only, taken for the whole
  // input, its first line numbered First_Line. Offset must follow a line
  // feed (so that a form feed there is a page end) unless it is 0.
  void Read_Beside(const Input_File& opened, std::uint64_t offset, std::uint64_t length,
                   std::int64_t first_line);
  // Up to Size bytes of the open file at Offset, leaving every reader's
  // position alone; fewer only at the end of the file. Raises Device_Error
  // when reading fails. For a file that Can_Read_Beside.
  std::size_t Read_At(std::uint64_t offset, char* data, std::size_t size) const;

  // The end-of-input rule. Raises Device_Error when reading fails.
  bool End_Of_File() {
    Take_Page_End();
    return Limit_ - Start_ < End_Rule_Bytes && Is_At_End();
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
      const void* found = Start_ < Limit_
                              ? std::memchr(Buffer_.get() + Start_, Line_Feed, Limit_ - Start_)
                              : nullptr;
      if (found != nullptr) {
        return Line_Ending_At(
            static_cast<std::size_t>(static_cast<const char*>(found) - Buffer_.get()));
      }
    }
    return Read_Piece_Across_Blocks();
  }
  // Reads the next lines while each lies whole in the bytes read already,
  // away from the end of the input, and hands them to Each as Read_Line_Piece
  // would (each a Last piece), until Each answers false. Stops where a line
  // needs a read or the end rule: End_Of_File and Read_Line_Piece go on from
  // there. Each must not use this file; it may raise, once its line is read.
  // Each line is followed in memory by the line end it was read with.
  template <typename Each>
  void Read_Whole_Lines(const Each& each) {
    if (In_Line_) return;
    // The position in locals, which stay in registers whatever Each writes;
    // the members get them back however this ends.
    const char* const data = Buffer_.get();
    const std::size_t limit = Limit_;
    std::size_t start = Start_;
    std::int64_t line = Line_;
    bool page_end_possible = Page_End_Possible_;
    const bool regular = Regular_;
    const auto put_back = [&] {
      Start_ = start;
      Line_ = line;
      Page_End_Possible_ = page_end_possible;
    };
    try {
      for (;;) {
        if (page_end_possible) {
          if (start == limit) break;  // Take_Page_End would read
          page_end_possible = false;
          if (data[start] == Form_Feed) {
            ++start;
            line = 1;
          }
        }
        if (limit - start < End_Rule_Bytes) break;  // End_Of_File would look at the end rule
        const void* const found = std::memchr(data + start, Line_Feed, limit - start);
        if (found == nullptr) break;
        const auto end = static_cast<std::size_t>(static_cast<const char*>(found) - data);
        std::size_t length = end - start;
        if (length > 0 && data[end - 1] == Carriage_Return) --length;
        const std::string_view text(data + start, length);
        page_end_possible = regular;
        start = end + 1;
        ++line;
        if (!each(text)) break;
      }
    } catch (...) {
      put_back();
      throw;
    }
    put_back();
  }
  // True once the block holds all that is left of the input: until the file
  // is closed, rewound or opened again, the lines it gives stay where they
  // lie, those given before included.
  bool Holds_Rest() const { return At_Stream_End_; }
  // The number of lines read since the last page end, plus one.
  std::int64_t Line();

  // Standard input, read as a stream that is not a regular file (made in
  // standard_streams.cpp, with the other standard streams).
  static Input_File& Standard_Input();

private:
  // A form feed directly after a line end of a regular file is a page end:
  // it goes with the line end and restarts the line count. It is looked for
  // only when the next byte is needed, so that the view of the line just
  // handed out survives until then.
  void Take_Page_End() {
    if (!Page_End_Possible_) return;
    Page_End_Possible_ = false;
    if ((Start_ < Limit_ || Ensure(1)) && Buffer_[Start_] == Form_Feed) {
      ++Start_;
      Line_ = 1;
    }
  }
  // The line from Start_ to the line feed at End, without a CR before it.
  Line_Piece Line_Ending_At(std::size_t end) {
    std::size_t length = end - Start_;
    if (length > 0 && Buffer_[end - 1] == Carriage_Return) --length;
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
  // What an open regular file of Size bytes, as it was when opened, sets.
  void Take_Regular_File(std::uint64_t size, const File_Identity& identity);
  // Some regular files report no size (those of /proc): they are read to
  // their end like a stream.
  static bool Is_Size_Known(std::uint64_t size) { return size > 0; }
  Line_Piece Read_Piece_Across_Blocks();
  bool Is_At_End();
  bool Fill();
  bool Ensure(std::size_t count);
  void Reached_Stream_End();

  std::size_t Block_Size_;
  Byte_Source Source_;  // where the bytes come from
  bool Regular_ = false;
  bool At_Stream_End_ = false;
  bool Page_End_Possible_ = false;  // a line end was taken; a form feed may follow
  std::string Name_;
  File_Identity Identity_;
  std::unique_ptr<char[]> Buffer_;
  std::size_t Start_ = 0;      // first unread byte in Buffer_
  std::size_t Limit_ = 0;      // end of the valid bytes in Buffer_
  bool In_Line_ = false;       // pieces of the current line are still to come
  bool Holds_Start_ = true;    // the block still holds every byte read, from the first
  std::uint64_t Size_ = 0;     // of a regular file, at opening
  std::int64_t Modified_ = 0;  // of a file opened by name, at opening
  std::int64_t Line_ = 1;
};

}  // namespace Tessaro::Text_Files
