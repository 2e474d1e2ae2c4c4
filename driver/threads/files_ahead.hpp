#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "driver/file_lines.hpp"
#include "driver/sections.hpp"
#include "driver/threads/part_names.hpp"
#include "support/file_names/file_identity.hpp"
#include "support/text_files/input_file.hpp"
#include "support/text_files/output_file.hpp"
#include "support/text_files/search_order.hpp"

namespace Tessaro {

// The door of the threads that read beside the scan. The scan offers each
// name as it queues it and asks for each file in its turn, and hands over
// a large file to be read in parts; it learns of the threads nothing else,
// and they of the scan nothing at all. Behind the door one pool of threads
// (Work_Pool) serves both: the small files read ahead of their turn
// (Read_Ahead) and the parts of a large one (Pass_Lines_In_Parallel).
//
// What a worker thread may touch: the bytes of the files it is given, read
// through an Input_File of its own, and the slot it was handed, until it
// marks it done; for a part of a large file, the document's section too,
// while the writing is its own (the parts before it are written, and no
// other thread writes). It never writes to the error stream or any other
// standard stream (what fails is left to the file's turn, which meets it
// there), never looks a name up (Name_Lookup and Search_Order::Open and
// Find_Ahead are the scan's thread's alone), and never raises, handles or
// sets up a signal (the cleanup on a signal is the scan's business). Every
// failure inside a worker is caught there and leaves the file to its turn.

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

class Kept_Parts;
class Read_Ahead;
class Work_Pool;

// Takes the scan's files in their turn while a few threads read and scan
// the next ones (see Read_Ahead), and reads large files in parts on the
// same threads.
class Files_Ahead {
public:
  // Block_Size: the read block of the scan. With_Lines: the sections'
  // lines are made too. Threads: how many work beside the caller; 0 asks
  // for a few, as the processors allow. Search: where names are looked
  // for; null for the current directory alone. No thread starts before
  // there is work enough for it.
  Files_Ahead(std::size_t block_size, bool with_lines, std::size_t threads = 0,
              const Search_Order* search = nullptr);
  ~Files_Ahead();
  Files_Ahead(const Files_Ahead&) = delete;
  Files_Ahead& operator=(const Files_Ahead&) = delete;

  // Held joins the rear of the scan's files, its bytes held until the scan
  // ends; names are offered in the order they come to their turns.
  void Offer(std::string_view held);

  // The file Name in its turn, Held being the name offered first of those
  // not yet asked for. Answers the file scanned ahead, valid until the next
  // call; or null, with Name opened into File as Search_Order::Open does,
  // its answer in Found and Reason.
  Scanned_Ahead* Next(std::string_view held, const std::string& name, Text_Files::Input_File& file,
                      Search_Order::Found& found, std::string& reason);

  // Pass_Lines with both for the open File, in parts on the threads when it
  // is large (see Pass_Lines_In_Parallel).
  std::int64_t Pass_In_Parts(Text_Files::Input_File& file, Reference_Queue& references,
                             Section_Writer& section);

private:
  std::unique_ptr<Work_Pool> Pool_;
  std::unique_ptr<Kept_Parts> Parts_;
  std::unique_ptr<Read_Ahead> Ahead_;  // null when files are not read ahead
  const Search_Order* Search_;
};

}  // namespace Tessaro
