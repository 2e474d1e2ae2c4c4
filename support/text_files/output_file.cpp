#include "support/text_files/output_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "support/base/failures.hpp"
#include "support/base/standard_descriptors.hpp"
#include "support/file_names/name_lookup.hpp"
#include "support/file_names/native_names.hpp"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace Tessaro::Text_Files {

namespace {

// Every file open for writing, so that the end of a run can close them all.
std::vector<Output_File*>& Registry() {
  static std::vector<Output_File*> files;
  return files;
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

// The reason for the failed write of Stream. A C runtime may give
// "Invalid argument" for a write that the system refused or stopped short
// (wine's does): on a disk file that is a full disk, as Windows' own
// runtime says, and on a pipe a reader that has gone, the one way a write
// to an open pipe fails.
std::string Write_Failure_Reason(std::FILE* stream) {
#if defined(_WIN32)
  const int code = errno;
  if (code == EINVAL || code == 0) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    const DWORD kind = handle == INVALID_HANDLE_VALUE ? FILE_TYPE_UNKNOWN : GetFileType(handle);
    if (kind == FILE_TYPE_DISK) return System_Reason(ENOSPC);
    if (kind == FILE_TYPE_PIPE) return System_Reason(EPIPE);
  }
  errno = code;
#else
  (void)stream;
#endif
  return System_Reason();
}

}  // namespace

Output_File::Output_File() = default;

void Output_File::Size_Buffer(std::size_t size) {
  if (size == Buffer_Size_) return;
  Buffer_.reset(new char[size]);
  Buffer_Size_ = size;
}

Output_File::Output_File(Kind kind, std::FILE* stream, std::string name, bool line_by_line,
                         Output_File* drained_first)
    : Kind_(kind),
      Stream_(stream),
      Name_(std::move(name)),
      Line_By_Line_(line_by_line),
      Drained_First_(drained_first) {
  Size_Buffer(Block_Size);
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
  if (Native_Names::Names_No_File(name)) {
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
    Size_Buffer(Block_Size);
    Name_ = name;
    Registry().reserve(Registry().size() + 1);
  } catch (...) {
    std::fclose(stream);
    throw;
  }
  std::setvbuf(stream, nullptr, _IONBF, 0);
  Kind_ = Kind::File;
  Stream_ = stream;
  Written_ = 0;
  Used_ = 0;
  Line_Open_ = false;
  Wrote_Anything_ = false;
  Failed_ = false;
  Registry().push_back(this);
}

void Output_File::Collect(std::size_t expected) {
  if (Is_Open()) Close();
  Size_Buffer(std::max<std::size_t>(expected, 2));
  Spilled_.clear();
  Kind_ = Kind::Memory;
  Name_ = "(memory)";
  In_Place_ = false;
  Run_ = nullptr;
  Run_Size_ = 0;
  Used_ = 0;
  Line_Open_ = false;
  Wrote_Anything_ = false;
  Failed_ = false;
}

void Output_File::Collect_In_Place(std::size_t expected) {
  Collect(expected);
  In_Place_ = true;
}

std::string_view Output_File::Collected() {
  if (Run_Size_ != 0) return {Run_, Run_Size_};
  if (Spilled_.empty()) return {Buffer_.get(), Used_};
  Drain();
  return Spilled_;
}

void Output_File::Clear_Collected() {
  Run_ = nullptr;
  Run_Size_ = 0;
  Used_ = 0;
  Spilled_.clear();
}

void Output_File::Close() {
  if (Kind_ == Kind::Closed) return;
  if (Kind_ == Kind::Memory) {
    Kind_ = Kind::Closed;
    In_Place_ = false;
    Clear_Collected();
    return;
  }
  if (Kind_ != Kind::File) {
    Flush();
    return;
  }
  auto& files = Registry();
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

void Output_File::Discard() noexcept {
  if (Kind_ == Kind::Memory) {
    Kind_ = Kind::Closed;
    In_Place_ = false;
    Clear_Collected();
    return;
  }
  if (Kind_ != Kind::File) return;
  auto& files = Registry();
  files.erase(std::remove(files.begin(), files.end(), this), files.end());
  // The stream has no buffer of its own: nothing more reaches the file.
  std::fclose(Stream_);
  Stream_ = nullptr;
  Kind_ = Kind::Closed;
  Used_ = 0;
}

bool Output_File::Is_Open() const { return Kind_ != Kind::Closed; }

bool Output_File::Is_Terminal() const {
  if (Kind_ == Kind::Closed || Kind_ == Kind::Memory) return false;
#if defined(_WIN32)
  return _isatty(_fileno(Stream_)) != 0;
#else
  return isatty(fileno(Stream_)) != 0;
#endif
}

void Output_File::Write_Raw(const char* data, std::size_t size) {
  if (size == 0) return;
  if (Kind_ == Kind::Memory) {
    Spilled_.append(data, size);
    return;
  }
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
    throw Device_Error(File_Message(Name_, Write_Failure_Reason(Stream_)));
  }
  Written_ += size;
}

void Output_File::Write_Raw_Two(std::string_view first, std::string_view second) {
#if defined(_WIN32)
  Write_Raw(first.data(), first.size());
  Write_Raw(second.data(), second.size());
#else
  // A file's stream has no buffer of its own (Write_To): its descriptor
  // may be written directly.
  if (Kind_ != Kind::File || first.empty()) {
    Write_Raw(first.data(), first.size());
    Write_Raw(second.data(), second.size());
    return;
  }
  const int descriptor = fileno(Stream_);
  while (!first.empty() || !second.empty()) {
    iovec pieces[2] = {{const_cast<char*>(first.data()), first.size()},
                       {const_cast<char*>(second.data()), second.size()}};
    errno = 0;
    const ssize_t put = first.empty() ? ::write(descriptor, second.data(), second.size())
                                      : ::writev(descriptor, pieces, 2);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = EIO;
      Failed_ = true;
      throw Device_Error(File_Message(Name_, System_Reason()));
    }
    auto done = static_cast<std::size_t>(put);
    Written_ += done;
    const std::size_t from_first = std::min(done, first.size());
    first.remove_prefix(from_first);
    second.remove_prefix(done - from_first);
  }
#endif
}

void Output_File::Write_Straight(std::string_view text) {
  if (Drained_First_ != nullptr && Drained_First_->Used_ > 0) Drained_First_->Drain();
  std::size_t kept = 0;
  if (Kind_ == Kind::File) {
    // Boundaries a quarter of the buffer apart gain most of what whole
    // blocks gain, and what is kept, copied, stays small.
    const std::size_t boundary = std::max<std::size_t>(Buffer_Size_ / 4, 1);
    kept = static_cast<std::size_t>((Written_ + Used_ + text.size()) % boundary);
    // Nothing reaches the next boundary: it all fits in the buffer.
    if (kept >= text.size()) kept = text.size();
  }
  const std::size_t used = Used_;
  Used_ = 0;
  if (kept < text.size()) {
    Write_Raw_Two({Buffer_.get(), used}, text.substr(0, text.size() - kept));
  } else {
    Used_ = used;
  }
  if (kept > 0) {
    if (Buffer_Size_ - Used_ < kept) Drain();
    std::memcpy(Buffer_.get() + Used_, text.data() + text.size() - kept, kept);
    Used_ += kept;
  }
  if (Kind_ != Kind::File && Kind_ != Kind::Memory && std::fflush(Stream_) != 0) {
    Failed_ = true;
    throw Device_Error(File_Message(Name_, Write_Failure_Reason(Stream_)));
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
    throw Device_Error(File_Message(Name_, Write_Failure_Reason(Stream_)));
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
  // Messages written before come first where both streams share a file.
  if (Drained_First_ != nullptr && Drained_First_->Used_ > 0) Drained_First_->Drain();
  const std::size_t used = Used_;
  Used_ = 0;
  Write_Raw(Buffer_.get(), used);
  // The standard streams keep their C buffers (others may have written to
  // them before us); push them through so a failure shows here.
  if (Kind_ != Kind::File && Kind_ != Kind::Memory && std::fflush(Stream_) != 0) {
    Failed_ = true;
    throw Device_Error(File_Message(Name_, Write_Failure_Reason(Stream_)));
  }
}

void Output_File::Keep_Run() {
  if (Run_Size_ == 0) return;
  if (Run_Size_ <= Buffer_Size_) {
    std::memcpy(Buffer_.get(), Run_, Run_Size_);
    Used_ = Run_Size_;
  } else {
    Spilled_.assign(Run_, Run_Size_);
  }
  Run_ = nullptr;
  Run_Size_ = 0;
}

void Output_File::Put(std::string_view text) {
  if (Kind_ == Kind::Closed) throw Device_Error(File_Message(Name_, "File not open"));
  Keep_Run();
  if (text.empty()) return;
  Wrote_Anything_ = true;
  const bool ends_open = text.back() != Line_Feed;
  while (!text.empty()) {
    const void* found = std::memchr(text.data(), Line_Feed, text.size());
    const std::size_t length =
        found == nullptr ? text.size()
                         : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    if (length > Buffer_Size_ - Used_) {
      Drain();
      if (length >= Buffer_Size_) {
        Write_Raw(text.data(), length);
      } else {
        std::memcpy(Buffer_.get() + Used_, text.data(), length);
        Used_ += length;
      }
    } else {
      std::memcpy(Buffer_.get() + Used_, text.data(), length);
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
  Keep_Run();
  End_Line();
}

void Output_File::Put_Line(std::string_view text) {
  Put(text);
  Keep_Run();
  End_Line();
}

// Put_Unbroken of a text that does not fit in what is left of the buffer,
// that goes straight, or that follows bytes kept in place.
void Output_File::Put_Unbroken_Through(std::string_view text) {
  if (Kind_ == Kind::Closed) throw Device_Error(File_Message(Name_, "File not open"));
  Keep_Run();
  if (text.empty()) return;
  const bool straight = Goes_Straight(text.size()) || text.size() >= Buffer_Size_;
  if (straight) {
    Write_Straight(text);
  } else {
    // The buffer is filled before it is written, so that writes keep to
    // the file's block boundaries.
    const std::size_t room = Buffer_Size_ - Used_;
    if (text.size() > room) {
      std::memcpy(Buffer_.get() + Used_, text.data(), room);
      Used_ = Buffer_Size_;
      Drain();
      text.remove_prefix(room);
    }
    std::memcpy(Buffer_.get() + Used_, text.data(), text.size());
    Used_ += text.size();
  }
  Wrote_Anything_ = true;
  Line_Open_ = true;
}

void Output_File::Put_Converted(std::string_view text) {
  if (Kind_ == Kind::Closed) throw Device_Error(File_Message(Name_, "File not open"));
  Keep_Run();
  if (text.empty()) return;
  // A block of the size of the buffer or near it goes out as it is: copied
  // into the buffer, it would pass through memory once more.
  if (text.size() >= Buffer_Size_ / 4) {
    Write_Straight(text);
    Wrote_Anything_ = true;
  } else {
    // Copied as Put_Unbroken copies: nothing in it is translated.
    Put_Unbroken(text);
  }
  Line_Open_ = text.back() != Line_Feed;
  if (Line_By_Line_) Flush();
}

void Output_File::Flush() {
  if (Kind_ == Kind::Closed) return;
  Drain();
  if (Kind_ == Kind::Memory) return;
#if defined(_WIN32)
  if (Console_ != nullptr && !Console_Tail_.empty()) Write_Console({}, true);
#endif
  errno = 0;
  if (std::fflush(Stream_) != 0) {
    Failed_ = true;
    throw Device_Error(File_Message(Name_, Write_Failure_Reason(Stream_)));
  }
}

std::vector<Output_File*> Output_File::Open_Files() { return Registry(); }

}  // namespace Tessaro::Text_Files
