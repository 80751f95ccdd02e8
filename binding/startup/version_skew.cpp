// The start-up version check: an older host of the same major is accepted
// when the application file exports a marker naming an old enough build.
#include <stdio.h>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/tk_version.h"
#include "runtime/platform/dll_load.h"
#include "runtime/text/pro_format.h"

// External names by major number, as the report shows them; held in the
// array, so it needs no relocation at load.
static const char kExternalNames[29][25] = {"Illegal External Version",
                                            "1",
                                            "2",
                                            "3",
                                            "4",
                                            "5",
                                            "6",
                                            "7",
                                            "8",
                                            "9",
                                            "10",
                                            "11",
                                            "12",
                                            "13",
                                            "14",
                                            "15",
                                            "16",
                                            "17",
                                            "18",
                                            "19",
                                            "20",
                                            "2000i",
                                            "Illegal External Version",
                                            "2000i2",
                                            "2001",
                                            "Horizon",
                                            "Horizon 2.0",
                                            "Horizon 3.0",
                                            "Horizon 4.0"};

static const int32_t kMarkerSuffixes[] = {0, 222, 223, 224, 253};

// Steps down from `toolkit` (build digit cleared) towards the host code and
// answers the first candidate with a marker export, or 0 when none lies above.
static int32_t newest_marker_above(void* module, const char16_t* app_name, int32_t toolkit, int32_t host) {
  int32_t c = toolkit - toolkit % 10;
  while (c > host) {
    if (c % 1000 == 990) c -= 470;  // week 99 after week 00: go to week 52 of the year before
    if (c <= host) break;
    for (int32_t suffix : kMarkerSuffixes) {
      char name[64];
      snprintf(name, sizeof name, "i_am_%09d_%03d", c, suffix);
      void* fn = nullptr;
      if (module != nullptr && dll_get_func_ptr(module, app_name, name, &fn)) return c;
    }
    c -= 10;
  }
  return 0;
}

// Writes "external|release", a terminator, then the datecode and a terminator.
static void write_report(char16_t* buf, int32_t toolkit, int32_t datecode) {
  if (buf == nullptr) return;
  int32_t major = toolkit / 10000000;
  int32_t n;
  if (major < 0 || major > 28)
    n = pro_swprintf(buf, "%d|%s", major, tk_release_name(datecode));
  else
    n = pro_swprintf(buf, "%s|%s", kExternalNames[major], tk_release_name(datecode));
  if (n < 0) n = 0;
  pro_swprintf(buf + n + 1, "%d", datecode);
}

extern "C" int32_t tk_uinit_VersionSkewCheck(const char* app_path, const char16_t* app_name, char16_t* err_buf) {
  int32_t toolkit = tk_toolkit_version_code();
  int32_t host = tk_host_version_code();
  if (toolkit <= host) return 0;

  int32_t result = 0, datecode = 0;
  if (toolkit / 10000000 > host / 10000000) {
    result = -98;
  } else {
    void* module = nullptr;
    if (app_path == nullptr || !dll_load(app_path, &module, 0)) {
      dbg_order_debug_msg("tk_uinit_VersionSkewCheck", "couldn't open %s for version info\n",
                          app_path ? app_path : "(null)");
      // No file to probe: the host is older than the toolkit, so refuse it and
      // name the toolkit's own release.
      write_report(err_buf, toolkit, toolkit % 10000000);
      return -96;
    }
    int32_t marker = newest_marker_above(module, app_name, toolkit, host);
    if (marker > host) {
      result = -96;
      datecode = marker % 10000000;
    }
    dll_unload(module, app_name);
  }
  if (result != 0) write_report(err_buf, toolkit, datecode);
  return result;
}
