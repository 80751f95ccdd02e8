// The list of open streams, kept for debugging while its switch is on.
#include <string.h>

#include "binding/startup/report/tk_msg.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/platform/streams/pfu_stream_internal.h"

namespace {

// pfu_fdopen adds each stream it makes and pfu_fclose removes it before freeing the record, so the
// pointers listed here can be followed.
int32_t debug_switch = 0;
PF_File_Ptr* open_streams = nullptr;  // xarray, present while the switch is on

}  // namespace

extern "C" void pfu_set_debug_list(int32_t on) {
  if (on) {
    // Switching on a second time drops the old list and starts an empty one.
    if (debug_switch && open_streams != nullptr) xar_free(&open_streams);
    open_streams = static_cast<PF_File_Ptr*>(xar_alloc_global(0, sizeof(PF_File_Ptr), 8));
    debug_switch = 1;
  } else {
    if (open_streams != nullptr) xar_free(&open_streams);
    open_streams = nullptr;
    debug_switch = 0;
  }
}

extern "C" void pfu_debug_list_add(PF_File_Ptr stream) {
  if (debug_switch) xar_append(&open_streams, 1, &stream);
}

extern "C" void pfu_debug_list_remove(PF_File_Ptr stream) {
  if (!debug_switch) return;
  int32_t n = xar_count(&open_streams);
  for (int32_t i = 0; i < n; ++i) {
    if (open_streams[i] == stream) {
      xar_remove(&open_streams, i, 1);
      return;
    }
  }
  // A stream opened before the switch went on, or before the list was restarted, also ends up here
  // when it is closed.
  msg_report_fatal("pfu_remove_from_dbg_list", "open file is not in dbg. list.");
}

extern "C" char** pfu_open_file_names(void) {
  char** names = static_cast<char**>(xar_alloc_global(0, sizeof(char*), 4));
  // With the switch off the loop is skipped and the caller gets an array without entries.
  int32_t n = debug_switch ? xar_count(&open_streams) : 0;
  for (int32_t i = 0; i < n; ++i) {
    const char* name = open_streams[i]->name;
    if (name == nullptr) continue;  // pipes and sockets have none
    size_t length = strlen(name);
    // The names are copied because pfu_fclose frees a stream's own name with its record.
    char* copy = static_cast<char*>(memmgr_getmem(static_cast<uint32_t>(length + 1)));
    if (copy == nullptr) continue;
    memcpy(copy, name, length + 1);
    xar_append(&names, 1, &copy);
  }
  return names;
}
