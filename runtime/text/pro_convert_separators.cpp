// Path separators rewritten in place.
#include "runtime/text/pro_strutil.h"

// A type other than these two changes nothing. A '|' counts as a separator too: with the slash
// type "a\b|c" becomes "a/b/c".
extern "C" int32_t pro_convert_separators(char* text, int32_t type, int32_t unused) {
  if (text == nullptr || (type != PRO_SEPARATORS_SLASH && type != PRO_SEPARATORS_BACKSLASH)) return 0;
  char to = type == PRO_SEPARATORS_SLASH ? '/' : '\\';
  char other = type == PRO_SEPARATORS_SLASH ? '\\' : '/';
  for (char* p = text; *p != '\0'; ++p)
    if (*p == other || *p == '|') *p = to;
  return 0;
}
