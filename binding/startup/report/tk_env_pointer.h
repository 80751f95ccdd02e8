// Addresses handed down through the environment, one variable per process.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// The address written "%p" in the variable "BTK_<name>:<pid>", or null.
void* btk_env_pointer_get(const char* name);

#ifdef __cplusplus
}
#endif
