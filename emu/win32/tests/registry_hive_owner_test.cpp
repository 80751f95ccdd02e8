// A hive in the caller's own store whose group the caller is not in: the
// new hive cannot take that group, and readers take no lock, so the hive
// is never written in place. A write killed before any one of its system
// calls leaves every reader the old value or the new one, never a damaged
// hive; a write that ends leaves the hive the caller's, its group's bits
// dropped.
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "emu/win32/core/sys_seam.h"
#include "emu/win32/win32.h"
#include "tests/support/as_nobody.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

// A group nobody is not in.
constexpr gid_t kOtherGroup = 4242;
// The exit of a writer stopped before a system call.
constexpr int kStopped = 99;

void stop_here(void*) { _exit(kStopped); }

// Runs work as nobody in a child: its exit status, or -1 when the child
// could not be made or did not exit.
int exit_as_nobody(const std::function<int()>& work) {
  uid_t uid;
  gid_t gid;
  if (!nobody_ids(&uid, &gid)) return -1;
  fflush(stdout);
  fflush(stderr);
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(2);
    _exit(work());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::u16string long_text(size_t n) { return std::u16string(n, u'x'); }

LONG set_text(HKEY key, const std::u16string& text) {
  return RegSetValueExW(key, u"A", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
}

// What a reader as nobody finds at HKCU\Software\Kept, value A: its status
// and, when found, its length in characters ("0 300", "2", "1015").
std::string read_as_nobody() {
  std::string answer;
  const auto read = [] {
    HKEY key = nullptr;
    LONG rc = RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Kept", 0, KEY_READ, &key);
    if (rc != ERROR_SUCCESS) return std::to_string(rc);
    char16_t text[1024];
    DWORD size = sizeof text;
    DWORD type = 0;
    rc = RegQueryValueExW(key, u"A", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) return std::to_string(rc);
    return "0 " + std::to_string(size / sizeof(char16_t) - 1);
  };
  if (!run_as_nobody(read, &answer)) return "no reader";
  return answer;
}

TEST(RegistryHiveOwner, AWriteStoppedBeforeAnyCallLeavesEveryReaderAWholeHive) {
  uid_t uid;
  gid_t gid;
  if (geteuid() != 0 || !nobody_ids(&uid, &gid) || gid == kOtherGroup) GTEST_SKIP() << "needs root and the user nobody";
  const struct {
    const char* what;
    LONG (*write)(HKEY);
    std::string new_answer;
  } cases[] = {
      // Both make the hive shorter, so that a write in place has a moment
      // with new bytes before old ones.
      {"RegSetValueExW", [](HKEY key) { return set_text(key, u"short"); }, "0 5"},
      {"RegDeleteValueW", [](HKEY key) { return RegDeleteValueW(key, u"A"); }, std::to_string(ERROR_FILE_NOT_FOUND)},
  };
  const std::string old_answer = "0 300";
  TempDir dir("emu_hive_owner_", MemoryFolder());
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  const std::string store = dir / "store", run = dir / "run", hive = store + "/HKCU.hive";
  for (const std::string& folder : {store, run}) {
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_TRUE(give_to_nobody(folder));
  }
  const ScopedEnv store_env("EMU_REGISTRY_DIR", store.c_str());
  const ScopedEnv run_env("XDG_RUNTIME_DIR", run.c_str());
  // The old hive, as nobody wrote it.
  ASSERT_EQ(exit_as_nobody([] {
              HKEY key = nullptr;
              if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Kept", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr) != ERROR_SUCCESS)
                return 1;
              return set_text(key, long_text(300)) == ERROR_SUCCESS ? 0 : 1;
            }),
            0);
  const std::string old_hive = dir.read("store/HKCU.hive");
  ASSERT_FALSE(old_hive.empty());
  const auto lay = [&] {
    for (const std::string& name : FolderNames(store)) unlink((store + "/" + name).c_str());
    return dir.touch("store/HKCU.hive", 0640, old_hive) && chown(hive.c_str(), uid, kOtherGroup) == 0 &&
           chmod(hive.c_str(), 0640) == 0;
  };
  for (const auto& c : cases) {
    bool ended = false;
    int stops = 0;
    for (int64_t n = 1; n <= 300 && !ended; ++n) {
      SCOPED_TRACE(std::string(c.what) + ", stopped before call " + std::to_string(n));
      ASSERT_TRUE(lay());
      const int status = exit_as_nobody([&] {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Kept", 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return 1;
        emu_sys_before_call(n, stop_here, nullptr);
        const LONG rc = c.write(key);
        emu_sys_before_call(0, nullptr, nullptr);
        return rc == ERROR_SUCCESS ? 0 : 1;
      });
      ASSERT_TRUE(status == 0 || status == kStopped) << "the write answered a failure (" << status << ")";
      ended = status == 0;
      if (!ended) ++stops;
      const std::string found = read_as_nobody();
      EXPECT_TRUE(found == old_answer || found == c.new_answer) << "a reader found " << found;
    }
    ASSERT_TRUE(ended) << c.what;
    EXPECT_GT(stops, 5) << c.what;
    // The hive stays the caller's; the group it could not keep gains
    // nothing.
    struct stat st;
    ASSERT_EQ(lstat(hive.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, uid) << c.what;
    EXPECT_EQ(st.st_gid, gid) << c.what;
    EXPECT_EQ(st.st_mode & 07777, 0600u) << c.what;
    EXPECT_EQ(FolderNames(store), (std::set<std::string>{"HKCU.hive", "HKCU.lock"})) << c.what;
  }
}

}  // namespace
