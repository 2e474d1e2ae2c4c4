/*
 * Gathers distinct names in first-seen order and replays them, hashes included, into another
 * queue. Add keeps a name's bytes, end and hash under one index, and a hash table of indexes finds
 * repeats. Images are kept apart, repeats included, and follow the names.
 */
#include "driver/threads/part_names.hpp"

#include <algorithm>

#include "driver/queued_names.hpp"

namespace Tessaro {

void Part_Names::Queue(std::string_view name) { Add(name); }

std::size_t Part_Names::Slot_Of(std::string_view name, std::uint32_t hash) const {
  // The mask works as a remainder because Grow keeps the size a power of two; callers rule out an
  // empty table.
  const std::size_t mask = Slots_.size() - 1;
  std::size_t slot = hash & mask;
  for (; Slots_[slot] != 0; slot = (slot + 1) & mask) {
    const std::size_t held = Slots_[slot] - 1;
    if (Hashes_[held] == hash && Queued_Names::Same(Name(held), name)) break;
  }
  return slot;
}

bool Part_Names::Add(std::string_view name) {
  if (!Ends_.empty() && Queued_Names::Same(name, Name(Ends_.size() - 1))) return false;
  const std::uint32_t hash = Queued_Names::Hash(name);
  // Comes before the search, which needs a free slot to end: with 64 slots the 33rd name gives 66
  // and doubles them.
  if ((Ends_.size() + 1) * 2 > Slots_.size()) Grow();
  const std::size_t slot = Slot_Of(name, hash);
  if (Slots_[slot] != 0) return false;
  Bytes_.append(name);
  Ends_.push_back(Bytes_.size());
  Hashes_.push_back(hash);
  Slots_[slot] = static_cast<std::uint32_t>(Ends_.size());
  return true;
}

bool Part_Names::Has(std::string_view name) const {
  if (Slots_.empty()) return false;
  return Slots_[Slot_Of(name, Queued_Names::Hash(name))] != 0;
}

void Part_Names::Image(std::string_view name) { Images_.emplace_back(name); }

void Part_Names::Clear() {
  Images_.clear();
  Bytes_.clear();
  Ends_.clear();
  Hashes_.clear();
  // The slots are zeroed but keep their number, ready for the next names.
  std::fill(Slots_.begin(), Slots_.end(), 0);
}

void Part_Names::Queue_Into(Reference_Queue& queue) const {
  for (std::size_t index = 0; index < Ends_.size(); ++index) {
    queue.Queue_Hashed(Name(index), Hashes_[index]);
  }
  for (const std::string& image : Images_) queue.Image(image);
}

// At most half full, so that a search ends soon.
void Part_Names::Grow() {
  std::vector<std::uint32_t> slots(std::max<std::size_t>(64, Slots_.size() * 2), 0);
  const std::size_t mask = slots.size() - 1;
  for (std::size_t index = 0; index < Ends_.size(); ++index) {
    // The names held are distinct, so the first free slot serves without comparing.
    std::size_t slot = Hashes_[index] & mask;
    while (slots[slot] != 0) slot = (slot + 1) & mask;
    slots[slot] = static_cast<std::uint32_t>(index + 1);
  }
  Slots_.swap(slots);
}

}  // namespace Tessaro
