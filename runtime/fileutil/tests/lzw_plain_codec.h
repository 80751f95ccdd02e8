// A plain writer and reader of the compress format, kept apart from the
// system's own and written straight from the format, as the oracle of the
// reader's tests and fuzz target: one bit position, one dictionary of
// strings, no batching. It writes the widths 9-15 and streams without block
// mode, which the system's writer does not.
//
// The format: 1F 9D, a flags byte (bits 0-4 the largest code width, 9-16;
// 0x80 block mode), then codes packed least significant bit first. Codes
// start 9 bits wide. A code may name the entry being made by the code after
// it, so the width grows as soon as that entry's number no longer fits;
// the codes of one width come in groups of eight (width bytes), and a
// width change or a clear code (256, block mode) ends its group early, the
// rest of the group being padding. At the largest width the dictionary
// fills (its last entry 2^width - 1) and stays so until a clear. At a
// largest width of 9 a code 0 after the one that completes the last entry
// is no byte: it is what a writer's extra entry 512 turns into in 9 bits,
// and the stream is refused there.
#pragma once
#include <stdint.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace lzw_plain {

constexpr uint32_t kClear = 256;

class BitWriter {
 public:
  explicit BitWriter(std::string* out) : out_(out) {}
  void put(uint32_t code, int32_t width) {
    for (int32_t i = 0; i < width; i++, bit_++) {
      if (bit_ % 8 == 0) out_->push_back(0);
      if (code >> i & 1) out_->back() = static_cast<char>(out_->back() | 1 << (bit_ % 8));
    }
  }
  // Pads with zero bits to the end of the group of eight codes of this
  // width that started at `from`.
  void end_group(uint64_t from, int32_t width) {
    const uint64_t group = 8 * static_cast<uint64_t>(width);
    while ((bit_ - from) % group != 0) put(0, 1);
  }
  uint64_t bit() const { return bit_; }

 private:
  std::string* out_;
  uint64_t bit_ = 0;
};

// The stream of the bytes at the largest width `bits` (9-16). In block
// mode, once the dictionary is full, a clear follows the miss that comes
// `clear_after` misses later (0: never), and again after each new fill; at
// 9 bits a clear also comes before a code 0 that a full dictionary cannot
// take. Without block mode such a code has no way out: it is written all
// the same and `*readable` (if given) says false.
inline std::string encode(const std::string& in, int32_t bits, bool block, uint32_t clear_after,
                          bool* readable = nullptr) {
  std::string out = {'\x1f', '\x9d', static_cast<char>(bits | (block ? 0x80 : 0))};
  BitWriter w(&out);
  const uint32_t first = block ? 257 : 256, limit = 1u << bits;
  std::unordered_map<uint32_t, uint32_t> dict;  // prefix * 256 + byte -> code
  uint32_t next = first, misses_full = 0;
  uint32_t past_fill = 0;  // codes written since the last entry was made
  int32_t width = 9;
  uint64_t from = 0;
  if (readable != nullptr) *readable = true;
  auto clear = [&] {
    w.put(kClear, width);
    w.end_group(from, width);
    from = w.bit();
    width = 9;
    dict.clear();
    next = first;
    misses_full = 0;
    past_fill = 0;
  };
  // Writes code p, keeping a 9-bit full dictionary clear of code 0.
  auto put = [&](uint32_t p) {
    if (bits == 9 && p == 0 && past_fill > 0) {
      if (block)
        clear();
      else if (readable != nullptr)
        *readable = false;
    }
    w.put(p, width);
    if (next == limit) past_fill++;
  };
  if (in.empty()) return out;
  uint32_t p = static_cast<uint8_t>(in[0]);
  for (size_t i = 1; i < in.size(); i++) {
    const uint32_t b = static_cast<uint8_t>(in[i]);
    const auto hit = dict.find(p << 8 | b);
    if (hit != dict.end()) {
      p = hit->second;
      continue;
    }
    put(p);
    if (next < limit) {
      dict[p << 8 | b] = next++;
      // The next code may name entry `next`: widen while it does not fit.
      if (next > 1u << width && width < bits) {
        w.end_group(from, width);
        from = w.bit();
        width++;
      }
    } else if (block && clear_after != 0 && ++misses_full >= clear_after) {
      clear();
    }
    p = b;
  }
  put(p);
  return out;
}

// What a stream went through: its widest codes, whether its dictionary
// filled, its clear codes.
struct Course {
  int32_t widest = 0;
  bool filled = false;
  int32_t clears = 0;
};

// The bytes of a stream, or false for a stream that breaks the format (bad
// header, a first code that is no byte, a code past the next entry, a code
// 0 past a full 9-bit dictionary). A final fragment too short for a code is
// ignored.
inline bool decode(const std::string& stream, std::string* out, Course* course = nullptr) {
  Course seen;
  if (course == nullptr) course = &seen;
  *course = Course();
  out->clear();
  if (stream.size() < 3 || static_cast<uint8_t>(stream[0]) != 0x1f || static_cast<uint8_t>(stream[1]) != 0x9d)
    return false;
  const int32_t bits = stream[2] & 0x1f;
  const bool block = (stream[2] & 0x80) != 0;
  if (bits < 9 || bits > 16) return false;
  const uint32_t first = block ? 257 : 256, limit = 1u << bits;
  const uint64_t total = 8 * static_cast<uint64_t>(stream.size() - 3);
  auto bit_at = [&](uint64_t k) { return static_cast<uint8_t>(stream[3 + k / 8]) >> (k % 8) & 1; };
  std::vector<std::string> dict(limit);
  for (uint32_t c = 0; c < 256; c++) dict[c] = std::string(1, static_cast<char>(c));
  uint32_t free = first;  // the entry the next code completes
  int64_t prev = -1;
  int32_t width = 9;
  uint64_t from = 0, at = 0;
  auto skip_group = [&] {
    const uint64_t group = 8 * static_cast<uint64_t>(width);
    if ((at - from) % group != 0) at += group - (at - from) % group;
    from = at;
  };
  for (;;) {
    if (prev >= 0 && width < bits && free > (1u << width) - 1) {
      skip_group();
      width++;
    }
    if (at + width > total) return true;
    uint32_t code = 0;
    for (int32_t i = 0; i < width; i++) code |= static_cast<uint32_t>(bit_at(at + i)) << i;
    at += width;
    if (width > course->widest) course->widest = width;
    if (block && code == kClear) {
      course->clears++;
      skip_group();
      width = 9;
      free = first;
      prev = -1;
      continue;
    }
    if (bits == 9 && free == limit && code == 0) return false;
    std::string s;
    if (prev < 0) {
      if (code >= 256) return false;
      s = dict[code];
    } else if (code < free && !(block && code == kClear)) {
      s = dict[code];
    } else if (code == free && free < limit) {
      s = dict[prev] + dict[prev][0];
    } else {
      return false;
    }
    if (prev >= 0 && free < limit) dict[free++] = dict[prev] + s[0];
    if (free == limit) course->filled = true;
    out->append(s);
    prev = code;
  }
}

}  // namespace lzw_plain
