// Escape runs in UTF-8 text: finding them and copying them across forms
// into bounded outputs.
#include "runtime/encoding/escapes/inband_escape.h"

namespace {

// Length of the run character at p (1 or 2 bytes), or 0 when p holds none.
int32_t run_char_length(const unsigned char* p, const unsigned char* end) {
  if (*p >= 0x20 && *p <= 0x7F) return 1;
  if (*p == 0xC2 && end - p >= 2 && p[1] >= 0x80 && p[1] <= 0x9F) return 2;
  return 0;
}

// Input readers: each yields the run's character values in order.
struct Utf8Reader {
  const unsigned char* p;
  const unsigned char* end;
  bool next(uint32_t* v) {
    if (p >= end) return false;
    if (*p >= 0x80 && end - p >= 2) {
      *v = ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
      p += 2;
    } else {
      *v = *p++;
    }
    return true;
  }
};

struct Utf16Reader {
  const char16_t* p;
  const char16_t* end;
  bool next(uint32_t* v) {
    if (p >= end) return false;
    *v = *p++;
    return true;
  }
};

struct ByteReader {
  const unsigned char* p;
  const unsigned char* end;
  bool next(uint32_t* v) {
    if (p >= end) return false;
    *v = *p++;
    return true;
  }
};

template <typename Reader>
bool copy_to_utf16(char16_t** out, char16_t* out_end, Reader in) {
  char16_t* const start = *out;
  char16_t* o = start;
  uint32_t v = 0;
  while (o < out_end && in.next(&v)) *o++ = static_cast<char16_t>(v);
  if (o < out_end) {
    *out = o;
    return true;
  }
  // Full without a unit to spare. Close the run short: the unit before the
  // last one written becomes the closing marker, which leaves one unit free.
  // With fewer than four units there is no character worth keeping.
  if (o - start >= 4) {
    o[-2] = BTK_RUN_CLOSE;
    *out = o - 1;
  } else {
    *out = start;
  }
  return false;
}

template <typename Reader>
bool copy_to_utf8(char** out, char* out_end, Reader in) {
  unsigned char* const start = reinterpret_cast<unsigned char*>(*out);
  unsigned char* const end = reinterpret_cast<unsigned char*>(out_end);
  unsigned char* o = start;
  // Starts and length of the last two complete characters written.
  unsigned char* last = nullptr;
  unsigned char* before_last = nullptr;
  int32_t last_length = 0;
  bool lead_dropped = false;
  uint32_t v = 0;
  while (o < end && in.next(&v)) {
    unsigned char* const at = o;
    if (v < 0x80) {
      *o++ = static_cast<unsigned char>(v);
    } else {
      *o++ = static_cast<unsigned char>(0xC0 | (v >> 6));
      if (o == end) {
        // No room for the trail byte: drop the lead byte.
        --o;
        lead_dropped = true;
        break;
      }
      *o++ = static_cast<unsigned char>(0x80 | (v & 0x3F));
    }
    before_last = last;
    last = at;
    last_length = static_cast<int32_t>(o - at);
  }
  if (o < end && !lead_dropped) {
    *out = reinterpret_cast<char*>(o);
    return true;
  }
  // Full without a byte to spare: close the run short, or take it back when
  // too little of it was written.
  const int64_t written = (o - start) + (lead_dropped ? 1 : 0);
  if (written <= 3 || last == nullptr) return false;
  // Without a dropped lead byte the area is exactly full, so a one-byte last
  // character does not free enough room for the marker and a spare byte:
  // the character before it goes too.
  unsigned char* reached = last;
  if (!lead_dropped && last_length == 1) reached = before_last;
  if (reached != nullptr && reached - start >= 2) {
    *reached = BTK_RUN_CLOSE;
    *out = reinterpret_cast<char*>(reached + 1);
  }
  return false;
}

}  // namespace

extern "C" bool btk_run_scan_utf8(const char** cursor, const char* end) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(*cursor);
  const unsigned char* const e = reinterpret_cast<const unsigned char*>(end);
  if (p >= e || *p != BTK_RUN_OPEN) return false;
  ++p;
  for (int32_t n = 0; n < BTK_RUN_MAX_CHARS && p < e; ++n) {
    const int32_t length = run_char_length(p, e);
    if (length == 0) break;
    p += length;
  }
  *cursor = reinterpret_cast<const char*>(p);
  return p < e && *p == BTK_RUN_CLOSE;
}

extern "C" bool btk_run_copy_utf8_to_utf16(char16_t** out, char16_t* out_end, const char* run, const char* run_end) {
  return copy_to_utf16(
      out, out_end,
      Utf8Reader{reinterpret_cast<const unsigned char*>(run), reinterpret_cast<const unsigned char*>(run_end)});
}

extern "C" bool btk_run_copy_utf16_to_utf8(char** out, char* out_end, const char16_t* run, const char16_t* run_end) {
  return copy_to_utf8(out, out_end, Utf16Reader{run, run_end});
}

extern "C" bool btk_run_copy_bytes_to_utf8(char** out, char* out_end, const char* run, const char* run_end) {
  return copy_to_utf8(
      out, out_end,
      ByteReader{reinterpret_cast<const unsigned char*>(run), reinterpret_cast<const unsigned char*>(run_end)});
}
