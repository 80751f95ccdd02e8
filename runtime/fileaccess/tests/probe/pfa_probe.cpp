// A fresh process for the handle's once-per-process work.
//
//   pfa_probe first-null
//       makes the first allocation of the process with a null address and
//       prints "before=F status=S after=F", F being 1 while the first-call
//       work (allocation hook, location registrars, slot pool) is pending.
//   pfa_probe first-registers
//       prints which of the types 1, 4 and 8 are registered before and
//       after that first allocation: "before=000 after=111".
#include <stdio.h>
#include <string.h>

#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_handle_internal.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/memory/statics/toolkit_statics.h"

int main(int argc, char** argv) {
  btk_static_setup(&btk_toolkit_statics);
  if (argc == 2 && strcmp(argv[1], "first-null") == 0) {
    const int32_t before = pfa_handle_store_pending();
    const int32_t status = pfa_alloc_pro_file(nullptr);
    printf("before=%d status=%d after=%d\n", before, status, pfa_handle_store_pending());
    return 0;
  }
  if (argc == 2 && strcmp(argv[1], "first-registers") == 0) {
    const auto types = [] {
      return 100 * pfa_loc_type_registered(PfaStdFilesystem) + 10 * pfa_loc_type_registered(PfaUNC) +
             pfa_loc_type_registered(PfaStdio);
    };
    const int32_t before = types();
    pfa_alloc_pro_file(nullptr);
    printf("before=%03d after=%03d\n", before, types());
    return 0;
  }
  fprintf(stderr, "usage: pfa_probe first-null | first-registers\n");
  return 2;
}
