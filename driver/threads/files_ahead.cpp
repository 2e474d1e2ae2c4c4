#include "driver/threads/files_ahead.hpp"

#include "driver/threads/parallel_lines.hpp"
#include "driver/threads/read_ahead.hpp"
#include "driver/threads/work_pool.hpp"

namespace Tessaro {

Files_Ahead::Files_Ahead(std::size_t block_size, bool with_lines, std::size_t threads,
                         const Search_Order* search)
    : Pool_(std::make_unique<Work_Pool>(threads != 0 ? threads
                                                     : Work_Pool::Threads_For_Processors())),
      Search_(search) {
  // With few threads a file read ahead costs a thread several times what
  // its turn costs the caller, and they slow the scan down more than they
  // speed it up; the parts of a large file still gain.
  if (threads != 0 || Read_Ahead::Is_Worth(Pool_->Workers())) {
    Ahead_ = std::make_unique<Read_Ahead>(block_size, with_lines, *Pool_, search);
  }
}

// The files read ahead are given up before the threads stop.
Files_Ahead::~Files_Ahead() { Ahead_.reset(); }

void Files_Ahead::Offer(std::string_view held) {
  if (Ahead_) Ahead_->Offer(held);
}

Scanned_Ahead* Files_Ahead::Next(std::string_view held, const std::string& name,
                                 Text_Files::Input_File& file, Search_Order::Found& found,
                                 std::string& reason) {
  if (Ahead_) return Ahead_->Next(held, name, file, found, reason);
  if (Search_ != nullptr) {
    found = Search_->Open(file, name, reason);
  } else {
    const Search_Order current_directory;
    found = current_directory.Open(file, name, reason);
  }
  return nullptr;
}

std::int64_t Files_Ahead::Pass_In_Parts(Text_Files::Input_File& file, Reference_Queue& references,
                                        Section_Writer& section) {
  if (!Parts_) Parts_ = std::make_unique<Kept_Parts>();
  return Pass_Lines_In_Parallel(file, references, section, {}, Pool_.get(), Parts_.get());
}

}  // namespace Tessaro
