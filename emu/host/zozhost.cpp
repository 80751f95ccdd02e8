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
// module, folder or scenario file that cannot be used (each named with
// what is wrong with it, before the module loads), a menu file the module
// registers that is not there (with or without a scenario), or a step that
// cannot be taken ends the run with exit status 2; a clean run (started,
// unloaded, no host array left) ends with 0. Output that cannot be written
// (a full disk) is said on standard error, exit status 1. --help prints
// the usage and notes on standard output.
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
#include "emu/host/read_access.h"
#include "emu/host/scenario_runner.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/path.h"

namespace {

const char kUsage[] =
    "usage: zozhost --module PATH --text-root DIR [--library DIR] [--scenario FILE]\n"
    "               [--language N] [--legacy]\n";

void help() {
  printf("%s", kUsage);
  printf(
      "Loads the plug-in module, starts it with the host's function table, runs the\n"
      "scenario, prints what the host saw and the journal of host calls, and ends\n"
      "and unloads the module.\n"
      "\n"
      "  --module PATH    the plug-in module to load (required)\n"
      "  --text-root DIR  the text root handed to the module, which reads its menu\n"
      "                   files below it (required): DIR/text/<language>/menus, else\n"
      "                   DIR/text/usascii/menus, else DIR/text/menus\n"
      "  --library DIR    the parts library, handed to the module as QEVLIBS_DIR;\n"
      "                   the scenario's open steps name files below it (required\n"
      "                   with --scenario)\n"
      "  --scenario FILE  the scenario to run, one step a line; without one the\n"
      "                   module is only started and ended\n"
      "  --language N     the language key handed to the module (default 0; 10 is\n"
      "                   Chinese, simplified)\n"
      "  --legacy         the host answers that Unicode encoding is off\n"
      "  --help           this text\n"
      "\n"
      "A value follows its option after a blank or '=' (--scenario FILE or\n"
      "--scenario=FILE); a later option of the same name takes the place of an\n"
      "earlier one. DIR is a Linux folder, or a Windows name (C:\\..., drive C:\n"
      "being /) handed on as it is. With --scenario the ANSI code page is 936.\n"
      "\n"
      "Exit status: 0 for a clean run (the module started, unloaded, no host array\n"
      "left); 1 when the module refused to start, stayed loaded or left host\n"
      "arrays, or when the output could not be written; 2 for an option, module,\n"
      "folder or scenario file that cannot be used, a menu file the module\n"
      "registers that is missing, or a scenario step that cannot be taken, each\n"
      "named on standard error with what is wrong with it.\n"
      "\n"
      "Scenario steps: open FILE, pick MENU BUTTON, model N|NAME|none,\n"
      "size N|NAME|none, category N|NAME, dblclick size N|NAME,\n"
      "key up|down category|model|size, length TEXT, insert, ok, cancel, enter,\n"
      "escape, answer N, constraint accept|abort|error, underconstrained 0|1;\n"
      "blank lines and lines starting with # are skipped. README.md tells more.\n");
}

// Standard output flushed and closed: output lost to a full disk or a
// closed pipe fails the run, said as cat says it.
int finish(int status) {
  int error = fflush(stdout) == 0 ? 0 : errno;
  const bool failed = ferror(stdout) != 0;
  if (fclose(stdout) != 0 && error == 0) error = errno;
  if (!failed && error == 0) return status;
  fprintf(stderr, "zozhost: write error%s%s\n", error != 0 ? ": " : "", error != 0 ? strerror(error) : "");
  return status != 0 ? status : 1;
}

// What is wrong with the command line, then the usage; exit status 2.
int misuse(const std::string& what) {
  fprintf(stderr, "zozhost: %s\n%s(zozhost --help tells more)\n", what.c_str(), kUsage);
  return 2;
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
    // The module is handed a folder it can read, or the run stops here.
    *why = zozhost::ReadProblem(resolved);
    if (!why->empty()) return false;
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
  std::string problem = found == 0 && S_ISDIR(st.st_mode) ? zozhost::ReadProblem(linux_path) : "";
  free(linux_path);
  if (found != 0)
    *why = errno == EACCES ? "permission denied" : "no such folder";
  else if (!S_ISDIR(st.st_mode))
    *why = "not a folder";
  else if (!problem.empty())
    *why = problem;
  else
    return true;
  return false;
}

// Why the module file cannot be loaded, as far as can be told before the
// loader tries: "" when it is a regular file that can be read.
std::string module_problem(const std::string& path) {
  struct stat st;
  if (emu_sys_stat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? "no such file"
           : errno == EACCES                   ? "permission denied"
                                               : strerror(errno);
  if (S_ISDIR(st.st_mode)) return "a folder, not a module";
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  return zozhost::ReadProblem(path);
}

// Names the files and folders of the library that cannot be read.
void report_unreadable(const std::string& library) {
  char* linux_path = emu_path_to_linux_dup(library.c_str(), nullptr);
  if (linux_path == nullptr) return;
  const size_t kMostNamed = 10;
  for (const std::string& name : zozhost::UnreadableBelow(linux_path, kMostNamed))
    fprintf(stderr, "zozhost: %s\\%s: permission denied\n", library.c_str(), name.c_str());
  free(linux_path);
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

// Why text is no language key ("" when it is one, then in *value).
std::string language_problem(const char* text, int32_t* value) {
  char* end = nullptr;
  errno = 0;
  const long long v = strtoll(text, &end, 10);
  if (end == text || *end != '\0') return "not a whole number";
  if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
    return "out of range (" + std::to_string(INT32_MIN) + " to " + std::to_string(INT32_MAX) + ")";
  *value = static_cast<int32_t>(v);
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  std::string module_path, text_root, library, scenario_path;
  int32_t language = 0;
  bool legacy = false;
  const struct {
    const char* name;
    std::string* value;
    const char* form;
  } kValued[] = {{"--module", &module_path, "PATH"},
                 {"--text-root", &text_root, "DIR"},
                 {"--library", &library, "DIR"},
                 {"--scenario", &scenario_path, "FILE"},
                 {"--language", nullptr, "N"}};
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    if (arg == "--help" || arg == "-h") {
      help();
      return finish(0);
    }
    if (arg == "--legacy") {
      legacy = true;
      continue;
    }
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    bool known = false;
    for (const auto& option : kValued) {
      if (name != option.name) continue;
      known = true;
      // The value after '=' or, without one, the next argument.
      const char* value = nullptr;
      if (equals != std::string::npos)
        value = argv[k] + equals + 1;
      else if (k + 1 < argc)
        value = argv[++k];
      else
        return misuse(name + ": the value " + option.form + " is missing");
      if (*value == '\0') return misuse(name + ": the value " + option.form + " is empty");
      if (option.value != nullptr) {
        *option.value = value;
      } else {
        std::string problem = language_problem(value, &language);
        if (!problem.empty()) return misuse(name + " " + value + ": " + problem);
      }
    }
    if (known) continue;
    if (name == "--legacy") return misuse(arg + ": --legacy takes no value");
    if (arg.rfind("-", 0) == 0) return misuse(arg + ": unknown option");
    return misuse("\"" + arg + "\": unexpected argument (every value follows its option)");
  }
  if (module_path.empty()) return misuse("--module PATH is missing: the plug-in module to load");
  if (text_root.empty()) return misuse("--text-root DIR is missing: the module reads its menu files below it");
  if (!scenario_path.empty() && library.empty())
    return misuse("--library DIR is missing: the scenario's steps open files in the parts library");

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

  why = module_problem(module_path);
  if (!why.empty()) {
    fprintf(stderr, "zozhost: --module %s: %s\n", module_path.c_str(), why.c_str());
    return 2;
  }

  zozhost::Host host;
  if (legacy) host.startup.unicode_enabled = 0;
  zozhost::Module module;
  if (!module.load(module_path, &why)) {
    fprintf(stderr, "zozhost: cannot load %s: %s\n", module_path.c_str(), why.c_str());
    return 2;
  }
  zozhost::StartArgs args;
  args.text_root = text_root;
  args.language = language;
  int32_t status = module.initialize(host, args);
  printf("user_initialize_plus returned %d\n", status);

  bool steps_taken = true;
  if (status == 0 && !host.missing_menu_files().empty()) {
    // The module's menus cannot be shown: no pick could be taken, and a run
    // without a scenario has not shown that the module can be used.
    for (const std::string& file : host.missing_menu_files())
      fprintf(stderr, "zozhost: menu file %s is missing (text root %s)\n", file.c_str(), text_root.c_str());
    steps_taken = false;
  } else if (scenario && status == 0) {
    zozhost::ScenarioRunner runner(host, std::move(steps), library, stdout);
    steps_taken = runner.Run();
    if (!steps_taken) fprintf(stderr, "zozhost: %s: %s\n", scenario_path.c_str(), runner.error().c_str());
    // The module tells of a file it cannot read only in its own words, if
    // at all: when a step failed or a message box came, the host names what
    // it cannot read in the library.
    if (!steps_taken || !runner.messages().empty()) report_unreadable(library);
    for (const zozhost::ComponentInfo& c : host.components()) printf("component %s\n", c.line().c_str());
  }
  module.terminate();
  printf("%s\n%s", scenario ? "journal:" : "journal of host calls:", host.journal_text().c_str());
  size_t arrays = host.arrays_outstanding();
  if (arrays != 0) printf("host arrays outstanding: %zu\n", arrays);
  bool gone = module.unload();
  printf("module %s\n", gone ? "unloaded" : "still loaded after dlclose");
  if (!steps_taken) return finish(2);
  return finish(status == 0 && gone && arrays == 0 ? 0 : 1);
}
