// The transcoding reader's raw reads, each byte with its file offset, so that
// positions taken and bytes given back to the file land where their bytes
// are, also where a text-mode stream read CR LF as one LF.
#include <string.h>

#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/streams/pfa_transfer_internal.h"

namespace {

int32_t position_of(pfa* h) {
  int32_t pos = -1;
  return pfaloc_call_FLP(h, PfaGetFilePosition, &pos) == PFA_E_NO_ERROR ? pos : -1;
}

// Offsets of count bytes read from start, where each of the first pairs
// line feeds stood for CR LF when every line feed did (pairs equal to their
// number) or none did.
void count_offsets(const char* raw, int32_t count, int32_t start, bool feeds_are_pairs, int32_t* at) {
  if (!feeds_are_pairs) {
    for (int32_t i = 0; i <= count; ++i) at[i] = start + i;
    return;
  }
  int32_t pos = start;
  for (int32_t i = 0; i < count; ++i) {
    at[i] = pos;
    pos += raw[i] == '\n' ? 2 : 1;
  }
  at[count] = pos;
}

// Reads the same count bytes again from start in pieces that end at line
// feeds: each piece holds one line feed, at its end, so the location's
// position after it says whether that one stood for two bytes.
bool read_again_by_lines(pfa* h, char* raw, int32_t count, int32_t start, int32_t* at) {
  int32_t pos = start;
  if (pfaloc_call_FLP(h, PfaSetFilePosition, &pos) != PFA_E_NO_ERROR) return false;
  int32_t done = 0;
  while (done < count) {
    const char* feed = static_cast<const char*>(memchr(raw + done, '\n', static_cast<size_t>(count - done)));
    const int32_t piece = feed != nullptr ? static_cast<int32_t>(feed - raw) + 1 - done : count - done;
    char again[kPfaPivotUnits];
    int32_t got = 0;
    if (pfaloc_call_FLPPI(h, PfaReadFile, again, &got, piece) != PFA_E_NO_ERROR || got != piece ||
        memcmp(again, raw + done, static_cast<size_t>(piece)) != 0)
      return false;
    const int32_t after = position_of(h);
    if (after < pos + piece) return false;
    count_offsets(raw + done, piece, pos, after - pos > piece, at + done);
    pos = after;
    done += piece;
  }
  return true;
}

}  // namespace

int32_t pfa_read_raw_mapped(pfa* h, int32_t method, char* raw, int32_t want, int32_t* got, int32_t* at, int32_t base) {
  *got = 0;
  const int32_t result = pfaloc_call_FLPPI(h, method, raw, got, want);
  if (*got < 0) *got = 0;
  const int32_t count = *got;
  // Only a line feed can stand for two bytes: without one, or where the
  // location cannot tell its position, every byte is one.
  int32_t feeds = 0;
  for (const char* p = raw;
       (p = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(raw + count - p)))) != nullptr; ++p)
    ++feeds;
  const int32_t after = feeds > 0 ? position_of(h) : -1;
  if (after < 0 || after - base == count) {
    count_offsets(raw, count, base, false, at);
    return result;
  }
  if (after - base == count + feeds) {
    count_offsets(raw, count, base, true, at);
    return result;
  }
  if (!read_again_by_lines(h, raw, count, base, at)) {
    // The file changed under the read: offsets as they come, the location
    // left after the bytes read.
    count_offsets(raw, count, base, false, at);
    at[count] = after;
    int32_t pos = after;
    pfaloc_call_FLP(h, PfaSetFilePosition, &pos);
  }
  return result;
}
