// The converter cache: at most one idle ICU converter per encoding row,
// lent out and given back by atomic steps on the row's slot. Converters the cache
// opens carry the strict callback pair with no context (rows with the
// stateful flag keep ICU's own) and fallback mappings when the row or
// BTK_UNICODE_ALWAYS_USE_FALLBACK asks for them. A converter given back gets
// those callbacks again, so no callback outlives its context in the cache.
#pragma once
#include <stdbool.h>
#include <stdint.h>
#include <unicode/ucnv.h>

#include "runtime/encoding/converters/converter_callbacks.h"
#include "runtime/encoding/tables/encoding_table.h"

#ifdef __cplusplus
extern "C" {
#endif

// The row an id stands for: -4 row 0, -1 the detected language's legacy
// encoding, -2 the legacy encoding in "Legacy" mode and UTF8 in "Unicode"
// mode, 0-62 themselves; -1 for any other id.
btk_encoding_id btk_encoding_resolve(btk_encoding_id id);

// Takes the row's cached converter (status untouched) or opens a new one.
// False with a null converter and the ICU error in *status when neither
// works; an id without a row gives U_ILLEGAL_ARGUMENT_ERROR, an empty row
// U_FILE_ACCESS_ERROR.
bool btk_uconv_open_cached(UConverter** converter, btk_encoding_id id, UErrorCode* status);
// Opens a new converter for the row, never from the cache; null on failure.
UConverter* btk_uconv_open_row(btk_encoding_id id, UErrorCode* status);
// Takes or opens converters for two rows; both or neither (false, both
// null, the one that was had given back).
bool btk_uconv_open_pair(UConverter** first, btk_encoding_id first_id, UConverter** second, btk_encoding_id second_id,
                         UErrorCode* status);
// btk_uconv_open_pair with the target first; then the strict to-Unicode
// callback on the source and, unless the target row is stateful, the
// from-Unicode callback of the mode with the context on the target.
bool btk_uconv_open_pair_cb(UConverter** target, btk_encoding_id target_id, UConverter** source,
                            btk_encoding_id source_id, int32_t mode, btk_from_ucb_context* context, UErrorCode* status);
// Gives each non-null converter back to its row (closed when the slot is
// taken).
void btk_uconv_close_pair(UConverter* first, btk_encoding_id first_id, UConverter* second, btk_encoding_id second_id);
// Gives one converter back to its row.
void btk_uconv_give_back(UConverter* converter, btk_encoding_id id);

// Closes every idle converter of the cache. Converters given back after it
// are closed instead of cached (the layer is being unloaded).
void btk_uconv_cache_close(void);

// The from-Unicode callback of a substitution mode for whole-string
// conversions: strict, escape, or substitute.
UConverterFromUCallback btk_ucb_from_of_mode(int32_t mode);

#ifdef __cplusplus
}
#endif
