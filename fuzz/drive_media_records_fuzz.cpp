// Fuzz target of the walk over a removable drive's media list:
// drive_media_from_records.
//
// Input: a 32-bit byte count as the device reports it, a 16-bit buffer size
// (taken modulo 313, the walk's 312-byte buffer and below), then the bytes
// of the answer (zero-filled past the input's end). The buffer is an exact
// heap block, so AddressSanitizer sees a read past it.
//
// Checked against a reading written here: only whole 24-byte records inside
// both the count and the buffer are looked at; a high-density format ends
// the walk, a common one replaces the result, a low-density one is taken
// only while nothing was found (11), anything else is skipped.
#include <string.h>

#include "fuzz/fuzz_support.h"
#include "runtime/fileutil/drives.h"

using qev_fuzz::fail;

namespace {

int32_t reference(const unsigned char* records, int64_t bytes, int64_t room) {
  const int64_t usable = bytes < room ? bytes : room;
  int32_t result = 11;
  for (int64_t at = 0; usable > 0 && at + 24 <= usable; at += 24) {
    int32_t media;
    memcpy(&media, records + at + 8, 4);
    const bool final_format = media == 1 || media == 3 || media == 4 || media == 13 || media == 19 || media == 20 ||
                              media == 21 || media == 22;
    const bool common = media == 2 || (media >= 6 && media <= 8) || (media >= 15 && media <= 18);
    const bool low = media == 5 || media == 9 || media == 10 || media == 14;
    if (final_format) return media;
    if (common || (low && result == 11)) result = media;
  }
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input in(data, size);
  const int32_t bytes = static_cast<int32_t>(in.u32());
  const int32_t room = in.u16() % 313;
  auto buffer = qev_fuzz::exact<unsigned char>(room > 0 ? static_cast<size_t>(room) : 1);
  for (int32_t i = 0; i < room; ++i) buffer[i] = in.byte();
  const int32_t got = drive_media_from_records(buffer.get(), bytes, room);
  const int32_t want = reference(buffer.get(), bytes, room);
  if (got != want) fail("drive_media_from_records", std::to_string(got) + " != " + std::to_string(want));
  return 0;
}
