// The scan of message formats: the kind of each numbered placeholder.
#include <ctype.h>

#include "runtime/encoding/strings/str_general.h"

namespace {

// Scans a message format once from left to right and records which kind of argument each numbered
// placeholder takes. kind_of turns the letter into a kind, and its -1 ends the scan with an error.
// The count and the cleared tail are written only after the whole text has passed, so an error can
// leave the record partly filled.
int32_t kind_of(char letter) {
  switch (letter) {
    case 'S':
    case 's': return PRO_MSG_ARG_NARROW;
    case 'W':
    case 'w': return PRO_MSG_ARG_WIDE;
    case 'd': return PRO_MSG_ARG_INTEGER;
    case 'e':
    case 'f':
    case 'g': return PRO_MSG_ARG_FLOAT;
    default: return -1;
  }
}

}  // namespace

extern "C" int32_t pro_msg_format_scan(const char* format, pro_msg_format* record) {
  const char* p = format;
  if (p[0] == '%' && p[1] == 'C') p += 2;
  int32_t highest = -1;
  while (*p != '\0') {
    if (*p++ != '%') continue;
    if (*p == '%' || *p == 'Q') {
      ++p;
      continue;
    }
    if (!isdigit(static_cast<unsigned char>(*p))) return PRO_TK_MSG_FMT_ERROR;
    // One digit is the whole index, which keeps it within the ten entries; in %10s the index is 1
    // and the 0 is skipped as width.
    const int32_t index = *p++ - '0';
    // Width and precision, up to the letter; the end of the text is no
    // letter.
    while (*p != '\0' && !isalpha(static_cast<unsigned char>(*p))) ++p;
    if (*p == '\0') return PRO_TK_MSG_FMT_ERROR;
    const char letter = *p++;
    // Leaves before highest is touched, so this placeholder does not raise the count.
    if (letter == 'q') continue;
    const int32_t kind = kind_of(letter);
    if (kind < 0) return PRO_TK_MSG_FMT_ERROR;
    // A repeated index keeps the kind of its last placeholder.
    record->args[index].kind = kind;
    if (index > highest) highest = index;
  }
  // Without placeholders highest is still -1 and the count 0; %2d alone gives 3.
  record->count = highest + 1;
  for (int32_t i = record->count; i < PRO_MSG_FORMAT_ARGS; ++i) {
    record->args[i].kind = PRO_MSG_ARG_NONE;
    record->args[i].value.integer = 0;
  }
  return 0;
}

extern "C" int32_t* pro_msg_status_to_tk(int32_t status, int32_t* destination) {
  int32_t tk = -1;
  if (status == 4)
    tk = -4;
  else if (status == 9)
    tk = -24;
  else if (status == 105)
    tk = -5;
  *destination = tk;
  return destination;
}
