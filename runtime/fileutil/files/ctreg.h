// Test-run registry redirection and desktop settings.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Text values below "Software\ZIV" of the current user. In regression run
// modes and under debug mode -151 every value goes to the test subkey
// "regtest\" followed by the last 32 characters of the current directory's
// full name (backslashes as blanks), fixed at the first redirected call;
// the caller's subkey is then dropped.

// Units of the platform text, terminator included.
#define CTREG_PLATFORM_TEXT_SIZE 64

// 1 when written.
int32_t ctreg_set_string(const char* subkey, const char* value_name, const char* text);
// 1 with the text in buffer when it was read and is shorter than size;
// otherwise not 1 and the buffer untouched.
int32_t ctreg_get_string(const char* subkey, const char* value_name, char* buffer, int32_t size);
int32_t ctreg_delete_value(const char* subkey, const char* value_name);
// 0 when redirection is off (nothing changed); otherwise non-zero, with the
// test subkey stored through subkey when it is not null.
int32_t ctreg_test_subkey(const char** subkey);
int32_t ctreg_redirect_active(void);
// 1 when the file browser shows hidden files (also when the setting cannot
// be read), 0 when it hides them; read once per process.
int32_t ctreg_get_display_hidden(void);
// "processor_system_version_build", each field cut to 15 characters, into
// buffer (CTREG_PLATFORM_TEXT_SIZE units); the units written, terminator
// included; 92 for a null buffer.
int32_t get_platform_text_w(char16_t* buffer);

#ifdef __cplusplus
}
#endif
