// Fuzz target of the UTF-8 and UTF-16 primitives (utf_primitives.h):
// single sequences, validation with counting, and the plain and bounded
// span conversions both ways, on exact buffers, checked against ICU's
// strict UTF-8 and UTF-16 macros as the peer.
//
// Input: an options byte (1: the data is UTF-16, two bytes a unit, else
// UTF-8), a room byte (the output size, relative to what the whole text
// needs), then the text.
//
// Checked: what a span converts is the peer's decoding of a whole-character
// prefix of the input, and it stops for the reason its result gives (the
// input or the output ended, an illegal character, a character without
// room); counts and lengths are the peer's.
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "runtime/encoding/utf/utf_primitives.h"

namespace {

using qev_fuzz::exact;
using qev_fuzz::fail;
using qev_fuzz::Input;

// One character of the peer's reading: where it starts, its length in
// input elements, and its code point (negative when illegal).
struct Char {
  size_t at;
  size_t length;
  int32_t code;
};

std::vector<Char> peer_utf8(const std::string& s) {
  std::vector<Char> chars;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(s.data());
  const int32_t n = (int32_t)s.size();
  for (int32_t i = 0; i < n;) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(p, i, n, c);
    chars.push_back({(size_t)start, (size_t)(i - start), c});
  }
  return chars;
}

std::vector<Char> peer_utf16(const std::u16string& s) {
  std::vector<Char> chars;
  const int32_t n = (int32_t)s.size();
  for (int32_t i = 0; i < n;) {
    const int32_t start = i;
    UChar32 c;
    U16_NEXT(s.data(), i, n, c);
    chars.push_back({(size_t)start, (size_t)(i - start), U_IS_SURROGATE(c) ? -1 : c});
  }
  return chars;
}

std::u16string utf16_of(int32_t c) {
  std::u16string u;
  if (c < 0x10000) {
    u.push_back((char16_t)c);
  } else {
    u.push_back(U16_LEAD(c));
    u.push_back(U16_TRAIL(c));
  }
  return u;
}

std::string utf8_of(int32_t c) {
  uint8_t b[4];
  int32_t n = 0;
  U8_APPEND_UNSAFE(b, n, c);
  return std::string(reinterpret_cast<char*>(b), (size_t)n);
}

// The character of `chars` that starts at element `at`, or null at the end;
// fails when `at` is inside a character.
const Char* char_at(const std::vector<Char>& chars, size_t at, size_t total, const char* what) {
  for (const Char& c : chars) {
    if (c.at == at) return &c;
    if (c.at > at) break;
  }
  if (at != total) fail(what, "cursor inside a character");
  return nullptr;
}

// Checks one span call that went from 0 to `stop` in the input, wrote
// `written` and returned `result`: the output is the peer's text of the
// characters before `stop`, and the reason for stopping agrees with the
// result. `room_after` is what the output had left; `need` the elements the
// character at the stop needs; `spare` the elements a bounded call keeps.
template <class Out>
void check_span(const char* what, const std::vector<Char>& chars, size_t total, size_t stop,
                const std::basic_string<Out>& written, int32_t result, size_t room_after, size_t spare) {
  std::basic_string<Out> expected;
  const Char* next = nullptr;
  for (const Char& c : chars) {
    if (c.at >= stop) {
      next = &c;
      break;
    }
    if (c.code < 0) fail(what, "converted an illegal character");
    if constexpr (sizeof(Out) == 2)
      expected += utf16_of(c.code);
    else
      expected += utf8_of(c.code);
  }
  if (char_at(chars, stop, total, what) != next) fail(what, "stop off a character");
  if (written != expected) fail(what, "output differs from the peer");
  if (result == BTK_UTF_ILLEGAL) {
    if (next == nullptr || next->code >= 0) fail(what, "illegal result at a legal character");
  } else if (result == BTK_UTF_NO_ROOM) {
    if (next == nullptr || next->code < 0) fail(what, "no-room result without a character");
    const size_t need = sizeof(Out) == 2 ? utf16_of(next->code).size() : utf8_of(next->code).size();
    if (need + spare <= room_after) fail(what, "no-room result with room left");
  } else if (result < 0) {
    fail(what, "unknown result");
  } else if (next != nullptr) {
    // Stopped without an error: only a full output may stop it.
    if (next->code < 0 && room_after > spare) fail(what, "stopped silently before an illegal character");
    if (next->code >= 0) {
      const size_t need = sizeof(Out) == 2 ? utf16_of(next->code).size() : utf8_of(next->code).size();
      if (need + spare <= room_after) fail(what, "stopped with room for the next character");
    }
  }
}

void utf8_input(const std::string& text, uint8_t room_byte) {
  const std::vector<Char> chars = peer_utf8(text);
  std::unique_ptr<char[]> bytes = exact<char>(text.size());
  memcpy(bytes.get(), text.data(), text.size());
  const char* begin = bytes.get();
  const char* end = begin + text.size();

  // Validation and counting.
  size_t units = 0, bad = text.size();
  int32_t last = 0;
  for (const Char& c : chars) {
    if (c.code < 0) {
      bad = c.at;
      break;
    }
    units += c.code >= 0x10000 ? 2 : 1;
    if (c.length > 1) last = (int32_t)c.length;
  }
  int64_t count = 0;
  const char* in = begin;
  const int32_t checked = btk_utf8_check_count(&count, &in, end);
  if (count != (int64_t)units || in != begin + bad) fail("btk_utf8_check_count", "count or stop differs");
  if (checked != (bad < text.size() ? BTK_UTF_ILLEGAL : last)) fail("btk_utf8_check_count", "result differs");

  // Single sequences at every lead byte, with exactly the bytes left and
  // with a terminated copy and an open count.
  std::unique_ptr<char[]> terminated = qev_fuzz::exact_copy(text);
  for (const Char& c : chars) {
    if ((uint8_t)text[c.at] < 0x80) continue;
    const int32_t left = (int32_t)(text.size() - c.at);
    uint32_t code = 0;
    const int32_t used = btk_utf8_seq_to_ucs4(&code, begin + c.at, left);
    const int32_t expected = c.code >= 0 ? (int32_t)c.length : BTK_UTF_ILLEGAL;
    if (used != expected || (used > 0 && code != (uint32_t)c.code)) fail("btk_utf8_seq_to_ucs4", "differs");
    if (btk_utf8_seq_to_ucs4_nul(&code, terminated.get() + c.at, INT32_MAX) != expected)
      fail("btk_utf8_seq_to_ucs4_nul", "differs");
    char16_t out[2] = {0, 0};
    const int32_t need = c.code >= 0x10000 ? 2 : 1;
    for (int32_t room = 0; room <= 2; room++) {
      // The room is tested after legality, with or without an output.
      char16_t* target = room > 0 ? out : nullptr;
      const int32_t got = btk_utf8_seq_to_utf16(target, room, begin + c.at, left);
      const int32_t want = c.code < 0 ? BTK_UTF_ILLEGAL : room < need ? BTK_UTF_NO_ROOM : expected;
      if (got != want) fail("btk_utf8_seq_to_utf16", "result differs");
      if (got > 0 && room > 0 && std::u16string(out, (size_t)need) != utf16_of(c.code))
        fail("btk_utf8_seq_to_utf16", "units differ");
      if (btk_utf8_seq_to_utf16_nul(target, room, terminated.get() + c.at, INT32_MAX) != want)
        fail("btk_utf8_seq_to_utf16_nul", "differs");
    }
    if (c.at > 4096) break;  // enough sequences for one input
  }

  // Spans into an output of `room` units.
  const size_t room = units * (room_byte % 8) / 4 + room_byte / 8 % 4;
  std::unique_ptr<char16_t[]> out = exact<char16_t>(room);
  char16_t* o = out.get();
  in = begin;
  int32_t result = btk_utf8_to_utf16_span(&o, out.get() + room, &in, end);
  check_span("btk_utf8_to_utf16_span", chars, text.size(), (size_t)(in - begin),
             std::u16string(out.get(), (size_t)(o - out.get())), result, room - (size_t)(o - out.get()), 0);

  o = out.get();
  in = begin;
  int32_t status = 0;
  const bool ok = btk_utf8_to_utf16_bounded(&status, &o, out.get() + room, &in, end);
  if (ok != (status >= 0)) fail("btk_utf8_to_utf16_bounded", "result and status disagree");
  const size_t written = (size_t)(o - out.get());
  if (room > 0 && written >= room) fail("btk_utf8_to_utf16_bounded", "no unit left for the terminator");
  // A character taken back leaves the byte cursor behind it; compare what
  // was written with the peer's text of a whole prefix.
  std::u16string expected;
  for (const Char& c : chars) {
    if (expected.size() >= written || c.code < 0) break;
    expected += utf16_of(c.code);
  }
  if (std::u16string(out.get(), written) != expected.substr(0, written) || expected.size() < written)
    fail("btk_utf8_to_utf16_bounded", "output differs from the peer");
}

void utf16_input(const std::string& data, uint8_t room_byte) {
  std::u16string text(data.size() / 2, u'\0');
  memcpy(text.data(), data.data(), text.size() * 2);
  const std::vector<Char> chars = peer_utf16(text);
  std::unique_ptr<char16_t[]> units = exact<char16_t>(text.size());
  memcpy(units.get(), text.data(), text.size() * 2);
  const char16_t* begin = units.get();
  const char16_t* end = begin + text.size();

  size_t bytes = 0, bad = text.size();
  for (const Char& c : chars) {
    if (c.code < 0) {
      bad = c.at;
      break;
    }
    bytes += utf8_of(c.code).size();
  }
  int32_t status = 1;
  int64_t count = 0;
  const char16_t* in = begin;
  const bool ok = btk_utf16_utf8_length(&status, &count, &in, end);
  if (count != (int64_t)bytes || in != begin + bad || ok != (bad == text.size()) ||
      status != (ok ? 0 : BTK_UTF_ILLEGAL))
    fail("btk_utf16_utf8_length", "differs from the peer");

  const size_t room = bytes * (room_byte % 8) / 4 + room_byte / 8 % 8;
  std::unique_ptr<char[]> out = exact<char>(room);
  char* o = out.get();
  in = begin;
  int32_t result = btk_utf16_to_utf8_span(&o, out.get() + room, &in, end);
  check_span("btk_utf16_to_utf8_span", chars, text.size(), (size_t)(in - begin),
             std::string(out.get(), (size_t)(o - out.get())), result, room - (size_t)(o - out.get()), 0);

  o = out.get();
  in = begin;
  result = btk_utf16_to_utf8_bounded(&o, out.get() + room, &in, end);
  const size_t written = (size_t)(o - out.get());
  if (room > 0 && written >= room) fail("btk_utf16_to_utf8_bounded", "no byte left for the terminator");
  std::string expected;
  for (const Char& c : chars) {
    if (expected.size() >= written || c.code < 0) break;
    expected += utf8_of(c.code);
  }
  if (std::string(out.get(), written) != expected.substr(0, written) || expected.size() < written)
    fail("btk_utf16_to_utf8_bounded", "output differs from the peer");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const uint8_t options = in.byte();
  const uint8_t room = in.byte();
  const std::string text = in.rest();
  if (options & 1)
    utf16_input(text, room);
  else
    utf8_input(text, room);
  return 0;
}
