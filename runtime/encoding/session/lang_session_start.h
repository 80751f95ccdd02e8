// The language start-up: the session language and the C library's locale
// from the environment, whether it has completed, and the switches and
// restarts that steer it.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The session language once the language start-up has completed, else -1
// (the start-up is not run).
int32_t lang_get_session_language_if_ready(void);

// The language start-up: the session language and the C library's locale
// from the environment. Returns the id the locale name looked up to (0
// without a name).
int32_t lang_session_start(void);

// The last locale name the C library refused, and the last one that held
// ".UTF"; null before.
const char* lang_get_refused_locale_name(void);
const char* lang_get_utf_locale_name(void);
// The switch that ends the language start-up with C number formatting (on
// at load).
void lang_set_numeric_c_off(void);
int32_t lang_get_numeric_c(void);

// Puts "PRO_LANG=" and "LANG=" with the id's canonical name into the
// environment and runs the language start-up again; its result.
int32_t lang_restart_with_language(int32_t id);
int32_t lang_restart_english(void);
// Forces the C library's "C" locale for this and every later language
// start-up (session language 0).
void lang_force_c_locale(void);
// setlocale(LC_ALL, "C") and session language 0.
void lang_reset_to_c(void);

#ifdef __cplusplus
}
#endif
