// The functions of runtime/fileutil/files that the file access layer and
// this folder call: the name parser, the lookup in any case and the
// compress format's reader. They work through the layer, so they sit above
// it; the callers reach them through this table, which runtime/memory/statics
// fills at load. Until then, or in a program without it, each entry stops
// the process through tk_service_missing, naming itself.
#pragma once
#include <stdint.h>

#include "runtime/fileutil/lzw.h"

#ifdef __cplusplus
extern "C" {
#endif

struct fileutil_files_calls {
  // parse_filename_buffer (files/name_parse.h).
  int32_t (*parse_name)(const char16_t* name, char16_t* directory, char16_t* base, char16_t* extension,
                        char16_t* version);
  // find_file_any_case_w (files/file_ops.h).
  int32_t (*find_any_case)(const char16_t* name, char16_t* buffer);
  // uncompress_buffer and uncompress_buffer_finish (files/uncompress.h).
  int32_t (*uncompress)(const uint8_t* in, int32_t len, uint8_t** out, Lzw_uncompress_state** state, uint8_t*** ptrs,
                        uint8_t** work, uncompress_size_fn size, uncompress_grow_fn grow, void* ctx, clump* owner);
  int32_t (*uncompress_finish)(uint8_t** out, Lzw_uncompress_state** state, uint8_t*** ptrs, uint8_t** work,
                               uncompress_size_fn size, uncompress_grow_fn grow, void* ctx);
};

// Installs the table (kept by address); null restores the stopping entries.
void fileutil_files_calls_install(const struct fileutil_files_calls* calls);
// The installed table, never null.
const struct fileutil_files_calls* fileutil_files(void);
// 1 once a table is installed, else 0.
int32_t fileutil_files_calls_installed(void);

#ifdef __cplusplus
}
#endif
