// The ORDER_DEBUG trace and the INFO line, the report by kind and two small
// reporters. Texts are formatted with the toolkit's printf engines and kept
// whole, however long.
#include <stdarg.h>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report/tk_runmode.h"
#include "binding/startup/services/tk_services.h"

namespace {

constexpr int32_t kSmallText = 260;
constexpr int32_t kUnimplementedCase = 13;

}  // namespace

extern "C" int32_t dbg_order_debug_msg_va(const char* name, const char* format, va_list va) {
  if (dbg_err_crash_enabled() == 0) return 0;
  if (get_run_mode() == 0 || name == nullptr) return 1;
  if (format == nullptr) {
    tk_console_printf("%s:   (ORDER_DEBUG)\n", name);
    return 1;
  }
  char small[kSmallText];
  char* text = tk_vformat(small, sizeof small, format, va);
  tk_console_printf("%s:  %s (ORDER_DEBUG)\n", name, text != nullptr ? text : "");
  tk_format_free(text, small);
  return 1;
}

extern "C" int32_t dbg_order_debug_msg(const char* name, const char* format, ...) {
  va_list va;
  va_start(va, format);
  int32_t r = dbg_order_debug_msg_va(name, format, va);
  va_end(va);
  return r;
}

extern "C" int32_t dbg_info_msg_va(const char* name, const char* format, va_list va) {
  if (get_run_mode() == 0) return 0;
  char small[kSmallText];
  char* text = format != nullptr ? tk_vformat(small, sizeof small, format, va) : nullptr;
  // One write per line, so that a line of one report never splits.
  tk_console_printf("%s%s%s%s", name != nullptr ? name : "", name != nullptr ? ":  " : "", text != nullptr ? text : "",
                    name != nullptr ? " (INFO MESSAGE)\n" : "\n");
  tk_format_free(text, small);
  return 1;
}

extern "C" int32_t dbg_info_msg(const char* name, const char* format, ...) {
  va_list va;
  va_start(va, format);
  int32_t r = dbg_info_msg_va(name, format, va);
  va_end(va);
  return r;
}

extern "C" int32_t dbg_msg_by_kind(int32_t kind, const char* name, va_list va) {
  if (get_run_mode() == 0) return 0;
  if (kind == 0) {
    dbg_err_crash(name, va);
  } else if (kind == 1 || kind == 2) {
    const char* format = va_arg(va, const char*);
    if (kind == 1)
      dbg_order_debug_msg_va(name, format, va);
    else
      dbg_info_msg_va(name, format, va);
  }
  return 0;
}

extern "C" int32_t dbg_unimplemented_case(const char* name) {
  dbg_err_crash_fmt(name, "unimplemented case");
  return kUnimplementedCase;
}

// The message is the text of the report, never its format: a '%' in it
// prints as itself.
extern "C" void error_break(const char* message) {
  dbg_call_continue_hook(message, nullptr);
  dbg_err_crash_fmt("error_break", "%s", message != nullptr ? message : "");
}
