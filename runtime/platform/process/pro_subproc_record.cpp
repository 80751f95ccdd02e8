// The Pro_subproc record: making, freeing and its id.
#include "emu/win32/core/handle.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/platform/process/pfu_process.h"

// A new record takes over the handle, and pro_subproc_free closes it; when the allocation fails,
// the handle is still the caller's to close.
extern "C" Pro_subproc* pro_subproc_new(int32_t kind, int32_t id, void* handle) {
  Pro_subproc* record = static_cast<Pro_subproc*>(memmgr_getmem(sizeof(Pro_subproc)));
  if (record == nullptr) return nullptr;
  record->kind = kind;
  record->id = id;
  record->handle = handle;
  return record;
}

// Nulls the caller's pointer, so a second call through it does nothing.
extern "C" void pro_subproc_free(Pro_subproc** record) {
  if (record == nullptr || *record == nullptr) return;
  if ((*record)->handle != nullptr) CloseHandle((*record)->handle);
  memmgr_freemem(*record);
  *record = nullptr;
}

// A null record stands for the calling process.
extern "C" int32_t pro_subproc_id(const Pro_subproc* record) { return record == nullptr ? pro_getpid() : record->id; }
