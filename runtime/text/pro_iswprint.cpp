// Printable and graphic units: the C library's test below 128, every other
// unit counts as both.
#include <ctype.h>

#include "runtime/text/pro_wstring.h"

extern "C" int32_t pro_iswprint(char16_t unit) { return unit < 128 ? (isprint(unit) ? 1 : 0) : 1; }

extern "C" int32_t pro_iswgraph(char16_t unit) { return unit < 128 ? (isgraph(unit) ? 1 : 0) : 1; }
