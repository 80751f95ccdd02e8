// The reader: codes expanded by forward copies of contiguous strings in a
// work area, into an output buffer that grows through the caller's
// callbacks.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileutil/lzw_dump_internal.h"
#include "runtime/fileutil/uncompress.h"
#include "runtime/fileutil/lzw.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

constexpr int32_t kClear = 256;
constexpr int32_t kPointers = 65537;
constexpr int32_t kWorkReserve = 0x10000;
constexpr int32_t kWorkSize = 0x100000;
constexpr uint32_t kCodeBytes = 0x20000;
constexpr double kLargestBlock = MEMMGR_MAX_BLOCK;

const char kName[] = "uncompress_buffer";

// Sets up a new stream from its header; null after a report.
Lzw_uncompress_state* start_stream(const uint8_t* header, uint8_t*** ptrs, uint8_t** work, clump* owner) {
  auto* s = static_cast<Lzw_uncompress_state*>(memmgr_getmem_in_clump(owner, sizeof(Lzw_uncompress_state)));
  if (s == nullptr) return nullptr;
  if (ptrs == nullptr || *ptrs == nullptr || work == nullptr) {
    dbg_err_crash_fmt(kName, "Invalid args");
    memmgr_freemem(s);
    return nullptr;
  }
  if (*work == nullptr) uncompress_get_work(work);
  // An area without room for the byte strings and the copy reserve is
  // brought to the size of a new one.
  if (*work != nullptr && uncompress_output_size(*work, nullptr) < kWorkReserve + 256) {
    auto* grown = static_cast<uint8_t*>(uncompress_grow_output(*work, kWorkSize, nullptr, owner));
    if (grown != nullptr) *work = grown;
  }
  s->codes = static_cast<uint16_t*>(memmgr_getmem_in_clump(owner, kCodeBytes));
  s->lengths = static_cast<uint16_t*>(memmgr_getmem_in_clump(owner, kCodeBytes));
  s->strings = *ptrs;
  s->work_begin = *work;
  s->block_mode = header[2] & 0x80;
  s->ok = 1;
  // Codes grow up to the header's width: 9-16 bits can be read.
  s->max_width = header[2] & 0x1F;
  if (s->max_width < 9 || s->max_width > 16 || s->codes == nullptr || s->lengths == nullptr || s->work_begin == nullptr)
    s->ok = 0;
  s->next_code = s->block_mode ? 257 : 256;
  s->code_width = 9;
  s->code_count = s->block_mode ? 256 : 255;
  s->max_code = 511;
  if (s->ok) {
    memset(s->strings, 0, kPointers * sizeof(uint8_t*));
    for (int32_t i = 0; i < 256; i++) {
      s->lengths[i] = 1;
      s->work_begin[i] = static_cast<uint8_t>(i);
      s->strings[i] = s->work_begin + i;
    }
  }
  s->work_end = s->work_begin + 256;
  return s;
}

// The decoding of one call: output position and capacities as offsets, so
// that a moved buffer needs no pointer fix-up beyond its base.
struct Decoder {
  Lzw_uncompress_state* s;
  uint8_t** out;
  uint8_t** work;
  uncompress_grow_fn grow;
  void* ctx;
  clump* owner;
  int64_t pos = 0;
  int64_t dumped = 0;  // output bytes already dumped
  int64_t out_capacity = 0;
  int64_t work_capacity = 0;

  // Room for n more bytes at the output position.
  bool reserve_output(int64_t n) {
    while (pos + n >= out_capacity - 1) {
      const double larger = (out_capacity + 4) * 1.25 > n * 10.0 ? (out_capacity + 4) * 1.25 : n * 10.0;
      const double wanted = larger + 1.0;
      if (wanted > kLargestBlock) return false;
      auto* grown = static_cast<uint8_t*>(grow(*out, static_cast<int32_t>(wanted), ctx, owner));
      if (grown == nullptr) return false;
      *out = grown;
      out_capacity = static_cast<int32_t>(wanted);
    }
    return true;
  }

  // Room for a string of n bytes (and its provisional last byte) at the
  // work end; string pointers into the area follow it when it moves.
  bool reserve_work(int64_t n, const uint8_t*& current) {
    const int64_t end = s->work_end - s->work_begin;
    const int64_t limit = work_capacity - kWorkReserve;
    if (end + n < limit) return true;
    const int64_t by_need = work_capacity + 2 * (end + n - limit);
    const int64_t by_half = static_cast<int64_t>(work_capacity * 1.5);
    const int64_t wanted = (by_need > by_half ? by_need : by_half) + 1;
    if (wanted > static_cast<int64_t>(MEMMGR_MAX_BLOCK)) return false;
    const uintptr_t old_begin = reinterpret_cast<uintptr_t>(s->work_begin);
    auto* grown =
        static_cast<uint8_t*>(uncompress_grow_output(s->work_begin, static_cast<int32_t>(wanted), nullptr, owner));
    if (grown == nullptr) return false;
    const uintptr_t old_end = old_begin + static_cast<uintptr_t>(work_capacity);
    auto moved = [&](const uint8_t* p) { return grown + (reinterpret_cast<uintptr_t>(p) - old_begin); };
    for (int32_t c = 0; c < kPointers; c++) {
      const uintptr_t p = reinterpret_cast<uintptr_t>(s->strings[c]);
      if (p >= old_begin && p < old_end) s->strings[c] = moved(s->strings[c]);
    }
    current = moved(current);
    s->work_end = moved(s->work_end);
    s->work_begin = grown;
    *work = grown;
    work_capacity = wanted;
    return true;
  }

  // Expands the batch of codes; false after an undefined code or a failed
  // growth.
  bool expand(const uint16_t* codes, int32_t n) {
    for (int32_t i = 0; i < n; i++) {
      const int32_t c = codes[i];
      if (c == kClear && s->block_mode) {
        s->next_code = 257;
        s->work_end = s->work_begin + 256;
        s->code_width = 9;
        s->full = 0;
        s->code_count = 256;
        s->max_code = 511;
        s->mode16 = 0;
        memset(s->strings + 256, 0, (kPointers - 256) * sizeof(uint8_t*));
        return true;  // the rest of the batch completes the clear's group
      }
      const uint8_t* str = s->strings[c];
      if (str == nullptr) return false;
      const int32_t len = s->lengths[c];
      // The dictionary holds 2^width entries at most; then it stays as it
      // is until a clear.
      if (s->next_code >= 1 << s->max_width) {
        // At a largest width of 9, a writer that goes on after the fill
        // makes one entry more (512) and writes it in 9 bits: a code 0,
        // its tenth bit set in the code after it. A NUL byte reads the
        // same, so past the code that completes the last entry a code 0 is
        // refused rather than read as either.
        if (s->full && s->max_width == 9 && c == 0) return false;
        if (!s->full) {
          s->full = 1;
          *s->work_end = str[0];  // completes the last entry
        }
        if (!reserve_output(len)) return false;
        memcpy(*out + pos, str, len);
        pos += len;
        continue;
      }
      if (!reserve_output(len) || !reserve_work(len, str)) return false;
      const uint8_t first = str[0];
      uint8_t* end = s->work_end;
      s->strings[s->next_code] = end;
      s->lengths[s->next_code] = static_cast<uint16_t>(len + 1);
      s->next_code++;
      if (str + len <= end) {
        memcpy(end, str, len);
      } else {
        // The code of the entry just made: its string runs into the bytes
        // being written, so the copy goes byte by byte, front to back.
        for (int32_t k = 0; k < len; k++) end[k] = str[k];
      }
      memcpy(*out + pos, end, len);
      pos += len;
      s->work_end = end + len;
      *s->work_end = first;  // provisional last byte of the new entry
    }
    return true;
  }
};

}  // namespace

extern "C" int32_t uncompress_buffer(const uint8_t* in, int32_t len, uint8_t** out, Lzw_uncompress_state** state,
                                     uint8_t*** ptrs, uint8_t** work, uncompress_size_fn size, uncompress_grow_fn grow,
                                     void* ctx, clump* owner) {
  if (state == nullptr || out == nullptr || size == nullptr || grow == nullptr) return -1;
  Lzw_uncompress_state* s = *state;
  if (s == nullptr) {
    // The first piece holds the header.
    if (in == nullptr || len < 3) return -1;
    s = start_stream(in, ptrs, work, owner);
    if (s == nullptr) return -1;
    *state = s;
    in += 3;
    len -= 3;
  }
  Decoder d{s, out, work, grow, ctx, owner};
  d.out_capacity = size(*out, ctx);
  d.work_capacity = uncompress_output_size(s->work_begin, nullptr);
  int32_t remaining = s->flush ? len : (len > 0 && in != nullptr ? len : 0);
  if (!s->ok) remaining = 0, s->flush = 0;
  while (remaining != 0 || s->flush) {
    uncompress_dump_since(*out, &d.dumped, d.pos);
    const int32_t n = uncompress_read_codes(s->flush ? nullptr : &in, &remaining, &s->mode16, s->codes, s->block_mode,
                                            s, &s->code_count, &s->max_code, s->carry, &s->carry_length, s->flush);
    if (n < 0) {
      s->ok = 0;
      break;
    }
    s->flush = 0;
    if (!d.expand(s->codes, n)) {
      s->ok = 0;
      break;
    }
  }
  s->flush = 0;
  uncompress_dump_since(*out, &d.dumped, d.pos);
  if (!s->ok) {
    dbg_err_crash_fmt(kName, "bad things happened");
    s->carry_length = 0;
    return -1;
  }
  return static_cast<int32_t>(d.pos);
}

extern "C" int32_t uncompress_buffer_finish(uint8_t** out, Lzw_uncompress_state** state, uint8_t*** ptrs,
                                            uint8_t** work, uncompress_size_fn size, uncompress_grow_fn grow,
                                            void* ctx) {
  if (state == nullptr || *state == nullptr) return 0;
  Lzw_uncompress_state* s = *state;
  int32_t result = 0;
  if (s->carry_length > 0) {
    s->flush = 1;
    result = uncompress_buffer(nullptr, -1, out, state, ptrs, work, size, grow, ctx, nullptr);
  }
  memmgr_freemem_and_null(reinterpret_cast<void**>(&s->codes));
  memmgr_freemem_and_null(reinterpret_cast<void**>(&s->lengths));
  memmgr_freemem_and_null(reinterpret_cast<void**>(state));
  if (work != nullptr) uncompress_release_work(work);
  return result;
}
