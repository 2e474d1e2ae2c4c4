/*
 * Hands a text reader its raw bytes from a descriptor's own position, from a range read at offsets
 * kept here, or not at all when the reader holds them already. Opening in any of these ways first
 * runs Close, which resets every field, so the opening functions set only what differs. Read then
 * moves Offset_ and Left_ on by what it got, and Rewind restores both for another pass. Read_At
 * uses neither.
 */
#include "support/text_files/byte_sources.hpp"

#include <algorithm>
#include <cerrno>

#include "support/base/failures.hpp"
#include "support/file_names/readable_files.hpp"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace Tessaro::Text_Files {

namespace {

#if !defined(_WIN32)
// At Offset, leaving the descriptor's own position alone, so that two
// readers of one open file can read it side by side.
long long Read_Descriptor_At(int descriptor, char* data, std::size_t size, std::uint64_t offset) {
  for (;;) {
    // Cleared so that a reason taken from errno after a failure belongs to this call.
    errno = 0;
    const ssize_t got = pread(descriptor, data, size, static_cast<off_t>(offset));
    if (got >= 0 || errno != EINTR) return got;
  }
}
#endif

}  // namespace

#if defined(_WIN32)
long long Read_Descriptor(int descriptor, char* data, std::size_t size) {
  errno = 0;
  // _read takes an unsigned int count and refuses one above INT_MAX, so a larger request is cut to
  // 1 GiB and simply gives fewer bytes.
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
#endif

void Byte_Source::Open_Descriptor(int descriptor, bool owns, bool length_known,
                                  std::uint64_t length) {
  Close();
  Descriptor_ = descriptor;
  Owns_Descriptor_ = owns;
  Length_Known_ = length_known;
  Length_ = Left_ = length;
}

// Owns_Descriptor_ stays false, so Close leaves the descriptor to its holder. With offset 100 and
// length 50, a read of 20 bytes leaves Offset_ at 120 and Left_ at 30; Rewind brings back 100 and
// 50.
void Byte_Source::Open_Range(int descriptor, std::uint64_t offset, std::uint64_t length) {
  Close();
  Descriptor_ = descriptor;
  Length_Known_ = true;
  Positional_ = true;
  Start_ = Offset_ = offset;
  Length_ = Left_ = length;
}

void Byte_Source::Open_Held() {
  Close();
  Held_ = true;
}

void Byte_Source::Close() {
  if (Owns_Descriptor_ && Descriptor_ >= 0) Readable_Files::Close(Descriptor_);
  Descriptor_ = -1;
  Owns_Descriptor_ = false;
  Held_ = false;
  Length_Known_ = false;
  Positional_ = false;
  Start_ = Offset_ = Length_ = Left_ = 0;
  Reads_ = 0;
}

std::size_t Byte_Source::Read(char* data, std::size_t size, const std::string& name) {
  if (Held_) return 0;
  // With 10 bytes left and 4096 asked for, 10 are requested; the next call then returns 0 without
  // asking the system.
  if (Length_Known_ && Left_ < size) size = static_cast<std::size_t>(Left_);
  if (size == 0) return 0;
#if defined(_WIN32)
  const long long got = Read_Descriptor(Descriptor_, data, size);
#else
  const long long got = Positional_ ? Read_Descriptor_At(Descriptor_, data, size, Offset_)
                                    : Read_Descriptor(Descriptor_, data, size);
#endif
  if (got < 0) throw Device_Error(File_Message(name, System_Reason()));
  Offset_ += static_cast<std::uint64_t>(got);
  if (Length_Known_) Left_ -= static_cast<std::uint64_t>(got);
  // Read_In_One needs to tell one read from several, so the count stops at 2. Rewind does not
  // reset it: bytes read in a second pass count as further reads.
  if (got > 0 && Reads_ < 2) ++Reads_;
  return static_cast<std::size_t>(got);
}

void Byte_Source::Rewind(const std::string& name) {
  if (Held_) return;
  // A range needs no seek, since its next read goes by Offset_. A failed seek throws before the
  // counters change.
  if (!Positional_) {
#if defined(_WIN32)
    const bool sought = _lseeki64(Descriptor_, 0, SEEK_SET) == 0;
#else
    const bool sought = lseek(Descriptor_, 0, SEEK_SET) == 0;
#endif
    if (!sought) throw Device_Error(File_Message(name, System_Reason()));
  }
  Offset_ = Start_;
  Left_ = Length_;
}

bool Byte_Source::Reads_At_Offsets() {
#if defined(_WIN32)
  return false;
#else
  return true;
#endif
}

std::size_t Byte_Source::Read_At(std::uint64_t offset, char* data, std::size_t size,
                                 const std::string& name) const {
#if defined(_WIN32)
  (void)offset;
  (void)data;
  (void)size;
  throw Device_Error(File_Message(name, "Reading at an offset is not supported"));
#else
  std::size_t done = 0;
  // One read may give less than asked, so the rest is requested from where it stopped; only a read
  // of 0 bytes ends the loop early.
  while (done < size) {
    const long long got = Read_Descriptor_At(Descriptor_, data + done, size - done, offset + done);
    if (got < 0) throw Device_Error(File_Message(name, System_Reason()));
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
#endif
}

}  // namespace Tessaro::Text_Files
