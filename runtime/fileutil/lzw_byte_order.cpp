// Byte values of a piece by falling frequency, for the writer's direct
// slots. Ties fall in any order: the slots change only speed.
#include "runtime/fileutil/lzw.h"
#include "runtime/memory/sort/sort.h"

namespace {

int32_t compare_items(const void* a, const void* b, void* counts) {
  return compress_count_compare(*static_cast<const uint8_t*>(a), *static_cast<const uint8_t*>(b),
                                static_cast<const int32_t*>(counts));
}

}  // namespace

extern "C" int32_t compress_count_compare(uint8_t a, uint8_t b, const int32_t* counts) { return counts[b] - counts[a]; }

extern "C" void compress_byte_order(const uint8_t* piece, int32_t len, uint8_t* order) {
  int32_t counts[256] = {};
  for (int32_t i = 0; i < len; i++) counts[piece[i]]++;
  for (int32_t v = 0; v < 256; v++) order[v + 1] = static_cast<uint8_t>(v);
  sort_items_by_ptrs(256, compare_items, order + 1, 1, counts);
}
