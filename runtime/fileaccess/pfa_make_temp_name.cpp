// A unique new name in the temporary folder for a handle (least form).
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <atomic>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/fileaccess/pfa.h"

namespace {

constexpr int32_t kBatchScriptType = 31200;
constexpr int32_t kTries = 1000;
// Shared by all calls and threads, so each try takes a new number until the 32-bit count wraps;
// the process id in the name separates processes.
std::atomic<uint32_t> g_counter{0};

}  // namespace

extern "C" int32_t pfa_make_temp_name(pfa* h, int32_t type) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  const char* dir = btk_getenv("TMP");
  // An empty TMP counts as unset.
  if (dir == nullptr || *dir == '\0') dir = btk_getenv("TEMP");
  if (dir == nullptr || *dir == '\0') return PFA_E_ERROR;
  const char* ext = type == kBatchScriptType ? ".bat" : "";
  for (int32_t i = 0; i < kTries; ++i) {
    char name[PFA_NAME_SIZE];
    // Both numbers are in hex: process 4660 with count 10 and type 31200 gives "pro1234_a.bat" in
    // the folder.
    const int n = snprintf(name, sizeof name, "%s/pro%x_%x%s", dir, static_cast<unsigned>(getpid()),
                           static_cast<unsigned>(g_counter++), ext);
    // snprintf returns the full length wanted, so a result of sizeof name or more means the text
    // was cut.
    if (n < 0 || n >= static_cast<int>(sizeof name)) return PFA_E_ERROR;
    if (pfa_parse_to_pro_file(h, name) != PFA_E_NO_ERROR) return PFA_E_ERROR;
    if (pfa_access(h, 0) == 0) return pfa_put_obj_type(h, type);
  }
  return PFA_E_ERROR;
}
