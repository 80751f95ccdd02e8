// Resource files that LoadLibrary serves through the resource-module hooks:
// a test registers which cursor resources a file holds; opening the file
// gives a handle (the address of its record) that LoadCursorA reads and
// FreeLibrary releases.
#include <ctype.h>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "emu/win32/user/user.h"
#include "emu/win32/user/user_internal.h"

namespace {

std::mutex g_lock;

// Windows names compare case-free, with '/' and '\' alike.
std::string name_key(const char* name) {
  std::string key;
  for (const char* p = name; *p != '\0'; ++p)
    key += *p == '/' ? '\\' : static_cast<char>(tolower(static_cast<unsigned char>(*p)));
  return key;
}

struct Registration {
  std::string name;  // as registered, for log lines
  std::vector<UINT> cursors;
};

std::map<std::string, Registration>& registrations() {
  static auto* map = new std::map<std::string, Registration>;
  return *map;
}

std::set<ResourceFile*>& open_files() {
  static auto* set = new std::set<ResourceFile*>;
  return *set;
}

}  // namespace

extern "C" void emu_ui_register_cursor_resource(const char* windows_file_name, UINT id) {
  if (windows_file_name == nullptr) return;
  std::lock_guard<std::mutex> hold(g_lock);
  Registration& r = registrations()[name_key(windows_file_name)];
  r.name = windows_file_name;
  r.cursors.push_back(id);
}

extern "C" void emu_ui_clear_resource_files(void) {
  std::lock_guard<std::mutex> hold(g_lock);
  registrations().clear();
}

extern "C" HMODULE emu_ui_resource_file_open(const char* windows_name_utf8) {
  if (windows_name_utf8 == nullptr) return nullptr;
  std::lock_guard<std::mutex> hold(g_lock);
  auto it = registrations().find(name_key(windows_name_utf8));
  if (it == registrations().end()) return nullptr;
  auto* file = new ResourceFile{it->second.name, it->second.cursors};
  open_files().insert(file);
  return reinterpret_cast<HMODULE>(file);
}

extern "C" BOOL emu_ui_resource_file_close(HMODULE module) {
  auto* file = reinterpret_cast<ResourceFile*>(module);
  std::lock_guard<std::mutex> hold(g_lock);
  if (open_files().erase(file) == 0) return FALSE;
  delete file;
  return TRUE;
}

extern "C" size_t emu_ui_open_resource_files(void) {
  std::lock_guard<std::mutex> hold(g_lock);
  return open_files().size();
}

bool emu_ui_resource_file_cursor(HMODULE module, UINT id, std::string* label) {
  auto* file = reinterpret_cast<ResourceFile*>(module);
  std::lock_guard<std::mutex> hold(g_lock);
  if (open_files().count(file) == 0) return false;
  for (UINT c : file->cursors) {
    if (c == id) {
      *label = file->name + "#" + std::to_string(id);
      return true;
    }
  }
  return false;
}
