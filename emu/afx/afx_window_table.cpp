// The window records: handles, creation, lookup, labels and destruction.
// A handle is a token that is never reused, so a stale HWND finds nothing.
#include <inttypes.h>
#include <stdio.h>
#include <strings.h>

#include <map>
#include <memory>

#include "emu/afx/afx_controls.h"
#include "emu/afx/afx_window_internal.h"

namespace emuafx::detail {
namespace {

// Handles are this base plus the serial times 16, so serial 1 becomes 0x5E0000000010. CreateRecord
// encodes and serial_of decodes; the two must change together.
constexpr uint64_t kHandleBase = 0x5E0000000000;

// The map owns the records. Because it holds them by pointer, a Window* stays valid while other
// windows come and go, and its key order is creation order. Serials start at 1, as 0 means "no
// window" in serial_of.
struct Table {
  std::map<uint64_t, std::unique_ptr<Window>> by_serial;
  uint64_t next_serial = 1;
};

Table& table() {
  static Table* t = new Table;  // lives to the end of the process
  return *t;
}

// Null, values below the base and values off the 16-byte step all give 0. The result is only a
// candidate: Find still has to look it up, which is how a destroyed window's handle yields null.
uint64_t serial_of(HWND handle) {
  uint64_t v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle));
  if (v < kHandleBase || ((v - kHandleBase) & 0xF) != 0) return 0;
  return (v - kHandleBase) >> 4;
}

void remove_from(std::vector<Window*>& list, const Window* w) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (*it == w) {
      list.erase(it);
      return;
    }
  }
}

// The log's name of a window.
void label_window(HWND handle, char* out, size_t size) {
  // Goes through the handle and not a record pointer, so a window that has since been destroyed is
  // logged as "gone".
  Window* w = Find(handle);
  snprintf(out, size, "%s", w != nullptr ? Label(w).c_str() : "gone");
}

// The constructor of this static object registers the labeler during static initialization.
struct InstallLabeler {
  InstallLabeler() { emu_ui_set_window_labeler(&label_window); }
} install_labeler;

}  // namespace

Window* Find(HWND handle) {
  uint64_t serial = serial_of(handle);
  if (serial == 0) return nullptr;
  auto it = table().by_serial.find(serial);
  return it != table().by_serial.end() ? it->second.get() : nullptr;
}

// WS_CHILD in the style decides whether parent becomes the parent or the owner; either way the new
// record is listed there, so DestroyTree will reach it. No message is sent and no object is bound.
// class_name must not be null, while a null text becomes empty.
Window* CreateRecord(Kind kind, const char* class_name, DWORD style, const char* text, const RECT& rect, Window* parent,
                     int id) {
  auto w = std::make_unique<Window>();
  w->serial = table().next_serial++;
  w->handle = reinterpret_cast<HWND>(static_cast<uintptr_t>(kHandleBase + (w->serial << 4)));
  w->kind = kind;
  w->class_name = class_name;
  w->style = style;
  w->text = text != nullptr ? text : "";
  w->rect = rect;
  w->id = id;
  if (parent != nullptr) {
    if ((style & WS_CHILD) != 0) {
      w->parent = parent;
      parent->children.push_back(w.get());
    } else {
      w->owner = parent;
      parent->owned.push_back(w.get());
    }
  }
  // Taken before the move below empties w; the record itself does not change address.
  Window* raw = w.get();
  table().by_serial[raw->serial] = std::move(w);
  return raw;
}

// The comparison ignores case, and *kind is left untouched when the name is not found.
bool KindOfClass(const char* class_name, Kind* kind) {
  static const struct {
    const char* name;
    Kind kind;
  } kClasses[] = {
      {"SysListView32", Kind::kList}, {"SysHeader32", Kind::kHeader}, {"Static", Kind::kStatic},
      {"Edit", Kind::kEdit},          {"Button", Kind::kButton},      {"tooltips_class32", Kind::kToolTip},
      {"#32770", Kind::kDialog},
  };
  if (class_name == nullptr) return false;
  for (const auto& c : kClasses) {
    if (strcasecmp(c.name, class_name) == 0) {
      *kind = c.kind;
      return true;
    }
  }
  return false;
}

// A list's header: its child across the top, 20 pixels high.
constexpr int kHeaderHeight = 20;

Window* CreateWindowOfClass(const char* class_name, DWORD style, const char* text, const RECT& rect, Window* parent,
                            int id, std::string* error) {
  Kind kind;
  if (!KindOfClass(class_name, &kind)) {
    if (error != nullptr) *error = std::string("unknown window class ") + (class_name ? class_name : "(null)");
    return nullptr;
  }
  Window* w = CreateRecord(kind, class_name, style, text, rect, parent, id);
  if (kind == Kind::kList) {
    // The header is made after the list's record because its width is taken from the list's client
    // area. It is an ordinary child with id 0, so it goes when the list goes.
    RECT header_rect{0, 0, ClientWidth(w), kHeaderHeight};
    w->header = CreateRecord(Kind::kHeader, "SysHeader32", WS_CHILD | WS_VISIBLE, "", header_rect, w, 0);
  }
  return w;
}

std::vector<Window*> AllWindows() {
  std::vector<Window*> all;
  for (auto& [serial, w] : table().by_serial) all.push_back(w.get());
  return all;
}

// The first matching rule wins: template 130 gives "dialog130", the header of list 1001 gives
// "1001.header", and a child control gives its id. Ids 0, -1 and 0xFFFF do not identify a control,
// so those windows fall back to class and serial, as in "Static#7".
std::string Label(const Window* w) {
  char buf[160];
  if (w->kind == Kind::kDialog && w->template_id != 0) {
    snprintf(buf, sizeof buf, "dialog%u", w->template_id);
  } else if (w->kind == Kind::kHeader && w->parent != nullptr && w->parent->kind == Kind::kList) {
    snprintf(buf, sizeof buf, "%s.header", Label(w->parent).c_str());
  } else if (w->kind == Kind::kToolTip && w->owner != nullptr) {
    snprintf(buf, sizeof buf, "%s.tooltip", Label(w->owner).c_str());
  } else if (w->parent != nullptr && w->id != 0 && w->id != -1 && w->id != 0xFFFF) {
    snprintf(buf, sizeof buf, "%d", w->id);
  } else {
    snprintf(buf, sizeof buf, "%s#%" PRIu64, w->class_name.c_str(), w->serial);
  }
  return buf;
}

// Sets both directions of the link and checks neither side; Attach and Create make sure first that
// the object is free.
void Bind(Window* w, CWnd* obj) {
  w->bound = obj;
  obj->m_hWnd = w->handle;
}

void DestroyTree(Window* w) {
  if (w == nullptr || w->destroying) return;
  // Set before any message goes out, so a WM_DESTROY handler that destroys the same window again
  // returns at once instead of recursing.
  w->destroying = true;
  HWND handle = w->handle;
  // The window hears of its end before its children do, as on Windows.
  Send(handle, WM_DESTROY, 0, 0);
  // A handler may have changed the table, so the record is looked up again by handle before it is
  // used.
  w = Find(handle);
  if (w == nullptr) return;
  // Handles are collected first because each destroyed child removes itself from w->children,
  // which would break a loop over that vector. A handle whose window has already gone makes Find
  // return null, which DestroyTree ignores.
  std::vector<HWND> dependants;
  for (Window* c : w->children) dependants.push_back(c->handle);
  for (Window* o : w->owned) dependants.push_back(o->handle);
  for (HWND d : dependants) DestroyTree(Find(d));
  w = Find(handle);
  if (w == nullptr) return;
  emu_ui_window_destroyed(handle);
  if (FocusWindow() == handle) SetFocusTo(nullptr);
  // Clearing m_hWnd keeps the objects' later destructors from looking up this window. It must
  // precede the erase, which deletes the wrapper along with the record.
  if (w->bound != nullptr) w->bound->m_hWnd = nullptr;
  if (w->wrapper != nullptr) w->wrapper->m_hWnd = nullptr;
  if (w->parent != nullptr) remove_from(w->parent->children, w);
  if (w->owner != nullptr) remove_from(w->owner->owned, w);
  if (w->owns_bitmap) DeleteBitmapHandle(w->bitmap);
  // Frees the record; w must not be used after this.
  table().by_serial.erase(w->serial);
}

}  // namespace emuafx::detail

namespace emuafx {

// Counts records, so a list control adds two: itself and its header.
size_t LiveWindows() { return detail::table().by_serial.size(); }

RedrawStats GetRedrawStats(HWND window) {
  detail::Window* w = detail::Find(window);
  return w != nullptr ? w->stats : RedrawStats{};
}

}  // namespace emuafx
