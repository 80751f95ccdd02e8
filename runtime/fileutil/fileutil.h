// The file utilities' operations: path splitting, short labels and the
// registry values with the file associations of version extensions.
// is_directory.h keeps the directory test and the quiet flag.
#pragma once
#include <stdint.h>

#include "emu/win32/registry.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Path splitting and short path labels ----

// Status codes of the narrow splitter and composer.
enum {
  FILEUTIL_OK = 0,
  FILEUTIL_TOO_LONG = 1,   // a composed name of 260 bytes or more
  FILEUTIL_NO_OUTPUT = 3,  // a null out
  FILEUTIL_BAD_NAME = 11,  // a name over 260 bytes, or a part over its buffer
};
// Limits: whole names, and the result buffers of split_file_name.
enum {
  FILEUTIL_NAME_MAX = 260,
  FILEUTIL_DIR_BUF = 272,
  FILEUTIL_PART_BUF = 40,
  FILEUTIL_VERSION_BUF = 32,
  FILEUTIL_PATH_UNITS = 264,  // a wide path of at most 263 units and its terminator
};

// Splits a narrow file name ("dir\name.ext.ver" or "name.ext;ver") into
// process-wide buffers, overwritten by the next call; each given out
// pointer gets its buffer when that part is non-empty, else null. 11 when
// the name is over 260 bytes or a part over its buffer (39, 39 and 31 bytes
// for name, extension and version): nothing is changed then.
int32_t split_file_name(const char* name, char** directory, char** base, char** extension, char** version);

// Composes "\\host\drive\dir\name.ext.ver" or "drive:\dir\name.ext.ver" into
// out (260 bytes). A missing drive is the current one, a missing directory
// the current one, a relative one made full. 3 for a null out; 11 when the
// current or full directory cannot be had; 1 when the result would take 260
// bytes or more. Out is empty after a failure.
int32_t build_full_name(const char* host, const char* drive, const char* directory, const char* name,
                        const char* extension, int32_t version, char* out);

// Splits a wide path into host and share ("\\host\share"), device ("c:"),
// directory (with its last delimiter), name, extension and version. Every
// given out (264 units each) is written; a null path or one over 263 units
// gives empty parts and version 0.
void split_path_w(const char16_t* path, char16_t* host, char16_t* device, char16_t* directory, char16_t* name,
                  char16_t* extension, int32_t* version);

// Cuts a version suffix (after the last ';', else the last '.') off the
// text: *version gets the number (0 without one or when it is beyond the
// range of an int) and base (as long as text) the text before the mark, or
// the whole text when the version is 0.
void split_version_w(const char16_t* text, int32_t* version, char16_t* base);

// Shortens a wide path of at most 263 units to width characters for a list
// of recent files, "..." standing for middle directories. 1 when shortened;
// 0 when the path fits (out = the path) or the input is invalid (out not
// written). Out holds 264 units.
int32_t mru_short_label(const char16_t* path, char16_t* out, int32_t width);

// ---- end of path splitting and short path labels ----

// ---- Registry values and file associations ----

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

// ---- end of registry values and file associations ----

#ifdef __cplusplus
}
#endif
