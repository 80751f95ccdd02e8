// btk_port_start: the one-time initialisation that slot 0 (btk_port_init)
// runs, installed at load.
#include <stdlib.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "basictk/baselib/srcrtl/btk_port_legacy.h"
#include "basictk/baselib/srcrtl/setup/btk_port_fill.h"
#include "basictk/baselib/srcrtl/setup/btk_port_internal.h"
#include "basictk/baselib/srcrtl/setup/btk_port_start.h"
#include "basictk/baselib/srcrtl/btkbignum.h"
#include "emu/crt/crt_stdio.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/memory/setup/static_setup.h"
#include "runtime/text/btk_stdio.h"
#include "runtime/text/btk_stream.h"
#include "runtime/text/btk_utf8_rtl.h"

namespace {

// 33 until the initialisation has ended, 0 after.
int32_t g_port_status = 33;

int32_t port_status(void) { return g_port_status; }

int32_t no_hebrew(crt_wint_t) { return 0; }

enum { kHebrewRecord = 11 };

// At process exit or module unload: the record table and the stream
// objects still attached to it go, so that a module loaded and unloaded
// again does not leave them behind. Records are then looked up no more (the
// C runtime's functions serve every FILE).
void port_exit(void) {
  btk_static_log("port table exit");
  btk_stdio_record* table = btk_stdio_table;
  if (table == nullptr) return;
  const int32_t end = btk_stdio_records_end();
  btk_stdio_table = nullptr;
  for (int32_t fd = BTK_STDIO_FIRST_FD; fd < end; ++fd) {
    delete table[fd].stream;
    table[fd].stream = nullptr;
  }
  free(table + BTK_STDIO_FIRST_FD);
}

// A standard stream with a descriptor is registered (a record of its own
// with a stream object); one without is handed out as it is.
FILE* wrap_standard_stream(FILE* file) {
  if (file != nullptr && _fileno(file) >= 0) btk_register_file(file);
  return file;
}

}  // namespace

extern "C" int32_t btk_port_start(void) {
  // Runs the encoding start-up (language, running mode, UTF-8 locale).
  btk_conv_table.init();
  btk_static_log("port table start-up");

  btk_port_table.iswhebrew_session = btk_lang_current_id() == kHebrewRecord ? btk_iswhebrew_letter : no_hebrew;
  if (btk_unicode_state.utf8_locale) {
    btk_port_table.mbstowcs_locale = btk_mbstowcs_utf8;
    btk_port_table.wcstombs_locale = btk_wcstombs_utf8;
  } else {
    btk_port_table.mbstowcs_locale = btk_mbstowcs_native;
    btk_port_table.wcstombs_locale = btk_wcstombs_native;
  }
  if (btk_is_unicode_mode() == 1)
    btk_fill_unicode_slots();
  else
    btk_fill_legacy_slots();

  btk_default_stdio_record = btk_crt_stdio_record;
  btk_default_stdio_record.stream = nullptr;
  // One block for descriptors -2 to 2047; the origin is two records in.
  // The block starts zeroed, which the system hands out without touching
  // its pages; btk_stdio_record_of copies the default record into a record
  // at its first use, so no load pays for 2050 copies.
  btk_stdio_record* block = static_cast<btk_stdio_record*>(calloc(BTK_STDIO_RECORDS, sizeof(btk_stdio_record)));
  if (block != nullptr) btk_stdio_table = block - BTK_STDIO_FIRST_FD;
  FILE* in = wrap_standard_stream(stdin);
  FILE* out = wrap_standard_stream(stdout);
  FILE* err = wrap_standard_stream(stderr);
  btk_port_set_standard_streams(in, out, err);
  btk_port_install_stream_slots();

  btk_pow5_table_init();

  btk_port_table.init = port_status;
  atexit(port_exit);
  g_port_status = 0;
  return 0;
}
