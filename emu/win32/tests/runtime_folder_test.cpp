// The private runtime folder when the system's temporary folder is shared
// with another user: a folder of that name that user made first, or a
// shared folder anyone may write to, is refused with a line that says so,
// and named mutexes and volatile keys live in a folder under the home.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "emu/win32/env/runtime_folder.h"
#include "emu/win32/win32.h"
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

}  // namespace
