// Registry values and the file associations of versioned names.
#pragma once
#include <stdint.h>

#include "emu/win32/registry/registry.h"

#ifdef __cplusplus
extern "C" {
#endif

// 1 with *out set when root\key holds the value as REG_DWORD; else 0.
int32_t reg_get_dword(HKEY root, const char* key, const char* value_name, uint32_t* out);
// 1 when the value was written as REG_DWORD; the key is made when missing.
int32_t reg_set_dword(HKEY root, const char* key, const char* value_name, uint32_t value);
// Reads a REG_SZ or REG_EXPAND_SZ value (unexpanded) into out of size
// bytes. Out is emptied first; 1 when it is non-empty afterwards.
int32_t reg_get_string(HKEY root, const char* key, const char* value_name, int32_t size, char* out);
// Writes text as REG_SZ with length bytes (never more than the text and
// its terminator); the key is made when missing. 1 on success.
int32_t reg_set_string(HKEY root, const char* key, const char* value_name, int32_t length, const char* text);

// Registers the version extensions ".1" up to ".N" (at most 999) with
// the file classes "zediFile<k>". 0 when N is not above what is registered
// or the class texts cannot be read; else the highest version registered.
int32_t reg_register_file_versions(int32_t highest);
// "zedimsg" and "zivicon" of HKCU "Software\ZIV" into two 260-byte buffers;
// 1 when both are non-empty.
int32_t reg_get_class_texts(char* command, char* icon);
// "zediFileVers", 0 when it cannot be read.
int32_t reg_get_file_vers(void);
int32_t reg_set_file_vers(int32_t version);
// Writes the class "zediFile<k>" with its four sub-keys; its name (at least
// 32 bytes) and length go to the outs. 1 when all five were written.
int32_t reg_make_file_class(int32_t k, const char* command, const char* icon, char* class_name,
                            int32_t* class_name_length);
// Maps ".<v>" to the class unless that key exists; 0 for v of 1000 or more.
int32_t reg_map_version_ext(int32_t v, const char* class_name, int32_t class_name_length);

#ifdef __cplusplus
}
#endif
