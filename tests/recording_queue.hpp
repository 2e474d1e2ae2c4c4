#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "driver/file_lines.hpp"

namespace Tessaro::Testing {

// A reference queue that keeps every name and every image it is given, in
// the order given.
class Recording_Queue final : public Reference_Queue {
public:
  void Queue(std::string_view name) override { Names.emplace_back(name); }
  void Image(std::string_view name) override { Images.emplace_back(name); }

  // Each name once, in the order it was first given: all that the scan
  // keeps of them.
  std::vector<std::string> First_Names() const {
    std::vector<std::string> first;
    std::set<std::string_view> seen;
    for (const std::string& name : Names) {
      if (seen.insert(name).second) first.push_back(name);
    }
    return first;
  }

  std::vector<std::string> Names;
  std::vector<std::string> Images;
};

}  // namespace Tessaro::Testing
