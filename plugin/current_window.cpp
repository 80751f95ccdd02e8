// The host's current window, activated after a modal dialog and refreshed
// after a dialog has moved over it. No caller reads the results.
#include "binding/api/tk_bindings.h"
#include "plugin/plugin_app.h"

extern "C" int32_t ActivateCurrentWindow(void) {
  int32_t window = 0;
  ProWindowCurrentGet(&window);
  return ProWindowActivate(window);
}

extern "C" int32_t RefreshCurrentWindow(void) {
  int32_t window = 0;
  ProWindowCurrentGet(&window);
  return ProWindowRefresh(window);
}
