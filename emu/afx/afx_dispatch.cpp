// Delivering messages: sent messages go to the window's object (or the
// class's own processing), posted ones wait in one queue, notifications
// travel from a control to its parent, and input messages pass the
// PreTranslateMessage chain first.
#include <deque>

#include "emu/afx/afx_window_internal.h"

namespace emuafx::detail {
namespace {

// Delivers messages to windows by handle. Send calls the bound object's WindowProc, or DefaultProc
// without one, and returns its result at once, while Post only queues. RunPendingWork empties the
// queue, then paints invalid visible windows one by one. Handlers may destroy windows, so code
// that goes on after a handler looks the window up again by handle. Sends can nest, hence the
// messages being handled form a stack.
std::deque<MSG>& posted() {
  static auto* queue = new std::deque<MSG>;
  return *queue;
}

std::vector<CurrentMessage>& handling() {
  static auto* stack = new std::vector<CurrentMessage>;
  return *stack;
}

MSG message_of(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m{};
  m.hwnd = window;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  return m;
}

// Guards against a handler that posts itself for ever.
constexpr int kMaxPendingRounds = 100000;

}  // namespace

bool Visible(const Window* w) {
  for (; w != nullptr; w = w->parent)
    if ((w->style & WS_VISIBLE) == 0) return false;
  return true;
}

void ClearPosted() { posted().clear(); }

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(window);
  // A window may be gone by the time a posted message arrives; the message is then dropped.
  if (w == nullptr) return 0;
  if (w->bound != nullptr) return w->bound->WindowProc(message, wParam, lParam);
  return DefaultProc(w, message, wParam, lParam);
}

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  posted().push_back(message_of(window, message, wParam, lParam));
}

LRESULT Notify(Window* control, NMHDR* header, UINT code) {
  header->hwndFrom = control->handle;
  // Going through UINT keeps a negative id within 32 bits: -1 becomes 0xFFFFFFFF instead of being
  // sign-extended.
  header->idFrom = static_cast<UINT_PTR>(static_cast<UINT>(control->id));
  header->code = code;
  Window* to = control->parent != nullptr ? control->parent : control->owner;
  if (to == nullptr) return 0;
  return Send(to->handle, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

LRESULT Command(Window* control, UINT code) {
  Window* to = control->parent != nullptr ? control->parent : control->owner;
  if (to == nullptr) return 0;
  return Send(to->handle, WM_COMMAND, MAKEWPARAM(control->id, code), reinterpret_cast<LPARAM>(control->handle));
}

bool PreTranslate(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m = message_of(window, message, wParam, lParam);
  for (Window* w = Find(window); w != nullptr;) {
    HWND self = w->handle;
    if (w->bound != nullptr && w->bound->PreTranslateMessage(&m)) return true;
    // PreTranslateMessage may have destroyed the window, so its parent is read only if the handle
    // still resolves.
    w = Find(self);
    w = w != nullptr ? w->parent : nullptr;
  }
  return false;
}

void RunPendingWork() {
  for (int round = 0; round < kMaxPendingRounds; ++round) {
    if (!posted().empty()) {
      MSG m = posted().front();
      // The message leaves the queue before it is sent, so a handler that runs pending work itself
      // does not get it again.
      posted().pop_front();
      Send(m.hwnd, m.message, m.wParam, m.lParam);
      continue;
    }
    Window* dirty = nullptr;
    for (Window* w : AllWindows()) {
      if (w->invalid && Visible(w)) {
        dirty = w;
        break;
      }
    }
    if (dirty == nullptr) return;
    // One window is painted per round. The queue and the window list are then examined afresh, so
    // messages posted meanwhile go before the next paint.
    Paint(dirty);
  }
  emu_ui_log("error pending messages and paints do not settle");
}

void PushMessage(const CurrentMessage& m) { handling().push_back(m); }
void PopMessage() { handling().pop_back(); }
// The pointer holds only until the next push or pop, which may move or remove the entry.
const CurrentMessage* TopMessage() { return handling().empty() ? nullptr : &handling().back(); }

}  // namespace emuafx::detail

namespace emuafx {

void RunPending() { detail::RunPendingWork(); }

}  // namespace emuafx
