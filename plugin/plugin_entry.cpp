// The plug-in's start-up and end. Start-up has nothing to register yet, so it
// succeeds without touching the host's error text; the end does nothing.
#include "plugin/plugin_entry.h"

extern "C" int32_t PluginInitialize(int32_t, char**, const char*, const char*, char16_t*) { return 0; }

extern "C" void PluginTerminate(void) {}
