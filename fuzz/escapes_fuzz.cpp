// Fuzz target of the in-band markings (inband_escape.h): escape runs found
// and copied between UTF-8, UTF-16 and single-byte text, and character
// escape bodies counted and decoded from byte and 16-bit text.
//
// Input: a room byte (the size of every output, relative to what the
// whole text could need), then the text: read as bytes, and as 16-bit units
// two bytes a unit.
//
// Checked besides memory safety on exact outputs: a run the scan accepts
// ends on 0x02 within the length limit; a copy that fails leaves the output
// well formed (nothing, or a run closed by 0x02); a decoded body is as long
// as its count when the room was enough, and never fills its output; the
// escape written for any text of 16-bit units decodes back to those units.
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/encoding/escapes/inband_escape.h"
#include "runtime/encoding/utf/utf_primitives.h"

namespace {

using qev_fuzz::exact;
using qev_fuzz::fail;
using qev_fuzz::Input;

// Copies of every run the scan finds, into outputs of `room` elements.
void runs(const std::string& text, size_t room) {
  std::unique_ptr<char[]> bytes = exact<char>(text.size());
  memcpy(bytes.get(), text.data(), text.size());
  const char* end = bytes.get() + text.size();
  std::unique_ptr<char16_t[]> wide = exact<char16_t>(room);
  std::unique_ptr<char[]> narrow = exact<char>(room);
  for (const char* p = bytes.get(); p < end; p++) {
    const char* cursor = p;
    const bool closed = btk_run_scan_utf8(&cursor, end);
    if (*p != BTK_RUN_OPEN) {
      if (closed || cursor != p) fail("btk_run_scan_utf8", "moved off a 0x01");
      continue;
    }
    if (cursor < p || cursor > end) fail("btk_run_scan_utf8", "cursor outside the text");
    if (!closed) continue;
    if (*cursor != BTK_RUN_CLOSE) fail("btk_run_scan_utf8", "closed without 0x02");
    const char* run_end = cursor + 1;

    char16_t* o = wide.get();
    const bool whole = btk_run_copy_utf8_to_utf16(&o, wide.get() + room, p, run_end);
    const size_t n = (size_t)(o - wide.get());
    if (n > room || (whole && n >= room)) fail("btk_run_copy_utf8_to_utf16", "no room kept");
    if (!whole && n > 0 && wide[n - 1] != BTK_RUN_CLOSE) fail("btk_run_copy_utf8_to_utf16", "failed copy not closed");
    if (n > 0 && wide[0] != BTK_RUN_OPEN) fail("btk_run_copy_utf8_to_utf16", "copy does not open");

    // The UTF-16 run just made, back into UTF-8.
    if (whole) {
      std::u16string run(wide.get(), n);
      char* b = narrow.get();
      const bool back = btk_run_copy_utf16_to_utf8(&b, narrow.get() + room, run.data(), run.data() + run.size());
      const size_t m = (size_t)(b - narrow.get());
      if (m > room || (back && m >= room)) fail("btk_run_copy_utf16_to_utf8", "no room kept");
      if (back && std::string(narrow.get(), m) != std::string(p, run_end))
        fail("btk_run_copy_utf16_to_utf8", "round trip differs");
    }

    char* b = narrow.get();
    const bool copied = btk_run_copy_bytes_to_utf8(&b, narrow.get() + room, p, run_end);
    const size_t m = (size_t)(b - narrow.get());
    if (m > room || (copied && m >= room)) fail("btk_run_copy_bytes_to_utf8", "no room kept");
    if (!copied && m > 0 && narrow[m - 1] != BTK_RUN_CLOSE)
      fail("btk_run_copy_bytes_to_utf8", "failed copy not closed");
  }
}

// Every "=%%%" of the text: the body counted, then decoded with `room`
// elements and with exactly the counted room plus one.
template <class Char>
void bodies(const std::basic_string<Char>& text, size_t room) {
  std::unique_ptr<Char[]> chars = exact<Char>(text.size());
  memcpy(chars.get(), text.data(), text.size() * sizeof(Char));
  const Char* end = chars.get() + text.size();
  for (const Char* p = chars.get(); p + 4 <= end; p++) {
    if (p[0] != '=' || p[1] != '%' || p[2] != '%' || p[3] != '%') continue;
    const Char* at = p + 3;
    for (int target = 0; target < 2; target++) {
      int32_t status = 0;
      int64_t count = -1;
      const Char* cursor = at;
      bool counted;
      if constexpr (sizeof(Char) == 1)
        counted = target == 0 ? btk_esc_count_bytes_utf16(&status, &count, &cursor, end)
                              : btk_esc_count_bytes_utf8(&status, &count, &cursor, end);
      else
        counted = target == 0 ? btk_esc_count_units_utf16(&status, &count, &cursor, end)
                              : btk_esc_count_units_utf8(&status, &count, &cursor, end);
      if (cursor < at || cursor > end) fail("escape count", "cursor outside the text");
      if (!counted || count < 0 || count > (int64_t)text.size() * 4) continue;

      for (size_t size : {room, (size_t)count + 1}) {
        int32_t st = 0;
        const Char* c2 = at;
        size_t written;
        bool decoded;
        if (target == 0) {
          std::unique_ptr<char16_t[]> out = exact<char16_t>(size);
          char16_t* o = out.get();
          if constexpr (sizeof(Char) == 1)
            decoded = btk_esc_decode_bytes_utf16(&st, &o, out.get() + size, &c2, end);
          else
            decoded = btk_esc_decode_units_utf16(&st, &o, out.get() + size, &c2, end);
          written = (size_t)(o - out.get());
        } else {
          std::unique_ptr<char[]> out = exact<char>(size);
          char* o = out.get();
          if constexpr (sizeof(Char) == 1)
            decoded = btk_esc_decode_bytes_utf8(&st, &o, out.get() + size, &c2, end);
          else
            decoded = btk_esc_decode_units_utf8(&st, &o, out.get() + size, &c2, end);
          written = (size_t)(o - out.get());
        }
        if (size > 0 && written >= size) fail("escape decode", "no element kept for the terminator");
        if (size == (size_t)count + 1 && (!decoded || (int64_t)written != count || c2 != cursor))
          fail("escape decode", "decoding with the counted room differs from the count");
      }
    }
  }
}

// The escape of a text of units, and its body decoded back.
void round_trip(const std::u16string& units) {
  const int32_t n = (int32_t)(units.size() < 300 ? units.size() : 300);
  std::unique_ptr<char[]> bytes = exact<char>((size_t)n * 3 + 6);
  if (btk_esc_encode_bytes(bytes.get(), units.data(), n) != 3 * n + 6) fail("btk_esc_encode_bytes", "length");
  std::unique_ptr<char16_t[]> wide = exact<char16_t>((size_t)n * 3 + 6);
  if (btk_esc_encode_units(wide.get(), units.data(), n) != 3 * n + 6) fail("btk_esc_encode_units", "length");
  for (int32_t i = 0; i < 3 * n + 6; i++)
    if (wide[i] != (uint8_t)bytes[i]) fail("btk_esc_encode_units", "differs from the byte form");
  if (std::string(bytes.get(), 4) != "=%%%" || std::string(bytes.get() + 3 * n + 4, 2) != "%=")
    fail("btk_esc_encode_bytes", "prefix or suffix");

  // Valid UTF-16 (no unpaired surrogate) comes back as it was.
  const char16_t* u = units.data();
  int64_t ignored = 0;
  int32_t status = 0;
  if (!btk_utf16_utf8_length(&status, &ignored, &u, units.data() + n)) return;
  std::unique_ptr<char16_t[]> out = exact<char16_t>((size_t)n + 1);
  char16_t* o = out.get();
  const char* cursor = bytes.get() + 3;
  if (!btk_esc_decode_bytes_utf16(&status, &o, out.get() + n + 1, &cursor, bytes.get() + 3 * n + 6) ||
      std::u16string(out.get(), (size_t)(o - out.get())) != units.substr(0, (size_t)n) ||
      cursor != bytes.get() + 3 * n + 4)
    fail("btk_esc_decode_bytes_utf16", "round trip differs");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const uint8_t room_byte = in.byte();
  const std::string text = in.rest();
  std::u16string units(text.size() / 2, u'\0');
  memcpy(units.data(), text.data(), units.size() * 2);
  const size_t room = room_byte < 128 ? room_byte % 48 : text.size() * 4 * (room_byte - 128) / 127;
  runs(text, room);
  bodies(text, room);
  bodies(units, room);
  round_trip(units);
  return 0;
}
