// Links on the way to a replace's target (file_replace.h): another user's
// link at any folder of the path in a folder others may write is refused
// by CopyFileW, a link swapped for another's between its checks is never
// followed, and a drive or share whose root is reached through a link
// still takes files.
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "emu/win32/core/sys_seam.h"
#include "emu/win32/win32.h"
#include "tests/support/as_nobody.h"
#include "tests/support/file_bytes.h"
#include "tests/support/links_on_the_path.h"
#include "tests/support/temp_dir.h"

namespace path_links {
namespace {

// Another member of the group that may write the shared folder.
constexpr uid_t kMember = 54322;
constexpr gid_t kGroup = 54321;

std::u16string wide(const std::string& path) { return std::u16string(path.begin(), path.end()); }

std::string copy(const std::string& from, const std::string& to) {
  if (CopyFileW(wide(from).c_str(), wide(to).c_str(), FALSE)) return "";
  return "error " + std::to_string(GetLastError());
}

bool link_as(const std::string& text, const std::string& at, uid_t owner) {
  return symlink(text.c_str(), at.c_str()) == 0 && lchown(at.c_str(), owner, static_cast<gid_t>(-1)) == 0;
}

TEST(PathLinks, LinksOnThePathOfACopyFileFollowTheRule) {
  TempDir dir{"emu_path_links_"};
  ExpectLinksOnThePathFollowTheRule(dir, "error " + std::to_string(ERROR_ACCESS_DENIED), copy);
}

// Before one seam call of the copy: root's own link, in a folder the group
// may write, is replaced by another member's link to root's key.
struct Swap {
  std::string at, theirs;
  bool done = false;
  static void act(void* arg) {
    Swap* s = static_cast<Swap*>(arg);
    const std::string planted = s->at + ".planted";
    s->done = link_as(s->theirs, planted, kMember) && rename(planted.c_str(), s->at.c_str()) == 0;
  }
};

// The swap before each seam call of the copy in turn, with the link at the
// target's name and as its folder: the copy writes the file root's link
// named, or is refused; root's key keeps its bytes.
TEST(PathLinks, ALinkSwappedBetweenItsChecksIsNeverFollowedToAnotherUsersTarget) {
  TempDir dir{"emu_path_swap_"};
  const std::string key = FilePattern(3000, 'k'), mine = FilePattern(2000, 'm'), src = FilePattern(20000, 'S');
  struct Row {
    const char* what;
    // The link, root's link text, the member's, and the target, below a
    // run's folder.
    const char *link, *roots, *theirs, *target, *written;
  };
  const std::vector<Row> rows = {
      {"the link at the target's name", "g/out", "../mine/key", "../private/key", "g/out", "mine/key"},
      {"the link as the target's folder", "g/mid", "../mine", "../private", "g/mid/key", "mine/key"},
  };
  int runs = 0;
  // A run's folder: root's private/key, root's mine/key, and g (02775, the
  // group's) holding root's link.
  const auto lay = [&](const Row& row) {
    const std::string root = dir / ("run" + std::to_string(++runs));
    const bool laid = ::mkdir(root.c_str(), 0755) == 0 && ::mkdir((root + "/private").c_str(), 0700) == 0 &&
                      ::mkdir((root + "/mine").c_str(), 0755) == 0 && ::mkdir((root + "/g").c_str(), 0755) == 0 &&
                      chown((root + "/g").c_str(), 0, kGroup) == 0 && chmod((root + "/g").c_str(), 02775) == 0 &&
                      symlink(row.roots, (root + "/" + row.link).c_str()) == 0;
    EXPECT_TRUE(laid);
    EXPECT_TRUE(dir.touch("run" + std::to_string(runs) + "/private/key", 0600, key));
    EXPECT_TRUE(dir.touch("run" + std::to_string(runs) + "/mine/key", 0644, mine));
    EXPECT_TRUE(dir.touch("run" + std::to_string(runs) + "/src", 0644, src));
    return root;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::string root = lay(row);
    int64_t calls = 0;
    const char* log[1024];
    emu_sys_record(log, 1024, &calls);
    ASSERT_EQ(copy(root + "/src", root + "/" + row.target), "");
    emu_sys_record(nullptr, 0, nullptr);
    ASSERT_GT(calls, 0);
    for (int64_t n = 1; n <= calls + 1; ++n) {
      SCOPED_TRACE("before call " + std::to_string(n));
      root = lay(row);
      Swap swap{root + "/" + row.link, row.theirs};
      emu_sys_before_call(n, Swap::act, &swap);
      const std::string answer = copy(root + "/src", root + "/" + row.target);
      emu_sys_before_call(0, nullptr, nullptr);
      EXPECT_EQ(swap.done, n <= calls);
      EXPECT_TRUE(FileBytes(root + "/private/key") == key) << "root's key was written";
      if (answer.empty()) {
        EXPECT_TRUE(FileBytes(root + "/" + row.written) == src);
      } else {
        EXPECT_EQ(answer, "error " + std::to_string(ERROR_ACCESS_DENIED));
        EXPECT_TRUE(FileBytes(root + "/" + row.written) == mine);
      }
    }
  }
}

// A drive or a share whose root is a link, root's in a folder everyone may
// write (sticky): files copied onto it land in the folder it names, by
// root and by a user.
TEST(PathLinks, ADriveOrShareRootReachedThroughALinkTakesFiles) {
  TempDir dir{"emu_path_root_"};
  uid_t user = 0;
  gid_t user_group = 0;
  ASSERT_TRUE(nobody_ids(&user, &user_group));
  ASSERT_EQ(chmod(dir.path().c_str(), 01777), 0);
  ASSERT_TRUE(dir.mkdir("real"));
  ASSERT_TRUE(dir.mkdir("net"));
  ASSERT_TRUE(dir.mkdir("net/srv"));
  ASSERT_EQ(chown((dir / "real").c_str(), user, user_group), 0);
  ASSERT_EQ(symlink((dir / "real").c_str(), (dir / "drive").c_str()), 0);
  ASSERT_EQ(symlink((dir / "real").c_str(), (dir / "net/srv/share").c_str()), 0);
  ASSERT_TRUE(dir.touch("src", 0644, "the copied bytes\n"));
  ASSERT_EQ(emu_drive_map('T', (dir / "drive").c_str()), 0);
  ASSERT_EQ(emu_set_network_root((dir / "net").c_str()), 0);
  const struct {
    const char16_t* target;
    const char* lands;
  } kRoots[] = {{u"T:\\drive.txt", "drive.txt"}, {u"\\\\srv\\share\\share.txt", "share.txt"}};
  for (const bool as_user : {false, true}) {
    for (const auto& root : kRoots) {
      SCOPED_TRACE(std::string(as_user ? "a user onto " : "root onto ") + root.lands);
      for (const auto& other : kRoots) unlink((dir / (std::string("real/") + other.lands)).c_str());
      const auto run = [&] {
        return CopyFileW(wide(dir / "src").c_str(), root.target, FALSE) ? std::string() : "error";
      };
      std::string answer;
      if (as_user) {
        ASSERT_TRUE(run_as_nobody(run, &answer));
      } else {
        answer = run();
      }
      EXPECT_EQ(answer, "");
      EXPECT_EQ(FolderNames(dir / "real"), std::set<std::string>{root.lands});
    }
  }
  emu_drive_map('T', nullptr);
  emu_set_network_root(nullptr);
}

}  // namespace
}  // namespace path_links
