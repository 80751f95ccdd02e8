// The table through which the file access layer calls runtime/fileutil/files.
#include "runtime/fileutil/files_calls.h"

#include <initializer_list>

namespace {

int32_t no_parse_name(const char16_t*, char16_t* directory, char16_t* base, char16_t* extension, char16_t* version) {
  for (char16_t* out : {directory, base, extension, version})
    if (out != nullptr) out[0] = u'\0';
  return 100;
}

int32_t no_find_any_case(const char16_t*, char16_t*) { return 0; }

int32_t no_temp_name(const char*, const char*, const char*, char*) { return 0; }

int32_t no_uncompress(const uint8_t*, int32_t, uint8_t**, Lzw_uncompress_state**, uint8_t***, uint8_t**,
                      uncompress_size_fn, uncompress_grow_fn, void*, clump*) {
  return -1;
}

int32_t no_uncompress_finish(uint8_t**, Lzw_uncompress_state**, uint8_t***, uint8_t**, uncompress_size_fn,
                             uncompress_grow_fn, void*) {
  return -1;
}

int32_t no_drive_info(char, drive_info*, int32_t) { return 4; }

constexpr fileutil_files_calls kUnset = {
    .parse_name = no_parse_name,
    .find_any_case = no_find_any_case,
    .temp_name = no_temp_name,
    .uncompress = no_uncompress,
    .uncompress_finish = no_uncompress_finish,
    .drive_info = no_drive_info,
};

const fileutil_files_calls* g_calls = &kUnset;

}  // namespace

extern "C" void fileutil_files_calls_install(const fileutil_files_calls* calls) {
  g_calls = calls != nullptr ? calls : &kUnset;
}

extern "C" const fileutil_files_calls* fileutil_files(void) { return g_calls; }
