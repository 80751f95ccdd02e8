// Fuzz target of the packed date's text reader over fuzz-made text.
//
// Input: the whole input is the text (cut at its first zero byte), handed
// over as an exact heap copy.
//
// Checked: a refused text leaves the record untouched; an accepted one has
// a month of 0-11 and an unknown zone, its text form fits its buffer, and
// its seconds (from 1970) are those of its fields read as a UTC date.
#include <string.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/platform/time/ptime.h"

using qev_fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input in(data, size);
  const std::string text = in.text();
  auto copy = qev_fuzz::exact_copy(text);
  ptime_packed packed;
  memset(&packed, 0x5A, sizeof packed);
  ptime_packed before = packed;
  const int32_t result = ptime_text_to_packed(copy.get(), &packed);
  if (result == 0) {
    if (memcmp(&packed, &before, sizeof packed) != 0) fail("a refused text changed the record", text);
    return 0;
  }
  if (result != 1) fail("result is neither 0 nor 1", text);
  if (packed.mon > 11) fail("month outside 0-11", text);
  if (packed.zone != PTIME_ZONE_UNKNOWN) fail("zone not unknown", text);
  char out[PTIME_PACKED_TEXT_SIZE + 8];
  memset(out, 0x7F, sizeof out);
  ptime_packed_to_text(&packed, out);
  if (memchr(out, 0, PTIME_PACKED_TEXT_SIZE) == nullptr) fail("text form not terminated within its size", text);
  for (size_t i = PTIME_PACKED_TEXT_SIZE; i < sizeof out; ++i)
    if (out[i] != 0x7F) fail("text form written past its size", text);
  struct tm t = {};
  ptime_unpack(&packed, &t);
  if (t.tm_year >= 70 && ptime_packed_to_seconds(&packed) != ptime_tm_to_seconds_utc(&t))
    fail("packed seconds differ from the UTC seconds of its fields", text);
  return 0;
}
