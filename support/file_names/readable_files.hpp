#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/file_names/file_identity.hpp"

namespace Tessaro::Readable_Files {

// A regular file opened for reading, or the reason why there is none.
struct Opening {
  int Descriptor = -1;  // a C runtime descriptor; -1 when absent
  File_Identity Identity;
  std::uintmax_t Size = 0;
  std::int64_t Modified = 0;  // the time of its last change, in the system's units
  // The system's reason, when absent; valid until the next Open, so that a
  // missing name costs no copy of its reason.
  std::string_view Absence;
  bool Nothing_There = false;  // absent because no file has the name

  bool Is_Open() const { return Descriptor >= 0; }
};

// Opens a native name for reading without waiting (a FIFO or a device never
// holds up the run) and decides from the file that was opened, not from an
// earlier look at the name. Absent when the name leads to no regular file:
// nothing there, a directory or any other kind of file, a name too long or
// looping. Raises Name_Error ("<name>: <reason>") when the system fails for
// a reason of its own, such as no descriptors or memory left or an I/O
// error, and when the file is there but may not be read (no right to it, on
// Windows a file another program holds shut): that is a failure of the run,
// never a missing file. The caller owns the descriptor.
Opening Open(const std::string& name, const std::string& native);

// The size and the time of the last change of the regular file open on
// Descriptor, as Open gives them. False when the system cannot tell.
bool Current_State(int descriptor, std::uintmax_t& size, std::int64_t& modified) noexcept;

// Raises Device_Error ("<name>: Changed while it was read") when the file
// open on Descriptor no longer has the Size and time of last change
// Modified that it had when opened, or when Cut_Short says that its reader
// found less than Size; with the system's reason when the system cannot
// tell.
void Check_Unchanged(const std::string& name, int descriptor, std::uintmax_t size,
                     std::int64_t modified, bool cut_short = false);

// Open of a name as a model or a reference forms it: looked up on disk
// (backslashes, letter case) first, so the one open decides.
Opening Open_Looked_Up(const std::string& name);

// Reads up to Size bytes of the file open as Descriptor into Data; fewer
// only at its end. Raises Device_Error naming Name when reading fails.
std::size_t Read(const std::string& name, int descriptor, char* data, std::size_t size);

// The system's reason for a name that no file has (ENOENT), spelt once for
// the run: each spelling takes the runtime's lock of the locale, and most
// names of a model have no file here.
const std::string& Nothing_There_Reason();

// Closes a descriptor that Open gave.
void Close(int descriptor) noexcept;

}  // namespace Tessaro::Readable_Files
