#include "db/dataset/KeyIndex.h"

#include <stdexcept>

namespace db {

std::uint32_t KeyIndex::Hash(const LocateKey& key)
{
    // Sale numbers run in steps of one; the mix spreads neighbours over the
    // whole table, so linear probing meets no long runs.
    std::uint64_t h = static_cast<std::uint64_t>(key.a) * 0x9E3779B97F4A7C15u;
    h ^= static_cast<std::uint64_t>(key.b) + 0x632BE59BD9B4E019u + (h << 6) + (h >> 2);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9u;
    h ^= h >> 29;
    return static_cast<std::uint32_t>(h);
}

void KeyIndex::Place(Slot slot)
{
    std::size_t i = slot.hash & mask_;
    while (slots_[i].row != Empty) i = (i + 1) & mask_;
    slots_[i] = slot;
}

void KeyIndex::Grow()
{
    std::vector<Slot> old(slots_.empty() ? 16 : slots_.size() * 2);
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    for (const Slot& s : old)
        if (s.row != Empty) Place(s);
}

void KeyIndex::Add(const LocateKey& key, RowId row)
{
    if (row == Empty) throw std::length_error("too many rows for one dataset");
    if ((count_ + 1) * 10 > slots_.size() * 7) Grow();
    Place(Slot{Hash(key), row});
    ++count_;
}

void KeyIndex::Remove(const LocateKey& key, RowId row)
{
    if (count_ == 0) return;
    const std::uint32_t hash = Hash(key);
    std::size_t i = hash & mask_;
    while (slots_[i].row != row || slots_[i].hash != hash) {
        if (slots_[i].row == Empty) return;
        i = (i + 1) & mask_;
    }
    // Shift back the slots after the hole that would no longer be found
    // from their home slot, so no search ever stops early at the hole.
    for (std::size_t j = (i + 1) & mask_; slots_[j].row != Empty; j = (j + 1) & mask_) {
        const std::size_t home = slots_[j].hash & mask_;
        const bool reachable = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (reachable) continue;
        slots_[i] = slots_[j];
        i = j;
    }
    slots_[i] = Slot{};
    --count_;
}

}  // namespace db
