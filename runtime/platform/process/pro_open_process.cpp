// Opening a running process by its id.
#include "emu/win32/core/handle.h"
#include "emu/win32/process/process.h"
#include "runtime/platform/process/pfu_process.h"

namespace {

// Terminate, synchronise and the standard rights, not inherited.
constexpr DWORD kOpenAccess = PROCESS_STANDARD_RIGHTS | SYNCHRONIZE | PROCESS_TERMINATE;
static_assert(kOpenAccess == 0x1F0001u, "open-process rights");

}  // namespace

extern "C" Pro_subproc* pro_open_process(int32_t id) {
  HANDLE h = OpenProcess(kOpenAccess, FALSE, static_cast<DWORD>(id));
  if (h == nullptr) return nullptr;
  Pro_subproc* record = pro_subproc_new(PRO_SUBPROC_PROCESS, id, h);
  if (record == nullptr) CloseHandle(h);
  return record;
}

extern "C" int32_t pro_process_exists(int32_t id) {
  Pro_subproc* record = pro_open_process(id);
  if (record == nullptr) return 0;
  pro_subproc_free(&record);
  return 1;
}
