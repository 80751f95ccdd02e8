// The enumeration of the network ("\\" and "\\server") for the Windows
// location's listings and access tests.
#pragma once
#include <stdint.h>

#include "emu/win32/win32.h"

#ifdef __cplusplus
extern "C" {
#endif

DWORD pfafs_net_enum_open(const char* text, HANDLE* enumeration);
int32_t pfafs_net_enum_possible(const char* text);

#ifdef __cplusplus
}
#endif
