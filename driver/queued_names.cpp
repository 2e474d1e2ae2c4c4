#include "driver/queued_names.hpp"

#include <algorithm>
#include <cstring>

namespace Tessaro {

namespace {

constexpr std::size_t Header_Size = 2 * sizeof(std::uint32_t);
constexpr std::size_t Block_Size = 64 * 1024;
constexpr std::size_t First_Slot_Count = 1024;

std::uint32_t Stored_Hash(const char* record) {
  std::uint32_t hash;
  std::memcpy(&hash, record, sizeof hash);
  return hash;
}

}  // namespace

// A word at a time, since names are short and every reference costs a hash;
// the last word may overlap the one before. The last steps mix every bit of
// the name into the high bits that the tags take.
std::uint32_t Queued_Names::Hash(std::string_view name) {
  constexpr std::size_t Word = sizeof(std::uint64_t);
  constexpr std::uint64_t Multiplier = 0xBF58476D1CE4E5B9u;
  const std::size_t size = name.size();
  std::uint64_t hash = 0x9E3779B97F4A7C15u ^ size;
  const auto mix_word_at = [&](std::size_t at) {
    std::uint64_t word;
    std::memcpy(&word, name.data() + at, Word);
    hash = (hash ^ word) * Multiplier;
    hash ^= hash >> 31;
  };
  if (size >= Word) {
    std::size_t at = 0;
    for (; at + Word <= size; at += Word) mix_word_at(at);
    if (at < size) mix_word_at(size - Word);
  } else {
    std::uint64_t word = 0;
    for (std::size_t at = 0; at < size; ++at) {
      word |= static_cast<std::uint64_t>(static_cast<unsigned char>(name[at])) << (8 * at);
    }
    hash = (hash ^ word) * Multiplier;
  }
  hash ^= hash >> 29;
  hash *= 0x94D049BB133111EBu;
  hash ^= hash >> 32;
  return static_cast<std::uint32_t>(hash);
}

std::uint8_t Queued_Names::Tag_Of(std::uint32_t hash) {
  // The top bits: the low ones choose the slot.
  return static_cast<std::uint8_t>(1 + (hash >> 24) % 255);
}

std::string_view Queued_Names::Name_Of(Record record) {
  std::uint32_t length;
  std::memcpy(&length, record + sizeof(std::uint32_t), sizeof length);
  return {record + Header_Size, length};
}

Queued_Names::Added Queued_Names::Add(std::string_view name, std::uint32_t hash) {
  if (Slots_.empty()) {
    Slots_.assign(First_Slot_Count, nullptr);
    Tags_.assign(First_Slot_Count, 0);
  }
  const std::uint8_t tag = Tag_Of(hash);
  const std::size_t mask = Slots_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint8_t slot_tag = Tags_[slot];
    if (slot_tag == 0) {
      const Record stored = Store(name, hash);
      Slots_[slot] = stored;
      Tags_[slot] = tag;
      ++Count_;
      // At most three quarters full, so that a search ends soon.
      if (Count_ * 4 > Slots_.size() * 3) Grow();
      return {Name_Of(stored).data(), static_cast<std::uint32_t>(name.size()), true};
    }
    if (slot_tag != tag) continue;
    const Record record = Slots_[slot];
    if (Stored_Hash(record) == hash && Same(Name_Of(record), name)) {
      return {Name_Of(record).data(), static_cast<std::uint32_t>(name.size()), false};
    }
  }
}

// Names are packed into large blocks, which never move: the views the lists
// hold stay valid.
Queued_Names::Record Queued_Names::Store(std::string_view name, std::uint32_t hash) {
  const std::size_t size = Header_Size + name.size();
  if (size > Left_) {
    const std::size_t block = std::max(size, Block_Size);
    Blocks_.push_back(std::make_unique_for_overwrite<char[]>(block));
    Free_ = Blocks_.back().get();
    Left_ = block;
  }
  char* const record = Free_;
  const auto length = static_cast<std::uint32_t>(name.size());
  std::memcpy(record, &hash, sizeof hash);
  std::memcpy(record + sizeof hash, &length, sizeof length);
  if (!name.empty()) std::memcpy(record + Header_Size, name.data(), name.size());
  Free_ += size;
  Left_ -= size;
  return record;
}

void Queued_Names::Grow() {
  std::vector<Record> slots(Slots_.size() * 2, nullptr);
  std::vector<std::uint8_t> tags(slots.size(), 0);
  const std::size_t mask = slots.size() - 1;
  for (const Record record : Slots_) {
    if (record == nullptr) continue;
    const std::uint32_t hash = Stored_Hash(record);
    std::size_t slot = hash & mask;
    while (tags[slot] != 0) slot = (slot + 1) & mask;
    slots[slot] = record;
    tags[slot] = Tag_Of(hash);
  }
  Slots_.swap(slots);
  Tags_.swap(tags);
}

}  // namespace Tessaro
