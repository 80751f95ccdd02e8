// Host functions of start-up, answering as the host does: the encoding
// query, the version hand-over, the run mode, the display version (released
// through ProStringFree) and the undo bypass.
#include <stdint.h>

#include "emu/host/host.h"
#include "emu/host/host_calls_internal.h"
#include "emu/host/startup_functions.h"

namespace zozhost {
namespace {

// Answers the start-up calls from the settings in the current host's startup member. Each function
// records its call in the host first and then asks answer() for the status, so a call is recorded
// whatever the answer is. Results are written only when the status is 0 and the caller gave a
// pointer. install_startup_functions registers the functions under their entry names.
int32_t unicode_is_enabled(int32_t app, int32_t* enabled) {
  Host& h = Host::current();
  h.record({"ProToolkitUnicodeencodingIsEnabled_v", app, {arg_p(enabled)}});
  int32_t status = h.answer("ProToolkitUnicodeencodingIsEnabled_v", 0);
  if (status == 0 && enabled != nullptr) *enabled = h.startup.unicode_enabled;
  return status;
}

// The code is recorded but not judged here; accept_version goes to answer() in its place.
int32_t pass_version_info(int32_t app, int32_t code) {
  Host& h = Host::current();
  h.record({"prodev_pass_version_info_v", app, {arg_i(code)}});
  return h.answer("prodev_pass_version_info_v", h.startup.accept_version);
}

int32_t runmode_get(int32_t app, int32_t* mode) {
  Host& h = Host::current();
  h.record({"ProRunmodeGet_v", app, {arg_p(mode)}});
  int32_t status = h.answer("ProRunmodeGet_v", 0);
  if (status == 0 && mode != nullptr) *mode = h.startup.run_mode;
  return status;
}

int32_t display_version_get(int32_t app, char** out) {
  Host& h = Host::current();
  h.record({"ProZediDisplayversionGet_v", app, {arg_p(out)}});
  int32_t status = h.answer("ProZediDisplayversionGet_v", 0);
  // The string is handed out only when the caller will receive it, so a failed call leaves none to
  // release.
  if (status == 0 && out != nullptr) *out = h.hand_out_string(h.startup.display_version);
  return status;
}

// Records before taking the string back, while its text can still be read. A foreign pointer is
// recorded as "(not ours)" and gets -2 without answer() being asked.
int32_t string_free(int32_t app, char* s) {
  Host& h = Host::current();
  Arg a{'t'};
  a.p = s;
  // Only strings this host handed out are read; anything else is refused.
  bool ours = h.owns_string(s);
  a.text = ours ? s : "(not ours)";
  h.record({"ProStringFree_v", app, {a}});
  if (!ours) return -2;
  h.take_back_string(s);
  return h.answer("ProStringFree_v", 0);
}

int32_t undo_bypass_initialize(int32_t app) {
  Host& h = Host::current();
  h.record({"ProUndoclearBypassInitialize_v", app, {}});
  return h.answer("ProUndoclearBypassInitialize_v", 0);
}

}  // namespace

// The casts drop the parameter lists, so a caller must use exactly the signature defined above for
// each name.
void install_startup_functions(Host& host) {
  host.set_function("ProToolkitUnicodeencodingIsEnabled_v", (void*)unicode_is_enabled);
  host.set_function("prodev_pass_version_info_v", (void*)pass_version_info);
  host.set_function("ProRunmodeGet_v", (void*)runmode_get);
  host.set_function("ProZediDisplayversionGet_v", (void*)display_version_get);
  host.set_function("ProStringFree_v", (void*)string_free);
  host.set_function("ProUndoclearBypassInitialize_v", (void*)undo_bypass_initialize);
}

}  // namespace zozhost
