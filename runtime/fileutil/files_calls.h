// The functions of runtime/fileutil/files that the file access layer
// calls: the compress format's reader. It works through the layer, so it
// sits above it; the callers reach it through this table, which
// runtime/memory/statics fills at load. Until then, or in a program without it, each entry stops
// the process through tk_service_missing, naming itself.
#pragma once
#include <stdint.h>

#include "runtime/fileutil/lzw.h"

#ifdef __cplusplus
extern "C" {
#endif

struct fileutil_files_calls {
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
