// What the scenario tests share: running zozhost with the real module on a
// scenario (one child process each, so each run loads the module once), the
// parts of what it prints, and matching journal lines in order.
#pragma once
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace scenariotest {

struct ScenarioRun {
  int exit_status = -1;
  std::string err;                      // standard error
  std::vector<std::string> out;         // standard output, line by line
  std::vector<std::string> dialogs;     // "dialog: " lines, without the prefix
  std::vector<std::string> viewers;     // "viewer: " lines
  std::vector<std::string> messages;    // "message: " lines
  std::vector<std::string> components;  // "component " lines
  std::vector<std::string> journal;     // the lines after "journal:"
};

// Runs the scenario text against a library folder (default: samples/) with
// samples/ as the text root. Checks on every run that the module unloaded
// and that no host array was left.
ScenarioRun RunScenario(const std::string& scenario, const std::string& library = "");
// Runs zozhost with the real module and these arguments after --module.
ScenarioRun RunZozhost(const std::vector<std::string>& args);
// The same with another copy of zozhost and of the module.
ScenarioRun RunZozhostFrom(const std::string& zozhost, const std::string& module, const std::vector<std::string>& args);

// The sample library and the Windows form of a folder below the sources.
std::string SamplesDir();
std::string WindowsName(const std::string& linux_path);
// A fresh folder for one test.
using ::TempDir;

// A journal line matches a pattern when they are equal, '*' in the pattern
// standing for any text within one argument (no ',' and no ')'), and a '*'
// that ends the pattern for the rest of the line ("ProMdlInit_v*").
bool LineMatches(const std::string& line, const std::string& pattern);
// "" when every pattern matches a line after the previous pattern's line,
// else which pattern was not found (and after what).
std::string InOrder(const std::vector<std::string>& journal, const std::vector<std::string>& patterns);
size_t CountMatching(const std::vector<std::string>& journal, const std::string& pattern);
// Each run of lines from one matching `from` to the next matching `to`,
// both included, in order.
std::vector<std::vector<std::string>> Blocks(const std::vector<std::string>& journal, const std::string& from,
                                             const std::string& to);
// The arguments of a journal line, split at ", " (the application id first).
std::vector<std::string> Arguments(const std::string& line);

}  // namespace scenariotest
