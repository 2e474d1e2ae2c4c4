#include "driver/threads/files_ahead.hpp"

#include "driver/threads/read_ahead.hpp"

namespace Tessaro {

Files_Ahead::Files_Ahead(std::size_t block_size, bool with_lines, std::size_t threads,
                         const Search_Order* search)
    : Ahead_(std::make_unique<Read_Ahead>(block_size, with_lines, threads, search)) {}

Files_Ahead::~Files_Ahead() = default;

void Files_Ahead::Offer(std::string_view held) { Ahead_->Offer(held); }

Scanned_Ahead* Files_Ahead::Next(std::string_view held, const std::string& name,
                                 Text_Files::Input_File& file, Search_Order::Found& found,
                                 std::string& reason) {
  return Ahead_->Next(held, name, file, found, reason);
}

}  // namespace Tessaro
