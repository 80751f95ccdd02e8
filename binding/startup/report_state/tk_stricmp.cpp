// The port's case-free compare through the base services table, strcasecmp
// before one is installed.
#include "binding/startup/report_state/tk_stricmp.h"

#include <strings.h>

#include "binding/startup/services/tk_services.h"

extern "C" int32_t tk_stricmp(const char* a, const char* b) {
  const tk_base_services* s = tk_base_services_get();
  return s != nullptr && s->stricmp != nullptr ? s->stricmp(a, b) : strcasecmp(a, b);
}
