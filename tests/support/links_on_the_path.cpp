// The table of links on the way to a copy's target, run against one entry
// point (links_on_the_path.h).
#include "tests/support/links_on_the_path.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "tests/support/as_nobody.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

// Another member of the group that may write the shared folder.
constexpr uid_t kMember = 54322;
// Owns the g/ folder of each row, whose mode 02775 lets the group write in it. The kernel takes
// owners as plain numbers, so neither this group nor kMember needs an account on the machine.
constexpr gid_t kGroup = 54321;

// kWrites wants an empty answer and the new bytes in Row::written. kRefused wants exactly the
// refused text, kFails any answer but "". The last two also want the files below the row's folder
// unchanged.
enum class Expect { kWrites, kRefused, kFails };

// lchown gives away the link itself; chown would follow it and change the owner of the folder it
// names. A group of -1 leaves the group as it is.
bool link_as(const std::string& text, const std::string& at, uid_t owner) {
  return symlink(text.c_str(), at.c_str()) == 0 && lchown(at.c_str(), owner, static_cast<gid_t>(-1)) == 0;
}

// chmod comes last because the umask cuts the mode given to mkdir: under 022, 0775 would become
// 0755 and the group could not write.
bool folder_as(const std::string& path, mode_t mode, uid_t uid, gid_t gid) {
  return mkdir(path.c_str(), 0700) == 0 && chown(path.c_str(), uid, gid) == 0 && chmod(path.c_str(), mode) == 0;
}

// O_EXCL makes a file that is already there a failure, so a row cannot start from another's
// leftovers. The file goes to its owner once its bytes are written.
bool file_as(const std::string& path, const std::string& bytes, uid_t uid, gid_t gid) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(fd);
  return OverwriteFile(path, bytes) && chown(path.c_str(), uid, gid) == 0;
}

// n links in the folder c, each naming the next, the last the caller's
// private folder.
bool chain(const std::string& root, int n) {
  // Nobody but root may write c, so the owner of the links is no ground for refusal and their
  // number decides.
  if (!folder_as(root + "/c", 0755, 0, 0)) return false;
  for (int i = 1; i <= n; ++i) {
    // With n = 40, c/1 names "2", c/39 names "40" and c/40 names "../private", so c/1/deep/key
    // crosses 40 links, the most Linux follows in one path; one more gives ELOOP.
    const std::string text = i < n ? std::to_string(i + 1) : "../private";
    if (!link_as(text, root + "/c/" + std::to_string(i), kMember)) return false;
  }
  return true;
}

}  // namespace

// Must run as root, since it gives files to other users. Each row builds its own tree, plants its
// links, notes the files' contents, copies onto the target and compares the contents again.
void ExpectLinksOnThePathFollowTheRule(
    const TempDir& dir, const std::string& refused,
    const std::function<std::string(const std::string& from, const std::string& to)>& copy) {
  uid_t user = 0;
  gid_t user_group = 0;
  ASSERT_TRUE(nobody_ids(&user, &user_group));
  // The user nobody has to pass through this folder to reach the rows.
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  const std::string key = FilePattern(3000, 'k'), src = FilePattern(20000, 'S'), long_name(NAME_MAX, 'n');
  // The plant functions capture this by reference, so each sees the value the loop sets before
  // calling it, not the 0 that stands here while the table is built.
  uid_t caller = 0;
  struct Row {
    const char* what;
    bool as_user;
    // Lays the links out below root, where the caller's private/ (with
    // deep/ inside) and the shared g/ (02775, the group's) are made: the
    // target's path relative to root, or "" when it cannot.
    std::function<std::string(const std::string& root)> plant;
    Expect expect;
    // The file the copy writes through the links (kWrites), below root.
    std::string written;
  };
  const auto member_link = [](const std::string& root) {
    return link_as("../private", root + "/g/sub", kMember) ? "g/sub/deep/key" : "";
  };
  const std::vector<Row> rows = {
      {"another member's link as a middle folder, root calling", false, member_link, Expect::kRefused, ""},
      {"another member's link as a middle folder, a user calling", true, member_link, Expect::kRefused, ""},
      {"another member's link as the target's folder", false,
       [](const std::string& root) { return link_as(root + "/private", root + "/g/sub", kMember) ? "g/sub/key" : ""; },
       Expect::kRefused, ""},
      {"another member's link in a sticky folder everyone may write", false,
       [&](const std::string& root) { return chmod((root + "/g").c_str(), 01777) == 0 ? member_link(root) : ""; },
       Expect::kRefused, ""},
      {"another member's link behind the caller's own", true,
       [&](const std::string& root) {
         // Two links in a row: via is the caller's own and leads to g, where sub is the other
         // member's. Checking just the first link would let the copy through.
         return link_as(root + "/g", root + "/via", caller) && link_as(root + "/private", root + "/g/sub", kMember)
                    ? "via/sub/deep/key"
                    : "";
       },
       Expect::kRefused, ""},
      {"the caller's own link, root calling", false,
       [&](const std::string& root) { return link_as("../private", root + "/g/sub", caller) ? "g/sub/deep/key" : ""; },
       Expect::kWrites, "private/deep/key"},
      {"the caller's own link, a user calling", true,
       [&](const std::string& root) { return link_as("../private", root + "/g/sub", caller) ? "g/sub/deep/key" : ""; },
       Expect::kWrites, "private/deep/key"},
      {"the folder owner's link, a user calling", true,
       [](const std::string& root) { return link_as("../private", root + "/g/sub", 0) ? "g/sub/deep/key" : ""; },
       Expect::kWrites, "private/deep/key"},
      {"another member's link in a folder nobody else may write", false,
       [&](const std::string& root) { return chmod((root + "/g").c_str(), 0755) == 0 ? member_link(root) : ""; },
       Expect::kWrites, "private/deep/key"},
      {"a chain of 40 links", false, [](const std::string& root) { return chain(root, 40) ? "c/1/deep/key" : ""; },
       Expect::kWrites, "private/deep/key"},
      {"a chain of 41 links", false, [](const std::string& root) { return chain(root, 41) ? "c/1/deep/key" : ""; },
       Expect::kFails, ""},
      {"a long name in the caller's own link", true,
       [&](const std::string& root) {
         // The folder's name has NAME_MAX bytes, the longest one component may have, and the link
         // holds the whole path to it.
         const std::string folder = root + "/private/" + long_name;
         return folder_as(folder, 0700, caller, static_cast<gid_t>(-1)) &&
                        file_as(folder + "/key", "", caller, static_cast<gid_t>(-1)) &&
                        link_as(folder, root + "/g/sub", caller)
                    ? "g/sub/key"
                    : "";
       },
       Expect::kWrites, "private/" + long_name + "/key"},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    caller = row.as_user ? user : 0;
    const gid_t caller_group = row.as_user ? user_group : 0;
    // A fresh folder for each row, row1, row2 and so on, keeps one row's links and modes out of
    // the next.
    const std::string root = dir / ("row" + std::to_string(++n));
    ASSERT_TRUE(folder_as(root, 0755, 0, 0));
    ASSERT_TRUE(dir.touch("row" + std::to_string(n) + "/src", 0644, src));
    ASSERT_TRUE(folder_as(root + "/private", 0700, caller, caller_group));
    ASSERT_TRUE(folder_as(root + "/private/deep", 0700, caller, caller_group));
    // Two keys, because some links stand for the target's folder (g/sub/key) and others for a
    // folder further up (g/sub/deep/key).
    ASSERT_TRUE(file_as(root + "/private/key", key, caller, caller_group));
    ASSERT_TRUE(file_as(root + "/private/deep/key", key, caller, caller_group));
    ASSERT_TRUE(folder_as(root + "/g", 02775, 0, kGroup));
    const std::string target = row.plant(root);
    ASSERT_NE(target, "");
    // Taken after planting, which may add files of its own, and before the copy.
    std::map<std::string, std::string> expected = TreeContents(root);
    std::string answer;
    if (row.as_user) {
      ASSERT_TRUE(run_as_nobody([&] { return copy(root + "/src", root + "/" + target); }, &answer));
    } else {
      answer = copy(root + "/src", root + "/" + target);
    }
    if (row.expect == Expect::kWrites) {
      EXPECT_EQ(answer, "");
      struct stat st;
      ASSERT_EQ(stat((root + "/" + target).c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, caller);
      // The one difference allowed: the file behind the links now holds the source's bytes.
      expected[row.written] = src;
    } else {
      EXPECT_NE(answer, "");
      if (row.expect == Expect::kRefused) EXPECT_EQ(answer, refused);
    }
    EXPECT_TRUE(TreeContents(root) == expected) << "the files below the row's folder changed";
  }
}
