// The reader's code unpacking: whole groups of eight codes at widths 9-15,
// plain two-byte codes at 16, and the carry that holds an incomplete group
// from one piece to the next. Widths grow up to the stream's largest.
#include <string.h>

#include "runtime/fileutil/lzw.h"

namespace {

constexpr int32_t kClear = 256;
constexpr int32_t kMaxCodes = 0x10000;
// A batch this long leaves the bytes after it for another reading.
constexpr int32_t kCarryBatch = 0xFFF0;
constexpr int32_t kMaxRead16 = 0x20000;

// Eight codes of W bits from W bytes, least significant bit first.
template <int W>
void unpack(const uint8_t* group, uint16_t* codes) {
  uint8_t bytes[16] = {};
  memcpy(bytes, group, W);
  uint64_t lo = 0, hi = 0;
  memcpy(&lo, bytes, 8);
  memcpy(&hi, bytes + 8, 8);
  const unsigned __int128 bits = (static_cast<unsigned __int128>(hi) << 64) | lo;
  constexpr uint32_t mask = (1u << W) - 1;
  for (int k = 0; k < 8; k++) codes[k] = static_cast<uint16_t>(static_cast<uint32_t>(bits >> (k * W)) & mask);
}

void unpack_group(int32_t w, const uint8_t* group, uint16_t* codes) {
  switch (w) {
    case 9: return unpack<9>(group, codes);
    case 10: return unpack<10>(group, codes);
    case 11: return unpack<11>(group, codes);
    case 12: return unpack<12>(group, codes);
    case 13: return unpack<13>(group, codes);
    case 14: return unpack<14>(group, codes);
    case 15: return unpack<15>(group, codes);
    default: return unpack<16>(group, codes);
  }
}

struct Width {
  int32_t w, u, v;
  int32_t* mode16;
  int32_t top;  // the largest width
  // After a group at a width below 16: drops the zero codes that closed the
  // group before the width grew; the codes kept. At the largest width the
  // codes stay as wide to the end of the run.
  int32_t after_group() {
    if (w >= top) return 8;
    u += 8;
    if (u <= v) return 8;
    const int32_t kept = 8 - (u - v - 1);
    u = v + 1;
    w++;
    v = (1 << w) - 1;
    if (w == 16) *mode16 = 1;
    return kept;
  }
};

// Where the first clear code of the n codes is, or -1.
int32_t clear_index(const uint16_t* codes, int32_t n) {
  for (int32_t i = 0; i < n; i++)
    if (codes[i] == kClear) return i;
  return -1;
}

}  // namespace

extern "C" int32_t uncompress_read_codes(const uint8_t** in, int32_t* remaining, int32_t* mode16, uint16_t* codes,
                                         int32_t block_mode, Lzw_uncompress_state* state, int32_t* u, int32_t* v,
                                         uint8_t* carry, int32_t* carry_length, int32_t flush) {
  if (state == nullptr || remaining == nullptr || mode16 == nullptr || codes == nullptr || u == nullptr ||
      v == nullptr || carry == nullptr || carry_length == nullptr)
    return -1;
  Width width{state->code_width, *u, *v, mode16, state->max_width};
  if (width.top < 9 || width.top > 16 || width.w < 9 || width.w > width.top || *carry_length < 0 ||
      *carry_length > width.w)
    return -1;
  int32_t n = 0;
  if (flush) {
    // The last, partial group: the codes its bytes hold whole.
    *remaining = 0;
    if (*carry_length == 0) return 0;
    memset(carry + *carry_length, 0, 16 - *carry_length);
    unpack_group(width.w, carry, codes);
    n = *carry_length * 8 / width.w;
    *carry_length = 0;
    return n;
  }
  if (in == nullptr || *in == nullptr || *remaining <= 0) {
    *remaining = 0;
    return 0;
  }
  const uint8_t* at = *in;
  int32_t rem = *remaining;
  if (*carry_length > 0) {
    const int32_t need = width.w - *carry_length;
    if (rem < need) {
      memcpy(carry + *carry_length, at, rem);
      *carry_length += rem;
      *in = at + rem;
      *remaining = 0;
      return 0;
    }
    memcpy(carry + *carry_length, at, need);
    *carry_length = 0;
    unpack_group(width.w, carry, codes);
    // A clear code in a group completed here is taken as a clear at any
    // width: no test as in a group read whole.
    n = width.w < 16 ? width.after_group() : 8;
    *in = at + need;
    *remaining = rem - need;
    state->code_width = width.w;
    *u = width.u;
    *v = width.v;
    return n;
  }
  if (*mode16) {
    int32_t take = rem - rem % (block_mode ? 16 : 2);
    if (take > kMaxRead16) take = kMaxRead16;
    int32_t used = take;
    for (int32_t i = 0; i < take; i += 2) {
      const uint16_t c = static_cast<uint16_t>(at[i] | at[i + 1] << 8);
      codes[n++] = c;
      if (block_mode && c == kClear) {
        // The zero codes after the clear fill its group of eight.
        used = (i + 2 + 15) / 16 * 16;
        *mode16 = 0;
        width.w = 9;
        width.u = 256;
        width.v = 511;
        break;
      }
    }
    at += used;
    rem -= used;
  } else {
    bool changed = false;
    while (width.w < 16 && rem >= width.w && n + 8 <= kMaxCodes) {
      // After a width change, a group that ends the piece exactly waits in
      // the carry.
      if (changed && rem == width.w) break;
      const int32_t w = width.w;
      unpack_group(w, at, codes + n);
      at += w;
      rem -= w;
      const int32_t kept = width.after_group();
      if (width.w != w) changed = true;
      if (block_mode) {
        // The clear code is taken only among codes of the largest width
        // (16-bit codes above); the zero codes after it fill its group.
        const int32_t clear = clear_index(codes + n, kept);
        if (clear >= 0 && w < width.top) return -1;
        if (clear >= 0) {
          n += clear + 1;
          width.w = 9;
          width.u = 256;
          width.v = 511;
          break;
        }
      }
      n += kept;
    }
  }
  state->code_width = width.w;
  *u = width.u;
  *v = width.v;
  if (rem > 0 && rem <= width.w && n <= kCarryBatch) {
    memcpy(carry, at, rem);
    *carry_length = rem;
    at += rem;
    rem = 0;
  }
  *in = at;
  *remaining = rem;
  return n;
}
