#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver/file_lines.hpp"

namespace Tessaro {

// The names that a stretch of a file read on another thread refers to, each
// the first time the stretch names it (a later one cannot be new), in order,
// packed in one buffer with the hashes that the queue would take; and the
// images its !TEXMAP lines name.
class Part_Names final : public Reference_Queue {
public:
  void Queue(std::string_view name) override;
  void Image(std::string_view name) override;
  // Queue that answers whether Name is new here.
  bool Add(std::string_view name);
  // Whether Name was queued here.
  bool Has(std::string_view name) const;
  // The names queued here.
  std::size_t Size() const { return Ends_.size(); }
  void Clear();
  // Hands every name on, with its hash, in order, then every image.
  void Queue_Into(Reference_Queue& queue) const;

private:
  std::string_view Name(std::size_t index) const {
    const std::size_t start = index == 0 ? 0 : Ends_[index - 1];
    return std::string_view(Bytes_).substr(start, Ends_[index] - start);
  }
  void Grow();
  // The slot that holds Name, or the free slot where it would go.
  std::size_t Slot_Of(std::string_view name, std::uint32_t hash) const;

  std::string Bytes_;
  std::vector<std::size_t> Ends_;
  std::vector<std::uint32_t> Hashes_;
  std::vector<std::uint32_t> Slots_;  // open addressing: index + 1, or 0 for free
  std::vector<std::string> Images_;   // rare: most files name none
};

}  // namespace Tessaro
