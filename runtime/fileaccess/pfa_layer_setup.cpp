// The installation of the services the lower parts of the file access layer
// call above themselves, and the layer's release at tear-down.
#include "runtime/fileaccess/pfa_layer_setup.h"

#include "runtime/fileaccess/nt_cache.h"
#include "runtime/fileaccess/pfa_close_services.h"
#include "runtime/fileaccess/pfa_dir_cache.h"
#include "runtime/fileaccess/pfa_enc.h"
#include "runtime/fileaccess/pfa_handle_services.h"
#include "runtime/fileaccess/pfa_process_handles_internal.h"
#include "runtime/fileaccess/pfafs.h"
#include "runtime/fileaccess/pfafs_os.h"

namespace {

void register_builtin_locations() {
  pfafs_register_locations();
  pfafs_register_unc_location();
}

constexpr pfa_handle_services kHandleServices = {
    .first_use = register_builtin_locations,
    .cur_dir_handle = pfa_cur_dir_handle,
    .close = pfa_close,
};

}  // namespace

extern "C" void pfa_layer_services_install(void) {
  pfa_handle_services_install(&kHandleServices);
  pfafs_os_set_uncache(pfa_dir_cache_uncache_dir);
  pfa_close_set_substitute_finish(pfa_enc_substitute_finish);
}

extern "C" void pfa_handle_store_release(void) {
  pfa_dir_cache_release();
  pfa_home_dir_release();
  pfa_cur_dir_release();
  nt_cache_drives_release();
  pfa_handle_store_reset();
}
