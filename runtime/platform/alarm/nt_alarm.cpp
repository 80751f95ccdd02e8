// The alarm: one timer thread at a time, each owning its event and thread
// handle, so an alarm that ends never closes the handles of the next one.
#include "runtime/platform/alarm/nt_alarm.h"

#include <signal.h>

#include <atomic>
#include <mutex>

#include "emu/crt/crt_signal.h"
#include "emu/win32/process/event.h"
#include "emu/win32/core/handle.h"
#include "emu/win32/process/thread.h"
#include "emu/win32/process/wait.h"
#include "emu/win32/process/wait_scale.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/platform/alarm/nt_alarm_internal.h"
#include "runtime/platform/console/nt_printf.h"

namespace {

struct Alarm {
  HANDLE event = nullptr;
  HANDLE thread = nullptr;
  DWORD milliseconds = 0;
  bool cancelled = false;
};

std::mutex g_lock;
Alarm* g_current = nullptr;  // the alarm that may still call the handler
std::atomic<nt_signal_handler> g_handler{nullptr};
std::atomic<int32_t> g_alive{0};

// SIG_DFL and SIG_IGN stored as the alarm handler mean no call.
bool callable(nt_signal_handler handler) { return handler != SIG_DFL && handler != SIG_IGN && handler != SIG_ERR; }

DWORD alarm_body(LPVOID argument) {
  Alarm* alarm = static_cast<Alarm*>(argument);
  nt_signal_handler handler = g_handler;
  bool fire = false;
  if (callable(handler) && WaitForSingleObject(alarm->event, alarm->milliseconds) == WAIT_TIMEOUT) {
    std::lock_guard<std::mutex> hold(g_lock);
    fire = !alarm->cancelled;
    if (g_current == alarm) g_current = nullptr;
  }
  if (fire) {
    handler = g_handler;
    if (callable(handler)) handler(10);
  }
  {
    // The thread handle is set by nt_alarm under this lock once the thread
    // exists; taking the lock here waits for that.
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_current == alarm) g_current = nullptr;
  }
  CloseHandle(alarm->thread);
  CloseHandle(alarm->event);
  delete alarm;
  g_alive--;
  return 0;
}

// Under the lock: stops the waiting alarm from calling the handler.
void cancel_locked() {
  if (g_current == nullptr) return;
  g_current->cancelled = true;
  SetEvent(g_current->event);
  g_current = nullptr;
}

}  // namespace

extern "C" nt_signal_handler nt_signal(int32_t signal_number, nt_signal_handler handler) {
  // The replaced handler comes back, as for every other signal, so that a
  // query or a handler set can put it back.
  if (signal_number == 14) return g_handler.exchange(handler);
  return crt_signal(signal_number, handler);
}

extern "C" int32_t nt_alarm(int32_t seconds) {
  Alarm* alarm = new Alarm;
  alarm->milliseconds = seconds > 0 ? static_cast<DWORD>(seconds) * 1000u : 0u;
  std::lock_guard<std::mutex> hold(g_lock);
  cancel_locked();
  alarm->event = btk_CreateEvent(nullptr, FALSE, FALSE, nullptr);
  if (alarm->event != nullptr) {
    g_alive++;
    alarm->thread = CreateThread(nullptr, 0, alarm_body, alarm, 0, nullptr);
    if (alarm->thread == nullptr) g_alive--;
  }
  if (alarm->thread == nullptr) {
    nt_printf("Failed to create timer thread.\n");
    if (alarm->event != nullptr) CloseHandle(alarm->event);
    delete alarm;
    return 0;
  }
  g_current = alarm;
  return 0;
}

extern "C" void nt_alarm_cancel(void) {
  std::unique_lock<std::mutex> hold(g_lock);
  if (g_current == nullptr) {
    hold.unlock();
    nt_printf("No alarm to terminate.\n");
    return;
  }
  cancel_locked();
}

extern "C" int32_t nt_raise(int32_t signal_number) { return crt_raise(signal_number) == 0 ? 0 : 3; }

extern "C" int32_t nt_sleep_seconds(int32_t seconds) {
  Sleep(static_cast<DWORD>(seconds) * 1000u);
  return seconds;
}

extern "C" int32_t nt_alarm_threads_alive(void) { return g_alive; }
