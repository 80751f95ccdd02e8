// The peer of the module-load benchmark: a shared library with the plug-in
// module's dependencies (ICU's common and i18n libraries and the C++
// library) whose load-time constructor does what any ICU user does
// first: starts ICU, reads and sets the default locale, opens and closes a
// converter, and keeps a C++ string.
#include <unicode/uclean.h>
#include <unicode/ucnv.h>
#include <unicode/uloc.h>

#include <string>

namespace {

std::string g_locale;

__attribute__((constructor)) void peer_load() {
  UErrorCode status = U_ZERO_ERROR;
  u_init(&status);
  g_locale = uloc_getDefault();
  char language[64] = "";
  status = U_ZERO_ERROR;
  uloc_getLanguage(g_locale.c_str(), language, sizeof language - 1, &status);
  status = U_ZERO_ERROR;
  uloc_setDefault(language[0] != '\0' ? g_locale.c_str() : "en_US", &status);
  status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open("UTF-8", &status);
  if (converter != nullptr) ucnv_close(converter);
}

}  // namespace

// A symbol to look up, so the library is a module like ours.
extern "C" __attribute__((visibility("default"))) int load_peer_ready(void) { return g_locale.empty() ? 0 : 1; }
