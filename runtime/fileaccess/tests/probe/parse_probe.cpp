// A fresh process for the names that depend on once-per-process state: the
// home directory is read from the environment at its first use.
//
//   parse_probe NAME...
//       parses each name and prints "STATUS FULL-NAME", one line each.
#include <stdio.h>

#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/tests/pfa_parse_fixture.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/memory/statics/toolkit_statics.h"

int main(int argc, char** argv) {
  btk_static_setup(&btk_toolkit_statics);
  pfa_parse_windows_location();
  for (int i = 1; i < argc; ++i) {
    pfa* h = nullptr;
    pfa_alloc_pro_file(&h);
    char full[PFA_NAME_SIZE] = "";
    int32_t status = pfa_parse_to_pro_file(h, argv[i]);
    if (status == PFA_E_NO_ERROR) pfa_get_full_name_flags(h, full, 0);
    printf("%d %s\n", status, full);
    pfa_free_pro_file(&h);
  }
  return 0;
}
