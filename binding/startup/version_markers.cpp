// Marker exports: this application accepts host builds from 282007010 on.
// They are never called; the version check only looks them up by name.
#include "binding/startup/tk_version.h"

extern "C" void i_am_282007010_000(void) {}
extern "C" void dont_ever_call_me_000(void) {}
extern "C" void dont_ever_call_me_k03_000(void) {}
