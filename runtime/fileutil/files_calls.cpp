// The table through which the file access layer calls runtime/fileutil/files.
#include "runtime/fileutil/files_calls.h"

#include "binding/startup/report/tk_abort.h"

namespace {

// Until the static set-up installs the table each entry stops, naming
// itself: an empty answer would pass for a name with no parts or a file
// that is not there.
int32_t no_uncompress(const uint8_t*, int32_t, uint8_t**, Lzw_uncompress_state**, uint8_t***, uint8_t**,
                      uncompress_size_fn, uncompress_grow_fn, void*, clump*) {
  tk_service_missing("fileutil_files_calls.uncompress");
}

int32_t no_uncompress_finish(uint8_t**, Lzw_uncompress_state**, uint8_t***, uint8_t**, uncompress_size_fn,
                             uncompress_grow_fn, void*) {
  tk_service_missing("fileutil_files_calls.uncompress_finish");
}

constexpr fileutil_files_calls kUnset = {
    .uncompress = no_uncompress,
    .uncompress_finish = no_uncompress_finish,
};

const fileutil_files_calls* g_calls = &kUnset;

}  // namespace

extern "C" void fileutil_files_calls_install(const fileutil_files_calls* calls) {
  g_calls = calls != nullptr ? calls : &kUnset;
}

extern "C" const fileutil_files_calls* fileutil_files(void) { return g_calls; }

extern "C" int32_t fileutil_files_calls_installed(void) { return g_calls != &kUnset ? 1 : 0; }
