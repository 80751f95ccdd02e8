// A second process for the port-map tests.
//
//   portmap_probe MASK set PROGRAM VERSION PORT
//       waits for one line on standard input (so many probes can start
//       together), registers with pmap_set under the access mask, prints
//       "set=RESULT", and then stays alive, holding its registration, until
//       standard input ends.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "runtime/memory/statics/toolkit_statics.h"
#include "runtime/platform/portmap/ziv_portmap.h"

int main(int argc, char** argv) {
  btk_static_setup(&btk_toolkit_statics);
  if (argc == 6 && strcmp(argv[2], "set") == 0) {
    const uint32_t mask = static_cast<uint32_t>(strtoul(argv[1], nullptr, 0));
    char line[16];
    if (fgets(line, sizeof line, stdin) == nullptr) return 3;
    printf("set=%d\n", pmap_set(atoi(argv[3]), atoi(argv[4]), 6, atoi(argv[5]), mask));
    fflush(stdout);
    while (fgets(line, sizeof line, stdin) != nullptr) {
    }
    return 0;
  }
  fprintf(stderr, "usage: portmap_probe MASK set PROGRAM VERSION PORT\n");
  return 2;
}
