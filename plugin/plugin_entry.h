// The plug-in's start-up and end entries, called by the toolkit.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int32_t PluginInitialize(int32_t argc, char** argv, const char* version, const char* build, char16_t* err_text);
void PluginTerminate(void);

#ifdef __cplusplus
}
#endif
