// Starting a dictionary of the writer's large variant: the tables, and the
// direct slots given to the 31 first bytes of a byte order.
#include <string.h>

#include "runtime/fileutil/lzw.h"
#include "runtime/fileutil/lzw_write_internal.h"
#include "runtime/memory/memmgr/memmgr.h"

using namespace lzw_write;

namespace {

constexpr int32_t kSlots = 31;
constexpr uint32_t kSlotBytes = 65536u * 32u * sizeof(uint16_t);

// The order used when no count is made: digits, hexadecimal capitals, then
// punctuation and letters common in text and number listings, blank and
// line feed.
constexpr uint8_t kFixedOrder[kSlots] = {0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x41,
                                         0x42, 0x43, 0x44, 0x45, 0x46, 0x2C, 0x24, 0x5B, 0x5D, 0x2D, 0x3E,
                                         0x52, 0x2A, 0x4E, 0x55, 0x4C, 0x5F, 0x40, 0x20, 0x0A};

Lzw_compress_state* make_large_state() {
  auto* s = static_cast<Lzw_compress_state*>(memmgr_getmem(sizeof(Lzw_compress_state)));
  if (s == nullptr) return nullptr;
  s->slots = static_cast<uint16_t(*)[32]>(memmgr_getmem(kSlotBytes));
  s->hash_codes = static_cast<uint16_t*>(memmgr_getmem(kHashSize * sizeof(uint16_t)));
  s->hash_keys = static_cast<uint32_t*>(memmgr_getmem(kHashSize * sizeof(uint32_t)));
  if (s->slots == nullptr || s->hash_codes == nullptr || s->hash_keys == nullptr) {
    memmgr_freemem_and_null(reinterpret_cast<void**>(&s->slots));
    memmgr_freemem_and_null(reinterpret_cast<void**>(&s->hash_codes));
    memmgr_freemem_and_null(reinterpret_cast<void**>(&s->hash_keys));
    memmgr_freemem(s);
    return nullptr;
  }
  return s;
}

}  // namespace

extern "C" int32_t compress_init(Lzw_compress_state** state, const uint8_t* piece, int32_t len, int32_t mode) {
  if (state == nullptr) return 0;
  Lzw_compress_state* s = *state;
  if (s == nullptr) {
    s = make_large_state();
    if (s == nullptr) return 0;
    *state = s;
  } else {
    memset(s->slots, 0, kSlotBytes);
    memset(s->hash_codes, 0, kHashSize * sizeof(uint16_t));
    memset(s->hash_keys, 0, kHashSize * sizeof(uint32_t));
    memset(s->slot_of, 0, sizeof s->slot_of);
  }
  s->code_width = 9;
  s->max_code = 511;
  s->next_code = 256;
  s->variant = 1;
  s->position16 = 0;
  s->best_ratio = 0;
  s->block_mode = mode == 2;
  if (s->block_mode) s->next_code = 257;
  if ((mode == 1 || mode == 2) && piece != nullptr && len > 0) {
    uint8_t order[257];
    compress_byte_order(piece, len, order);
    for (int32_t k = 1; k <= kSlots; k++) s->slot_of[order[k]] = static_cast<uint8_t>(k);
  } else {
    for (int32_t k = 1; k <= kSlots; k++) s->slot_of[kFixedOrder[k - 1]] = static_cast<uint8_t>(k);
  }
  return 1;
}
