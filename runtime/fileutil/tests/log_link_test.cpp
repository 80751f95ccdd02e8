// The logs and dumps the toolkit writes at a fixed name in the current
// folder, when that folder is shared and another user has put a link at
// the name: nothing reaches the file the link names. And a name written
// into a log shows its line ends instead of starting a line.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "emu/win32/files/path.h"
#include "emu/win32/files/volume.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileutil/files/file_ops.h"
#include "runtime/fileutil/files/search_path.h"
#include "runtime/fileutil/files/tolcmp.h"
#include "runtime/fileutil/uncompress.h"
#include "runtime/fileutil/tests/current_dir_scope.h"
#include "tests/support/as_nobody.h"
#include "tests/support/console_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// A shared folder (anyone may write, no sticky bit) as drive W:, the
// current folder while a test runs.
class LogLink : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    ASSERT_TRUE(dir_.mkdir("shared"));
    ASSERT_EQ(chmod((dir_ / "shared").c_str(), 0777), 0);
    ASSERT_EQ(0, emu_drive_map('W', (dir_ / "shared").c_str()));
    ASSERT_EQ(change_dir_w(u"W:\\"), 1);
  }
  void TearDown() override { emu_drive_map('W', nullptr); }
  TempDir dir_;
  CurrentDirScope current_;
};

std::string log_bytes(const std::string& path) {
  std::string text;
  const int fd = open(path.c_str(), O_RDONLY);
  char buffer[512];
  ssize_t n;
  while (fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  if (fd >= 0) close(fd);
  return fd >= 0 ? text : "<missing>";
}

TEST_F(LogLink, ALinkAnotherUserPutAtALogsNameChangesNothingItPointsTo) {
  uid_t uid;
  gid_t gid;
  if (geteuid() != 0 || !nobody_ids(&uid, &gid)) GTEST_SKIP() << "needs root and the user nobody";
  const struct {
    const char* name;
    std::function<void()> write;
  } logs[] = {
      {"msgerror.txt",
       [] {
         msg_append_error(u"an error\n");
         msg_close_error_log();
       }},
      {"dbgfile.dat", [] { tolcmp_summary("one", "two", 1, 2, 0); }},
      {"dump.bin", [] { uncompress_dump_segment("dump.bin", reinterpret_cast<const uint8_t*>("abc"), 3); }},
  };
  const std::string victim = dir_ / "victim";
  for (const auto& log : logs) {
    dir_.touch("victim", 0644, "precious\n");
    const std::string at = dir_ / ("shared/" + std::string(log.name));
    std::string answer;
    ASSERT_TRUE(run_as_nobody([&] { return std::to_string(symlink(victim.c_str(), at.c_str())); }, &answer));
    ASSERT_EQ(answer, "0") << log.name;
    ConsoleCapture console;
    log.write();
    EXPECT_EQ(log_bytes(victim), "precious\n") << log.name;
    struct stat st;
    EXPECT_TRUE(lstat(at.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) << log.name;
    // Without the link the same call writes its file: the row is live.
    ASSERT_EQ(unlink(at.c_str()), 0);
    log.write();
    EXPECT_NE(log_bytes(at), "<missing>") << log.name;
    unlink(at.c_str());
  }
}

TEST_F(LogLink, ANameWithALineEndShowsItInTheErrorLog) {
  ConsoleCapture console;
  EXPECT_EQ(search_path_open(u"missing\nFile Not Found:\r\x01.txt", 0, 1), nullptr);
  const std::string text = log_bytes(dir_ / "shared/msgerror.txt");
  EXPECT_NE(text.find("Could not find file missing<0A>File Not Found:<0D><01>.txt\n"), std::string::npos) << text;
  EXPECT_NE(console.out.find("missing<0A>File"), std::string::npos) << console.out;
  unlink((dir_ / "shared/msgerror.txt").c_str());
}

}  // namespace
