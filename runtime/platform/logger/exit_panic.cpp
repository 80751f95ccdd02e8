// The panic end: the logger takes the process's place with the panic state.
#include "runtime/platform/console/nt_printf.h"
#include "runtime/platform/logger/ziv_logger.h"

extern "C" void ziv_exit_panic(void) {
  nt_printf("ziv_exit_panic\n");
  pro_logger_update_status(PRO_LOGGER_PANIC);
  pro_logger_run(PRO_LOGGER_PANIC);
}
