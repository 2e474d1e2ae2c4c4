#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "driver/scan_files.hpp"
#include "driver/threads/part_names.hpp"
#include "support/file_names/file_identity.hpp"
#include "support/text_files/input_file.hpp"
#include "support/text_files/output_file.hpp"
#include "support/text_files/search_order.hpp"

namespace Tessaro {

// A small file that a thread read whole and went through as Pass_Lines
// does, ahead of its turn.
struct Scanned_Ahead {
  Search_Order::Found Found;      // where it was read
  File_Identity Identity;         // of the file that was read
  Part_Names Names;               // the names it refers to, each where it first does
  Text_Files::Output_File Lines;  // its section's lines, when they were asked for
  std::int64_t Bad_Line = 0;      // as Pass_Lines answers
  // A multi-part file is read but not gone through: which of its blocks
  // the document takes depends on the sections before it, so its turn goes
  // through its bytes (Input_File::Open_Read).
  bool Is_Multi_Part = false;
  Text_Files::Input_File::Whole_Read Bytes;
};

// Takes the files of Files_To_Scan in their turn, while a few threads of
// its own read and scan the next ones: a run over many small files then
// waits on no open, no read and no line of its own. A file comes to its
// turn as Pass_Lines would have made of it then. One that was not read
// whole (missing, large, not a regular file, failing, or not asked for in
// time) is opened in its turn, exactly as without the threads, and what
// fails is met there. Names are looked up on disk by the calling thread
// alone (Name_Lookup is not shared), as they are asked for.
class Read_Ahead {
public:
  // Block_Size: the read block of the scan. With_Lines: the sections'
  // lines are made too. Threads: how many work beside the caller; 0 asks
  // for a few, as the processors allow (none with fewer than four). Search:
  // where names are looked for; null for the current directory alone.
  Read_Ahead(std::size_t block_size, bool with_lines, std::size_t threads = 0,
             const Search_Order* search = nullptr);
  ~Read_Ahead();
  Read_Ahead(const Read_Ahead&) = delete;
  Read_Ahead& operator=(const Read_Ahead&) = delete;

  // The file Name in its turn. Held is Name as Files held it at its front,
  // from which it has just been removed; the names now at the front of
  // Files are then asked for. Answers the file scanned ahead, valid until
  // the next call; or null, with Name opened into File as
  // Search_Order::Open does, its answer in Found and Reason (an official
  // library part is found, not opened). The cursor of Files is this
  // object's to move.
  Scanned_Ahead* Next(std::string_view held, const std::string& name, Name_Lists::List& files,
                      Text_Files::Input_File& file, Search_Order::Found& found,
                      std::string& reason);

  // Files handed over scanned so far; for tests.
  std::uint64_t Handed_Over() const { return Handed_Over_; }

private:
  struct Slot;
  Slot* Take(std::string_view held);
  void Ask_For_Next(Name_Lists::List& files);
  void Wait_For(Slot& slot);
  void Work();
  void Read_And_Scan(Slot& slot, Text_Files::Input_File& reader,
                     Text_Files::Input_File::Whole_Read& read) const noexcept;
  void Stop() noexcept;

  std::size_t Block_Size_;
  std::size_t Largest_;  // of the files read ahead
  bool With_Lines_;
  std::size_t Threads_Wanted_;
  const Search_Order& Search_;
  std::vector<std::unique_ptr<Slot>> Slots_;  // a ring, in the order of Files
  // Counted by the calling thread alone: the names asked for, those taken
  // in their turn and those whose slot is free again (all taken before the
  // last Next).
  std::uint64_t Asked_ = 0;
  std::uint64_t Taken_ = 0;
  std::uint64_t Freed_ = 0;
  std::uint64_t Handed_Over_ = 0;
  struct Shared;
  std::unique_ptr<Shared> Shared_;
};

}  // namespace Tessaro
