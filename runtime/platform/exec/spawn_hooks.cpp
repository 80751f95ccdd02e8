// The two hooks a host may install to run code around every start.
#include "runtime/platform/exec/pro_exec.h"

namespace {
pro_spawn_hook g_pre = nullptr;
pro_spawn_hook g_post = nullptr;
}  // namespace

extern "C" void pro_set_pre_spawn_hook(pro_spawn_hook hook) { g_pre = hook; }
extern "C" void pro_set_post_spawn_hook(pro_spawn_hook hook) { g_post = hook; }

extern "C" void pro_call_pre_spawn_hook(void) {
  if (g_pre != nullptr) g_pre();
}

extern "C" void pro_call_post_spawn_hook(void) {
  if (g_post != nullptr) g_post();
}
