// The toolkit functions that the toolkit answers itself for the plug-in:
// narrow and wide text for host arguments, and the revision query.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Converts the narrow source into the destination (UTF-8 in "Unicode" mode,
// the current language's code page in "Legacy" mode). The destination must
// hold the whole text and its terminator. Returns the destination, or null
// for a null destination or a failed conversion.
char16_t* ProTextWiden(char16_t* destination, const char* source);
// The reverse, into the running mode's narrow encoding.
char* ProTextNarrow(char* destination, const char16_t* source);
// Writes 2, the one revision this toolkit implements, to *revision (when not
// null); 0 when 2 was requested, -1 otherwise.
int32_t ProToolkitRevisionCheck(int32_t requested, int32_t* revision);

#ifdef __cplusplus
}
#endif
