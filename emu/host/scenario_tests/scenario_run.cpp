// Running zozhost on a scenario and reading what it prints (scenario_run.h).
#include "emu/host/scenario_tests/scenario_run.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "tests/support/child_run.h"

namespace scenariotest {
namespace {

// Runs zozhost as a child process and turns its output into a ScenarioRun that tests can search.
// RunScenario writes the text to a temporary file and goes through RunZozhost to RunZozhostFrom,
// which starts the child, splits its standard output into lines and sorts them by prefix. InOrder,
// CountMatching and Blocks then work on journal lines, and all of them decide a match through
// LineMatches and so through glob. Every call works on its own data, with no state kept between
// runs.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The result tells whether the line was taken, so a chain of calls joined by || stops at the first
// prefix that fits.
bool take_prefix(const std::string& line, const std::string& prefix, std::vector<std::string>* into) {
  if (line.compare(0, prefix.size(), prefix) != 0) return false;
  into->push_back(line.substr(prefix.size()));
  return true;
}

// Backtracks: a '*' first takes nothing, then one character more each time the rest of the pattern
// fails. It gives up at ',', ')' or the end, after trying the rest there too. So "f(*, 2)" matches
// "f(12, 2)" but not "f(1, 3, 2)", where the star would have to cross a comma.
bool glob(const char* s, const char* p) {
  for (; *p != '\0'; ++p, ++s) {
    if (*p == '*') {
      if (p[1] == '\0') return true;  // a last '*' takes the rest of the line
      for (const char* t = s;; ++t) {
        if (glob(t, p + 1)) return true;
        if (*t == '\0' || *t == ',' || *t == ')') return false;
      }
    }
    // Also stops at the end of s: its NUL differs from the pattern character, so s never moves
    // past its terminator.
    if (*s != *p) return false;
  }
  return *s == '\0';
}

}  // namespace

std::string SamplesDir() {
  char resolved[PATH_MAX];
  std::string dir = std::string(QEV_SOURCE_DIR) + "/samples";
  // Falls back to the unresolved path when realpath fails, for instance because the folder does
  // not exist.
  return realpath(dir.c_str(), resolved) != nullptr ? resolved : dir;
}

// Expects an absolute path, whose leading slash becomes the root: "/a/b" gives "C:\a\b".
std::string WindowsName(const std::string& linux_path) {
  std::string name = "C:";
  for (char c : linux_path) name += c == '/' ? '\\' : c;
  return name;
}

ScenarioRun RunScenario(const std::string& scenario, const std::string& library) {
  TempDir dir("scenario.");
  const std::string scn = dir.path() + "/run.scn";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the child opens it.
  std::ofstream(scn) << scenario;
  ScenarioRun run = RunZozhost(
      {"--library", library.empty() ? SamplesDir() : library, "--text-root", SamplesDir(), "--scenario", scn});
  // The empty check must come first, since back() on an empty vector is undefined.
  EXPECT_FALSE(run.out.empty() || run.out.back() != "module unloaded") << run.err;
  for (const std::string& line : run.out) EXPECT_EQ(line.find("host arrays outstanding"), std::string::npos);
  return run;
}

ScenarioRun RunZozhost(const std::vector<std::string>& options) {
  return RunZozhostFrom(ZOZHOST_PATH, QEV_MODULE_PATH, options);
}

ScenarioRun RunZozhostFrom(const std::string& zozhost, const std::string& module,
                           const std::vector<std::string>& options) {
  std::vector<std::string> args = {zozhost, "--module", module};
  args.insert(args.end(), options.begin(), options.end());
  ChildOptions apart;
  apart.stderr_to = ChildStderr::kApart;
  const ChildResult child = RunProgram(args, apart);
  ScenarioRun run;
  run.exit_status = child.status;
  run.err = child.err;
  run.out = lines_of(child.out);
  bool in_journal = false;
  for (const std::string& line : run.out) {
    // A line that ends the journal is not stored in it. The heading is left out as well, because
    // it is tested only after this block.
    if (in_journal) {
      if (line.rfind("module ", 0) == 0 || line.rfind("host arrays outstanding", 0) == 0)
        in_journal = false;
      else
        run.journal.push_back(line);
    }
    if (line == "journal:") in_journal = true;
    take_prefix(line, "dialog: ", &run.dialogs) || take_prefix(line, "viewer: ", &run.viewers) ||
        take_prefix(line, "message: ", &run.messages) || take_prefix(line, "component ", &run.components);
  }
  return run;
}

bool LineMatches(const std::string& line, const std::string& pattern) { return glob(line.c_str(), pattern.c_str()); }

// Each pattern takes the earliest line that fits, and the search goes on behind it, so one line
// never serves two patterns. For the lines a, b, a the patterns a, a succeed, while b, b gives
// "not found after b: b".
std::string InOrder(const std::vector<std::string>& journal, const std::vector<std::string>& patterns) {
  size_t at = 0;
  std::string after = "the start";
  for (const std::string& p : patterns) {
    while (at < journal.size() && !LineMatches(journal[at], p)) ++at;
    if (at == journal.size()) return "not found after " + after + ": " + p;
    after = journal[at++];
  }
  return "";
}

size_t CountMatching(const std::vector<std::string>& journal, const std::string& pattern) {
  size_t n = 0;
  for (const std::string& line : journal) n += LineMatches(line, pattern) ? 1 : 0;
  return n;
}

std::vector<std::vector<std::string>> Blocks(const std::vector<std::string>& journal, const std::string& from,
                                             const std::string& to) {
  std::vector<std::vector<std::string>> blocks;
  for (size_t i = 0; i < journal.size(); ++i) {
    if (!LineMatches(journal[i], from)) continue;
    std::vector<std::string> block{journal[i]};
    size_t j = i + 1;
    while (j < journal.size() && !LineMatches(journal[j], to)) block.push_back(journal[j++]);
    // An unclosed block is dropped. No later start could be closed either, as no matching end
    // follows.
    if (j == journal.size()) break;
    block.push_back(journal[j]);
    blocks.push_back(std::move(block));
    // The loop's ++i then steps past the closing line, so that line cannot open the next block.
    i = j;
  }
  return blocks;
}

// Cuts from the first '(' to the last ')', so parentheses inside an argument survive. "f(7, a)"
// gives "7" and "a"; "f()" gives one empty argument; a line without parentheses gives none.
std::vector<std::string> Arguments(const std::string& line) {
  std::vector<std::string> args;
  size_t open = line.find('('), close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos) return args;
  std::string inner = line.substr(open + 1, close - open - 1);
  for (size_t start = 0;;) {
    size_t comma = inner.find(", ", start);
    // For the last argument comma is npos, and substr cuts the oversized length down to what is
    // left.
    args.push_back(inner.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 2;
  }
  return args;
}

}  // namespace scenariotest
