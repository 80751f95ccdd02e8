// What a fresh process shows: the parser switch from its start value, the
// location type that is not registered, server locations, this machine's
// host and the share check, each step of the probe program against the
// expected result.
#include <stdio.h>

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/child_run.h"

namespace {

std::map<std::string, std::string> run_setters_probe() {
  std::map<std::string, std::string> results;
  const ChildResult run = RunShell(PFA_SETTERS_PROBE, ChildStderr::kWithOutput);
  for (const std::string& text : OutputLines(run.out)) {
    const size_t eq = text.find(" = ");
    if (eq != std::string::npos) results[text.substr(0, eq)] = text.substr(eq + 3);
  }
  EXPECT_EQ(run.status, 0);
  return results;
}

TEST(PfaSettersProbe, FreshProcess) {
  const std::map<std::string, std::string> got = run_setters_probe();
  // Server columns: server, workspace, groups 1 to 3, group 3 workspace,
  // property 5 read as true (no property: true unless a workspace).
  const std::pair<const char*, const char*> want[] = {
      {"switch at start", "0"},
      {"switch set 1", "0"},
      {"switch now", "1"},
      {"switch set 7", "1"},
      {"switch set 0", "7"},
      {"switch at end", "0"},
      // The claim sees the name up to its first '|' only while the switch
      // is on; the rest is split as usual afterwards.
      {"parse off sbx:/a|b/c.prt", "0 [/a|b/][c][prt][]"},
      {"parse on sbx:/a|b/c.prt", "0 [/][a][][b/c.prt]"},
      {"loc type 2 before any registration", "9"},
      {"loc type 2 beside type 1", "9"},
      {"loc type 1", "0"},
      {"  type", "1"},
      {"server wpp://s/p/", "1101000"},
      {"server wcpp:s", "1101000"},
      {"server ilws:s", "1110000"},
      {"server ilcs:s", "1010001"},
      {"server wtws:s", "1100110"},
      {"server wtpub:s", "1000101"},
      {"server wtpubx:s", "0000001"},
      {"server WPP:s", "0000001"},
      {"server /wpp:s/", "0000001"},
      {"server ", "0000001"},
      {"server wpp:s on type 1", "0"},
      {"server name wtws://srv/path/x", "0 srv"},
      {"server name wpp:srv", "0 srv"},
      {"server name ilcs:\\\\srv\\a\\b", "0 srv"},
      {"server name wtpub:/\\srv", "0 srv"},
      {"server name wcpp:", "0 "},
      {"server name ilws:", "0 "},
      {"server name of a plain location", "9"},
      {"server name into null", "9"},
      {"local host ", "1"},
      {"local host x", "1"},
      {"local host probehost", "1"},
      {"local host PROBEHOST", "1"},
      {"local host localhost", "0"},
      {"local host nohost.invalid", "0"},
      {"local host of type 2", "1"},
      {"same location |probehost", "1"},
      {"same location on type 2 |probehost", "0"},
      {"same location PROBEHOST|", "1"},
      {"same location on type 2 PROBEHOST|", "0"},
      {"same location other|", "0"},
      {"same location on type 2 other|", "0"},
      {"same location other|probehost", "0"},
      {"same location on type 2 other|probehost", "0"},
      {"share as current directory", "0"},
      {"share as current directory with the check off", "1"},
      {"share as current directory with the value 0", "0"},
  };
  EXPECT_EQ(got.size(), sizeof want / sizeof want[0]);
  for (const auto& [name, result] : want) {
    const auto it = got.find(name);
    ASSERT_NE(it, got.end()) << name;
    EXPECT_EQ(it->second, result) << name;
  }
}

}  // namespace
