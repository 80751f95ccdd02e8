// tk_service_missing: the fatal stop of a service called before the
// toolkit's static set-up installed it.
#include <stdio.h>
#include <stdlib.h>

#include "binding/startup/report/tk_abort.h"

extern "C" void tk_service_missing(const char* service) {
  char message[256];
  snprintf(message, sizeof message, "%s: the service was not installed by the toolkit's static set-up",
           service != nullptr ? service : "(unnamed)");
  btk_abort(message, "binding/startup/report/tk_service_missing", __LINE__);
  abort();
}
