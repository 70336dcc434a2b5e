// A few kept results, the one used longest ago given up first: what a frame asks for again and
// again (fonts, broken lines, measured lines) without a search through everything ever asked.
#pragma once

#include <array>
#include <cstddef>

namespace platform {

template <typename T, std::size_t N>
class RecentlyUsed {
 public:
  // The kept entry `same` accepts, now the latest used; null when none does.
  template <typename Same>
  T* Find(Same same) {
    for (Slot& s : m_slots)
      if (s.used && same(s.value)) {
        s.used = ++m_clock;
        return &s.value;
      }
    return nullptr;
  }
  // The entry to fill anew, now the latest used: an empty one or the one used longest ago, as it
  // was (its owner may have to give back what it holds).
  T& Replace() {
    Slot* slot = &m_slots[0];
    for (Slot& s : m_slots)
      if (s.used < slot->used) slot = &s;
    slot->used = ++m_clock;
    return slot->value;
  }
  template <typename Each>
  void ForEach(Each each) {
    for (Slot& s : m_slots)
      if (s.used) each(s.value);
  }

 private:
  struct Slot {
    T value{};
    unsigned long used = 0;  // 0: empty
  };
  std::array<Slot, N> m_slots;
  unsigned long m_clock = 0;
};

}  // namespace platform
