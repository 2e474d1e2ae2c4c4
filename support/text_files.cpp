#include "support/text_files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <system_error>

#include "support/failures.hpp"
#include "support/name_lookup.hpp"
#include "support/native_names.hpp"
#include "support/native_queries.hpp"
#include "support/readable_files.hpp"
#include "support/standard_descriptors.hpp"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace Tessaro::Text_Files {

namespace {

namespace fs = std::filesystem;

// Large enough that a read or write costs one system call per block, small
// enough that a run over thousands of tiny files does not notice it.
constexpr std::size_t Block_Size = Input_File::Default_Block_Size;

constexpr char Line_Feed = '\n';
constexpr char Carriage_Return = '\r';
constexpr char Form_Feed = '\f';
constexpr char End_Of_File_Mark = '\x1a';

bool Has_Nul(const std::string& name) { return name.find('\0') != std::string::npos; }

// Reads of the descriptors that Readable_Files opens.
#if defined(_WIN32)
long long Read_Descriptor(int descriptor, char* data, std::size_t size) {
  errno = 0;
  return _read(descriptor, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
#else
long long Read_Descriptor(int descriptor, char* data, std::size_t size) {
  for (;;) {
    errno = 0;
    const ssize_t got = read(descriptor, data, size);
    if (got >= 0 || errno != EINTR) return got;
  }
}

// At Offset, leaving the descriptor's own position alone, so that two
// readers of one open file can read it side by side.
long long Read_Descriptor_At(int descriptor, char* data, std::size_t size, std::uint64_t offset) {
  for (;;) {
    errno = 0;
    const ssize_t got = pread(descriptor, data, size, static_cast<off_t>(offset));
    if (got >= 0 || errno != EINTR) return got;
  }
}
#endif

std::vector<Output_File*>& Open_Files() {
  static std::vector<Output_File*> files;
  return files;
}

Output_File* Error_Channel = nullptr;

// The layer writes CR LF itself and reads CR LF itself; a C runtime that
// translates line ends on the standard streams would turn them into CR CR LF
// on the way out and hide the CR on the way in.
void Use_Binary_Mode(std::FILE* stream) {
#if defined(_WIN32)
  _setmode(_fileno(stream), _O_BINARY);
#else
  (void)stream;
#endif
}

// Whether standard error is a terminal, where a user waits for each line.
bool Error_Is_Terminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(STDERR_FILENO) == 1;
#endif
}

#if defined(_WIN32)
// The console behind a standard stream, or null for a file, a pipe or none.
void* Console_Of(std::FILE* stream) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return nullptr;
  return handle;
}

// Pieces of a console write: WriteConsoleW refuses very large requests.
constexpr std::size_t Console_Piece = 16 * 1024;
#endif

}  // namespace

// ---------------------------------------------------------------------------
// Input

// End_Of_File looks five bytes ahead, so a block holds at least those.
Input_File::Input_File(std::size_t block_size)
    : Block_Size_(std::max<std::size_t>(block_size, 5)) {}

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
  if (name.empty() || Has_Nul(name)) {
    absence = std::strerror(ENOENT);
    return false;
  }
  Readable_Files::Opening opening = Readable_Files::Open_Looked_Up(name);
  if (!opening.Is_Open()) {
    absence = std::move(opening.Absence);
    return false;
  }
  Descriptor_ = opening.Descriptor;
  Owns_Descriptor_ = true;
  Regular_ = true;
  // Some regular files report no size (those of /proc): they are read to
  // their end like a stream.
  Size_Known_ = opening.Size > 0;
  Left_ = opening.Size;
  Size_ = opening.Size;
  Identity_ = opening.Identity;
  try {
    Name_ = name;
  } catch (...) {
    Close();
    throw;
  }
  return true;
}

bool Input_File::Can_Read_Beside() const {
#if defined(_WIN32)
  return false;
#else
  return Descriptor_ >= 0 && Owns_Descriptor_ && Regular_ && Size_Known_ && Start_ == 0 &&
         Limit_ == 0 && Left_ == Size_;
#endif
}

void Input_File::Read_Beside(const Input_File& opened) {
  Close();
  Name_ = opened.Name_;
  Descriptor_ = opened.Descriptor_;
  Regular_ = true;
  Size_Known_ = true;
  Left_ = opened.Size_;
  Size_ = opened.Size_;
  Identity_ = opened.Identity_;
  Positional_ = true;
  Offset_ = 0;
}

void Input_File::Close() {
  if (Owns_Descriptor_ && Descriptor_ >= 0) Readable_Files::Close(Descriptor_);
  Descriptor_ = -1;
  Owns_Descriptor_ = false;
  Regular_ = false;
  At_Stream_End_ = false;
  Page_End_Possible_ = false;
  Identity_ = File_Identity();
  Start_ = Limit_ = 0;
  In_Line_ = false;
  Left_ = 0;
  Size_ = 0;
  Size_Known_ = false;
  Positional_ = false;
  Offset_ = 0;
  Line_ = 1;
}

Input_File& Input_File::Standard_Input() {
  static Input_File* input = [] {
    auto* file = new Input_File();  // lives for the whole run
    Use_Binary_Mode(stdin);
    file->Descriptor_ = 0;
    file->Name_ = "standard input";
    return file;
  }();
  return *input;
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
  if (!Buffer_) Buffer_ = std::make_unique<char[]>(Block_Size_);
  if (Start_ > 0) {
    std::memmove(Buffer_.get(), Buffer_.get() + Start_, Limit_ - Start_);
    Limit_ -= Start_;
    Start_ = 0;
  }
  if (Limit_ == Block_Size_) return true;  // full: the caller hands a piece out
  std::size_t wanted = Block_Size_ - Limit_;
  if (Size_Known_ && Left_ < wanted) wanted = static_cast<std::size_t>(Left_);
  long long got = 0;
  if (wanted > 0) {
#if defined(_WIN32)
    got = Read_Descriptor(Descriptor_, Buffer_.get() + Limit_, wanted);
#else
    got = Positional_ ? Read_Descriptor_At(Descriptor_, Buffer_.get() + Limit_, wanted, Offset_)
                      : Read_Descriptor(Descriptor_, Buffer_.get() + Limit_, wanted);
#endif
    if (got < 0) throw Device_Error(File_Message(Name_, System_Reason()));
    Offset_ += static_cast<std::uint64_t>(got);
  }
  if (got == 0) {
    Reached_Stream_End();
    return false;
  }
  Limit_ += static_cast<std::size_t>(got);
  if (Size_Known_) {
    Left_ -= static_cast<std::uint64_t>(got);
    if (Left_ == 0) Reached_Stream_End();
  }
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
  Ensure(5);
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

// ---------------------------------------------------------------------------
// Output

Output_File::Output_File() = default;

Output_File::Output_File(Kind kind, std::FILE* stream, std::string name)
    : Kind_(kind), Stream_(stream), Name_(std::move(name)) {
  Buffer_.resize(Block_Size);
  Line_By_Line_ = kind == Kind::Standard_Error && Error_Is_Terminal();
#if defined(_WIN32)
  Console_ = Console_Of(stream);
#endif
}

Output_File::~Output_File() {
  if (Kind_ == Kind::File) {
    try {
      Close();
    } catch (...) {
      // A destructor must not throw; the failure was or will be reported by
      // whoever closes files on the normal path.
    }
  }
}

void Output_File::Create(const std::string& name) {
  if (Is_Open()) Close();
  if (name.empty() || Has_Nul(name)) {
    throw Name_Error(File_Message(name, "No such file or directory"));
  }
  const std::string native = Name_Lookup::Name_For_Creating(name);
  errno = 0;
  std::FILE* stream = Native_Names::Open_Stream(native, "wb");
  if (stream == nullptr) throw Name_Error(File_Message(name, System_Reason()));
  Write_To(stream, name);
  Name_Lookup::Note_Created(native);
}

void Output_File::Write_To(std::FILE* stream, const std::string& name) {
  try {
    if (Is_Open()) Close();
    // Everything that can run out of memory comes before the file counts
    // as open: an open file is one that closing can write into.
    Buffer_.resize(Block_Size);
    Name_ = name;
    Open_Files().reserve(Open_Files().size() + 1);
  } catch (...) {
    std::fclose(stream);
    throw;
  }
  std::setvbuf(stream, nullptr, _IONBF, 0);
  Kind_ = Kind::File;
  Stream_ = stream;
  Used_ = 0;
  Line_Open_ = false;
  Wrote_Anything_ = false;
  Failed_ = false;
  Open_Files().push_back(this);
}

void Output_File::Close() {
  if (Kind_ == Kind::Closed) return;
  if (Kind_ != Kind::File) {
    Flush();
    return;
  }
  auto& files = Open_Files();
  files.erase(std::remove(files.begin(), files.end(), this), files.end());
  std::FILE* stream = Stream_;
  const std::string name = Name_;
  const bool needs_terminator = !Wrote_Anything_ || Line_Open_;
  bool failed = Failed_;
  std::string reason;
  try {
    if (!failed && needs_terminator) New_Line();
    if (!failed) Drain();
  } catch (const Device_Error& error) {
    failed = true;
    reason = error.Message();
  }
  Kind_ = Kind::Closed;
  Stream_ = nullptr;
  Used_ = 0;
  errno = 0;
  const bool close_failed = std::fclose(stream) != 0;
  if (failed && !reason.empty()) throw Device_Error(reason);
  if (close_failed) throw Device_Error(File_Message(name, System_Reason()));
}

bool Output_File::Is_Open() const { return Kind_ != Kind::Closed; }

bool Output_File::Is_Terminal() const {
  if (Kind_ == Kind::Closed) return false;
#if defined(_WIN32)
  return _isatty(_fileno(Stream_)) != 0;
#else
  return isatty(fileno(Stream_)) != 0;
#endif
}

void Output_File::Write_Raw(const char* data, std::size_t size) {
  if (size == 0) return;
  // A standard stream the process was started without now writes to the
  // null device; its writes still fail, as they would have on the closed one.
  if (Kind_ != Kind::File &&
      Standard_Descriptors::Was_Closed(Kind_ == Kind::Standard_Output ? 1 : 2)) {
    Failed_ = true;
    throw Device_Error(File_Message(Name_, std::strerror(EBADF)));
  }
#if defined(_WIN32)
  if (Console_ != nullptr) {
    Write_Console(std::string_view(data, size), false);
    return;
  }
#endif
  errno = 0;
  const std::size_t written = std::fwrite(data, 1, size, Stream_);
  if (written != size) {
    Failed_ = true;
    throw Device_Error(File_Message(Name_, System_Reason()));
  }
}

#if defined(_WIN32)
// Writes Text after the bytes a former write held back, converted as names
// are (UTF-8, else the ANSI code page). Unless Whole, the start of a
// character at its end is held back for the next write to complete.
void Output_File::Write_Console(std::string_view text, bool whole) {
  // Others may have written to the C stream before us.
  errno = 0;
  if (std::fflush(Stream_) != 0) {
    Failed_ = true;
    throw Device_Error(File_Message(Name_, System_Reason()));
  }
  std::string pending = std::move(Console_Tail_);
  Console_Tail_.clear();
  pending.append(text);
  std::string_view rest = pending;
  if (!whole) {
    const std::size_t tail = Native_Names::Incomplete_Utf8_Tail(rest);
    Console_Tail_.assign(rest.substr(rest.size() - tail));
    rest.remove_suffix(tail);
  }
  while (!rest.empty()) {
    std::string_view piece = rest.substr(0, Console_Piece);
    if (piece.size() < rest.size()) piece.remove_suffix(Native_Names::Incomplete_Utf8_Tail(piece));
    // Each line is converted by itself: a Latin-1 name in one line of a
    // document must not turn the UTF-8 of the others into ANSI.
    std::wstring wide;
    for (std::string_view lines = piece; !lines.empty();) {
      const std::size_t end = std::min(lines.find(Line_Feed), lines.size() - 1) + 1;
      wide += Native_Names::Wide_From_Text(lines.substr(0, end));
      lines.remove_prefix(end);
    }
    std::size_t done = 0;
    while (done < wide.size()) {
      DWORD written = 0;
      if (!WriteConsoleW(static_cast<HANDLE>(Console_), wide.data() + done,
                         static_cast<DWORD>(wide.size() - done), &written, nullptr) ||
          written == 0) {
        Failed_ = true;
        throw Device_Error(
            File_Message(Name_, std::system_category().message(static_cast<int>(GetLastError()))));
      }
      done += written;
    }
    rest.remove_prefix(piece.size());
  }
}
#endif

// Hands the buffer to the system. The buffer is emptied first, so bytes of a
// failed write are never written twice.
void Output_File::Drain() {
  if (Kind_ == Kind::Standard_Output) {
    // Messages written before come first where both streams share a file.
    Output_File& error = Standard_Error();
    if (error.Used_ > 0) error.Drain();
  }
  const std::size_t used = Used_;
  Used_ = 0;
  Write_Raw(Buffer_.data(), used);
  // The standard streams keep their C buffers (others may have written to
  // them before us); push them through so a failure shows here.
  if (Kind_ != Kind::File && std::fflush(Stream_) != 0) {
    Failed_ = true;
    throw Device_Error(File_Message(Name_, System_Reason()));
  }
}

void Output_File::Put(std::string_view text) {
  if (Kind_ == Kind::Closed) throw Device_Error(File_Message(Name_, "File not open"));
  if (text.empty()) return;
  Wrote_Anything_ = true;
  const bool ends_open = text.back() != Line_Feed;
  while (!text.empty()) {
    const void* found = std::memchr(text.data(), Line_Feed, text.size());
    const std::size_t length =
        found == nullptr ? text.size()
                         : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    if (length > Buffer_.size() - Used_) {
      Drain();
      if (length >= Buffer_.size()) {
        Write_Raw(text.data(), length);
      } else {
        std::memcpy(Buffer_.data() + Used_, text.data(), length);
        Used_ += length;
      }
    } else {
      std::memcpy(Buffer_.data() + Used_, text.data(), length);
      Used_ += length;
    }
    if (found == nullptr) break;
    text.remove_prefix(length + 1);
    End_Line();
  }
  Line_Open_ = ends_open;
}

void Output_File::New_Line() {
  if (Kind_ == Kind::Closed) throw Device_Error(File_Message(Name_, "File not open"));
  End_Line();
}

void Output_File::Put_Line(std::string_view text) {
  Put(text);
  End_Line();
}

// Put_Unbroken of a text that does not fit in what is left of the buffer.
void Output_File::Put_Unbroken_Through(std::string_view text) {
  if (Kind_ == Kind::Closed) throw Device_Error(File_Message(Name_, "File not open"));
  if (text.empty()) return;
  Drain();
  if (text.size() >= Buffer_.size()) {
    Write_Raw(text.data(), text.size());
  } else {
    std::memcpy(Buffer_.data() + Used_, text.data(), text.size());
    Used_ += text.size();
  }
  Wrote_Anything_ = true;
  Line_Open_ = true;
}

void Output_File::Flush() {
  if (Kind_ == Kind::Closed) return;
  Drain();
#if defined(_WIN32)
  if (Console_ != nullptr && !Console_Tail_.empty()) Write_Console({}, true);
#endif
  errno = 0;
  if (std::fflush(Stream_) != 0) {
    Failed_ = true;
    throw Device_Error(File_Message(Name_, System_Reason()));
  }
}

Output_File& Output_File::Standard_Output() {
  static Output_File* output = [] {
    Use_Binary_Mode(stdout);
    return new Output_File(Kind::Standard_Output, stdout, "standard output");
  }();
  return *output;
}

Output_File& Output_File::Standard_Error() {
  static Output_File* error_output = [] {
    Use_Binary_Mode(stderr);
    return new Output_File(Kind::Standard_Error, stderr, "standard error");
  }();
  return *error_output;
}

Output_File& Current_Error() {
  if (Error_Channel == nullptr) Error_Channel = &Output_File::Standard_Error();
  return *Error_Channel;
}

void Set_Error(Output_File& file) { Error_Channel = &file; }

bool Name_Is_Taken(const std::string& name) {
  if (name.empty() || Has_Nul(name)) return false;
  const std::string native = Name_Lookup::Name_For_Creating(name);
  std::error_code error;
  const fs::file_status status = Native_Queries::Link_Status(native, error);
  if (error || !fs::exists(status)) return false;
  if (fs::is_symlink(status)) {
    const fs::file_status target = Native_Queries::Status(native, error);
    return error || !fs::is_directory(target);
  }
  return !fs::is_directory(status);
}

void Close_All_Files() {
  std::exception_ptr first_failure;
  // Copy: closing a file takes it off the list.
  const std::vector<Output_File*> files = Open_Files();
  for (Output_File* file : files) {
    try {
      file->Close();
    } catch (...) {
      if (!first_failure) first_failure = std::current_exception();
    }
  }
  for (Output_File* file : {&Output_File::Standard_Output(), &Output_File::Standard_Error()}) {
    try {
      file->Flush();
    } catch (...) {
      if (!first_failure) first_failure = std::current_exception();
    }
  }
  if (first_failure) std::rethrow_exception(first_failure);
}

}  // namespace Tessaro::Text_Files
