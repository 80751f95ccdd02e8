// zozhost: runs the plug-in module under the simulated host. It loads the
// module, starts it with a host function table, prints the journal of host
// calls, and ends it.
#include <stdio.h>
#include <string.h>

#include <string>

#include "emu/host/host.h"
#include "emu/host/module.h"

static void usage() { fprintf(stderr, "usage: zozhost --module PATH [--text-root WINDOWS_DIR]\n"); }

int main(int argc, char** argv) {
  std::string module_path, text_root;
  for (int k = 1; k < argc; ++k) {
    if (strcmp(argv[k], "--module") == 0 && k + 1 < argc) module_path = argv[++k];
    else if (strcmp(argv[k], "--text-root") == 0 && k + 1 < argc) text_root = argv[++k];
    else {
      usage();
      return 2;
    }
  }
  if (module_path.empty()) {
    usage();
    return 2;
  }

  zozhost::Host host;
  zozhost::Module module;
  std::string error;
  if (!module.load(module_path, &error)) {
    fprintf(stderr, "zozhost: cannot load %s: %s\n", module_path.c_str(), error.c_str());
    return 1;
  }
  zozhost::StartArgs args;
  args.text_root = text_root;
  int32_t status = module.initialize(host, args);
  printf("user_initialize_plus returned %d\n", status);
  module.terminate();
  printf("journal of host calls:\n%s", host.journal_text().c_str());
  bool gone = module.unload();
  printf("module %s\n", gone ? "unloaded" : "still loaded after dlclose");
  return status == 0 && gone ? 0 : 1;
}
