// The custom languages: which ids are custom, whether the custom session
// language is multibyte, and its text folder.
#pragma once
#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// True for the custom languages 6 (multibyte) and 11 (single-byte).
bool lang_is_custom_language(int32_t id);
// 6 when "CUSTOM_LOCALE_IS_MULTIBYTE" (1-31 characters) says "true" in any
// letter case, else 11; decided on the first call.
int32_t lang_custom_language_id(void);
// With a custom session language and "CUSTOM_LOCALE_TEXT_DIR" of 1-31
// characters: copies it to the destination (room for 32) and returns 1;
// else 0.
int32_t lang_get_custom_text_dir(char* destination);

#ifdef __cplusplus
}
#endif
