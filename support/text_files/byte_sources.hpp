#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Tessaro::Text_Files {

// Reads what a descriptor has from its position, as read(2) does, again
// when interrupted; below 0 on failure, with errno set. Safe on any thread.
long long Read_Descriptor(int descriptor, char* data, std::size_t size);

// Where the bytes of a text file come from, apart from the text rules that
// are the reader's: a descriptor read from its position, a range of one
// read at an offset, leaving the position alone, or bytes held already,
// which give no more. A descriptor or a range is read up to the length it
// had when it was opened, or to its end when that length is not known.
class Byte_Source {
public:
  Byte_Source() = default;
  ~Byte_Source() { Close(); }
  Byte_Source(const Byte_Source&) = delete;
  Byte_Source& operator=(const Byte_Source&) = delete;

  // Descriptor from its position; Owns: Close closes it. Length_Known:
  // Length bytes are read at most.
  void Open_Descriptor(int descriptor, bool owns, bool length_known, std::uint64_t length);
  // The Length bytes at Offset of Descriptor, which another holds open.
  void Open_Range(int descriptor, std::uint64_t offset, std::uint64_t length);
  // Bytes that the reader holds already.
  void Open_Held();
  // Closes a descriptor it owns; then nothing is open.
  void Close();

  bool Is_Open() const { return Descriptor_ >= 0 || Held_; }
  bool Is_Held() const { return Held_; }
  // The descriptor read, or -1.
  int Descriptor() const { return Descriptor_; }
  bool Owns_Descriptor() const { return Owns_Descriptor_ && Descriptor_ >= 0; }
  bool Length_Known() const { return Length_Known_; }
  // Of a known length: the bytes not read yet.
  std::uint64_t Left() const { return Left_; }
  // A descriptor of known length whose every byte one read gave: what was
  // read is what the file held at a single moment.
  bool Read_In_One() const { return Length_Known_ && Left_ == 0 && Reads_ == 1; }

  // Up to Size bytes into Data, no further than the length known: the count
  // read, 0 at the end. Raises Device_Error ("<name>: <reason>") when
  // reading fails.
  std::size_t Read(char* data, std::size_t size, const std::string& name);
  // Back to the first byte, as opened. Raises Device_Error when the system
  // cannot seek the descriptor.
  void Rewind(const std::string& name);
  // Whether this platform reads at an offset (Open_Range, Read_At).
  static bool Reads_At_Offsets();
  // Up to Size bytes of the descriptor at Offset, leaving its position
  // alone; fewer only at its end. Raises Device_Error when reading fails.
  std::size_t Read_At(std::uint64_t offset, char* data, std::size_t size,
                      const std::string& name) const;

private:
  int Descriptor_ = -1;
  bool Owns_Descriptor_ = false;
  bool Held_ = false;
  bool Length_Known_ = false;
  bool Positional_ = false;  // reads at Offset_, leaving the descriptor's position alone
  std::uint64_t Start_ = 0;  // of a range
  std::uint64_t Offset_ = 0;
  std::uint64_t Length_ = 0;
  std::uint64_t Left_ = 0;
  unsigned Reads_ = 0;  // that gave bytes, since it was opened
};

}  // namespace Tessaro::Text_Files
