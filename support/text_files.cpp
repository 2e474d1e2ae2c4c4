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

std::vector<Output_File*>& Open_Files() {
  static std::vector<Output_File*> files;
  return files;
}

Output_File* Error_Channel = nullptr;

std::FILE* Open_Descriptor_Stream(int descriptor, const char* mode) {
#if defined(_WIN32)
  return _fdopen(descriptor, mode);
#else
  return fdopen(descriptor, mode);
#endif
}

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

// Windows names no file for standard output; the file behind its handle is
// known by volume and file index instead.
bool Is_Standard_Output_File(const std::string& native_name) {
#if defined(_WIN32)
  const auto output = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout)));
  BY_HANDLE_FILE_INFORMATION output_information;
  if (output == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(output, &output_information)) {
    return false;  // a console or a pipe
  }
  const HANDLE file = CreateFileW(Native_Names::Native_Path(native_name).c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION file_information;
  const bool known = GetFileInformationByHandle(file, &file_information) != 0;
  CloseHandle(file);
  return known &&
         file_information.dwVolumeSerialNumber == output_information.dwVolumeSerialNumber &&
         file_information.nFileIndexHigh == output_information.nFileIndexHigh &&
         file_information.nFileIndexLow == output_information.nFileIndexLow;
#else
  return Native_Queries::Is_Same_File("/dev/stdout", native_name);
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

Input_File::~Input_File() {
  if (Owns_Stream_ && Stream_ != nullptr) std::fclose(Stream_);
}

void Input_File::Open(const std::string& name) {
  if (Is_Open()) Close();
  if (name.empty() || Has_Nul(name)) {
    throw Name_Error(File_Message(name, "No such file or directory"));
  }
  // The decisions are the opened file's: a name swapped for a FIFO or a
  // device since it was last looked at is refused, never read.
  const Readable_Files::Opening opening = Readable_Files::Open_Looked_Up(name);
  if (!opening.Is_Open()) throw Name_Error(File_Message(name, opening.Absence));
  std::FILE* stream = Open_Descriptor_Stream(opening.Descriptor, "rb");
  if (stream == nullptr) {
    const int code = errno;
    Readable_Files::Close(opening.Descriptor);
    errno = code;
    throw Name_Error(File_Message(name, System_Reason()));
  }
  // Our own block buffer is the only one; the stream's would copy twice.
  std::setvbuf(stream, nullptr, _IONBF, 0);
  Stream_ = stream;
  Owns_Stream_ = true;
  Regular_ = true;
  Size_ = opening.Size;
  Identity_ = opening.Identity;
  Taken_ = 0;
  At_Stream_End_ = false;
  Name_ = name;
  Start_ = Limit_ = 0;
  In_Line_ = false;
  Long_Line_.clear();
  Line_ = 1;
  try {
    if (Buffer_.size() != Block_Size_) Buffer_.assign(Block_Size_, '\0');
  } catch (...) {
    Close();
    throw;
  }
}

void Input_File::Close() {
  if (Owns_Stream_ && Stream_ != nullptr) std::fclose(Stream_);
  Stream_ = nullptr;
  Owns_Stream_ = false;
  Start_ = Limit_ = 0;
  In_Line_ = false;
  Long_Line_ = std::string();
}

bool Input_File::Is_Open() const { return Stream_ != nullptr; }

Input_File& Input_File::Standard_Input() {
  static Input_File* input = [] {
    auto* file = new Input_File();  // lives for the whole run
    Use_Binary_Mode(stdin);
    file->Stream_ = stdin;
    file->Name_ = "standard input";
    file->Buffer_.assign(file->Block_Size_, '\0');
    return file;
  }();
  return *input;
}

// Reads more bytes behind the unread ones. False when the stream has ended.
bool Input_File::Fill(std::size_t keep_from) {
  if (At_Stream_End_) return false;
  if (keep_from > 0) {
    std::memmove(Buffer_.data(), Buffer_.data() + keep_from, Limit_ - keep_from);
    Limit_ -= keep_from;
    Start_ -= keep_from;
  }
  if (Limit_ == Buffer_.size()) return true;  // full: the caller makes room
  errno = 0;
  const std::size_t got = std::fread(Buffer_.data() + Limit_, 1, Buffer_.size() - Limit_, Stream_);
  if (got == 0) {
    if (std::ferror(Stream_)) throw Device_Error(File_Message(Name_, System_Reason()));
    At_Stream_End_ = true;
    Drop_Final_Eof_Mark();
    return false;
  }
  Limit_ += got;
  Taken_ += got;
  // A short read that met the end says so: asking again would cost each
  // small file one more system call for nothing.
  if (std::feof(Stream_)) {
    At_Stream_End_ = true;
    Drop_Final_Eof_Mark();
  }
  return true;
}

// A trailing end-of-file mark is a relic of old editors, not text. It can
// only be recognised once the stream has ended, which is why reading always
// keeps the last byte it has seen unconsumed until then.
void Input_File::Drop_Final_Eof_Mark() {
  if (Regular_ && Limit_ > Start_ && Buffer_[Limit_ - 1] == End_Of_File_Mark) --Limit_;
}

// At least Count unread bytes, unless the stream ends first.
bool Input_File::Ensure(std::size_t count) {
  while (Limit_ - Start_ < count) {
    if (!Fill(Start_)) break;
  }
  return Limit_ - Start_ >= count;
}

bool Input_File::Is_At_End() {
  // Only a lone line end, possibly as CR LF and with a page end after it,
  // may stand before the end of input: three bytes, and a fourth that may be
  // the end-of-file mark, dropped only once the stream has ended. A fifth
  // byte decides that this is not the end.
  Ensure(5);
  const std::size_t left = Limit_ - Start_;
  const char* rest = Buffer_.data() + Start_;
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

// Most lines lie whole in the buffer with the byte after them read too,
// which settles the look for a page end without a refill.
bool Input_File::Take_Buffered_Line(std::string_view& line) {
  if (Limit_ == Start_) return false;
  const char* const begin = Buffer_.data() + Start_;
  const void* found = std::memchr(begin, Line_Feed, Limit_ - Start_);
  if (found == nullptr) return false;
  const char* const end = static_cast<const char*>(found);
  const std::size_t next = static_cast<std::size_t>(end - Buffer_.data()) + 1;
  if (next == Limit_) return false;
  std::size_t length = static_cast<std::size_t>(end - begin);
  if (length > 0 && end[-1] == Carriage_Return) --length;
  Start_ = next;
  if (Regular_ && Buffer_[Start_] == Form_Feed) {
    ++Start_;
    Line_ = 1;
  } else {
    ++Line_;
  }
  line = std::string_view(begin, length);
  return true;
}

std::string_view Input_File::Read_Line() {
  std::string_view line;
  if (Take_Buffered_Line(line)) return line;
  return Read_Line_Across_Blocks();
}

Input_File::Line_Piece Input_File::Read_Line_Piece() {
  std::string_view line;
  if (!In_Line_ && Take_Buffered_Line(line)) return {line, true};
  return Read_Piece_Across_Blocks();
}

// A line that ends at or beyond the end of the bytes read so far, gathered
// from its pieces.
std::string_view Input_File::Read_Line_Across_Blocks() {
  Line_Piece piece = Read_Piece_Across_Blocks();
  if (piece.Last) return piece.Text;
  Long_Line_.clear();
  Reserve_Long_Line(piece.Text.size());
  for (;;) {
    Long_Line_.append(piece.Text);
    if (piece.Last) return Long_Line_;
    piece = Read_Piece_Across_Blocks();
  }
}

// The next piece of a line that may end at or beyond the end of the bytes
// read so far: the line's end, or all of a full buffer that holds no line end.
Input_File::Line_Piece Input_File::Read_Piece_Across_Blocks() {
  if (!Ensure(1)) throw End_Error(File_Message(Name_, "End of file"));
  std::size_t searched = Start_;
  for (;;) {
    const void* found = std::memchr(Buffer_.data() + searched, Line_Feed, Limit_ - searched);
    if (found != nullptr) {
      const std::size_t end =
          static_cast<std::size_t>(static_cast<const char*>(found) - Buffer_.data());
      std::size_t length = end - Start_;
      if (length > 0 && Buffer_[end - 1] == Carriage_Return) --length;
      std::string_view text(Buffer_.data() + Start_, length);
      Start_ = end + 1;
      In_Line_ = false;
      // The view must survive the look for a page end: when the next byte is
      // not yet read, the refill would overwrite the buffer under it.
      if (Regular_ && Start_ == Limit_ && !At_Stream_End_) {
        Line_End_.assign(text);
        text = Line_End_;
      }
      if (Regular_ && Ensure(1) && Buffer_[Start_] == Form_Feed) {
        ++Start_;
        Line_ = 1;
      } else {
        ++Line_;
      }
      return {text, true};
    }
    searched = Limit_;
    if (At_Stream_End_) break;
    if (Start_ == 0 && Limit_ == Buffer_.size()) {
      // No line end in a full buffer: hand it out, all but its last byte,
      // which may be a CR before the LF or the file's end mark.
      Start_ = Limit_ - 1;
      In_Line_ = true;
      return {std::string_view(Buffer_.data(), Limit_ - 1), false};
    }
    const std::size_t unread_before = Start_;
    if (!Fill(Start_)) break;
    searched -= unread_before - Start_;
  }
  // The last line of the input, without a line end.
  const std::string_view text(Buffer_.data() + Start_, Limit_ - Start_);
  Start_ = Limit_;
  In_Line_ = false;
  ++Line_;
  return {text, true};
}

// A line longer than the buffer is no longer than what is left of its file.
// Reserving that once spares the copies of repeated growth and their peak of
// twice the line; where the reservation fails, growing may still succeed.
// Taken: the bytes of the line handed out so far.
void Input_File::Reserve_Long_Line(std::size_t taken) {
  if (!Regular_ || Size_ < Taken_) return;
  const std::uintmax_t rest = Size_ - Taken_ + (Limit_ - Start_) + taken;
  if (rest > Long_Line_.max_size()) return;
  try {
    Long_Line_.reserve(static_cast<std::size_t>(rest));
  } catch (const std::bad_alloc&) {
  }
}

// ---------------------------------------------------------------------------
// Output

Output_File::Output_File() = default;

Output_File::Output_File(Kind kind, std::FILE* stream, std::string name)
    : Kind_(kind), Stream_(stream), Name_(std::move(name)) {
  Buffer_.resize(Block_Size);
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
  Identity_Path_ = native;
  Name_Lookup::Note_Created(native);
}

void Output_File::Write_To(std::FILE* stream, const std::string& name) {
  try {
    if (Is_Open()) Close();
    // Everything that can run out of memory comes before the file counts
    // as open: an open file is one that closing can write into.
    Buffer_.resize(Block_Size);
    Name_ = name;
    Identity_Path_.clear();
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

// Writes one terminator as CR LF. Standard error gets each line at once.
void Output_File::End_Line() {
  if (Buffer_.size() - Used_ < 2) Drain();
  Buffer_[Used_++] = Carriage_Return;
  Buffer_[Used_++] = Line_Feed;
  Wrote_Anything_ = true;
  Line_Open_ = false;
  if (Kind_ == Kind::Standard_Error) Flush();
}

void Output_File::New_Line() {
  if (Kind_ == Kind::Closed) throw Device_Error(File_Message(Name_, "File not open"));
  End_Line();
}

void Output_File::Put_Line(std::string_view text) {
  Put(text);
  End_Line();
}

void Output_File::Put_Unbroken(std::string_view text) {
  if (Kind_ == Kind::Closed) throw Device_Error(File_Message(Name_, "File not open"));
  if (text.empty()) return;
  if (text.size() > Buffer_.size() - Used_) {
    Drain();
    if (text.size() >= Buffer_.size()) {
      Write_Raw(text.data(), text.size());
      text = {};
    }
  }
  if (!text.empty()) std::memcpy(Buffer_.data() + Used_, text.data(), text.size());
  Used_ += text.size();
  Wrote_Anything_ = true;
  Line_Open_ = true;
}

void Output_File::Put_Whole_Line(std::string_view line) {
  Put_Unbroken(line);
  End_Line();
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

bool Output_File::Is_Same_File(const std::string& name) const {
  if (Kind_ == Kind::Closed || Kind_ == Kind::Standard_Error) return false;
  if (name.empty() || Has_Nul(name)) return false;
  if (Kind_ == Kind::Standard_Output)
    return Is_Standard_Output_File(Name_Lookup::Name_For_Reading(name));
  return Native_Queries::Is_Same_File(Identity_Path_, Name_Lookup::Name_For_Reading(name));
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
