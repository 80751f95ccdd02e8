// The locale-name table shared by its lookups and the reader of the locale
// resource file.
// Internal to runtime/encoding/session.
#pragma once
#include <stdint.h>

#include "runtime/encoding/language/language_table.h"

// The table (an xarray of 72-byte rows, null until the first lookup) and
// the number of rows lookups search.
extern lang_locale_entry* lang_locale_table;
extern int32_t lang_locale_count;

#ifdef __cplusplus
extern "C" {
#endif

// Frees the table at the encoding layer's exit (the module may be unloaded
// while the process goes on); a later lookup builds it again.
void lang_locale_release(void);

#ifdef __cplusplus
}
#endif
