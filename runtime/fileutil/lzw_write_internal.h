// The writer's shared inner loop: packing codes in groups of eight, width
// growth, the full dictionary, and the lookups of both variants. Only the
// writer's own files include it.
#pragma once
#include <stdint.h>
#include <string.h>

#include "runtime/fileutil/lzw.h"

namespace lzw_write {

constexpr int32_t kFull = 65536;
constexpr int32_t kClear = 256;
constexpr int32_t kSmallSize = 69001;
constexpr uint32_t kHashSize = 0x20000;

// Completes the group with zero codes, packs its eight codes at the current
// width (w bytes, least significant bit first) and empties it.
inline uint8_t* put_group(Lzw_compress_state* s, uint8_t* at) {
  const int w = s->code_width;
  for (int k = s->group_count; k < 8; k++) s->group[k] = 0;
  uint64_t acc = 0;
  int bits = 0;
  for (int k = 0; k < 8; k++) {
    acc |= static_cast<uint64_t>(s->group[k]) << bits;
    bits += w;
    while (bits >= 8) {
      *at++ = static_cast<uint8_t>(acc);
      acc >>= 8;
      bits -= 8;
    }
  }
  s->group_count = 0;
  return at;
}

// A code written outside a group: two bytes, low first, counted in the
// 16-bit position.
inline uint8_t* put16(Lzw_compress_state* s, int32_t code, uint8_t* at) {
  at[0] = static_cast<uint8_t>(code);
  at[1] = static_cast<uint8_t>(code >> 8);
  s->position16 = (s->position16 + 1) & 7;
  return at + 2;
}

// Writes the codes held in the group as two-byte codes.
inline uint8_t* put_held16(Lzw_compress_state* s, uint8_t* at) {
  for (int k = 0; k < s->group_count; k++) at = put16(s, s->group[k], at);
  s->group_count = 0;
  return at;
}

// Adds a code to the group; a full group is written, and a pending width
// change closes the group at the old width first.
inline uint8_t* emit(Lzw_compress_state* s, int32_t code, uint8_t* at) {
  s->group[s->group_count++] = static_cast<uint16_t>(code);
  if (s->group_count == 8) at = put_group(s, at);
  if (s->grow) {
    s->grow = 0;
    if (s->group_count > 0) at = put_group(s, at);
    s->code_width++;
    s->max_code = s->code_width == 16 ? kFull : (1 << s->code_width) - 1;
  }
  return at;
}

// Large variant: a direct slot for the most frequent bytes, else the hash
// probed linearly from (2 * key) mod 0x20000.
struct LargeTable {
  Lzw_compress_state* s;
  uint16_t* cell = nullptr;
  uint32_t* key_cell = nullptr;
  uint32_t key = 0;
  int32_t find(int32_t p, uint8_t b) {
    const uint8_t slot = s->slot_of[b];
    if (slot != 0) {
      cell = &s->slots[p][slot];
      key_cell = nullptr;
      return *cell;
    }
    key = static_cast<uint32_t>(p) * 256 + b;
    uint32_t i = (2 * key) & (kHashSize - 1);
    while (s->hash_codes[i] != 0 && s->hash_keys[i] != key) i = (i + 1) & (kHashSize - 1);
    cell = &s->hash_codes[i];
    key_cell = &s->hash_keys[i];
    return *cell;
  }
  void store(int32_t code) {
    *cell = static_cast<uint16_t>(code);
    if (key_cell != nullptr) *key_cell = key;
  }
};

// Small variant: one open-addressing table of 69001 entries, probed
// downwards by a step that depends on the first index.
struct SmallTable {
  Lzw_compress_state* s;
  int32_t at = 0;
  int32_t key = 0;
  int32_t find(int32_t p, uint8_t b) {
    key = p + b * 65536;
    int32_t i = (b * 256) ^ p;
    if (s->small_keys[i] != key && s->small_keys[i] != -1) {
      const int32_t step = i == 0 ? 1 : kSmallSize - i;
      do {
        i -= step;
        if (i < 0) i += kSmallSize;
      } while (s->small_keys[i] != key && s->small_keys[i] != -1);
    }
    this->at = i;
    return s->small_keys[i] == key ? s->small_codes[i] : 0;
  }
  void store(int32_t code) {
    s->small_keys[at] = key;
    s->small_codes[at] = static_cast<uint16_t>(code);
  }
};

// Matches the bytes [in, end) from the pending code on, writing codes at
// each miss; returns the new output position and keeps the pending code.
template <class Table>
uint8_t* run(Lzw_compress_state* s, Table table, const uint8_t* in, const uint8_t* end, uint8_t* at) {
  int32_t p = s->pending;
  while (in < end) {
    const uint8_t b = *in++;
    const int32_t child = table.find(p, b);
    if (child != 0) {
      p = child;
      continue;
    }
    at = emit(s, p, at);
    if (s->next_code == kFull) {
      p = b;
      break;
    }
    table.store(s->next_code++);
    if (s->next_code > s->max_code) s->grow = 1;
    p = b;
  }
  if (in < end) {
    // The dictionary is full: codes go out as two bytes each, continuing
    // the 16-bit groups, and the dictionary no longer changes.
    at = put_held16(s, at);
    while (in < end) {
      const uint8_t b = *in++;
      const int32_t child = table.find(p, b);
      if (child != 0) {
        p = child;
      } else {
        at = put16(s, p, at);
        p = b;
      }
    }
  }
  s->pending = p;
  return at;
}

// Runs the piece through the state's own variant.
inline uint8_t* run_variant(Lzw_compress_state* s, const uint8_t* in, const uint8_t* end, uint8_t* at) {
  if (s->variant == 1) return run(s, LargeTable{s}, in, end, at);
  return run(s, SmallTable{s}, in, end, at);
}

static_assert(sizeof(Lzw_header) == 3, "the header is three bytes");

// The header: the magic bytes, a largest width of 16 and the block-mode bit.
inline uint8_t* put_header(uint8_t* at, int32_t block_mode) {
  const Lzw_header header = {{0x1F, 0x9D}, static_cast<uint8_t>(0x10 | (block_mode ? 0x80 : 0))};
  memcpy(at, &header, sizeof header);
  return at + sizeof header;
}

}  // namespace lzw_write
