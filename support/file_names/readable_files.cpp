/*
 * Opens files for reading and sorts failures into two kinds: a name that leads to nothing readable
 * comes back as an Opening with a reason, other trouble is thrown. Open_Looked_Up obtains a
 * spelling from Name_Lookup and hands it to Open, which records identity, size and modification
 * time from the descriptor itself. Read then fills buffers from that descriptor, and
 * Check_Unchanged compares its present state with the recorded one, so it must run before Close.
 */
#include "support/file_names/readable_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "support/base/failures.hpp"
#include "support/file_names/name_lookup.hpp"
#include "support/file_names/native_names.hpp"
#include "support/file_names/native_queries.hpp"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace Tessaro::Readable_Files {

namespace {

constexpr const char* Not_A_Regular_File = "Not a regular file";

// The reasons for which a name leads to nothing that can be read. Any other
// failure of the open is the system's own trouble, and so is a file that is
// there but may not be read (EACCES, EPERM): leaving it out would make a
// document that lacks it pass for whole.
bool Means_Absent(int code) {
  // ELOOP stands for symbolic links that lead in a circle, and ENXIO is what Linux gives for
  // opening a socket by name.
  switch (code) {
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ENXIO:
    case ENODEV:
#if !defined(_WIN32)
    case ELOOP:
#endif
      return true;
    default:
      return false;
  }
}

// Nothing_There is set only for the two codes that mean no such entry, because Open_Looked_Up
// tries another letter case on the strength of it. A name that is too long, for example, is absent
// but gets no second try.
Opening Absent(int code) {
  Opening opening;
  opening.Absence = code == ENOENT ? std::string_view(Nothing_There_Reason()) : std::strerror(code);
  opening.Nothing_There = code == ENOENT || code == ENOTDIR;
  return opening;
}

#if defined(_WIN32)
// A failed query yields a type other than directory, so the error can be dropped and Open goes on
// to throw.
bool Is_Directory(const std::string& native) {
  std::error_code error;
  return std::filesystem::is_directory(Native_Queries::Status(native, error));
}
#endif

#if defined(_WIN32)
std::int64_t Time_Of(const FILETIME& time) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                   time.dwLowDateTime);
}
#else
// Nanoseconds since the epoch: 2 s and 5 ns become 2000000005. The Windows variant counts in 100
// ns steps from another origin, so values are only good for comparison with others from the same
// platform.
std::int64_t Time_Of(const struct stat& status) {
  return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}
#endif

Opening Absent(std::string_view reason) {
  Opening opening;
  opening.Absence = reason;
  return opening;
}

}  // namespace

// Native is the spelling that is opened, while Name appears only in messages.
Opening Open(const std::string& name, const std::string& native) {
  // The system would stop at an embedded NUL and open whatever the shorter name denotes, so such a
  // name is answered as missing without an open.
  if (native.empty() || native.find('\0') != std::string::npos) {
    return Absent(ENOENT);
  }
  int descriptor = -1;
  do {
    // Cleared so that the loop condition judges this attempt alone and not an EINTR left by an
    // earlier call.
    errno = 0;
#if defined(_WIN32)
    descriptor =
        _wopen(Native_Names::Native_Path(native).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
#else
    // O_NONBLOCK keeps the open of a FIFO without a writer from waiting forever; the type check
    // below then turns it away. O_NOCTTY prevents a terminal from becoming the controlling one.
    descriptor = open(native.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
#endif
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    const int code = errno;
    if (Means_Absent(code)) return Absent(code);
#if defined(_WIN32)
    // The C runtime refuses to open a directory as access denied.
    if (code == EACCES && Is_Directory(native)) return Absent(Not_A_Regular_File);
#endif
    throw Name_Error(File_Message(name, System_Reason()));
  }
  Opening opening;
#if defined(_WIN32)
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    _close(descriptor);
    return Absent(Not_A_Regular_File);
  }
  opening.Identity = {
      information.dwVolumeSerialNumber,
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
  opening.Size =
      (static_cast<std::uintmax_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
  opening.Modified = Time_Of(information.ftLastWriteTime);
#else
  struct stat status {};
  // Asking the descriptor and not the name describes the very file that was opened, even if the
  // name has since been given to another.
  if (fstat(descriptor, &status) != 0) {
    // close may overwrite errno, so the code of the failed fstat is put back before the message is
    // formed.
    const int code = errno;
    close(descriptor);
    errno = code;
    throw Name_Error(File_Message(name, System_Reason()));
  }
  if (!S_ISREG(status.st_mode)) {
    close(descriptor);
    return Absent(Not_A_Regular_File);
  }
  opening.Identity = Identity_Of_Status(status);
  opening.Size = static_cast<std::uintmax_t>(status.st_size);
  opening.Modified = Time_Of(status);
#endif
  opening.Descriptor = descriptor;
  return opening;
}

// Takes size and time from the same sources as Open, so the values compare directly. On failure
// both outputs are left as they were.
bool Current_State(int descriptor, std::uintmax_t& size, std::int64_t& modified) noexcept {
#if defined(_WIN32)
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)),
                                  &information)) {
    return false;
  }
  size = (static_cast<std::uintmax_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
  modified = Time_Of(information.ftLastWriteTime);
#else
  struct stat status {};
  if (fstat(descriptor, &status) != 0) return false;
  size = static_cast<std::uintmax_t>(status.st_size);
  modified = Time_Of(status);
#endif
  return true;
}

void Check_Unchanged(const std::string& name, int descriptor, std::uintmax_t size,
                     std::int64_t modified, bool cut_short) {
  std::uintmax_t size_now = 0;
  std::int64_t modified_now = 0;
  // When the caller already knows that the data ended early, no query is made and the change is
  // reported directly. Otherwise a file opened at 1000 bytes that now has 1200 is refused, as is
  // one with a different modification time.
  if (!cut_short && !Current_State(descriptor, size_now, modified_now)) {
    throw Device_Error(File_Message(name, System_Reason()));
  }
  if (cut_short || size_now != size || modified_now != modified) {
    throw Device_Error(File_Message(name, "Changed while it was read"));
  }
}

Opening Open_Looked_Up(const std::string& name) {
  std::string native;
  if (!Name_Lookup::Find_For_Reading(name, native)) return Absent(ENOENT);
  Opening opening = Open(name, native);
  // Only a name that nothing answers to is worth the folded spelling.
  if (opening.Is_Open() || !opening.Nothing_There) return opening;
  // The first attempt holds no descriptor here, so nothing needs closing before the second. If
  // there is no other spelling, its reason for absence is the answer.
  if (!Name_Lookup::Find_After_Missing(name, native)) return opening;
  return Open(name, native);
}

// Loops because one call may deliver less than asked. A result below size therefore means that the
// end of the file was reached; errors throw.
std::size_t Read(const std::string& name, int descriptor, char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    errno = 0;
#if defined(_WIN32)
    // _read takes a 32-bit count and refuses more than INT_MAX, so each call is held to 1 GiB; a 3
    // GiB request needs at least three.
    const long long got =
        _read(descriptor, data + done,
              static_cast<unsigned>(std::min<std::size_t>(size - done, 1u << 30)));
#else
    const ssize_t got = read(descriptor, data + done, size - done);
    if (got < 0 && errno == EINTR) continue;
#endif
    if (got < 0) throw Device_Error(File_Message(name, System_Reason()));
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

// The text is made on the first call and kept until the program ends, so the reference stays
// valid.
const std::string& Nothing_There_Reason() {
  static const std::string reason = std::strerror(ENOENT);
  return reason;
}

void Close(int descriptor) noexcept {
#if defined(_WIN32)
  _close(descriptor);
#else
  close(descriptor);
#endif
}

}  // namespace Tessaro::Readable_Files
