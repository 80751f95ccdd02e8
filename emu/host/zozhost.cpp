// zozhost: runs the plug-in module under the simulated host. It loads the
// module, starts it with a host function table, runs a scenario when one
// is given (scenario_runner.h), prints what happened and the journal of
// host calls, and ends and unloads the module.
//
// With --scenario the emulated ANSI code page is 936 (the library's texts),
// the library folder is handed to the module as QEVLIBS_DIR in Windows form,
// and the output is: "dialog: CAPTION" and "viewer: PATH" lines while the
// scenario runs, then "message: TEXT" per message box, "component FEATURE_ID
// MODEL INSTANCE LENGTH" per component of the current assembly, "journal:"
// and the journal. A step that cannot be taken ends the run with exit
// status 2; a clean run (started, unloaded, no host array left) with 0.
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "emu/host/host.h"
#include "emu/host/module.h"
#include "emu/host/scenario_runner.h"

namespace {

void usage() {
  fprintf(stderr,
          "usage: zozhost --module PATH [--text-root DIR] [--library DIR] [--scenario FILE]\n"
          "  DIR is a Linux directory, or a Windows name handed on as it is\n");
}

// "C:\dir" for an existing Linux directory (drive C: stands for "/");
// anything else is taken to be a Windows name already.
std::string windows_form(const std::string& dir) {
  struct stat st;
  char resolved[PATH_MAX];
  if (dir.empty() || stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || realpath(dir.c_str(), resolved) == nullptr)
    return dir;
  std::string name = zozhost::windows_name_of(resolved);
  name[0] = 'C';
  return name;
}

bool read_file(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  *text = all.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string module_path, text_root, library, scenario_path;
  for (int k = 1; k < argc; ++k) {
    if (strcmp(argv[k], "--module") == 0 && k + 1 < argc)
      module_path = argv[++k];
    else if (strcmp(argv[k], "--text-root") == 0 && k + 1 < argc)
      text_root = argv[++k];
    else if (strcmp(argv[k], "--library") == 0 && k + 1 < argc)
      library = argv[++k];
    else if (strcmp(argv[k], "--scenario") == 0 && k + 1 < argc)
      scenario_path = argv[++k];
    else {
      usage();
      return 2;
    }
  }
  if (module_path.empty()) {
    usage();
    return 2;
  }

  bool scenario = !scenario_path.empty();
  std::vector<zozhost::ScenarioStep> steps;
  if (scenario) {
    std::string text, error;
    if (!read_file(scenario_path, &text)) {
      fprintf(stderr, "zozhost: cannot read %s\n", scenario_path.c_str());
      return 2;
    }
    if (!zozhost::ParseScenario(text, &steps, &error)) {
      fprintf(stderr, "zozhost: %s: %s\n", scenario_path.c_str(), error.c_str());
      return 2;
    }
    setenv("EMU_ACP", "936", 1);
  }
  library = windows_form(library);
  if (!library.empty()) setenv("QEVLIBS_DIR", library.c_str(), 1);

  zozhost::Host host;
  zozhost::Module module;
  std::string error;
  if (!module.load(module_path, &error)) {
    fprintf(stderr, "zozhost: cannot load %s: %s\n", module_path.c_str(), error.c_str());
    return 1;
  }
  zozhost::StartArgs args;
  args.text_root = windows_form(text_root);
  int32_t status = module.initialize(host, args);
  printf("user_initialize_plus returned %d\n", status);

  bool steps_taken = true;
  if (scenario && status == 0) {
    zozhost::ScenarioRunner runner(host, std::move(steps), library, stdout);
    steps_taken = runner.Run();
    if (!steps_taken) fprintf(stderr, "zozhost: %s: %s\n", scenario_path.c_str(), runner.error().c_str());
    for (const std::string& text : runner.messages()) printf("message: %s\n", text.c_str());
    for (const zozhost::ComponentInfo& c : host.components()) printf("component %s\n", c.line().c_str());
  }
  module.terminate();
  printf("%s\n%s", scenario ? "journal:" : "journal of host calls:", host.journal_text().c_str());
  size_t arrays = host.arrays_outstanding();
  if (arrays != 0) printf("host arrays outstanding: %zu\n", arrays);
  bool gone = module.unload();
  printf("module %s\n", gone ? "unloaded" : "still loaded after dlclose");
  fflush(stdout);
  if (!steps_taken) return 2;
  return status == 0 && gone && arrays == 0 ? 0 : 1;
}
