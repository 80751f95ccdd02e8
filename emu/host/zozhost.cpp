// zozhost: runs the plug-in module under the simulated host. It loads the
// module, starts it with a host function table, runs a scenario when one
// is given (scenario_runner.h), prints what happened and the journal of
// host calls, and ends and unloads the module.
//
// With --scenario the emulated ANSI code page is 936 (the library's texts),
// the library folder is handed to the module as QEVLIBS_DIR in Windows form,
// and the output is what a person at the host would see while the scenario
// runs ("dialog:", "list:", "viewer:", "message:" and the host's notes, in
// the order they happen; scenario_runner.h), then "component FEATURE_ID
// MODEL INSTANCE LENGTH" per component of the current assembly, "journal:"
// and the journal, pointers named as Host::record names them. An option,
// folder or scenario file that cannot be used, a menu file the module
// registers that is not there, or a step that cannot be taken ends the run
// with exit status 2; a clean run (started, unloaded, no host array left)
// ends with 0.
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "emu/host/host.h"
#include "emu/host/host_file_text.h"
#include "emu/host/module.h"
#include "emu/host/scenario_runner.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/path.h"

namespace {

void usage() {
  fprintf(stderr,
          "usage: zozhost --module PATH [--text-root DIR] [--library DIR] [--scenario FILE]\n"
          "               [--language N] [--legacy]\n"
          "  DIR is a Linux directory, or a Windows name handed on as it is;\n"
          "  N is the language key handed to the module (default 0);\n"
          "  --legacy: the host answers that Unicode encoding is off\n"
          "  A later option of the same name takes the place of an earlier one.\n");
}

// The folder an option names, in the Windows form handed to the module: an
// existing Linux directory becomes "C:\dir" (drive C: stands for "/"), any
// other name is taken to be a Windows name already. False, and *why, when
// the name is no existing folder.
bool folder_of(const std::string& dir, std::string* windows, std::string* why) {
  struct stat st;
  char resolved[PATH_MAX];
  if (!dir.empty() && emu_sys_stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
      realpath(dir.c_str(), resolved) != nullptr) {
    *windows = zozhost::windows_name_of(resolved);
    (*windows)[0] = 'C';
    return true;
  }
  *windows = dir;
  char* linux_path = dir.empty() ? nullptr : emu_path_to_linux_dup(dir.c_str(), nullptr);
  if (linux_path == nullptr) {
    *why = "not a folder name";
    return false;
  }
  int found = emu_sys_stat(linux_path, &st);
  free(linux_path);
  if (found != 0)
    *why = "no such folder";
  else if (!S_ISDIR(st.st_mode))
    *why = "not a folder";
  else
    return true;
  return false;
}

// The scenario file's text; false, and *why, for anything but a readable
// regular file.
bool read_scenario(const std::string& path, std::string* text, std::string* why) {
  // A scenario is a few lines; a limit keeps a wrong file from filling memory.
  switch (zozhost::read_file_text(path, size_t{64} << 20, text)) {
    case zozhost::FileRead::ok: return true;
    case zozhost::FileRead::cannot_open: *why = strerror(errno); break;
    case zozhost::FileRead::folder: *why = "a folder, not a scenario file"; break;
    case zozhost::FileRead::not_regular: *why = "not a regular file"; break;
    case zozhost::FileRead::too_large: *why = "too large for a scenario file"; break;
    case zozhost::FileRead::read_error: *why = "read error"; break;
  }
  return false;
}

bool whole_number(const char* text, int32_t* value) {
  char* end = nullptr;
  errno = 0;
  long v = strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string module_path, text_root, library, scenario_path;
  int32_t language = 0;
  bool legacy = false;
  for (int k = 1; k < argc; ++k) {
    const bool value = k + 1 < argc;
    if (strcmp(argv[k], "--module") == 0 && value) {
      module_path = argv[++k];
    } else if (strcmp(argv[k], "--text-root") == 0 && value) {
      text_root = argv[++k];
    } else if (strcmp(argv[k], "--library") == 0 && value) {
      library = argv[++k];
    } else if (strcmp(argv[k], "--scenario") == 0 && value) {
      scenario_path = argv[++k];
    } else if (strcmp(argv[k], "--language") == 0 && value) {
      if (!whole_number(argv[++k], &language)) {
        fprintf(stderr, "zozhost: --language %s: not a whole number\n", argv[k]);
        return 2;
      }
    } else if (strcmp(argv[k], "--legacy") == 0) {
      legacy = true;
    } else {
      usage();
      return 2;
    }
  }
  if (module_path.empty()) {
    usage();
    return 2;
  }

  std::string why;
  for (auto [option, dir] :
       {std::pair<const char*, std::string*>{"--library", &library}, {"--text-root", &text_root}}) {
    if (!dir->empty() && !folder_of(*dir, dir, &why)) {
      fprintf(stderr, "zozhost: %s %s: %s\n", option, dir->c_str(), why.c_str());
      return 2;
    }
  }
  bool scenario = !scenario_path.empty();
  std::vector<zozhost::ScenarioStep> steps;
  if (scenario) {
    std::string text;
    if (!read_scenario(scenario_path, &text, &why)) {
      fprintf(stderr, "zozhost: cannot read %s: %s\n", scenario_path.c_str(), why.c_str());
      return 2;
    }
    if (!zozhost::ParseScenario(text, &steps, &why)) {
      fprintf(stderr, "zozhost: %s: %s\n", scenario_path.c_str(), why.c_str());
      return 2;
    }
    setenv("EMU_ACP", "936", 1);
  }
  if (!library.empty()) setenv("QEVLIBS_DIR", library.c_str(), 1);

  zozhost::Host host;
  if (legacy) host.startup.unicode_enabled = 0;
  zozhost::Module module;
  if (!module.load(module_path, &why)) {
    fprintf(stderr, "zozhost: cannot load %s: %s\n", module_path.c_str(), why.c_str());
    return 1;
  }
  zozhost::StartArgs args;
  args.text_root = text_root;
  args.language = language;
  int32_t status = module.initialize(host, args);
  printf("user_initialize_plus returned %d\n", status);

  bool steps_taken = true;
  if (scenario && status == 0 && !host.missing_menu_files().empty()) {
    // The module's menus cannot be shown: no pick could be taken.
    for (const std::string& file : host.missing_menu_files())
      fprintf(stderr, "zozhost: menu file %s is missing (text root %s)\n", file.c_str(), text_root.c_str());
    steps_taken = false;
  } else if (scenario && status == 0) {
    zozhost::ScenarioRunner runner(host, std::move(steps), library, stdout);
    steps_taken = runner.Run();
    if (!steps_taken) fprintf(stderr, "zozhost: %s: %s\n", scenario_path.c_str(), runner.error().c_str());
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
