// Mouse capture and the naming of windows in log lines.
#include <stdio.h>

#include <atomic>
#include <mutex>

#include "emu/win32/user/user.h"

namespace {

// Keeps one process-wide capture window and logs its changes, naming windows through an optional
// labeler. The lock guards the capture window only; labels and log lines are made after it is
// released, so a labeler may call GetCapture without deadlock.
std::mutex g_lock;
HWND g_capture = nullptr;
std::atomic<emu_ui_window_label_fn> g_labeler{nullptr};

}  // namespace

extern "C" void emu_ui_set_window_labeler(emu_ui_window_label_fn labeler) { g_labeler = labeler; }

extern "C" void emu_ui_window_label(HWND window, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  // Read once, so the null test and the call see the same function even if another thread replaces
  // it.
  emu_ui_window_label_fn labeler = g_labeler;
  if (window == nullptr)
    snprintf(out, size, "none");
  else if (labeler != nullptr)
    labeler(window, out, size);
  else
    snprintf(out, size, "%p", static_cast<void*>(window));
}

extern "C" HWND SetCapture(HWND window) {
  HWND previous;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    previous = g_capture;
    g_capture = window;
  }
  char label[128];
  emu_ui_window_label(window, label, sizeof label);
  emu_ui_logf("capture.set %s", label);
  return previous;
}

extern "C" BOOL ReleaseCapture(void) {
  HWND previous;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    previous = g_capture;
    g_capture = nullptr;
  }
  if (previous != nullptr) {
    char label[128];
    emu_ui_window_label(previous, label, sizeof label);
    emu_ui_logf("capture.release %s", label);
  }
  return TRUE;
}

extern "C" HWND GetCapture(void) {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_capture;
}

extern "C" void emu_ui_window_destroyed(HWND window) {
  bool held;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    held = window != nullptr && g_capture == window;
  }
  // ReleaseCapture takes g_lock itself and the mutex is not recursive, so the block above must end
  // first.
  if (held) ReleaseCapture();
}
