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
// images its !TEXMAP lines name, with their lines' numbers.
class Part_Names final : public Reference_Queue {
public:
  void Queue(std::string_view name) override;
  void Image(std::string_view name, std::int64_t line) override;
  void Clear();
  // Hands every name on, with its hash, in order, then every image.
  void Queue_Into(Reference_Queue& queue) const {
    Queue_Into(queue, [](std::int64_t line) { return line; });
  }
  // The same, each image's line numbered as Line_Of(line) numbers it: for a
  // stretch whose lines were not counted from the file's start.
  template <typename Line_Of>
  void Queue_Into(Reference_Queue& queue, const Line_Of& line_of) const {
    Queue_Names_Into(queue);
    for (const Named_Image& image : Images_) queue.Image(image.Name, line_of(image.Line));
  }

private:
  void Queue_Names_Into(Reference_Queue& queue) const;
  std::string_view Name(std::size_t index) const {
    const std::size_t start = index == 0 ? 0 : Ends_[index - 1];
    return std::string_view(Bytes_).substr(start, Ends_[index] - start);
  }
  void Grow();

  std::string Bytes_;
  std::vector<std::size_t> Ends_;
  std::vector<std::uint32_t> Hashes_;
  std::vector<std::uint32_t> Slots_;  // open addressing: index + 1, or 0 for free
  struct Named_Image {
    std::string Name;
    std::int64_t Line;
  };
  std::vector<Named_Image> Images_;  // rare: most files name none
};

}  // namespace Tessaro
