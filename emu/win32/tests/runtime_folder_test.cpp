// The private runtime folder when the system's temporary folder is shared
// with another user: a folder of that name that user made first, or a
// shared folder anyone may write to, is refused with a line that says so,
// and named mutexes and volatile keys live in a folder under the home.
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "emu/win32/core/sys_seam.h"
#include "emu/win32/env/runtime_folder.h"
#include "emu/win32/win32.h"
#include "emu/win32/tests/plant_at_name.h"
#include "tests/support/as_nobody.h"
#include "tests/support/fd_capture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(RuntimeFolder, OneAnotherUserMadeFirstIsRefusedAndTheHomeServes) {
  uid_t nobody_uid;
  gid_t nobody_gid;
  if (geteuid() != 0 || !nobody_ids(&nobody_uid, &nobody_gid)) GTEST_SKIP() << "needs root and the user nobody";
  const std::string uid = std::to_string(geteuid());
  struct Case {
    const char* what;
    mode_t shared_mode;
    // What the other user puts at the name first, in the shared folder,
    // as that user; empty: nothing.
    const char* (*plant)(const std::string& at, const std::string& mine);
    const char* why;  // after "cannot use <where>: "
    bool at_shared;   // the reason names the shared folder, not the name
  };
  const Case cases[] = {
      {"a folder of theirs, sticky shared folder", 01777,
       [](const std::string& at, const std::string&) { return mkdir(at.c_str(), 0700) == 0 ? "" : "no mkdir"; },
       "owned by another user", false},
      {"a folder of theirs anyone may enter", 01777,
       [](const std::string& at, const std::string&) {
         return mkdir(at.c_str(), 0777) == 0 && chmod(at.c_str(), 0777) == 0 ? "" : "no mkdir";
       },
       "owned by another user", false},
      {"their link to a folder of ours", 01777,
       [](const std::string& at, const std::string& mine) {
         return symlink(mine.c_str(), at.c_str()) == 0 ? "" : "no symlink";
       },
       "a link of another user", false},
      {"nothing made, shared folder not sticky", 0777, nullptr, "anyone may write to it", true},
  };
  for (const Case& c : cases) {
    for (const char* kind : {"objects", "registry"}) {
      TempDir dir;
      ASSERT_EQ(mkdir((dir / "shared").c_str(), 0700), 0);
      ASSERT_EQ(chmod((dir / "shared").c_str(), c.shared_mode), 0);
      ASSERT_EQ(mkdir((dir / "mine").c_str(), 0700), 0);
      ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);  // nobody reaches the shared folder
      const std::string shared = dir / ("shared/qevparts-" + std::string(kind) + "-" + uid);
      if (c.plant != nullptr) {
        std::string answer;
        ASSERT_TRUE(run_as_nobody([&] { return c.plant(shared, dir / "mine"); }, &answer)) << c.what;
        ASSERT_EQ(answer, "") << c.what;
      }
      ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
      ScopedEnv cache("XDG_CACHE_HOME", nullptr);
      ScopedEnv tmpdir("TMPDIR", (dir / "shared").c_str());
      ScopedEnv home("HOME", (dir / "home").c_str());
      ScopedEnv store("EMU_REGISTRY_DIR", (dir / "store").c_str());
      ASSERT_EQ(mkdir((dir / "home").c_str(), 0700), 0);
      emu_private_runtime_folder_report_again();
      FdCapture err(2);
      ASSERT_TRUE(err.ok());
      const std::string own = dir / ("home/.cache/qevparts/" + std::string(kind) + "-runtime");
      if (std::string(kind) == "objects") {
        HANDLE m = CreateMutexW(nullptr, FALSE, u"shared name");
        EXPECT_NE(m, nullptr) << c.what;
        struct stat st;
        EXPECT_EQ(stat((own + "/mutex.local.shared%20name").c_str(), &st), 0) << c.what;
        if (m != nullptr) CloseHandle(m);
      } else {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Session", 0, nullptr, REG_OPTION_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  0)
            << c.what;
        if (key != nullptr) RegCloseKey(key);
        struct stat st;
        EXPECT_EQ(stat(own.c_str(), &st), 0) << c.what;
      }
      err.Restore();
      const std::string where = c.at_shared ? shared + ": " + dir / "shared" : shared;
      EXPECT_EQ(err.text(), "runtime folder: cannot use " + where + ": " + c.why + "; using " + own + "\n")
          << c.what << ", " << kind;
      // Nothing of ours went into what the other user holds.
      struct stat st;
      if (c.plant != nullptr && lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        EXPECT_EQ(st.st_uid, nobody_uid) << c.what;
        EXPECT_EQ(rmdir(shared.c_str()), 0) << c.what << ": it stayed empty";
      }
      EXPECT_EQ(rmdir((dir / "mine").c_str()), 0) << c.what << ": our other folder stayed empty";
    }
  }
}

// What is put at the runtime folder's name before any call of its making
// (the folder made so far moved aside): the mode is given through the
// folder made, so the other folder keeps its own, and a folder made is
// answered only when it stands at the name closed to others. Also when
// the owner may not read the new folder (its read refused) and the mode
// goes through its /proc name.
TEST(RuntimeFolder, AFolderOrLinkPutAtTheNameWhileItIsMadeKeepsItsMode) {
  uid_t nobody_uid = 0;
  gid_t nobody_gid = 0;
  const bool as_root = geteuid() == 0 && nobody_ids(&nobody_uid, &nobody_gid);
  struct Case {
    const char* what;
    bool another_users;  // else our link to another folder of ours
    int read_error;      // given to the open for reading, 0: none
  };
  const Case cases[] = {
      {"our link to our other folder", false, 0},
      {"our link, the new folder unreadable", false, EACCES},
      {"another user's folder", true, 0},
      {"another user's folder, the new folder unreadable", true, EACCES},
  };
  for (const Case& c : cases) {
    if (c.another_users && !as_root) continue;  // needs root and the user nobody
    bool fired = true;
    for (int64_t n = 1; fired; ++n) {
      SCOPED_TRACE(std::string(c.what) + ", before call " + std::to_string(n));
      ASSERT_LT(n, 20) << "the making ends";
      TempDir dir;
      ASSERT_EQ(mkdir((dir / "run").c_str(), 0700), 0);
      ASSERT_EQ(chmod((dir / "run").c_str(), 0700), 0);
      ASSERT_EQ(mkdir((dir / "other").c_str(), 0755), 0);
      ASSERT_EQ(chmod((dir / "other").c_str(), 0755), 0);
      const std::string at = dir / "run/qevparts-objects";
      PlantAtName p{at, dir / "away", dir / "other", c.another_users, nobody_uid, nobody_gid};
      ScopedEnv runtime("XDG_RUNTIME_DIR", (dir / "run").c_str());
      emu_private_runtime_folder_report_again();
      FdCapture err(2);
      ASSERT_TRUE(err.ok());
      char out[4096] = "";
      // The umask takes the owner's reading too: the mode must be given.
      const mode_t saved_mask = umask(0277);
      emu_sys_before_call(n, PlantAtName::act, &p);
      // The mkdir is the first call, the open for reading the second.
      if (c.read_error != 0) emu_sys_fault_arm(2, c.read_error);
      const int made = emu_private_runtime_folder("objects", 1, out, sizeof out);
      const char* failed = emu_sys_fault_fired_call();
      emu_sys_before_call(0, nullptr, nullptr);
      emu_sys_fault_arm(0, 0);
      umask(saved_mask);
      err.Restore();
      fired = p.done;
      if (c.read_error != 0) EXPECT_STREQ(failed, "emu_sys_open for reading");
      struct stat st;
      ASSERT_EQ(stat((dir / "other").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0755u) << "our other folder keeps its mode";
      if (c.another_users && fired) {
        ASSERT_EQ(lstat(at.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, nobody_uid);
        EXPECT_EQ(st.st_mode & 07777, 0755u) << "their folder keeps its mode";
      }
      if (!fired) EXPECT_TRUE(c.read_error == 0 || failed != nullptr) << "the read was refused";
      if (made == 0) {
        EXPECT_EQ(std::string(out), at);
        ASSERT_EQ(lstat(at.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_uid, geteuid());
        EXPECT_EQ(st.st_mode & 07777, 0700u);
      } else {
        EXPECT_TRUE(fired) << "nothing was put there, yet: " << err.text();
        EXPECT_NE(err.text().find("runtime folder: cannot use " + at + ": "), std::string::npos) << err.text();
      }
    }
  }
}

}  // namespace
