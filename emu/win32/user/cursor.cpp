// Cursors: shared system cursors, shared cursors of resource files, and
// copies (CopyIcon) that must be destroyed. A cursor handle is the address
// of its record; handles are checked against the live records before use.
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "emu/win32/user/user.h"
#include "emu/win32/user/user_internal.h"

namespace {

// Hands out cursor handles and tracks the current one. Loading goes from a resource number to a
// label, and from the label to one shared record; copying makes a separate record with the same
// label, kept in a set until it is destroyed. One lock guards both containers and the current
// handle, and functions ending in _locked expect the caller to hold it.
struct Cursor {
  std::string label;
  bool shared;
};

std::mutex g_lock;
HCURSOR g_current = nullptr;

// Shared cursors by label: made on first load, kept for the process.
std::map<std::string, Cursor*>& shared_cursors() {
  // Allocated and not freed, so it stays usable while static objects are destroyed at exit.
  static auto* map = new std::map<std::string, Cursor*>;
  return *map;
}
std::set<Cursor*>& copies() {
  static auto* set = new std::set<Cursor*>;
  return *set;
}

HCURSOR to_handle(Cursor* c) { return reinterpret_cast<HCURSOR>(c); }

// The handle is compared as an address and not read, so an unknown value gives null. Shared
// records are keyed by label, hence the scan.
Cursor* find_locked(HCURSOR handle) {
  auto* c = reinterpret_cast<Cursor*>(handle);
  if (copies().count(c) != 0) return c;
  for (auto& [label, shared] : shared_cursors())
    if (shared == c) return c;
  return nullptr;
}

HCURSOR shared_locked(const std::string& label) {
  // A new label inserts a null entry, which the next line fills through the reference; later loads
  // get the same handle.
  Cursor*& c = shared_cursors()[label];
  if (c == nullptr) c = new Cursor{label, true};
  return to_handle(c);
}

const char* system_cursor(ULONG_PTR id) {
  switch (id) {
    case 32512: return "arrow";
    case 32513: return "ibeam";
    case 32514: return "wait";
    case 32649: return "hand";
    default: return nullptr;
  }
}

}  // namespace

extern "C" HCURSOR LoadCursorA(HINSTANCE module, LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return nullptr;  // resources here have numbers only
  ULONG_PTR id = reinterpret_cast<ULONG_PTR>(name);
  std::string label;
  if (module == nullptr) {
    const char* system = system_cursor(id);
    if (system == nullptr) return nullptr;
    label = system;
  } else if (!emu_ui_resource_file_cursor(module, static_cast<UINT>(id), &label)) {
    emu_ui_logf("cursor.load %u -> none", static_cast<UINT>(id));
    return nullptr;
  } else {
    emu_ui_logf("cursor.load %s", label.c_str());
  }
  std::lock_guard<std::mutex> hold(g_lock);
  return shared_locked(label);
}

extern "C" HICON CopyIcon(HICON icon) {
  std::lock_guard<std::mutex> hold(g_lock);
  Cursor* c = find_locked(icon);
  if (c == nullptr) return nullptr;
  auto* copy = new Cursor{c->label, false};
  copies().insert(copy);
  return to_handle(copy);
}

extern "C" BOOL DestroyCursor(HCURSOR cursor) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto* c = reinterpret_cast<Cursor*>(cursor);
  // Erasing from the set is the ownership test: it must succeed before the record may be deleted.
  if (copies().erase(c) == 0) return FALSE;  // shared or unknown
  // Otherwise GetCursor would return the address of a deleted record.
  if (g_current == cursor) g_current = nullptr;
  delete c;
  return TRUE;
}

extern "C" BOOL DestroyIcon(HICON icon) { return DestroyCursor(icon); }

extern "C" HCURSOR SetCursor(HCURSOR cursor) {
  std::string label = "none";
  HCURSOR previous;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    if (cursor != nullptr) {
      Cursor* c = find_locked(cursor);
      // Copied under the lock, since another thread may destroy the record before the line is
      // logged. An unknown handle still becomes the current cursor.
      label = c != nullptr ? c->label : "unknown";
    }
    previous = g_current;
    g_current = cursor;
  }
  emu_ui_logf("cursor.set %s", label.c_str());
  return previous;
}

extern "C" HCURSOR GetCursor(void) {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_current;
}

extern "C" size_t emu_ui_live_cursor_copies(void) {
  std::lock_guard<std::mutex> hold(g_lock);
  return copies().size();
}
