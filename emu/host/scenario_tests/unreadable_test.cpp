// What the host cannot read is named as such: a library folder, a model
// file an open step names, and a list file the module cannot open. The
// tests run as root, who reads anything, so zozhost runs as "nobody" here.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "emu/host/scenario_tests/scenario_run.h"
#include "tests/support/as_nobody.h"
#include "tests/support/child_run.h"

namespace scenariotest {
namespace {

// Whether nobody may run the program at path: not when the build tree
// lies in a folder others cannot enter (a checkout in root's home).
bool NobodyMayRun(const std::string& path) {
  std::string answer;
  return run_as_nobody([&] { return std::string(access(path.c_str(), X_OK) == 0 ? "yes" : "no"); }, &answer) &&
         answer == "yes";
}

// Copies zozhost, the module and the libraries of the build they load
// (those outside the system's folders) into bin, for nobody to run there:
// the libraries are found through LD_LIBRARY_PATH, which the loader reads
// before the build's own paths. Empty when a copy fails.
std::string CopyProgramsInto(const std::string& bin) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::create_directory(bin, error);
  std::vector<std::string> files = {ZOZHOST_PATH, QEV_MODULE_PATH};
  for (const char* program : {ZOZHOST_PATH, QEV_MODULE_PATH}) {
    std::istringstream lines(RunProgram({"ldd", program}).out);
    for (std::string name, arrow, path; lines >> name >> arrow >> path;) {
      lines.ignore(1 << 20, '\n');
      if (arrow == "=>" && path[0] == '/' && path.rfind("/lib", 0) != 0 && path.rfind("/usr/", 0) != 0)
        files.push_back(path);
    }
  }
  for (const std::string& file : files) {
    fs::copy_file(file, bin + "/" + fs::path(file).filename().string(), fs::copy_options::overwrite_existing, error);
    if (error) return "";
  }
  return bin;
}

TEST(Unreadable, WhatCannotBeReadIsNamedWithPermissionDenied) {
  TempDir dir("unreadable.");
  ASSERT_FALSE(dir.path().empty());
  const std::string library = dir.path() + "/lib";
  std::filesystem::copy(SamplesDir(), library, std::filesystem::copy_options::recursive);
  // Everything nobody reads is below dir, which nobody may enter.
  const std::string bolts = library + "/GBLib/joint_fasten/Bolts/bolts.mnu", top = library + "/top.asm";
  const std::string scenario = library + "/scenarios/insert_bolt.scn";
  std::string zozhost = ZOZHOST_PATH, module = QEV_MODULE_PATH, bin;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  if (!NobodyMayRun(zozhost)) {
    bin = CopyProgramsInto(dir.path() + "/bin");
    ASSERT_FALSE(bin.empty()) << "nobody cannot reach the build, and it could not be copied";
    zozhost = bin + "/" + std::filesystem::path(zozhost).filename().string();
    module = bin + "/" + std::filesystem::path(module).filename().string();
  }
  const struct {
    const char* what;
    std::string unreadable;  // given mode 000
    std::string error;       // a line of standard error
  } kCases[] = {
      {"the library folder", library, "zozhost: --library " + library + ": permission denied"},
      {"the model of an open step", top,
       "zozhost: " + scenario + ": line 2: cannot open " + WindowsName(top) + ": permission denied (status -1)"},
      {"a list file the module opens", bolts, "zozhost: " + WindowsName(bolts) + ": permission denied"},
  };
  for (const auto& c : kCases) {
    std::string seen;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(c.unreadable.c_str(), 0), 0) << c.what;
    ASSERT_TRUE(run_as_nobody(
        [&] {
          if (!bin.empty()) setenv("LD_LIBRARY_PATH", bin.c_str(), 1);
          ScenarioRun run =
              RunZozhostFrom(zozhost, module, {"--library", library, "--text-root", library, "--scenario", scenario});
          return std::to_string(run.exit_status) + "\n" + run.err;
        },
        &seen))
        << c.what;
    ASSERT_EQ(chmod(c.unreadable.c_str(), 0755), 0) << c.what;
    EXPECT_EQ(seen.rfind("2\n", 0), 0u) << c.what << seen;
    EXPECT_NE(seen.find(c.error + "\n"), std::string::npos) << c.what << seen;
  }
}

}  // namespace
}  // namespace scenariotest
