// Module states: the attached modules, the one being loaded, and the
// thread's current state (AFX_MANAGE_STATE). Only attached or loading
// modules are known; a module's detach removes every pointer to it.
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "emu/afx/afx_app_internal.h"
#include "emu/afx/afx_script.h"

namespace {

// Decides which module's state the running code belongs to. A state goes on the loading list in
// emu_afx_module_begin_load, moves to the attached list in emu_afx_module_attach, which then runs
// InitInstance, and leaves both lists in emu_afx_module_detach after ExitInstance.
// AfxGetModuleState chooses between these lists and the thread's own t_current, and the handle
// getters go through it. g_lock guards the two lists.
std::mutex g_lock;
thread_local AFX_MODULE_STATE* t_current = nullptr;

std::vector<AFX_MODULE_STATE*>& attached() {
  // Allocated once and never deleted, so the list still exists while static destructors run at
  // exit.
  static auto* list = new std::vector<AFX_MODULE_STATE*>;
  return *list;
}

// Modules whose statics are being constructed (innermost last).
std::vector<AFX_MODULE_STATE*>& loading() {
  static auto* list = new std::vector<AFX_MODULE_STATE*>;
  return *list;
}

// The state of code that runs outside any module: the program's file, no
// resources, no application.
AFX_MODULE_STATE* empty_state() {
  static AFX_MODULE_STATE* state = [] {
    auto* s = new AFX_MODULE_STATE{};
    // readlink adds no terminator, so one byte is held back for it. A failure returns -1 and gives
    // an empty name.
    ssize_t n = readlink("/proc/self/exe", s->m_szModuleFile, sizeof s->m_szModuleFile - 1);
    s->m_szModuleFile[n > 0 ? n : 0] = '\0';
    return s;
  }();
  return state;
}

void erase(std::vector<AFX_MODULE_STATE*>& list, AFX_MODULE_STATE* state) {
  list.erase(std::remove(list.begin(), list.end(), state), list.end());
}

}  // namespace

std::string emu_afx_module_name(const AFX_MODULE_STATE* state) {
  const char* file = state->m_szModuleFile;
  const char* slash = strrchr(file, '/');
  std::string base = slash != nullptr ? slash + 1 : file;
  size_t dot = base.rfind('.');
  // "/opt/list.so" gives "list", and only the last extension goes: "a.so.1" gives "a.so". A name
  // whose only dot comes first, such as ".so", is kept whole.
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  return base;
}

// The innermost loading module wins even over a state set by AFX_MAINTAIN_STATE2; then come the
// thread's state, the earliest attached module and the empty state. The result is never null.
AFX_MODULE_STATE* AfxGetModuleState() {
  std::lock_guard<std::mutex> hold(g_lock);
  if (!loading().empty()) return loading().back();
  if (t_current != nullptr) return t_current;
  if (!attached().empty()) return attached().front();
  return empty_state();
}

// Scopes nest: each puts back the state it found. Since t_current is per thread, a scope must end
// on the thread that began it.
AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state) : previous_(t_current) { t_current = state; }

AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2() { t_current = previous_; }

void AfxSetModuleResources(AFX_MODULE_STATE* state, const AfxResourceTable* table) {
  if (state != nullptr) state->m_pResources = table;
}

void AfxEnableControlContainer() { AfxGetModuleState()->m_bControlContainer = TRUE; }

HINSTANCE AfxGetInstanceHandle() { return AfxGetModuleState()->m_hCurrentInstanceHandle; }
HINSTANCE AfxGetResourceHandle() { return AfxGetModuleState()->m_hCurrentInstanceHandle; }

void emu_afx_module_begin_load(AFX_MODULE_STATE* state) {
  std::lock_guard<std::mutex> hold(g_lock);
  // The state's own address serves as its instance handle, so live modules have distinct handles.
  state->m_hCurrentInstanceHandle = reinterpret_cast<HINSTANCE>(state);
  loading().push_back(state);
}

void emu_afx_module_attach(AFX_MODULE_STATE* state) {
  {
    // The lock ends with this block because InitInstance may call AfxGetModuleState, which takes
    // the same non-recursive mutex.
    std::lock_guard<std::mutex> hold(g_lock);
    erase(loading(), state);
    attached().push_back(state);
    state->m_bAttached = TRUE;
  }
  std::string name = emu_afx_module_name(state);
  emu_ui_logf("module.attach %s", name.c_str());
  if (state->m_pCurrentWinApp != nullptr) {
    AFX_MAINTAIN_STATE2 scope(state);
    BOOL ok = state->m_pCurrentWinApp->InitInstance();
    emu_ui_logf("module.init %s -> %d", name.c_str(), ok);
  }
}

void emu_afx_module_detach(AFX_MODULE_STATE* state) {
  std::string name = emu_afx_module_name(state);
  if (state->m_bAttached && state->m_pCurrentWinApp != nullptr) {
    // ExitInstance runs unlocked, with the module still listed and its state current. The scope
    // closes before t_current is checked below, so a pointer to this state that it restores is
    // cleared too.
    AFX_MAINTAIN_STATE2 scope(state);
    int code = state->m_pCurrentWinApp->ExitInstance();
    emu_ui_logf("module.exit %s -> %d", name.c_str(), code);
  }
  std::lock_guard<std::mutex> hold(g_lock);
  erase(loading(), state);
  erase(attached(), state);
  if (t_current == state) t_current = nullptr;
  state->m_bAttached = FALSE;
  emu_ui_logf("module.detach %s", name.c_str());
}

namespace emuafx {

size_t AttachedModules() {
  std::lock_guard<std::mutex> hold(g_lock);
  return attached().size();
}

}  // namespace emuafx
