// The names a walk's listings read in one folder, kept as 64-bit hashes in
// an open table: no allocation per name, as a listing of thousands adds
// each. A name that shares the hash of a listed one (one chance in 2^64 a
// pair) counts as listed: it is taken as written, as the walk's own are.
#ifndef EMU_WIN32_LISTED_NAMES_H
#define EMU_WIN32_LISTED_NAMES_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

class ListedNames {
 public:
  // False without memory; the name is then not kept.
  bool add(const char* name) {
    const uint64_t key = hash(name);
    if ((count_ + 1) * 2 > slots_.size()) {
      try {
        grow();
      } catch (...) {
        return false;
      }
    }
    if (place(&slots_, key)) ++count_;
    return true;
  }
  bool has(const char* name) const {
    if (count_ == 0) return false;
    const uint64_t key = hash(name);
    const size_t mask = slots_.size() - 1;
    for (size_t i = key & mask;; i = (i + 1) & mask) {
      if (slots_[i] == key) return true;
      if (slots_[i] == 0) return false;
    }
  }

 private:
  // FNV-1a, mixed once more so that the low bits pick the slot; 0 marks an
  // empty slot.
  static uint64_t hash(const char* name) {
    uint64_t h = 0xcbf29ce484222325u;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p)
      h = (h ^ *p) * 0x100000001b3u;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdu;
    h ^= h >> 33;
    return h == 0 ? 1 : h;
  }
  // True when key was not there yet.
  static bool place(std::vector<uint64_t>* slots, uint64_t key) {
    const size_t mask = slots->size() - 1;
    for (size_t i = key & mask;; i = (i + 1) & mask) {
      if ((*slots)[i] == key) return false;
      if ((*slots)[i] == 0) {
        (*slots)[i] = key;
        return true;
      }
    }
  }
  void grow() {
    std::vector<uint64_t> bigger(slots_.empty() ? 64 : slots_.size() * 2, 0);
    for (uint64_t key : slots_)
      if (key != 0) place(&bigger, key);
    slots_.swap(bigger);
  }

  std::vector<uint64_t> slots_;  // a power of two long, at most half full
  size_t count_ = 0;
};

#endif
