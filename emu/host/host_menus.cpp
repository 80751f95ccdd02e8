// The host's menus: menu files registered from the application's menus
// directory, button actions, and the scenario's picks. ProMenuProcess runs
// the picks of its menu, one after the other, until an action deletes the
// menu (ProMenuDelete ends the innermost menu being run), the next pick is
// for another menu, or the picks run out. The host's own loop picks buttons
// of the menus it shows itself, such as "assembly".
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "emu/host/host_calls_internal.h"
#include "emu/host/host_state_internal.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/path.h"

namespace zozhost {
namespace {

// The Linux path of `file` in the menus directory, which the binding hands
// over in Windows form (a Linux absolute directory works too); empty when
// the name cannot be translated.
std::string menu_file_path(const char* dir, const char* file) {
  std::string name = dir;
  if (!name.empty() && name.back() != '\\' && name.back() != '/') name += '\\';
  name += file;
  char* linux_path = emu_path_to_linux_dup(name.c_str(), nullptr);
  if (linux_path == nullptr) return "";
  std::string out = linux_path;
  free(linux_path);
  return out;
}

int32_t register_file(const char* entry, int32_t app, const char* menu, const char* file, int32_t* id,
                      const char* dir) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, entry, app, {arg_t(menu), arg_t(file), arg_p(id), arg_t(dir)})) return forced;
  if (menu == nullptr || file == nullptr || dir == nullptr || menu[0] == '\0' || file[0] == '\0') return kHostBadInputs;
  if (id != nullptr && !can_write(id, sizeof *id)) return kHostBadInputs;
  std::string path = menu_file_path(dir, file);
  struct stat st;
  HostState& s = h.state();
  if (path.empty() || emu_sys_stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::string name = dir;
    if (!name.empty() && name.back() != '\\' && name.back() != '/') name += '\\';
    s.missing_menu_files.push_back(name + file);
    return kHostNotFound;
  }
  Menu& m = s.menus[menu];
  if (m.id == 0) m.id = s.next_menu_id++;
  m.file = path;
  if (id != nullptr) *id = m.id;
  return kHostOk;
}

int32_t menu_file_register(int32_t app, const char* menu, const char* file, int32_t* id, const char* dir) {
  return register_file("ProMenuFileRegister_v", app, menu, file, id, dir);
}

int32_t menu_auxfile_register(int32_t app, const char* menu, const char* file, int32_t* id, const char* dir) {
  return register_file("ProMenuAuxfileRegister_v", app, menu, file, id, dir);
}

int32_t menubutton_action_set(int32_t app, const char* menu, const char* button, ProMenubuttonAction action, void* data,
                              int32_t id) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, "ProMenubuttonActionSet_v", app,
                             {arg_t(menu), arg_t(button), arg_p((const void*)action), arg_p(data), arg_i(id)}))
    return forced;
  if (menu == nullptr || button == nullptr || action == nullptr) return kHostBadInputs;
  auto it = h.state().menus.find(menu);
  if (it == h.state().menus.end()) return kHostNotFound;
  it->second.buttons[button] = {action, data, id};
  return kHostOk;
}

int32_t menu_create(int32_t app, int32_t type, const char* menu, int32_t* id) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, "ProMenuCreate_v", app, {arg_i(type), arg_t(menu), arg_p(id)})) return forced;
  if (type != 0 || menu == nullptr || (id != nullptr && !can_write(id, sizeof *id))) return kHostBadInputs;
  auto it = h.state().menus.find(menu);
  if (it == h.state().menus.end()) return kHostNotFound;
  it->second.module_run = true;
  it->second.shown = true;
  if (id != nullptr) *id = it->second.id;
  return kHostOk;
}

// *action gets the action id of the last button run (0 when none ran).
int32_t menu_process(int32_t app, const char* menu, int32_t* action) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, "ProMenuProcess_v", app, {arg_t(menu), arg_p(action)})) return forced;
  if (menu == nullptr || (action != nullptr && !can_write(action, sizeof *action))) return kHostBadInputs;
  HostState& s = h.state();
  auto it = s.menus.find(menu);
  if (it == s.menus.end()) return kHostNotFound;
  if (!it->second.shown) return kHostBadInputs;
  const std::string name = menu;
  const size_t frame = s.frames.size();
  s.frames.push_back({name, false});
  int32_t last = 0;
  // Actions call the host back (sub-menus, dialogs): nothing is held across them.
  while (!s.frames[frame].deleted && !s.picks.empty() && s.picks.front().menu == name) {
    Pick pick = s.picks.front();
    s.picks.pop_front();
    const std::map<std::string, MenuButton>& buttons = s.menus[name].buttons;
    auto b = buttons.find(pick.button);
    if (b == buttons.end()) {
      s.dropped.push_back(pick);
      continue;
    }
    MenuButton run = b->second;
    last = run.id;
    run.action(run.data, run.id);
  }
  s.frames.pop_back();
  s.menus[name].shown = false;
  if (action != nullptr) *action = last;
  return kHostOk;
}

int32_t menu_delete(int32_t app) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, "ProMenuDelete_v", app, {})) return forced;
  HostState& s = h.state();
  if (s.frames.empty()) return kHostNotFound;
  s.frames.back().deleted = true;
  return kHostOk;
}

}  // namespace

void Host::queue_pick(const std::string& menu, const std::string& button) { state_->picks.push_back({menu, button}); }

size_t Host::picks_pending() const { return state_->picks.size(); }

int32_t Host::pick(const std::string& menu, const std::string& button) {
  HostState& s = *state_;
  auto it = s.menus.find(menu);
  if (it == s.menus.end()) return kHostNotFound;
  if (it->second.module_run) return kHostBadInputs;
  auto b = it->second.buttons.find(button);
  if (b == it->second.buttons.end()) return kHostNotFound;
  MenuButton run = b->second;
  // The menu counts as being run, so that an action may delete (close) it.
  s.frames.push_back({menu, false});
  int32_t status = run.action(run.data, run.id);
  s.frames.pop_back();
  return status;
}

int32_t Host::run_picks() {
  while (!state_->picks.empty()) {
    Pick next = state_->picks.front();
    state_->picks.pop_front();
    int32_t status = pick(next.menu, next.button);
    if (status != kHostOk) return status;
  }
  return kHostOk;
}

const std::vector<std::string>& Host::missing_menu_files() const { return state_->missing_menu_files; }

std::vector<std::string> Host::dropped_picks() const {
  std::vector<std::string> out;
  for (const Pick& p : state_->dropped) out.push_back(p.menu + "/" + p.button);
  return out;
}

void install_menu_functions(Host& host) {
  host.set_function("ProMenuFileRegister_v", (void*)menu_file_register);
  host.set_function("ProMenuAuxfileRegister_v", (void*)menu_auxfile_register);
  host.set_function("ProMenubuttonActionSet_v", (void*)menubutton_action_set);
  host.set_function("ProMenuCreate_v", (void*)menu_create);
  host.set_function("ProMenuProcess_v", (void*)menu_process);
  host.set_function("ProMenuDelete_v", (void*)menu_delete);
}

}  // namespace zozhost
