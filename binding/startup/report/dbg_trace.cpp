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

// "NAME:  TEXT TAG" with a name, the text alone on its line without one;
// no format gives an empty text. One write per line, so that a line of one
// report never splits.
void print_tagged(const char* name, const char* format, va_list va, const char* tag) {
  char small[kSmallText];
  char* text = format != nullptr ? tk_vformat(small, sizeof small, format, va) : nullptr;
  tk_console_printf("%s%s%s%s", name != nullptr ? name : "", name != nullptr ? ":  " : "", text != nullptr ? text : "",
                    name != nullptr ? tag : "\n");
  tk_format_free(text, small);
}

}  // namespace

extern "C" int32_t dbg_order_debug_msg_va(const char* name, const char* format, va_list va) {
  if (dbg_err_crash_enabled() == 0) return 0;
  if (get_run_mode() == 0 || name == nullptr) return 1;
  print_tagged(name, format, va, " (ORDER_DEBUG)\n");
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
  print_tagged(name, format, va, " (INFO MESSAGE)\n");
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
