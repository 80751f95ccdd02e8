// Access tests and file properties of handles on real files of a drive
// mapped to a temporary folder: attributes, read-only files and folders,
// executables, owners' permission bits, file systems without security, the
// probe file of a network share, modes, free space and hiding.
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "emu/win32/fileattr.h"
#include "emu/win32/path.h"
#include "tests/support/temp_dir.h"
#include "emu/win32/volume.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/pfa_parse.h"
#include "runtime/fileaccess/pfa_props.h"
#include "runtime/fileaccess/tests/pfa_reports.h"
#include "runtime/fileaccess/tests/pfafs_test_support.h"
#include "tests/support/child_run.h"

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
  const std::string before = shell("stat -c '%X %Y' " + folder);
  Handle h("q:\\share\\");
  ASSERT_NE(h.h, nullptr);
  EXPECT_EQ(pfa_access(h, 2), 1);
  EXPECT_EQ(shell("stat -c '%X %Y' " + folder), before);
  EXPECT_EQ(shell("ls " + folder), "write.acc\n") << "no probe left behind";
  EXPECT_EQ(shell("cat " + folder + "/write.acc"), "keep");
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
  double bytes = 0;
  ASSERT_EQ(pfa_get_avail_bytes(h, &bytes), PFA_E_NO_ERROR);
  const double peer =
      std::stod(shell("python3 -c \"import os; s=os.statvfs('" + q.dir.path() + "'); print(s.f_bavail*s.f_frsize)\""));
  // The emulation counts 32-bit clusters: compare only below that limit.
  if (peer < 4e12) EXPECT_NEAR(bytes, peer, peer * 0.01);
  int32_t size = 0;
  EXPECT_EQ(pfa_get_file_size(h, &size), PFA_E_NO_ERROR);
  EXPECT_EQ(size, 10);
  PfaReports reports(1);
  EXPECT_EQ(pfa_get_avail_bytes(nullptr, &bytes), PFA_E_NOT_VALID);
  EXPECT_EQ(bytes, -1);
  EXPECT_EQ(reports.take(), info("pfa_get_avail_blocks", "Fake Pfa used for input."));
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
