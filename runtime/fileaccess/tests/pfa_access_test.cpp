// Access tests and file properties of handles on real files of a drive
// mapped to a temporary folder: attributes, read-only files and folders,
// executables, owners' permission bits, file systems without security, the
// probe file of a network share, modes, free space and hiding.
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <grp.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/listing/pfa_dir_cache.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/names/pfa_props.h"
#include "tests/support/as_nobody.h"
#include "runtime/fileaccess/tests/pfa_reports.h"
#include "runtime/fileaccess/tests/pfafs_test_support.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "tests/support/child_run.h"
#include "emu/win32/files/fileattr.h"
#include "emu/win32/files/path.h"
#include "emu/win32/files/volume.h"

namespace {

// Drive Q: on a folder of its own, with the facts a test gives it.
struct Drive {
  TempDir dir;
  explicit Drive(UINT type = DRIVE_FIXED, const char* file_system = "NTFS") {
    pfafs_test_register();
    emu_drive_map('Q', dir.path().c_str());
    emu_drive_facts facts = {};
    facts.type = type;
    snprintf(facts.file_system, sizeof facts.file_system, "%s", file_system);
    emu_drive_set_facts('Q', &facts);
  }
  ~Drive() { emu_drive_map('Q', nullptr); }
};

struct Handle {
  pfa* h = nullptr;
  explicit Handle(const std::string& name) {
    pfa_alloc_pro_file(&h);
    if (pfa_parse_to_pro_file(h, name.c_str()) != PFA_E_NO_ERROR) pfa_free_pro_file(&h);
  }
  ~Handle() { pfa_free_pro_file(&h); }
  operator pfa*() const { return h; }
};

std::string shell(const std::string& command) { return RunShell(command).out; }

TEST(PfaAccessTest, ModesOnRealFiles) {
  Drive q;
  q.dir.touch("plain.prt", 0644);
  q.dir.touch("ro.prt", 0444);
  q.dir.touch("x.exe", 0644);
  q.dir.touch("x.ex", 0644);
  q.dir.touch("theirs.prt", 0604);
  q.dir.mkdir("sub");
  ASSERT_EQ(chown((q.dir / "theirs.prt").c_str(), 65534, 65534), 0) << "the tests run as root";
  struct Case {
    const char* name;
    int32_t exists, execute, write, read;
  } cases[] = {
      {"q:\\missing.prt", 0, 0, 0, 0}, {"q:\\plain.prt", 1, 0, 1, 1}, {"q:\\ro.prt", 1, 0, 0, 1},
      {"q:\\x.exe", 1, 1, 1, 1},       {"q:\\x.ex", 1, 0, 1, 1},      {"q:\\theirs.prt", 1, 0, 0, 1},
      {"q:\\sub\\", 1, 0, 1, 1},
  };
  for (const Case& k : cases) {
    Handle h(k.name);
    ASSERT_NE(h.h, nullptr) << k.name;
    EXPECT_EQ(pfa_access(h, 0), k.exists) << k.name;
    EXPECT_EQ(pfa_access(h, 1), k.execute) << k.name;
    EXPECT_EQ(pfa_access(h, 2), k.write) << k.name;
    EXPECT_EQ(pfa_access_quiet(h, 4), k.read) << k.name;
  }
  EXPECT_EQ(pfa_access(nullptr, 0), 0);
  // The drive list exists and reads, nothing more.
  Handle drives("pfafs:drives");
  ASSERT_NE(drives.h, nullptr);
  for (int32_t mode : {0, 1, 2, 4}) EXPECT_EQ(pfa_access(drives, mode), mode == 0 || mode == 4 ? 1 : 0) << mode;
  // The quiet test gives the caller's error mode back.
  const UINT before = SetErrorMode(0x8000);
  Handle plain("q:\\plain.prt");
  EXPECT_EQ(pfa_access_quiet(plain, 0), 1);
  EXPECT_EQ(SetErrorMode(before), 0x8000u);
}

// Permission bits as an ordinary user meets them: the owner's bits for its
// own files, else the group's for its group's, else the others'. A 0555
// folder is refused here; the super-user may open any folder for writing.
TEST(PfaAccessTest, PermissionBitsBindAnOrdinaryUser) {
  uid_t nobody;
  gid_t nogroup;
  ASSERT_TRUE(nobody_ids(&nobody, &nogroup));
  Drive q;
  ASSERT_TRUE(give_to_nobody(q.dir.path()));
  struct Case {
    const char* name;  // a folder when it ends in '/'
    mode_t mode;
    uid_t owner;
    gid_t group;
    int32_t exists, write, read;
  } cases[] = {
      {"own_ro.prt", 0444, nobody, nogroup, 1, 0, 1},   {"own_rw.prt", 0644, nobody, nogroup, 1, 1, 1},
      {"own_ro_dir/", 0555, nobody, nogroup, 1, 0, 1},  {"own_rw_dir/", 0755, nobody, nogroup, 1, 1, 1},
      {"own_none.prt", 0066, nobody, nogroup, 1, 0, 0}, {"group_rw.prt", 0660, 0, nogroup, 1, 1, 1},
      {"group_none.prt", 0606, 0, nogroup, 1, 0, 0},    {"roots.prt", 0644, 0, 0, 1, 0, 1},
      {"roots_private.prt", 0600, 0, 0, 1, 0, 0},       {"others_rw.prt", 0606, 0, 0, 1, 1, 1},
      {"roots_ro_dir/", 0555, 0, 0, 1, 0, 1},
  };
  std::string expected;
  for (const Case& k : cases) {
    std::string name = k.name;
    if (name.back() == '/') {
      name.pop_back();
      ASSERT_TRUE(q.dir.mkdir(name));
      ASSERT_EQ(chmod((q.dir / name).c_str(), k.mode), 0);
    } else {
      ASSERT_TRUE(q.dir.touch(name, k.mode));
    }
    ASSERT_EQ(chown((q.dir / name).c_str(), k.owner, k.group), 0) << name;
    expected +=
        std::string(k.name) + " " + std::to_string(k.exists) + std::to_string(k.write) + std::to_string(k.read) + "\n";
  }
  std::string seen;
  ASSERT_TRUE(run_as_nobody(
      [&] {
        std::string out;
        for (const Case& k : cases) {
          std::string name = std::string("q:\\") + k.name;
          if (name.back() == '/') name.back() = '\\';
          Handle h(name);
          if (h.h == nullptr) return out + name + " does not parse\n";
          out += std::string(k.name) + " " + std::to_string(pfa_access(h, 0)) + std::to_string(pfa_access(h, 2)) +
                 std::to_string(pfa_access(h, 4)) + "\n";
        }
        return out;
      },
      &seen));
  EXPECT_EQ(seen, expected);
}

TEST(PfaAccessTest, BadModeIsReported) {
  Drive q;
  q.dir.touch("a.prt");
  Handle h("q:\\a.prt");
  PfaReports reports(1);
  EXPECT_EQ(pfa_access(h, 3), 0);
  EXPECT_EQ(reports.take(), info("Win32_pfa_access_work", "bad mode 3"));
}

TEST(PfaAccessTest, FileSystemWithoutSecurityAllowsWriting) {
  Drive q(DRIVE_FIXED, "FAT32");
  q.dir.touch("theirs.prt", 0604);
  ASSERT_EQ(chown((q.dir / "theirs.prt").c_str(), 65534, 65534), 0);
  Handle h("q:\\theirs.prt");
  EXPECT_EQ(pfa_access(h, 2), 1);
}

TEST(PfaAccessTest, SambaShareUsesTheProbeAndKeepsTheFolderTimes) {
  Drive q(DRIVE_REMOTE, "Samba");
  q.dir.mkdir("share");
  q.dir.touch("share/write.acc", 0644, "keep");
  const std::string folder = q.dir / "share";
  // Written an hour ago, the folder's listing may be kept however long the
  // steps below take: a folder written in the last seconds is never kept.
  ASSERT_TRUE(q.dir.age("share", 3600));
  // A remote folder's listing is kept only while the cache is trusted; the
  // probe's answer lives with the kept listing.
  const int32_t mode = pfa_set_dir_cache_mode(1);
  Handle h("q:\\share\\");
  ASSERT_NE(h.h, nullptr);
  ASSERT_EQ(pfa_open_dir(h), PFA_E_NO_ERROR);
  pfa_close(h);
  const std::string before = shell("stat -c '%X %Y' " + folder);
  EXPECT_EQ(pfa_access(h, 2), 1);
  EXPECT_EQ(shell("stat -c '%X %Y' " + folder), before);
  EXPECT_EQ(shell("ls -A " + folder), "write.acc\n") << "no probe left behind";
  EXPECT_EQ(shell("cat " + folder + "/write.acc"), "keep");
  EXPECT_EQ(pfa_dir_cache_get_writable("q:\\share\\"), 1);
  // A folder where the probe would go makes any further probe fail: the
  // second test is answered from the cache, and only from there.
  q.dir.mkdir("share/write.acc.937");
  EXPECT_EQ(pfa_access(h, 2), 1);
  pfa_set_dir_cache_mode(mode);
  EXPECT_EQ(pfa_dir_cache_get_writable("q:\\share\\"), -1) << "the listing went with the trust";
  EXPECT_EQ(pfa_access(h, 2), 0);
}

// The probe is made only as a new file: a user's file under either probe
// name is neither written nor deleted. With both names taken the test
// cannot probe and answers 0.
TEST(PfaAccessTest, ProbeNeverTouchesAUsersFile) {
  using Tree = std::map<std::string, std::string>;
  const struct {
    Tree before;
    int32_t writable;
  } rows[] = {
      {{}, 1},
      {{{"write.acc", "keep"}}, 1},
      {{{"write.acc.937", "user"}}, 1},
      {{{"write.acc", "keep"}, {"write.acc.937", "user"}}, 0},
      {{{"WRITE.ACC", "keep"}, {"Write.Acc.937", "user"}}, 0},
  };
  int n = 0;
  for (const auto& row : rows) {
    Drive q(DRIVE_REMOTE, "Samba");
    // A folder of its own per row: no answer kept from another row.
    const std::string share = "share" + std::to_string(n++);
    ASSERT_TRUE(q.dir.mkdir(share));
    for (const auto& [name, bytes] : row.before) ASSERT_TRUE(q.dir.touch(share + "/" + name, 0644, bytes));
    Handle h("q:\\" + share + "\\");
    ASSERT_NE(h.h, nullptr);
    EXPECT_EQ(pfa_access(h, 2), row.writable) << share;
    EXPECT_EQ(TreeContents(q.dir / share), row.before) << share;
  }
}

TEST(PfaGetModeTest, ModeFromAttributesAndChmodSeenByStat) {
  Drive q;
  q.dir.touch("f.prt", 0644);
  q.dir.touch("run.exe", 0644);
  q.dir.mkdir("d");
  struct Case {
    const char* name;
    int32_t mode;
  } cases[] = {{"q:\\d\\", 040666}, {"q:\\f.prt", 0100666}, {"q:\\run.exe", 0100777}, {"q:\\", 040666}};
  for (const Case& k : cases) {
    Handle h(k.name);
    int32_t mode = 0;
    EXPECT_EQ(pfa_get_mode(h, &mode), PFA_E_NO_ERROR) << k.name;
    EXPECT_EQ(mode, k.mode) << k.name;
  }
  Handle f("q:\\f.prt");
  EXPECT_EQ(pfa_chmod(f, 0444), PFA_E_NO_ERROR);
  EXPECT_EQ(shell("stat -c %a " + (q.dir / "f.prt")), "444\n");
  EXPECT_EQ(pfa_make_file_read_only(f, 1), PFA_E_NO_ERROR);
  EXPECT_EQ(shell("stat -c %a " + (q.dir / "f.prt")), "644\n");
  EXPECT_EQ(pfa_make_file_read_only(f, 0), PFA_E_NO_ERROR);
  EXPECT_EQ(shell("stat -c %a " + (q.dir / "f.prt")), "444\n");
  Handle missing("q:\\none.prt");
  int32_t mode = 0;
  EXPECT_EQ(pfa_get_mode(missing, &mode), PFA_E_NO_ACCESS);
  EXPECT_EQ(pfa_get_mode(f, nullptr), PFA_E_NOT_VALID);
  EXPECT_EQ(pfa_chmod(nullptr, 0), PFA_E_NOT_VALID);
}

TEST(PfaGetAvailBytes, AgreesWithStatvfs) {
  Drive q;
  q.dir.touch("f.prt", 0644, "0123456789");
  Handle h("q:\\f.prt");
  // Other programs write meanwhile: the reading lies between statvfs's
  // just before it and just after it. A writer that takes space and gives
  // it back inside that moment moves the count out and back, so a few
  // tries; a wrong reading misses every one.
  const auto peer = [&q] {
    struct statvfs s;
    return statvfs(q.dir.path().c_str(), &s) == 0 ? static_cast<double>(s.f_bavail) * s.f_frsize : -1;
  };
  double before = 0, bytes = 0, after = 0;
  bool between = false;
  for (int i = 0; i < 5 && !between; ++i) {
    before = peer();
    ASSERT_EQ(pfa_get_avail_bytes(h, &bytes), PFA_E_NO_ERROR);
    after = peer();
    ASSERT_GE(std::min(before, after), 0);
    // The emulation counts 32-bit clusters: compare only below that limit.
    between = std::max(before, after) >= 4e12 || (std::min(before, after) <= bytes && bytes <= std::max(before, after));
  }
  EXPECT_TRUE(between) << std::fixed << bytes << " free, statvfs " << before << " before and " << after << " after";
  int32_t size = 0;
  EXPECT_EQ(pfa_get_file_size(h, &size), PFA_E_NO_ERROR);
  EXPECT_EQ(size, 10);
  PfaReports reports(1);
  EXPECT_EQ(pfa_get_avail_bytes(nullptr, &bytes), PFA_E_NOT_VALID);
  EXPECT_EQ(bytes, -1);
  EXPECT_EQ(reports.take(), info("pfa_get_avail_blocks", "Fake Pfa used for input."));
}

// A size that cannot be read says why: missing, not to be looked at, or
// read.
TEST(PfaFileSize, TheStatusSaysWhyNoSizeWasRead) {
  Drive q;
  q.dir.touch("f.prt", 0644, "0123456789");
  ASSERT_TRUE(q.dir.mkdir("closed"));
  q.dir.touch("closed/g.prt", 0644, "abc");
  ASSERT_EQ(chmod((q.dir / "closed").c_str(), 0700), 0);
  ASSERT_EQ(chmod(q.dir.path().c_str(), 0755), 0);
  const struct {
    const char* name;
    int32_t status;
  } cases[] = {
      {"q:\\f.prt", PFA_E_NO_ERROR},
      {"q:\\missing.prt", PFA_E_NOT_FOUND},
      {"q:\\nofolder\\g.prt", PFA_E_NOT_FOUND},
      {"q:\\closed\\g.prt", PFA_E_NO_ACCESS},
  };
  std::string seen;
  // As another user: the super-user looks into any folder.
  ASSERT_TRUE(run_as_nobody(
      [&] {
        std::string out;
        for (const auto& c : cases) {
          Handle h(c.name);
          int32_t size = -1;
          out += std::string(c.name) + " " + std::to_string(h.h != nullptr ? pfa_get_file_size(h, &size) : -1) + "\n";
        }
        return out;
      },
      &seen));
  std::string expected;
  for (const auto& c : cases) expected += std::string(c.name) + " " + std::to_string(c.status) + "\n";
  EXPECT_EQ(seen, expected);
}

TEST(PfaMakeFileHidden, OnlyDotFilesAreHidden) {
  Drive q;
  q.dir.touch(".cfg", 0644);
  q.dir.touch("cfg.txt", 0644);
  Handle dot("q:\\.cfg"), plain("q:\\cfg.txt");
  EXPECT_EQ(pfa_make_file_hidden(plain), PFA_E_ERROR);
  EXPECT_EQ(pfa_make_file_hidden(dot), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_make_file_hidden(nullptr), PFA_E_NOT_VALID);
}

}  // namespace

namespace {

TEST(PfaFileOwners, NamesAsStatShowsThemAndChown) {
  Drive q;
  q.dir.touch("o.prt", 0644);
  Handle h("q:\\o.prt");
  char owner[32] = {}, group[32] = {}, second[32] = {};
  ASSERT_EQ(pfa_get_file_owners(h, owner, group, second), PFA_E_NO_ERROR);
  EXPECT_EQ(std::string(owner) + " " + group + "\n", shell("stat -c '%U %G' " + (q.dir / "o.prt")));
  EXPECT_STREQ(second, owner);
  EXPECT_EQ(pfa_set_file_owners(h, "nobody", "nogroup"), PFA_E_NO_ERROR);
  EXPECT_EQ(shell("stat -c '%U %G' " + (q.dir / "o.prt")), "nobody nogroup\n");
  PfaReports reports(1);
  EXPECT_EQ(pfa_set_file_owners(h, "no_such_account_here", "nogroup"), PFA_E_ERROR);
  EXPECT_EQ(reports.take(), info("pfa_chown", "LookupAccountName failed: 1332"));
  Handle missing("q:\\none.prt");
  EXPECT_EQ(pfa_get_file_owners(missing, owner, nullptr, nullptr), PFA_E_ERROR);
  EXPECT_EQ(reports.take(), info("pfa_get_owners", "GetFileSecurity failed: 2"));
  EXPECT_EQ(pfa_get_file_owners(nullptr, owner, group, second), PFA_E_NOT_VALID);
}

}  // namespace

namespace {

// Accounts made for one test and removed after it; names carry the
// process id so that programs running side by side do not collide.
struct Accounts {
  std::vector<std::string> users, groups;
  static std::string name(char tag, size_t length) {
    std::string text = std::string("qev") + tag + std::to_string(getpid());
    text.resize(length, 'x');
    return text;
  }
  bool add_user(const std::string& user) {
    if (system(("useradd -M -N -g nogroup -s /usr/sbin/nologin " + user + " 2>/dev/null").c_str()) != 0) return false;
    users.push_back(user);
    return true;
  }
  bool add_group(const std::string& group) {
    if (system(("groupadd " + group + " 2>/dev/null").c_str()) != 0) return false;
    groups.push_back(group);
    return true;
  }
  ~Accounts() {
    for (const std::string& user : users) system(("userdel " + user + " 2>/dev/null").c_str());
    for (const std::string& group : groups) system(("groupdel " + group + " 2>/dev/null").c_str());
  }
};

// Owner and group names have 32 characters of room, terminator included.
TEST(PfaFileOwners, NamesOf32CharactersDoNotFit) {
  Accounts accounts;
  const std::string fits = Accounts::name('u', 31), user = Accounts::name('v', 32), group = Accounts::name('g', 32);
  ASSERT_TRUE(accounts.add_user(fits) && accounts.add_user(user) && accounts.add_group(group)) << "useradd, groupadd";
  const gid_t nogroup = getgrnam("nogroup")->gr_gid;
  struct Case {
    uid_t owner;
    gid_t group;
    int32_t status;
    std::string report;
  } cases[] = {
      {getpwnam(fits.c_str())->pw_uid, nogroup, PFA_E_NO_ERROR, ""},
      {getpwnam(user.c_str())->pw_uid, nogroup, PFA_E_ERROR,
       info("pfa_get_owners", "LookupAccountSid for owner failed: 122")},
      {0, getgrnam(group.c_str())->gr_gid, PFA_E_ERROR,
       info("pfa_get_owners", "LookupAccountSid for group failed: 122")},
  };
  Drive q;
  q.dir.touch("o.prt", 0644);
  Handle h("q:\\o.prt");
  for (const Case& k : cases) {
    ASSERT_EQ(chown((q.dir / "o.prt").c_str(), k.owner, k.group), 0);
    char owner[32] = {}, group_name[32] = {};
    PfaReports reports(1);
    EXPECT_EQ(pfa_get_file_owners(h, owner, group_name, nullptr), k.status) << k.owner << ":" << k.group;
    EXPECT_EQ(reports.take(), k.report) << k.owner << ":" << k.group;
    if (k.status == PFA_E_NO_ERROR) {
      EXPECT_EQ(owner, fits);
    }
  }
}

}  // namespace
