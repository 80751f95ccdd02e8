// The language checks of loading and saving a file, and the C library's
// locale of a multibyte language.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The C library's locale of a multibyte language: 1 (and the session
// language set) when the C library took it, 1 for 6 without asking, else 0.
int32_t lang_set_c_library_locale(int32_t id);

// The switch that lets a save keep the session's language (on at load),
// and the language recorded by the last save check (-1 at load); the sets
// return the old value.
int32_t lang_set_save_keeps_session(int32_t on);
int32_t lang_get_save_keeps_session(void);
int32_t lang_set_file_language(int32_t id);
int32_t lang_get_file_language(void);
// Compare a file's language with the session's before a load or a save;
// the C library's locale of a multibyte file language is taken in an
// English session (its result), a warning printed between two other
// languages (0). The save check records the file language.
int32_t lang_check_load_language(int32_t file_language);
int32_t lang_check_save_language(int32_t file_language);

#ifdef __cplusplus
}
#endif
