// A file replaced through a new file beside it keeps its permission bits:
// a private (0600) or group-only (0640) target is as private after a copy
// (CopyFile's included), a re-encoding or a header repair as before, and a
// new target gets the source's mode, as cp gives it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "emu/win32/files/files.h"
#include "emu/win32/files/path.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileutil/files/header_check.h"
#include "runtime/platform/paths/pfu_path.h"
#include "tests/support/console_capture.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr mode_t kSourceMode = 0604;  // told apart from every target mode
constexpr mode_t kNoTarget = 0;
constexpr int32_t kShiftJis = 47;

const std::string kDamaged = "#UGC:2 PART 1600 1 2 3 4 5 2001380 2001\r\ndata\r\n";

// The permission bits of a path; 0 when it is not there.
mode_t mode_of(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::u16string wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

class ReplacedTargetMode : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.mkdir("d") && dir.mkdir("net") && dir.mkdir("net/srv") && dir.mkdir("net/srv/share"));
    ASSERT_EQ(emu_set_network_root((dir / "net").c_str()), 0);
    // The mode any new file of this process gets.
    const std::string probe = dir / "probe";
    close(open(probe.c_str(), O_CREAT | O_WRONLY, 0666));
    default_mode = mode_of(probe);
  }
  void TearDown() override { emu_set_network_root(nullptr); }
  TempDir dir;
  mode_t default_mode = 0;
};

struct Operation {
  const char* name;
  const char* target;  // below the scratch folder
  // Runs it on the drive's d/ and the share; true when it answers success.
  std::function<bool(const TempDir&)> run;
  bool source_mode;    // a new target takes the source's mode (else the default)
  bool needs_target;   // works on the target itself: no row without one
  const char* result;  // where the result is, when not at the target
};

bool pfa_ok(int32_t status) { return status == PFA_E_NO_ERROR; }

std::string drive(const TempDir& d, const std::string& rel) { return "c:" + (d / rel); }

std::vector<Operation> operations() {
  return {
      {"pfu_copy_file_data", "d/dst.txt",
       [](const TempDir& d) {
         return pfu_copy_file_data(drive(d, "d/src.txt").c_str(), drive(d, "d/dst.txt").c_str()) == PF_OK;
       },
       true, false, nullptr},
      {"pfu_copy_file", "d/dst.txt",
       [](const TempDir& d) {
         return pfu_copy_file(drive(d, "d/src.txt").c_str(), drive(d, "d/dst.txt").c_str(), 1) == PF_OK;
       },
       true, false, nullptr},
      {"pfa_copy_file drive to share", "net/srv/share/dst.txt",
       [](const TempDir& d) {
         pfa* from = pfa_new_from_name(drive(d, "d/src.txt").c_str());
         pfa* to = pfa_new_from_name("\\\\srv\\share\\dst.txt");
         const bool ok = pfa_ok(pfa_copy_file(from, 0, to, 0));
         pfa_dispose(&from);
         pfa_dispose(&to);
         return ok;
       },
       true, false, nullptr},
      {"pfa_reencode_file", "d/dst.txt",
       [](const TempDir& d) {
         pfa* h = pfa_new_from_name(drive(d, "d/dst.txt").c_str());
         h->encoding = 1;  // UTF-8
         const bool ok = pfa_ok(pfa_reencode_file(h, kShiftJis, 0));
         pfa_dispose(&h);
         return ok;
       },
       false, true, nullptr},
      {"the header repair of a damaged version", "d/part.prt.3",
       [](const TempDir& d) {
         ConsoleCapture console;
         pfa* h = pfa_new_from_name(drive(d, "d/part.prt.3").c_str());
         header_check_tree(h, 0, 0);
         pfa_dispose(&h);
         return console.err.find("has been converted") != std::string::npos;
       },
       false, true, "d/part.prt.4"},
      {"CopyFileW", "d/dst.txt",
       [](const TempDir& d) {
         return CopyFileW(wide(drive(d, "d/src.txt")).c_str(), wide(drive(d, "d/dst.txt")).c_str(), FALSE) != 0;
       },
       true, false, nullptr},
  };
}

TEST_F(ReplacedTargetMode, ReplacedTargetsKeepTheirModeAndNewOnesGetTheDefault) {
  for (const Operation& op : operations()) {
    for (const mode_t target_mode : {mode_t{0600}, mode_t{0640}, kNoTarget}) {
      if (op.needs_target && target_mode == kNoTarget) continue;
      SCOPED_TRACE(std::string(op.name) + (target_mode == kNoTarget ? ", no target" : ", target mode ") +
                   std::to_string(target_mode));
      TempDir run("qev_mode_", dir.path());
      // Each run in a fresh scratch: the network root and d/ below it.
      ASSERT_TRUE(run.mkdir("d") && run.mkdir("net") && run.mkdir("net/srv") && run.mkdir("net/srv/share"));
      ASSERT_EQ(emu_set_network_root((run / "net").c_str()), 0);
      ASSERT_TRUE(run.touch("d/src.txt", kSourceMode, "new bytes\n"));
      if (target_mode != kNoTarget) {
        const bool damaged = std::string(op.target).find("part.prt") != std::string::npos;
        ASSERT_TRUE(run.touch(op.target, target_mode, damaged ? kDamaged : "old target bytes\n"));
      }
      ASSERT_TRUE(op.run(run));
      const std::string result = run / (op.result != nullptr ? op.result : op.target);
      const mode_t expected = target_mode != kNoTarget ? target_mode : op.source_mode ? kSourceMode : default_mode;
      EXPECT_EQ(mode_of(result), expected);
    }
  }
}

// A target that is a link to a private file: the replacement takes the
// linked file's mode.
TEST_F(ReplacedTargetMode, ALinkedTargetGivesTheModeOfItsFile) {
  ASSERT_TRUE(dir.touch("d/src.txt", kSourceMode, "new\n"));
  ASSERT_TRUE(dir.touch("d/private.txt", 0600, "old\n"));
  ASSERT_EQ(symlink((dir / "d/private.txt").c_str(), (dir / "d/dst.txt").c_str()), 0);
  ASSERT_EQ(pfu_copy_file_data(drive(dir, "d/src.txt").c_str(), drive(dir, "d/dst.txt").c_str()), PF_OK);
  EXPECT_EQ(mode_of(dir / "d/dst.txt"), mode_t{0600});
}

}  // namespace
