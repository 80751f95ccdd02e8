// Pattern sets: the comma-separated name patterns with which a directory
// scan filters names, each marked when it asks for a model type's
// extension.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/fileutil/obj_type.h"

namespace {

bool same(const char16_t* a, const char16_t* b) {
  while (*a != 0 && *a == *b) ++a, ++b;
  return *a == *b;
}

// 1 when the text after the item's first '.', less one trailing '*', is a
// model type's extension.
int32_t typed_item(const char* item, size_t length) {
  const char* dot = static_cast<const char*>(memchr(item, '.', length));
  if (dot == nullptr) return 0;
  char ext[PFA_PATTERN_SLOT];
  size_t n = length - static_cast<size_t>(dot + 1 - item);
  if (n > 0 && dot[n] == '*') --n;
  memcpy(ext, dot + 1, n);
  ext[n] = '\0';
  const int32_t type = obj_type_from_ext(ext);
  return type != -1 && type != -2 ? 1 : 0;
}

void append(pfa_pattern_set* set, const char* item, size_t length) {
  pfa_pattern_text slot = {};
  memcpy(slot, item, length);
  const int32_t typed = typed_item(item, length);
  if (xar_alloc_or_append(&set->patterns, 1, PFA_PATTERN_SLOT, 4, slot) == nullptr) return;
  if (xar_alloc_or_append(&set->typed, 1, sizeof(int32_t), 4, &typed) == nullptr) {
    xar_shrink(&set->patterns, 1);
    return;
  }
  ++set->count;
}

}  // namespace

extern "C" int32_t pfa_pattern_set_build(const char16_t* list, int32_t version_mode, int32_t version,
                                         pfa_pattern_set* set) {
  if (set == nullptr) return PFA_E_NO_ERROR;
  *set = pfa_pattern_set{nullptr, nullptr, 0, version_mode, version};
  if (list == nullptr || list[0] == 0 || same(list, u"*") || same(list, u"Select Dir")) return PFA_E_NO_ERROR;
  // The narrow list keeps room for a closing ',' and its terminator; a list
  // that does not fit is taken up to its last whole item.
  char text[PFA_PATTERN_LIST_BYTES + 1];
  char* narrow = pro_wcs_to_new_mbs(list);
  if (narrow == nullptr) return PFA_E_NO_ERROR;
  size_t length = strlen(narrow);
  if (length > PFA_PATTERN_LIST_BYTES - 2) {
    length = PFA_PATTERN_LIST_BYTES - 2;
    while (length > 0 && narrow[length - 1] != ',') --length;
    dbg_err_crash_fmt("pfa_pattern_set_build", "pattern list cut after %d bytes", static_cast<int32_t>(length));
  }
  memcpy(text, narrow, length);
  memmgr_freemem(narrow);
  if (length == 0 || text[length - 1] != ',') text[length++] = ',';
  text[length] = '\0';
  const char* item = text;
  for (const char* comma = strchr(item, ','); comma != nullptr; item = comma + 1, comma = strchr(item, ',')) {
    const size_t n = static_cast<size_t>(comma - item);
    if (n == 0) continue;
    if (n >= PFA_PATTERN_SLOT) {
      dbg_err_crash_fmt("pfa_pattern_set_build", "pattern %.*s longer than %d characters skipped", static_cast<int>(n),
                        item, PFA_PATTERN_SLOT - 1);
      continue;
    }
    append(set, item, n);
  }
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_pattern_set_free(pfa_pattern_set* set) {
  if (set == nullptr || set->patterns == nullptr) return PFA_E_NO_ERROR;
  xar_free(&set->patterns);
  xar_free(&set->typed);
  set->patterns = nullptr;
  set->typed = nullptr;
  set->count = 0;
  return PFA_E_NO_ERROR;
}
