// The scan for the release marker: a 4096-byte window compared from the
// marker's last character backwards, skipping by the mismatching byte.
// Every character of the marker is different, so no skip can pass over a
// marker: a mismatch before the last character rules out the next nine
// offsets, and the skips never exceed nine.
#include "runtime/platform/hostinfo/release_marker.h"

#include <stdlib.h>
#include <string.h>

namespace hostinfo {
namespace {

constexpr char kMarker[] = "ZIV/*RLSE";
constexpr int32_t kMarkerLength = 9;
constexpr int32_t kWindow = 4096;
constexpr int32_t kNumberLength = 6;

int32_t skip_of(unsigned char c) {
  switch (c) {
    case 'S': return 1;
    case 'L': return 2;
    case 'R': return 3;
    case '*': return 4;
    case '/': return 5;
    case 'V': return 6;
    case 'I': return 7;
    case 'Z': return 8;
    default: return 9;
  }
}

struct Window {
  ReleaseReader read = nullptr;
  void* context = nullptr;
  char bytes[kWindow];
  int32_t filled = 0;
  int64_t total = 0;  // bytes read so far

  // Keeps the bytes from `from` on, at the start, and reads behind them:
  // the count read (0 at the end).
  int32_t refill(int32_t from) {
    memmove(bytes, bytes + from, static_cast<size_t>(filled - from));
    filled -= from;
    const int32_t got = read(context, bytes + filled, kWindow - filled);
    if (got <= 0) return 0;
    filled += got;
    total += got;
    return got;
  }
};

// The number that starts at `at`; the window is refilled until six bytes
// follow or the data ends, and what there is is read.
double number_at(Window* w, int32_t at) {
  if (w->filled - at < kNumberLength) {
    w->refill(at);
    at = 0;
    while (w->filled < kNumberLength && w->refill(0) > 0) {
    }
  }
  const int32_t n = w->filled - at < kNumberLength ? w->filled - at : kNumberLength;
  char text[kNumberLength + 1];
  memcpy(text, w->bytes + at, static_cast<size_t>(n));
  text[n] = '\0';
  return strtod(text, nullptr);
}

}  // namespace

double scan_release_number(ReleaseReader read, void* context, int64_t limit) {
  Window window;
  window.read = read;
  window.context = context;
  Window* w = &window;
  double result = kNoReleaseMarker;
  int32_t offset = 0;
  bool more = w->refill(0) > 0;
  while (more && w->total <= limit) {
    if (offset + kMarkerLength > w->filled) {
      more = w->refill(offset) > 0;
      offset = 0;
      continue;
    }
    const char* at = w->bytes + offset;
    int32_t j = kMarkerLength - 1;
    while (j >= 0 && at[j] == kMarker[j]) --j;
    if (j >= 0) {
      offset += skip_of(static_cast<unsigned char>(at[j]));
      continue;
    }
    result = number_at(w, offset + kMarkerLength);
    break;
  }
  return result;
}

}  // namespace hostinfo
