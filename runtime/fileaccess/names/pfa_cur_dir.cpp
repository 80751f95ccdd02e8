// The current-directory handle, made at first use and kept for the whole
// process, and the start directory: the first current directory read from
// the process.
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileaccess/names/pfa_cur_dir_internal.h"

#include <string.h>

#include "runtime/fileaccess/record/ctpfa_walk.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/names/pfa_process_handles.h"
#include "runtime/fileaccess/winos/pfafs_os.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"

namespace {

pfa* cur_dir = nullptr;
pfa* start_dir = nullptr;

// The process's working directory as a directory handle's name: a trailing
// '\' added; empty when it cannot be read or does not fit.
void process_dir_text(char* text) {
  text[0] = '\0';
  const DWORD answer = pfafs_get_current_directory_w(text, PFA_NAME_SIZE);
  if (answer == 0 || answer >= PFA_NAME_SIZE) {
    text[0] = '\0';
    return;
  }
  const size_t n = strlen(text);
  if (n == 0 || text[n - 1] == '\\' || text[n - 1] == '/') return;
  if (n + 1 >= PFA_NAME_SIZE) {
    text[0] = '\0';
    return;
  }
  text[n] = '\\';
  text[n + 1] = '\0';
}

void fill_from_process() {
  char text[PFA_NAME_SIZE];
  process_dir_text(text);
  pfa_parse_name_raw(cur_dir, -1, text);
  cur_dir->version = 0;
  if (start_dir == nullptr && pfa_alloc_pro_file(&start_dir) == PFA_E_NO_ERROR) pfa_copy_pro_file(cur_dir, start_dir);
}

// The first "ctpfa" entry of the event that answers non-zero with a handle
// gives that handle; else null.
pfa* replacement(int32_t event, pfa* current) {
  pfa* given = nullptr;
  pfa_ctpfa_walk<pfa_ctpfa_dir_fn>(event, [&](pfa_ctpfa_dir_fn fn, int32_t id, void* data) {
    pfa* answer = nullptr;
    if (fn(id, data, current, &answer) == 0 || answer == nullptr) return 0;
    given = answer;
    return 1;
  });
  return given;
}

}  // namespace

extern "C" pfa* pfa_cur_dir_handle(void) { return cur_dir; }

void pfa_cur_dir_release() {
  pfa_free_pro_file(&start_dir);
  // The handle refuses to be freed while it is the current directory.
  pfa* h = cur_dir;
  cur_dir = nullptr;
  if (h != nullptr) pfa_free_pro_file(&h);
}

// An absolute handle is copied (its own attached data, no stream, not
// open); anything else fills the handle from the process.
extern "C" void pfa_set_cur_dir_handle(const pfa* h) {
  if (cur_dir == nullptr && pfa_alloc_pro_file(&cur_dir) != PFA_E_NO_ERROR) return;
  if (pfa_is_valid(h) && pfa_is_absolute(const_cast<pfa*>(h))) {
    pfa_copy_pro_file(h, cur_dir);
    cur_dir->flags &= ~PFA_FLAG_OPEN;
    return;
  }
  fill_from_process();
}

extern "C" pfa* pfa_get_cur_dir(void) {
  if (cur_dir == nullptr) {
    pfa_set_cur_dir_handle(nullptr);
    if (cur_dir == nullptr) return nullptr;
  }
  pfa* given = replacement(PFA_CTPFA_CUR_DIR, cur_dir);
  return given != nullptr ? given : cur_dir;
}

extern "C" pfa* pfa_get_start_dir(void) {
  if (cur_dir == nullptr) return nullptr;
  pfa* given = replacement(PFA_CTPFA_CUR_DIR, cur_dir);
  return given != nullptr ? given : start_dir;
}

// The event 2 entries may redirect the change; the first that answers
// non-zero replaces the requested handle by what it gives.
pfa* pfa_chdir_target(pfa* h) {
  pfa* current = pfa_get_cur_dir();
  pfa* redirected = nullptr;
  const int32_t answered =
      pfa_ctpfa_walk<pfa_ctpfa_dir_fn>(PFA_CTPFA_CHANGE_DIR, [&](pfa_ctpfa_dir_fn fn, int32_t id, void* data) {
        return fn(id, data, cur_dir != nullptr ? cur_dir : current, &redirected) != 0 ? 1 : 0;
      });
  return answered != 0 ? redirected : h;
}
