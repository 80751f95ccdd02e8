// The services the base layer calls above itself, filled from the layers
// that provide them, and installed when the program or the module loads:
// before any other static of the toolkit, so that whatever the base prints
// or looks up, even before the static set-up, goes where it always went.
#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "binding/startup/tk_services.h"
#include "runtime/memory/setup/init_order.h"
#include "runtime/platform/nt_console.h"
#include "runtime/text/pro_wstring.h"

namespace {

constexpr tk_base_services kServices = {nt_vprintf, btk_vprintf, btk_getenv, pro_mbs_to_new_wcs, pro_wcs_to_new_mbs};

struct InstallServices {
  InstallServices() { tk_base_services_install(&kServices); }
};

InstallServices install_services __attribute__((init_priority(QEV_INIT_PRIORITY_SERVICES)));

}  // namespace
