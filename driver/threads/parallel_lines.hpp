#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "driver/file_lines.hpp"
#include "driver/sections.hpp"
#include "driver/threads/work_pool.hpp"
#include "support/text_files/input_file.hpp"

namespace Tessaro {

// A stretch of a file that a reader of its own gives the same lines as a
// reader of the whole: it starts at the file's start or right after a line
// feed, and its last line is at least five bytes long with its line end, so
// that no rule of the end of input (a lone line end, a page end after it, an
// end-of-file mark) applies at its end unless the file ends there.
struct Line_Part {
  std::uint64_t Offset;
  std::uint64_t Length;
};

// Cuts the open File into parts of about Part_Size bytes, reading only a
// few bytes before each cut. Where no cut lies near, as within a line
// longer than Part_Size, a part grows past it. For a file that
// Can_Read_Beside; raises Device_Error when reading fails.
std::vector<Line_Part> Cut_Into_Parts(const Text_Files::Input_File& file, std::size_t part_size);

// How Pass_Lines_In_Parallel shares out a file; tests pass tiny parts.
struct Parallel_Shape {
  // Smaller files cost less read on one thread than threads cost.
  std::uint64_t Smallest_File = 4 * 1024 * 1024;
  std::size_t Part_Size = 256 * 1024;
  // Threads that read and format parts beside the calling one, when no
  // pool is given; 0 asks the processors there are.
  std::size_t Threads = 0;
};

struct Part_Buffers;

// The memory that the parts of a large file are read into, kept for the
// next large file read with it.
class Kept_Parts {
public:
  Kept_Parts();
  ~Kept_Parts();
  Kept_Parts(const Kept_Parts&) = delete;
  Kept_Parts& operator=(const Kept_Parts&) = delete;
  std::unique_ptr<Part_Buffers> Buffers;
};

// Pass_Lines with both, for a large file: the threads of Pool (or of a pool
// of its own, as Shape asks, when none is given) read its parts at once,
// each finding the references of its part and formatting its section; this
// thread queues the names and writes the section part by part, in the
// file's order, and reads a part itself when no thread took it yet. A part
// longer than its neighbours, which holds a line that never fits in a
// block, is read by this thread when its turn comes, while a thread of the
// pool writes it. The section, the number of a bad line and a failure come
// as from Pass_Lines, a failure of reading when the part that met it is
// reached; References gets every name where the file first names it, in
// order, though not every repeat. Files that Read_Beside cannot take, and
// small ones, go through Pass_Lines. Kept: the memory of the parts, kept
// from one call to the next; null for none.
std::int64_t Pass_Lines_In_Parallel(Text_Files::Input_File& file, Reference_Queue& references,
                                    Section_Writer& section, const Parallel_Shape& shape = {},
                                    Work_Pool* pool = nullptr, Kept_Parts* kept = nullptr);

}  // namespace Tessaro
