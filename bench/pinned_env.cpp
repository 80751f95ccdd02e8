// Every benchmark runs under the same language settings, whatever the shell
// had: the session language decides how text is read and written (a UTF-8
// session does more work per line), so ratios taken under different
// settings would not compare. Set before any other start-up code runs, and
// shown in the run's context.
#include <benchmark/benchmark.h>
#include <stdlib.h>

namespace {

const char kPinnedLang[] = "C.UTF-8";

__attribute__((constructor(101))) void pin_language_environment() {
  setenv("LANG", kPinnedLang, 1);
  for (const char* name : {"PRO_LANG", "LC_ALL", "LC_CTYPE", "LC_MESSAGES"}) unsetenv(name);
  benchmark::AddCustomContext("LANG", kPinnedLang);
}

}  // namespace
