// Runs the encoding start-up the way the module's load does and prints
// what it decided, one "name=value" line each, after the start-up's own
// report when that is asked for. The start-up tests run it once per
// environment.
//
//   encoding_probe                 the start-up's facts
//   encoding_probe session         also the session language from the
//                                  language start-up
//   encoding_probe widen HEX       btk_str_to_wstr of the bytes
//   encoding_probe narrow HEX      btk_wstr_to_str of the 16-bit units
//   encoding_probe table-widen HEX / table-narrow HEX
//                                  slots 3 and 1 of the conversion table
//   encoding_probe env PREFIX      the entries of btk_get_environment_strings
//                                  that begin with PREFIX, in hex
//   encoding_probe exit            what btk_unicode_exit leaves behind
//   encoding_probe first-call HEX  slot 1 of the conversion table called
//                                  before anything has started
//   encoding_probe case-first     a byte's case mapped before anything has
//                                  started, the Latin-1 decision it took
//                                  and the running mode after it
//   encoding_probe force-c NAME    the session after lang_force_c_locale,
//                                  then after a start-up with LANG=NAME
//   encoding_probe start VAR=VALUE...
//                                  the language start-up run again after
//                                  these assignments ("VAR=" removes one)
//   encoding_probe lookup NAME...  the session, then the language id of
//                                  each locale name ("id.NAME=")

#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/crt/crt_locale.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/encoding/strings/conv_dispatch.h"
#include "runtime/encoding/tables/encoding_table.h"
#include "runtime/encoding/language/lang_session.h"
#include "runtime/encoding/session/lang_session_start.h"
#include "runtime/encoding/session/lang_custom.h"
#include "runtime/encoding/session/lang_locale_names.h"
#include "runtime/encoding/language/language_table.h"
#include "runtime/encoding/strings/str_general.h"
#include "runtime/encoding/converters/uconv_cache.h"
#include "runtime/encoding/session/unicode_init.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/text/pro_case.h"

namespace {

const char* text(const char* s) { return s != nullptr ? s : "(null)"; }

std::string bytes_of_hex(const char* hex) {
  std::string out;
  for (const char* p = hex; p[0] != '\0' && p[1] != '\0'; p += 2)
    out.push_back(static_cast<char>(strtoul(std::string(p, 2).c_str(), nullptr, 16)));
  return out;
}

std::u16string units_of_hex(const char* hex) {
  std::u16string out;
  for (const char* p = hex; strlen(p) >= 4; p += 4)
    out.push_back(static_cast<char16_t>(strtoul(std::string(p, 4).c_str(), nullptr, 16)));
  return out;
}

void print_hex(const char* name, const char* bytes, size_t n) {
  printf("%s=", name);
  for (size_t i = 0; i < n; ++i) printf("%02X", static_cast<unsigned char>(bytes[i]));
  printf("\n");
}

void print_hex(const char* name, const char16_t* units, size_t n) {
  printf("%s=", name);
  for (size_t i = 0; i < n; ++i) printf("%04X", static_cast<unsigned>(units[i]));
  printf("\n");
}

void print_facts() {
  const btk_unicode_state_rec& s = btk_unicode_state;
  const btk_encoding_entry& native = btk_encoding_table[BTK_ENC_NATIVE];
  printf("status=%d\n", s.status);
  printf("second_call=%d\n", btk_unicode_state.init_hook());
  printf("hook_done=%d\n", btk_unicode_state.init_hook == btk_unicode_init_done ? 1 : 0);
  printf("table_status=%d\n", btk_conv_table.status);
  printf("table=%s\n", btk_conv_table.wcs_to_mbs == btk_utf16_to_utf8_str ? "utf8" : "code-page");
  printf("mode=%s\n", btk_running_mode);
  printf("native=%s\n", text(native.icu_name));
  printf("native.fallback=%d\n", native.fallback);
  printf("native.unicode=%d\n", native.unicode_form);
  printf("native.multibyte=%d\n", native.multibyte);
  printf("utf8=%d\n", s.utf8_locale);
  printf("multibyte=%d\n", s.native_multibyte);
  printf("always_fallback=%d\n", s.always_fallback);
  printf("euro=0x%02X\n", s.euro_byte);
  printf("wide_of_a4=0x%04X\n", static_cast<unsigned>(s.wide_of_a4));
  printf("record.id=%d\n", btk_lang_detected.id);
  printf("record.name=%s\n", text(btk_lang_detected.name));
  printf("record.iso=%s\n", text(btk_lang_detected.iso639));
  printf("record.posix=%s\n", text(btk_lang_detected.posix));
  printf("record.crt=%s\n", text(btk_lang_detected.crt_locale));
  printf("record.native=%d\n", btk_lang_detected.native_encoding);
  printf("record.legacy=%d\n", btk_lang_detected.legacy_encoding);
  printf("record.compatible=%d\n", btk_lang_detected.compatible);
  printf("record.case_map=%d\n", btk_lang_detected.case_map != nullptr ? 1 : 0);
  printf("locale=%s\n", s.locale_name);
  printf("system=%s\n", s.system_locale_name);
  printf("language=%s\n", s.language);
  printf("country=%s\n", s.country);
  printf("crt.all=%s\n", text(crt_setlocale(LC_ALL, nullptr)));
  printf("crt.code_page=%u\n", crt_locale_code_page());
  printf("env.LANG=%s\n", text(getenv("LANG")));
  printf("cp_count=%d\n", s.cp_count);
  printf("legacy_cp_count=%d\n", s.legacy_cp_count);
  printf("compat_count=%d\n", s.compat_count);
  printf("fallback_wide_chars=%d\n", s.fallback_wide_chars);
  printf("extra_wide_chars=%d\n", s.extra_wide_chars);
  printf("tls_slot=%d\n", s.tls_slot != nullptr ? 1 : 0);
  printf("lock=%d\n", s.converter_lock != nullptr ? 1 : 0);
  printf("class.alpha=0x%X\n", s.char_classes[1]);
  printf("map.toupper=%d\n", s.char_maps[0]);
}

void print_session() {
  printf("session=%d\n", lang_get_session_language());
  printf("session.ready=%d\n", lang_get_session_language_if_ready());
  printf("euc_flag=%d\n", pro_get_euc_flag());
  char dir[32];
  printf("custom_dir=%s\n", lang_get_custom_text_dir(dir) ? dir : "(none)");
  printf("refused=%s\n", text(lang_get_refused_locale_name()));
  printf("utf_name=%s\n", text(lang_get_utf_locale_name()));
  printf("crt.all=%s\n", text(crt_setlocale(LC_ALL, nullptr)));
}

}  // namespace

// Slot 1 before any start-up: its first-call form runs both init hooks,
// then the conversion the filled slot makes.
void first_call(const char* hex) {
  printf("before.unicode=%d\n", btk_unicode_state.status);
  printf("before.table=%d\n", btk_conv_table.status);
  const std::u16string units = units_of_hex(hex);
  std::string out(units.size() * 4 + 1, '\xFF');
  int32_t length = 0;
  const int32_t status =
      btk_conv_table.wcs_to_mbs(out.data(), static_cast<int32_t>(out.size()), &length, units.c_str(), 0x7FFFFFFF);
  printf("status=%d\n", status);
  print_hex("bytes", out.data(), static_cast<size_t>(length));
  printf("after.unicode=%d\n", btk_unicode_state.status);
  printf("after.table=%d\n", btk_conv_table.status);
  printf("hook_done=%d\n", btk_conv_table.init == btk_conv_table_status ? 1 : 0);
}

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  const char* arg = argc > 2 ? argv[2] : "";
  if (command == "first-call") {
    first_call(arg);
    return 0;
  }
  if (command == "case-first") {
    printf("upper.E9=%02X\n", static_cast<unsigned>(pro_toupper_char(0xE9)));
    printf("latin1=%d\n", pro_case_latin1_on());
    printf("mode=%s\n", btk_is_unicode_mode() ? "Unicode" : "Legacy");
    printf("lower.C9=%02X\n", static_cast<unsigned>(pro_tolower_char(0xC9)));
    return 0;
  }
  // The module's load: the conversion table's hook runs the start-up.
  btk_conv_table.init();
  if (command.empty()) {
    print_facts();
  } else if (command == "session") {
    print_session();
  } else if (command == "widen" || command == "table-widen") {
    const std::string bytes = bytes_of_hex(arg);
    std::u16string out(bytes.size() + 1, u'\xFFFF');
    const char16_t* result = nullptr;
    if (command == "widen") {
      result = btk_str_to_wstr(out.data(), bytes.c_str());
    } else {
      int32_t length = 0;
      const int32_t status =
          btk_conv_table.mbs_to_wcs(out.data(), static_cast<int32_t>(out.size()), &length, bytes.c_str(), 0x7FFFFFFF);
      printf("status=%d\n", status);
      result = out.data();
    }
    printf("result=%s\n", result != nullptr ? "dst" : "null");
    size_t n = 0;
    while (n < out.size() && out[n] != 0) ++n;
    print_hex("units", out.data(), n);
  } else if (command == "narrow" || command == "table-narrow") {
    const std::u16string units = units_of_hex(arg);
    std::string out(units.size() * 4 + 1, '\xFF');
    const char* result = nullptr;
    if (command == "narrow") {
      result = btk_wstr_to_str(out.data(), units.c_str());
    } else {
      int32_t length = 0;
      const int32_t status =
          btk_conv_table.wcs_to_mbs(out.data(), static_cast<int32_t>(out.size()), &length, units.c_str(), 0x7FFFFFFF);
      printf("status=%d\n", status);
      result = out.data();
    }
    printf("result=%s\n", result != nullptr ? "dst" : "null");
    print_hex("bytes", out.data(), strlen(out.data()));
  } else if (command == "env") {
    char* block = btk_get_environment_strings();
    if (block == nullptr) {
      printf("block=null\n");
      return 0;
    }
    for (const char* e = block; *e != '\0'; e += strlen(e) + 1)
      if (strncmp(e, arg, strlen(arg)) == 0) print_hex("entry", e, strlen(e));
    printf("free=%d\n", btk_free_environment_strings(block));
  } else if (command == "exit") {
    // Converters in the cache first, so that there is something to close.
    const std::u16string text = u"\u00E9\u65E5";
    char bytes[16];
    btk_wcs_to_native_mbs(bytes, sizeof bytes, nullptr, text.c_str(), 0x7FFFFFFF, 0x3F, nullptr);
    btk_wcs_to_legacy_mbs(bytes, sizeof bytes, nullptr, text.c_str(), 0x7FFFFFFF, 0x3F, nullptr);
    auto cached = [] {
      int n = 0;
      for (const btk_encoding_entry& row : btk_encoding_table) n += row.cached != nullptr;
      return n;
    };
    printf("cached_before=%d\n", cached());
    btk_unicode_exit();
    printf("cached_after=%d\n", cached());
    printf("case_map=%d\n", btk_lang_detected.case_map != nullptr ? 1 : 0);
    printf("lock=%d\n", btk_unicode_state.converter_lock != nullptr ? 1 : 0);
    printf("tls_slot=%d\n", btk_unicode_state.tls_slot != nullptr ? 1 : 0);
    printf("cp_count=%d\n", btk_unicode_state.cp_count);
    printf("compat_count=%d\n", btk_unicode_state.compat_count);
    // A converter given back now is closed, not cached.
    UConverter* converter = nullptr;
    UErrorCode status = U_ZERO_ERROR;
    btk_uconv_open_cached(&converter, BTK_ENC_UTF8, &status);
    btk_uconv_give_back(converter, BTK_ENC_UTF8);
    printf("cached_after_give_back=%d\n", cached());
  } else if (command == "force-c") {
    lang_force_c_locale();
    printf("forced.session=%d\n", lang_get_session_language());
    // lang_force_c_locale leaves PRO_LANG=C, which would hide LANG.
    btk_putenv("PRO_LANG=");
    const std::string assignment = std::string("LANG=") + arg;
    btk_putenv(assignment.c_str());
    printf("start=%d\n", lang_session_start());
    print_session();
  } else if (command == "start") {
    for (int i = 2; i < argc; ++i) btk_putenv(argv[i]);
    printf("start=%d\n", lang_session_start());
    print_session();
  } else if (command == "lookup") {
    print_session();
    for (int i = 2; i < argc; ++i) printf("id.%s=%d\n", argv[i], lang_id_of_locale_name(argv[i]));
  } else {
    fprintf(stderr, "unknown command %s\n", command.c_str());
    return 2;
  }
  return 0;
}
