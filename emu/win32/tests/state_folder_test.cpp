// The user's private state folder (emu_private_state_folder): under a
// state home of the caller's own, else in the temporary folder named for
// the uid; the same environment finds again the folder made before; a
// folder or link another user put at the name is refused, never taken,
// and said on the standard error.
#include <errno.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "emu/win32/env/runtime_folder.h"
#include "tests/support/as_nobody.h"
#include "tests/support/fd_capture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

// Walks one table of set-ups through the same steps, as root with the ids of a second user. Each
// row points XDG_STATE_HOME and TMPDIR at fresh folders, plants what the other user would have
// left there, then asks for the folder without making it, with making it, and once more without.
// The first call must fail, the second makes or refuses, and the third must find the path the
// second gave. A refusal row ends after the second call, with a look at what was planted.
TEST(StateFolder, AHomeOfTheCallersServesElseTheTemporaryFolderAndNothingOfAnothersIsTaken) {
  uid_t nobody_uid;
  gid_t nobody_gid;
  if (geteuid() != 0 || !nobody_ids(&nobody_uid, &nobody_gid)) GTEST_SKIP() << "needs root and the user nobody";
  const std::string uid = std::to_string(geteuid());
  struct Case {
    const char* what;
    bool home_mine;
    // What another user put at the temporary folder's name first.
    std::function<bool(const std::string& at, const std::string& elsewhere)> plant;
    const char* where;  // "home", "temporary", or "" for a refusal
  };
  const Case cases[] = {
      {"a state home of the caller's", true, nullptr, "home"},
      {"a state home of another user's", false, nullptr, "temporary"},
      {"another user's folder at the name", false,
       [&](const std::string& at, const std::string&) {
         return mkdir(at.c_str(), 0700) == 0 && chown(at.c_str(), nobody_uid, nobody_gid) == 0;
       },
       ""},
      {"another user's link at the name", false,
       [&](const std::string& at, const std::string& elsewhere) {
         return symlink(elsewhere.c_str(), at.c_str()) == 0 && lchown(at.c_str(), nobody_uid, nobody_gid) == 0;
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir home, temporary, elsewhere;
    ASSERT_EQ(chmod(temporary.path().c_str(), 01777), 0);
    // Root can write into this folder whoever owns it, so the fall to the temporary folder has to
    // come from a look at the owner, not from a failed mkdir.
    if (!c.home_mine) ASSERT_EQ(chown(home.path().c_str(), nobody_uid, nobody_gid), 0);
    const ScopedEnv state_home("XDG_STATE_HOME", home.path().c_str());
    const ScopedEnv tmpdir("TMPDIR", temporary.path().c_str());
    // The test runs only as root, so the name ends in "-0".
    const std::string at = temporary / ("qevparts-journals-" + uid);
    if (c.plant) ASSERT_TRUE(c.plant(at, elsewhere.path()));
    char out[PATH_MAX] = "";
    errno = 0;
    EXPECT_EQ(emu_private_state_folder("journals", 0, out, sizeof out), -1) << "nothing made yet: " << out;
    const std::string expected = std::string(c.where) == "home"        ? home / "qevparts/journals"
                                 : std::string(c.where) == "temporary" ? at
                                                                       : "";
    emu_private_runtime_folder_report_again();
    int made = 0, made_errno = 0;
    const std::string said = CaptureFd(2, [&] {
      made = emu_private_state_folder("journals", 1, out, sizeof out);
      // Saved inside the capture, because putting descriptor 2 back may change errno.
      made_errno = errno;
    });
    if (expected.empty()) {
      EXPECT_EQ(made, -1);
      EXPECT_EQ(made_errno, EACCES);
      // rfind with position 0 is a test for a prefix; the reason after the colon is left open.
      EXPECT_EQ(said.rfind("state folder: cannot use " + at + ": ", 0), 0u) << said;
      struct stat st;
      // lstat looks at the planted link itself. stat would follow it to a folder that was never
      // given to the other user.
      ASSERT_EQ(lstat(at.c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, nobody_uid) << "another user's entry stays theirs";
      struct stat other;
      ASSERT_EQ(stat(elsewhere.path().c_str(), &other), 0);
      EXPECT_EQ(other.st_mode & 07777, 0700u) << "the folder a link names keeps its mode";
      continue;
    }
    ASSERT_EQ(made, 0);
    EXPECT_EQ(said, "");
    EXPECT_EQ(std::string(out), expected);
    struct stat st;
    ASSERT_EQ(lstat(out, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, geteuid());
    // The mask 07777 also takes in the set-id and sticky bits, so exactly 0700 is asked for.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    char again[PATH_MAX] = "";
    ASSERT_EQ(emu_private_state_folder("journals", 0, again, sizeof again), 0);
    EXPECT_EQ(std::string(again), expected) << "found again";
  }
}

}  // namespace
