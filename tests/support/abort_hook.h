// A test abort hook, found by btk_abort through "BTK_ABORT_HOOK:<pid>".
// While `cancel` is set it cancels the stop; it records every call.
#pragma once
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "binding/startup/report/tk_abort.h"

struct AbortHookRecord {
  bool cancel = false;
  int calls = 0;
  std::string message;
  std::string source;
  int32_t line = 0;
  std::vector<std::string> log;  // every call as "message @source:line"
};

inline AbortHookRecord g_abort_hook;

inline int32_t test_abort_hook(const char* message, const char* source, int32_t line) {
  ++g_abort_hook.calls;
  g_abort_hook.message = message != nullptr ? message : "";
  g_abort_hook.source = source != nullptr ? source : "";
  g_abort_hook.line = line;
  g_abort_hook.log.push_back(g_abort_hook.message + " @" + g_abort_hook.source + ":" + std::to_string(line));
  return g_abort_hook.cancel ? 0 : 1;
}

// Publishes the hook for this process and resets the record.
inline void install_test_abort_hook(bool cancel) {
  char name[64], value[64];
  snprintf(name, sizeof name, "BTK_ABORT_HOOK:%d", static_cast<int>(getpid()));
  snprintf(value, sizeof value, "%p", reinterpret_cast<void*>(&test_abort_hook));
  setenv(name, value, 1);
  g_abort_hook = AbortHookRecord{};
  g_abort_hook.cancel = cancel;
}
