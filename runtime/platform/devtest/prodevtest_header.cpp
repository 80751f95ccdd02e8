// A test read of a file's first bytes through the file access layer, with a
// trace for each step that fails. Whatever fails, the file handle is gone
// before the call returns.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"
#include "runtime/platform/devtest/prodevtest.h"

namespace {

constexpr int32_t kHeaderSize = 80;
char g_header[kHeaderSize];

constexpr char kName[] = "prodevtest_get_header";

// Disposes of the handle, which closes its file; a handle that the
// disposal could not free (its close failed) is freed here, now closed.
int32_t dispose(pfa** h) {
  int32_t status = pfa_dispose(h);
  if (status != PFA_E_NO_ERROR && pfa_is_valid(*h)) pfa_free_pro_file(h);
  return status;
}

// Gives the failed step's trace and lets the handle go: the answer 0.
int32_t fail(pfa** h, const char* step, const char* name, int32_t status) {
  dbg_order_debug_msg(kName, step, name, status);
  dispose(h);
  return 0;
}

}  // namespace

extern "C" int32_t prodevtest_get_header(const char* file_name, char** header, int32_t* count) {
  const char* shown = file_name != nullptr ? file_name : "";
  pfa* h = nullptr;
  int32_t status = pfa_alloc_pro_file(&h);
  if (status != PFA_E_NO_ERROR) {
    dbg_order_debug_msg(kName, "pfa_alloc_pro_file returned %d\n", status);
    if (pfa_is_valid(h)) pfa_free_pro_file(&h);
    return 0;
  }
  status = pfa_parse_to_pro_file(h, file_name);
  if (status != PFA_E_NO_ERROR) return fail(&h, "pfa_parse_to_pro_file of %s returned %d\n", shown, status);
  // Raw bytes: the header is the file's, whatever encoding it announces.
  status = pfa_put_encode(h, PFA_ENC_RAW);
  if (status != PFA_E_NO_ERROR) return fail(&h, "pfa_put_encode of %s returned %d\n", shown, status);
  status = pfa_fopen(h, 0, "r");
  if (status != PFA_E_NO_ERROR) return fail(&h, "pfa_fopen of %s returned %d\n", shown, status);
  // Read aside, so that a failed call leaves the header of the last good
  // one. The end of the data at once is an empty header, not a failure.
  char bytes[kHeaderSize];
  int32_t got = 0;
  status = pfa_read_file(h, kHeaderSize, &got, bytes);
  if (status == PFA_E_QUIT && got == 0) status = PFA_E_NO_ERROR;
  if (status != PFA_E_NO_ERROR) return fail(&h, "pfa_read_file on %s returned %d\n", shown, status);
  status = dispose(&h);
  if (status != PFA_E_NO_ERROR) {
    dbg_order_debug_msg(kName, "pfa_dispose returned %d\n", status);
    return 0;
  }
  memcpy(g_header, bytes, static_cast<size_t>(got));
  if (header != nullptr) *header = g_header;
  if (count != nullptr) *count = got;
  return 1;
}

extern "C" int32_t prodevtest_header_readable(const char* file_name) {
  char* header = nullptr;
  int32_t count = 0;
  return prodevtest_get_header(file_name, &header, &count);
}

extern "C" int32_t prodevtest_header_readable2(const char* file_name) { return prodevtest_header_readable(file_name); }
