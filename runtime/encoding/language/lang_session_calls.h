// What the session language and its case rule call above this folder: the
// language start-up (runtime/encoding/session), which the first read of the
// session language runs when nothing has set it, and the port's conversion
// of narrow bytes into the C library's wide character, which the case rule
// reads in "Legacy" mode. runtime/memory/statics fills this table at load,
// before anything reads the language. Until then each entry stops the
// process (tk_service_missing), naming itself; an entry left null in an
// installed table is missing: the first read then starts nothing (the
// language stays unset, and the next read tries again), and no byte
// converts.
#pragma once
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct lang_session_calls {
  // lang_session_start (session/lang_session_start.h).
  int32_t (*session_start)(void);
  // btk_mbtowc (basictk/baselib/srcrtl/btk_port.h).
  int32_t (*mbtowc)(char16_t* target, const char* text, size_t count);
};

// Installs the table (kept by address); null restores the empty one.
void lang_session_calls_install(const struct lang_session_calls* calls);
// The installed table, never null; 1 once one is installed, else 0.
const struct lang_session_calls* lang_session_calls_get(void);
int32_t lang_session_calls_installed(void);

#ifdef __cplusplus
}
#endif
