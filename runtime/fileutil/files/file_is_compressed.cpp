// Whether an open stream holds compress-format data: at its start, or after
// a header line "#Zed/..." or "#ZV/..." further on, whose end is where the
// data begins.
#include <string.h>

#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"
#include "runtime/fileutil/files/file_ops.h"

namespace {

constexpr int32_t kLineBytes = 1023;

bool magic_follows(pfa* stream) {
  const int32_t first = pfa_fgetc(stream);
  const int32_t second = pfa_fgetc(stream);
  return first == 0x1F && second == 0x9D;
}

bool starts_with(const char* line, int32_t length, const char* prefix) {
  const size_t n = strlen(prefix);
  return static_cast<size_t>(length) >= n && memcmp(line, prefix, n) == 0;
}

}  // namespace

extern "C" int32_t file_is_compressed(pfa* stream, int32_t* offset) {
  if (stream == nullptr || offset == nullptr) return PFA_E_NOT_VALID;
  *offset = 0;
  if (magic_follows(stream)) return 1;
  // The stream is not rewound: the first line is read without the two bytes
  // just taken, so a header on the first line is not seen.
  char line[kLineBytes + 1];
  for (;;) {
    int32_t count = 0;
    if (pfa_read_line(stream, kLineBytes + 1, &count, line) != PFA_E_NO_ERROR) return 0;
    if (count < 0 || count > kLineBytes) return 0;
    if (!starts_with(line, count, "#Zed/") && !starts_with(line, count, "#ZV/")) continue;
    if (pfa_get_file_position(stream, offset) != PFA_E_NO_ERROR) return 0;
    return magic_follows(stream) ? 1 : 0;
  }
}
