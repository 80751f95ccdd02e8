// The host's windows: each shows one model, one of them is current, and the
// current window's model is the current model. The host opens them itself
// (Host::open); the module asks for the current one, activates and refreshes.
#include "emu/host/host_calls_internal.h"
#include "emu/host/host_state_internal.h"

namespace zozhost {

// A model gets at most one window here: showing it again makes its existing window current instead
// of opening a second one.
void HostState::show(ProMdl model) {
  for (const auto& [id, shown] : windows)
    if (shown == model) {
      current_window = id;
      return;
    }
  // Ids start at 1, which leaves 0 free to mean that no window is open yet.
  current_window = next_window++;
  windows[current_window] = model;
}

int32_t Host::open(const std::string& windows_path) {
  ProMdl model = nullptr;
  // The -1 accepts either model type, going by the file name's extension. A failed load leaves the
  // windows as they were.
  int32_t status = state_->load(windows_path, -1, &model);
  if (status == kHostOk) state_->show(model);
  return status;
}

// Null before the first window opens, since no window has id 0.
ProMdl Host::current_model() const {
  auto it = state_->windows.find(state_->current_window);
  return it == state_->windows.end() ? nullptr : it->second;
}

int32_t Host::current_window() const { return state_->current_window; }

// Gives 0 both for a window not yet refreshed and for an unknown id.
int32_t Host::refreshes(int32_t window) const {
  auto it = state_->refreshes.find(window);
  return it == state_->refreshes.end() ? 0 : it->second;
}

namespace {

int32_t window_current_get(int32_t app, int32_t* id) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, "ProWindowCurrentGet_v", app, {arg_p(id)})) return forced;
  if (!can_write(id, sizeof *id)) return kHostBadInputs;
  if (h.current_window() == 0) return kHostNotFound;
  *id = h.current_window();
  return kHostOk;
}

// Switching the window also switches what Host::current_model returns, as that is looked up
// through current_window.
int32_t window_activate(int32_t app, int32_t id) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, "ProWindowActivate_v", app, {arg_i(id)})) return forced;
  // Checked before the assignment, so a bad id leaves the current window in place.
  if (h.state().windows.count(id) == 0) return kHostBadInputs;
  h.state().current_window = id;
  return kHostOk;
}

// Only counts the request; the current window stays the same.
int32_t window_refresh(int32_t app, int32_t id) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, "ProWindowRefresh_v", app, {arg_i(id)})) return forced;
  if (h.state().windows.count(id) == 0) return kHostBadInputs;
  ++h.state().refreshes[id];
  return kHostOk;
}

}  // namespace

void install_window_functions(Host& host) {
  host.set_function("ProWindowCurrentGet_v", (void*)window_current_get);
  host.set_function("ProWindowActivate_v", (void*)window_activate);
  host.set_function("ProWindowRefresh_v", (void*)window_refresh);
}

}  // namespace zozhost
