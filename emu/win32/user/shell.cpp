// ShellExecuteA: logged; its result comes from the script's queue, else 31
// (no program is associated with the file).
#include <deque>
#include <mutex>

#include "emu/win32/user/user.h"
#include "emu/win32/user/user_internal.h"

namespace {

constexpr int kNoAssociation = 31;

// Held for each access to the queue, which any thread may fill, drain or clear.
std::mutex g_lock;

// The queue is allocated on first use and never deleted, so it outlives static destructors.
// Callers hold g_lock as long as they use the reference.
std::deque<int>& results() {
  static std::deque<int>* queue = new std::deque<int>;
  return *queue;
}

}  // namespace

extern "C" void emu_ui_queue_shell_result(int result) {
  std::lock_guard<std::mutex> hold(g_lock);
  results().push_back(result);
}

extern "C" void emu_ui_clear_queues(void) {
  // Runs before g_lock is taken, so the two queues are emptied one after the other, not in one
  // atomic step.
  emu_ui_clear_message_box_answers();
  std::lock_guard<std::mutex> hold(g_lock);
  results().clear();
}

extern "C" HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                                   INT show) {
  // Stays 31 when the queue is empty. The block below ends before the quoting and logging, so
  // g_lock is not held while the log takes its own lock.
  int result = kNoAssociation;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    if (!results().empty()) {
      result = results().front();
      results().pop_front();
    }
  }
  char q_verb[64], q_file[2048], q_params[1024], q_dir[1024];
  emu_ui_quote(verb, q_verb, sizeof q_verb);
  emu_ui_quote(file, q_file, sizeof q_file);
  emu_ui_quote(parameters, q_params, sizeof q_params);
  emu_ui_quote(directory, q_dir, sizeof q_dir);
  emu_ui_logf("shell.execute verb=%s file=%s params=%s dir=%s show=%d -> %d", q_verb, q_file, q_params, q_dir, show,
              result);
  // Widened to pointer size first, so a queued 33 becomes a handle whose integer value is 33.
  return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(result));
}
