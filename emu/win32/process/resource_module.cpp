// The resource-only module hooks: stored under a lock, called outside it.
//
// Each call counts itself as active while it runs, and setting new hooks
// waits for the count to drop to 0, so once the setter returns no thread is
// still inside a hook it replaced.
#include <pthread.h>

#include "emu/win32/process/library_internal.h"

namespace {

pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t g_idle = PTHREAD_COND_INITIALIZER;
emu_resource_module_open_fn g_open = nullptr;
emu_resource_module_close_fn g_close = nullptr;
unsigned g_active = 0;

void leave() {
  pthread_mutex_lock(&g_lock);
  if (--g_active == 0) pthread_cond_broadcast(&g_idle);
  pthread_mutex_unlock(&g_lock);
}

}  // namespace

extern "C" void emu_set_resource_module_hooks(emu_resource_module_open_fn open, emu_resource_module_close_fn close) {
  pthread_mutex_lock(&g_lock);
  g_open = open;
  g_close = close;
  while (g_active != 0) pthread_cond_wait(&g_idle, &g_lock);
  pthread_mutex_unlock(&g_lock);
}

extern "C" HMODULE emu_resource_module_open(const char* name) {
  pthread_mutex_lock(&g_lock);
  emu_resource_module_open_fn open = g_open;
  if (open != nullptr) ++g_active;
  pthread_mutex_unlock(&g_lock);
  if (open == nullptr) return nullptr;
  HMODULE module = open(name);
  leave();
  return module;
}

extern "C" int emu_resource_module_close(HMODULE module, BOOL* released) {
  pthread_mutex_lock(&g_lock);
  emu_resource_module_close_fn close = g_close;
  if (close != nullptr) ++g_active;
  pthread_mutex_unlock(&g_lock);
  if (close == nullptr) return 0;
  *released = close(module);
  leave();
  return 1;
}
