// Display functions of other systems. On this one they only say so, and
// only when the run mode asks for traces.
#include "binding/startup/report/tk_runmode.h"
#include "runtime/platform/console/nt_printf.h"
#include "runtime/platform/nt_console.h"

namespace {

// Gives each display entry point a body that does no work: it hands its own name to say, which
// prints one line when get_run_mode is not 0 and nothing otherwise. The open parameter lists
// accept whatever arguments a caller passes, and none is read. Nothing is kept between calls, so a
// repeated call prints again.
void say(const char* name) {
  if (get_run_mode() != 0) nt_printf("DUMMY - %s\n", name);
}

}  // namespace

extern "C" void get_key_buffer(...) { say("get_key_buffer"); }
extern "C" void x11_encode_true_color(...) { say("x11_encode_true_color"); }
extern "C" void x11_decode_true_color(...) { say("x11_decode_true_color"); }
extern "C" void x_create_cmap_graphics(...) { say("x_create_cmap_graphics"); }
extern "C" void x_create_gc_graphics(...) { say("x_create_gc_graphics"); }
extern "C" void x_create_visual_graphics(...) { say("x_create_visual_graphics"); }
extern "C" void x_has_input_device(...) { say("x_has_input_device"); }
extern "C" void x_pseudocolor_mapsize(...) { say("x_pseudocolor_mapsize"); }
extern "C" void max_pseudocolor_map_size(...) { say("max_pseudocolor_map_size"); }
extern "C" void x_setup_color_map(...) { say("x_setup_color_map"); }
extern "C" void x_setup_gc(...) { say("x_setup_gc"); }

// From here on the functions have a result, so callers get a defined 0 whether or not the trace
// line was printed.
extern "C" int32_t is_bad_japanese_server(...) {
  say("is_bad_japanese_server");
  return 0;
}

extern "C" int32_t putxyres(...) {
  say("putxyres");
  return 0;
}

extern "C" int32_t pro_set_input_devices_allowed(...) {
  say("pro_set_input_devices_allowed");
  return 0;
}

extern "C" int32_t set_get_display_func(...) {
  say("set_get_display_func");
  return 0;
}

extern "C" int32_t set_init_active_area_func(...) {
  say("set_init_active_area_func");
  return 0;
}
