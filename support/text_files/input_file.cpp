#include "support/text_files/input_file.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "support/base/failures.hpp"
#include "support/file_names/native_names.hpp"
#include "support/file_names/readable_files.hpp"

namespace Tessaro::Text_Files {

// End_Of_File looks five bytes ahead, so a block holds at least those.
Input_File::Input_File(std::size_t block_size)
    : Block_Size_(std::max<std::size_t>(block_size, End_Rule_Bytes)) {}

Input_File::~Input_File() { Close(); }

bool Input_File::Open_If_Present(const std::string& name) {
  std::string absence;
  return Open_If_Present(name, absence);
}

void Input_File::Open(const std::string& name) {
  std::string absence;
  if (!Open_If_Present(name, absence)) throw Name_Error(File_Message(name, absence));
}

// The decisions are the opened file's: a name swapped for a FIFO or a device
// since it was last looked at is refused, never read.
bool Input_File::Open_If_Present(const std::string& name, std::string& absence) {
  Close();
  if (Native_Names::Names_No_File(name)) {
    absence = Readable_Files::Nothing_There_Reason();
    return false;
  }
  Readable_Files::Opening opening = Readable_Files::Open_Looked_Up(name);
  if (!opening.Is_Open()) {
    absence = opening.Absence;
    return false;
  }
  Source_.Open_Descriptor(opening.Descriptor, true, Is_Size_Known(opening.Size), opening.Size);
  Take_Regular_File(opening.Size, opening.Identity);
  Modified_ = opening.Modified;
  try {
    Name_ = name;
  } catch (...) {
    Close();
    throw;
  }
  return true;
}

bool Input_File::Read_Whole(const std::string& name, const std::string& native, std::size_t largest,
                            Whole_Read& read) noexcept {
  Readable_Files::Opening opening;
  try {
    opening = Readable_Files::Open(name, native);
    if (!opening.Is_Open()) return false;
    if (opening.Size > largest) {
      Readable_Files::Close(opening.Descriptor);
      return false;
    }
    const auto size = static_cast<std::size_t>(opening.Size);
    // Room for one byte more than the size, so that a file of no size can be
    // asked for one; kept for the next files, which are mostly as small.
    if (read.Room <= size) {
      const std::size_t room = std::max<std::size_t>(size + 1, 4096);
      read.Bytes = std::make_unique_for_overwrite<char[]>(room);
      read.Room = room;
    }
    // As Fill reads it: up to the size at opening, or to an earlier end. A
    // file of no size is read as a stream: it is empty only when nothing
    // comes; one whose size is not told (those of /proc) is left to its turn.
    std::size_t count = 0;
    bool whole = true;
    if (size == 0) whole = Read_Descriptor(opening.Descriptor, read.Bytes.get(), 1) == 0;
    while (whole && count < size) {
      const long long got =
          Read_Descriptor(opening.Descriptor, read.Bytes.get() + count, size - count);
      if (got <= 0) {
        whole = got == 0;
        break;
      }
      count += static_cast<std::size_t>(got);
    }
    Readable_Files::Close(opening.Descriptor);
    if (!whole) return false;
    read.Count = count;
    read.Size = opening.Size;
    read.Identity = opening.Identity;
    return true;
  } catch (...) {
    if (opening.Is_Open()) Readable_Files::Close(opening.Descriptor);
    return false;
  }
}

void Input_File::Open_Read(const std::string& name, const Whole_Read& read) {
  Close();
  if (read.Count > Block_Size_) throw std::invalid_argument("Open_Read: more than a block");
  Name_ = name;
  if (!Buffer_) Buffer_ = std::make_unique_for_overwrite<char[]>(Block_Size_);
  if (read.Count > 0) std::memcpy(Buffer_.get(), read.Bytes.get(), read.Count);
  Source_.Open_Held();
  Take_Regular_File(read.Size, read.Identity);
  Limit_ = read.Count;
  Reached_Stream_End();
}

void Input_File::Take_Regular_File(std::uint64_t size, const File_Identity& identity) {
  Regular_ = true;
  Size_ = size;
  Identity_ = identity;
}

bool Input_File::Can_Read_Beside() const {
  return Byte_Source::Reads_At_Offsets() && Source_.Owns_Descriptor() && Regular_ &&
         Source_.Length_Known() && Start_ == 0 && Limit_ == 0 && Source_.Left() == Size_;
}

void Input_File::Read_Beside(const Input_File& opened) { Read_Beside(opened, 0, opened.Size_, 1); }

void Input_File::Read_Beside(const Input_File& opened, std::uint64_t offset, std::uint64_t length,
                             std::int64_t first_line) {
  Close();
  Name_ = opened.Name_;
  Source_.Open_Range(opened.Source_.Descriptor(), offset, length);
  Regular_ = true;
  Size_ = length;
  Identity_ = opened.Identity_;
  Line_ = first_line;
  // The line feed before Offset was taken by whoever read up to it.
  Page_End_Possible_ = offset > 0;
}

std::size_t Input_File::Read_At(std::uint64_t offset, char* data, std::size_t size) const {
  return Source_.Read_At(offset, data, size, Name_);
}

void Input_File::Rewind() {
  In_Line_ = false;
  Page_End_Possible_ = false;
  Line_ = 1;
  if (Source_.Is_Held() || (Holds_Start_ && At_Stream_End_)) {
    Start_ = 0;
    return;
  }
  Source_.Rewind(Name_);
  Start_ = Limit_ = 0;
  Holds_Start_ = true;
  At_Stream_End_ = false;
}

void Input_File::Check_Unchanged() const {
  // A file of no size (those of /proc) is read as a stream, to its end,
  // whatever size it then has.
  if (!Source_.Owns_Descriptor() || !Source_.Length_Known()) return;
  // As the files read whole ahead of their turn: most files of a model are
  // small, and a question to the system costs as much as their read.
  if (Source_.Read_In_One()) return;
  Readable_Files::Check_Unchanged(Name_, Source_.Descriptor(), Size_, Modified_);
}

void Input_File::Close() {
  Source_.Close();
  Regular_ = false;
  At_Stream_End_ = false;
  Page_End_Possible_ = false;
  Identity_ = File_Identity();
  Start_ = Limit_ = 0;
  In_Line_ = false;
  Holds_Start_ = true;
  Size_ = 0;
  Modified_ = 0;
  Line_ = 1;
}

// The end of the bytes to read. A trailing end-of-file mark is a relic of
// old editors, not text; it can only be recognised here, which is why a
// piece never ends with the last byte seen before the end is known.
void Input_File::Reached_Stream_End() {
  At_Stream_End_ = true;
  if (Regular_ && Limit_ > Start_ && Buffer_[Limit_ - 1] == End_Of_File_Mark) --Limit_;
}

// Moves the unread bytes to the front and reads more behind them, up to the
// size the file had when it was opened, so that a file read whole costs one
// read and no second one to find its end. False when nothing is left.
bool Input_File::Fill() {
  if (At_Stream_End_) return false;
  // Left uninitialised: a small file touches only the pages it fills.
  if (!Buffer_) Buffer_ = std::make_unique_for_overwrite<char[]>(Block_Size_);
  if (Start_ > 0) {
    Holds_Start_ = false;
    std::memmove(Buffer_.get(), Buffer_.get() + Start_, Limit_ - Start_);
    Limit_ -= Start_;
    Start_ = 0;
  }
  if (Limit_ == Block_Size_) return true;  // full: the caller hands a piece out
  const std::size_t got = Source_.Read(Buffer_.get() + Limit_, Block_Size_ - Limit_, Name_);
  if (got == 0) {
    Reached_Stream_End();
    return false;
  }
  Limit_ += got;
  if (Source_.Length_Known() && Source_.Left() == 0) Reached_Stream_End();
  return true;
}

// At least Count unread bytes, unless the input ends first.
bool Input_File::Ensure(std::size_t count) {
  while (Limit_ - Start_ < count) {
    if (!Fill()) break;
  }
  return Limit_ - Start_ >= count;
}

bool Input_File::Is_At_End() {
  // Only a lone line end, possibly as CR LF and with a page end after it,
  // may stand before the end of input: three bytes, and a fourth that may be
  // the end-of-file mark, dropped only once the input has ended. A fifth
  // byte decides that this is not the end.
  Ensure(End_Rule_Bytes);
  const std::size_t left = Limit_ - Start_;
  const char* rest = Buffer_ ? Buffer_.get() + Start_ : nullptr;
  switch (left) {
    case 0:
      return true;
    case 1:
      return rest[0] == Line_Feed;
    case 2:
      return (rest[0] == Line_Feed && Regular_ && rest[1] == Form_Feed) ||
             (rest[0] == Carriage_Return && rest[1] == Line_Feed);
    case 3:
      return rest[0] == Carriage_Return && rest[1] == Line_Feed && Regular_ && rest[2] == Form_Feed;
    default:
      return false;
  }
}

std::int64_t Input_File::Line() {
  Take_Page_End();
  return Line_;
}

// The next piece of a line that may end at or beyond the end of the bytes
// read so far: the line's end, or all of a full block that holds no line end.
Input_File::Line_Piece Input_File::Read_Piece_Across_Blocks() {
  if (!In_Line_ && !Ensure(1)) throw End_Error(File_Message(Name_, "End of file"));
  std::size_t searched = Start_;
  for (;;) {
    const char* const data = Buffer_ ? Buffer_.get() : "";
    searched = std::min(searched, Limit_);
    const void* found = std::memchr(data + searched, Line_Feed, Limit_ - searched);
    if (found != nullptr) {
      return Line_Ending_At(static_cast<std::size_t>(static_cast<const char*>(found) - data));
    }
    if (At_Stream_End_) break;
    if (Start_ == 0 && Limit_ == Block_Size_) {
      // No line end in a full block: all of it goes, but its last byte,
      // which may be the CR of a CR LF or the file's end-of-file mark.
      Start_ = Limit_ - 1;
      In_Line_ = true;
      return {std::string_view(data, Limit_ - 1), false};
    }
    const std::size_t unread = Limit_ - Start_;
    if (!Fill()) break;
    searched = unread;
  }
  // The last line of the input, without a line end.
  return End_Line(Limit_ - Start_, Limit_);
}

}  // namespace Tessaro::Text_Files
