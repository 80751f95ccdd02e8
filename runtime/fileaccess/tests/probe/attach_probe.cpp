// A fresh process for the first uses of the attached-data keys and of the
// "ctpfa" application, which each process makes once.
//
//   attach_probe
//       prints "keys A B C": the key of a first registration through a
//       slot, the slot after a second registration through it, and the key
//       of the next registration; then "ctpfa K D": the key "ctpfa" gets at
//       its first use after another application took key 0, and the
//       answer of adding "ctpfa" again.
#include <stdio.h>

#include "runtime/fileaccess/record/pfa_attach.h"
#include "runtime/memory/statics/toolkit_statics.h"

int main() {
  btk_static_setup(&btk_toolkit_statics);
  int32_t slot = -1;
  attr_kind_register_once(nullptr, nullptr, nullptr, &slot);
  int32_t first = slot;
  attr_kind_register_once(nullptr, nullptr, nullptr, &slot);
  printf("keys %d %d %d\n", first, slot, attr_kind_register(nullptr, nullptr, nullptr));
  pro_notification_add_application("other");
  int32_t app = pfa_ctpfa_app();
  printf("ctpfa %d %d\n", app, pro_notification_add_application("ctpfa"));
  return 0;
}
