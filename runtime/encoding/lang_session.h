// The session language and the locale names of the languages.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Makes the id the session language; returns the previous id.
int32_t lang_set_session_language(int32_t id);
// The session language; before anything has set it, 0 (ENGLISH) for now:
// the language start-up from the environment is not built yet.
int32_t lang_get_session_language(void);
// The session language as last set (-1 before).
int32_t lang_get_session_language_if_ready(void);
// The locale name of the first table row with the id, or "".
const char* lang_locale_name_of_id(int32_t id);

#ifdef __cplusplus
}
#endif
