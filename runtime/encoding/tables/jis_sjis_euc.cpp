// Shift-JIS text into EUC-JP text, into a caller's buffer or a new block.
#include <string.h>

#include "runtime/encoding/tables/jis_codes.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

bool is_lead(unsigned c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF); }

}  // namespace

extern "C" int32_t btk_sjis_to_euc(const char* source, int32_t capacity, char* output, int32_t* count) {
  int32_t characters = 0;
  if (count != nullptr) *count = 0;
  if (source == nullptr || output == nullptr || capacity < 1) return capacity < 1 ? 1 : 0;
  const unsigned char* in = reinterpret_cast<const unsigned char*>(source);
  int32_t used = 0;
  int32_t status = 0;
  while (*in != 0) {
    unsigned char bytes[2];
    int32_t n = 1;
    int32_t taken = 1;
    const unsigned c = in[0];
    if (is_lead(c) && in[1] != 0) {
      bytes[0] = in[0];
      bytes[1] = in[1];
      if (in[1] >= 0x40 && in[1] <= 0xFC) {
        btk_sjis_to_jis(&bytes[0], &bytes[1]);
        bytes[0] |= 0x80;
        bytes[1] |= 0x80;
      }
      n = taken = 2;
    } else if (c >= 0xA1 && c <= 0xDF) {
      bytes[0] = 0x8E;
      bytes[1] = in[0];
      n = 2;
    } else {
      // Any other byte, a lone lead byte before the terminator included.
      bytes[0] = in[0];
    }
    if (used + n + 1 > capacity) {
      status = 1;
      break;
    }
    memcpy(output + used, bytes, static_cast<size_t>(n));
    used += n;
    in += taken;
    ++characters;
  }
  output[used] = '\0';
  if (count != nullptr) *count = characters;
  return status;
}

extern "C" char* btk_sjis_to_euc_alloc(const char* source) {
  if (source == nullptr) return nullptr;
  const size_t length = strlen(source);
  // Every byte gives at most two; three per byte is the room asked for.
  if (length > (INT32_MAX - 1) / 3) return nullptr;
  const int32_t size = static_cast<int32_t>(3 * length + 1);
  char* block = static_cast<char*>(memmgr_getmem(static_cast<uint32_t>(size)));
  if (block == nullptr) return nullptr;
  btk_sjis_to_euc(source, size, block, nullptr);
  char* shrunk = static_cast<char*>(memmgr_regetmem(block, static_cast<uint32_t>(strlen(block) + 1)));
  return shrunk != nullptr ? shrunk : block;
}
