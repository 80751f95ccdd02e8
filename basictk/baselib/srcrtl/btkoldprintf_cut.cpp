// The precision callback of the older formatter: a %.Ns precision counts
// bytes, so a converted wide text is cut at a character boundary first and
// sprintf does not split a character.
#include <stdlib.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btkoldprintf.h"
#include "runtime/encoding/strings/btk_conv.h"

extern "C" void btk_old_cut_precision(const char* spec, char* text) {
  if (spec == nullptr || text == nullptr) return;
  char copy[24];
  size_t n = strnlen(spec, sizeof copy - 1);
  memcpy(copy, spec, n);
  copy[n] = '\0';

  // The directive proper: its first '%' that does not start "%%", up
  // to the first 's' after it.
  char* percent = copy;
  while ((percent = strchr(percent, '%')) != nullptr && percent[1] == '%') percent += 2;
  if (percent == nullptr) return;
  char* s = strchr(percent, 's');
  if (s != nullptr) *s = '\0';
  char* point = strchr(percent, '.');
  if (point == nullptr) return;
  int64_t precision = atoi(point + 1);
  int64_t length = (int64_t)strlen(text);
  if (precision >= length) return;

  // Keep whole characters that end within the precision; when already the
  // first does not, keep that one (sprintf still prints only N bytes).
  int64_t at = 0;
  for (;;) {
    int64_t next = at + btk_mb_char_len((unsigned char)text[at]);
    if (next > precision) {
      if (at == 0) at = next < length ? next : length;
      break;
    }
    at = next;
  }
  text[at] = '\0';
}
