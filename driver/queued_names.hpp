#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace Tessaro {

// Every name the scanning phase has queued, each held once for the whole
// run. The lists of the phase hold views of these names, so a name costs its
// bytes, a few more here and one list cell: a model of a million files fits
// in a few tens of megabytes. A name is looked up as a view; only a new one
// is copied.
class Queued_Names {
public:
  Queued_Names() = default;
  Queued_Names(const Queued_Names&) = delete;
  Queued_Names& operator=(const Queued_Names&) = delete;

  // Sixteen bytes, handed back in registers: a larger answer goes through
  // memory, and reading it back whole would wait for its two halves.
  struct Added {
    const char* Data;    // the held name, valid as long as this object
    std::uint32_t Size;  // of the name
    bool Is_New;         // false when the name was queued before
    std::string_view Name() const { return {Data, Size}; }
  };
  // The held name equal to Name, added when it is new.
  Added Add(std::string_view name) { return Add(name, Hash(name)); }
  // Add of a name whose Hash is known already, as when another thread took it.
  Added Add(std::string_view name, std::uint32_t hash);
  static std::uint32_t Hash(std::string_view name);
  // Name equality without a call into the library, a word at a time (the
  // last word overlapping the one before): names are a word or two long and
  // every reference compares one or two.
  static bool Same(std::string_view a, std::string_view b) {
    constexpr std::size_t Word = sizeof(std::uint64_t);
    const std::size_t size = a.size();
    if (size != b.size()) return false;
    if (size < Word) {
      for (std::size_t at = 0; at < size; ++at) {
        if (a[at] != b[at]) return false;
      }
      return true;
    }
    const auto same_word_at = [&](std::size_t at) {
      std::uint64_t word_a;
      std::uint64_t word_b;
      std::memcpy(&word_a, a.data() + at, Word);
      std::memcpy(&word_b, b.data() + at, Word);
      return word_a == word_b;
    };
    for (std::size_t at = 0; at + Word < size; at += Word) {
      if (!same_word_at(at)) return false;
    }
    return same_word_at(size - Word);
  }

private:
  // A held name: its hash and length stand before its bytes.
  using Record = const char*;
  static std::string_view Name_Of(Record record);
  Record Store(std::string_view name, std::uint32_t hash);
  void Grow();

  // A byte of each slot's hash (never 0), or 0 for a free slot. A search
  // reads these densely packed bytes and looks at a held name only when its
  // byte matches, so a look-up costs about one miss of the cache, not one
  // per slot passed.
  static std::uint8_t Tag_Of(std::uint32_t hash);
  std::vector<std::uint8_t> Tags_;
  std::vector<Record> Slots_;  // open addressing; null is free
  std::size_t Count_ = 0;
  std::vector<std::unique_ptr<char[]>> Blocks_;
  char* Free_ = nullptr;
  std::size_t Left_ = 0;
};

}  // namespace Tessaro
