// Handles made, opened and read by name in one call, wide names made
// absolute or lower-cased, local copies, and the current directory as the
// layer keeps it, on a temporary drive N:.
#include <string.h>
#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "emu/win32/files/path.h"
#include "tests/support/temp_dir.h"
#include "runtime/fileaccess/record/ctpfa_walk.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileaccess/handle/pfa_handle_internal.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/streams/pfa_print.h"
#include "runtime/fileaccess/listing/pfa_scan.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

// Every test works on a fresh host folder mapped as drive N:. The layer's current directory
// outlives a single test, so the fixture saves it before the body runs and puts it back
// afterwards.
class PfaNames : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(emu_drive_map('N', dir_.path().c_str()), 0);
    // home_ is borrowed from the layer and is not freed here. Tests move the current directory, so
    // the place to return to is kept in saved_, a separate handle that the fixture owns.
    home_ = pfa_get_cur_dir();
    ASSERT_NE(home_, nullptr);
    ASSERT_EQ(pfa_alloc_pro_file(&saved_), PFA_E_NO_ERROR);
    ASSERT_EQ(pfa_copy_pro_file(home_, saved_), PFA_E_NO_ERROR);
  }
  // The order matters: the change back needs saved_, so it comes before the free, and it leaves N:
  // before the drive is unmapped, so the layer does not stay in a directory of a drive that is
  // gone. GoogleTest calls this even when an ASSERT in SetUp stopped the body from running.
  void TearDown() override {
    pfa_chdir(saved_);
    pfa_free_pro_file(&saved_);
    emu_drive_map('N', nullptr);
  }
  // A fatal assertion returns from this helper alone; the calling test is marked failed but runs
  // on.
  void put(const std::string& rel, const std::string& bytes) { ASSERT_TRUE(dir_.write(rel, bytes)) << rel; }
  std::string read(const std::string& rel) { return dir_.read(rel); }
  // Answers a readable placeholder when the name cannot be built, so a comparison fails with clear
  // text instead of matching an empty buffer.
  static std::string full(const pfa* h) {
    char name[PFA_NAME_SIZE] = {};
    return pfa_get_full_name(h, name) == PFA_E_NO_ERROR ? name : "(none)";
  }
  TempDir dir_;
  pfa* home_ = nullptr;
  pfa* saved_ = nullptr;
};

TEST_F(PfaNames, HandlesFromNamesAndWhenTheyAreRefused) {
  ASSERT_EQ(mkdir((dir_ / "sub").c_str(), 0755), 0);
  put("sub/f.txt", "x");
  pfa* base = pfa_new_dir_from_name("N:\\sub");
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(full(base), "N:\\sub\\") << "a delimiter is added";
  EXPECT_TRUE(pfa_is_dir(base));
  const std::u16string too_long = u"N:\\" + std::u16string(300, u'w');
  // The handles are made while the table is initialised, before any row is checked. A null name
  // marks a call that must be refused. For "dir of 259" the 259 characters fit a plain count, but
  // a directory also gains a delimiter, as "N:\sub" became "N:\sub\" above, which makes 260.
  struct Case {
    const char* what;
    pfa* made;
    const char* name;
    int32_t dir;
  } cases[] = {
      {"narrow", pfa_new_from_name("N:\\sub\\f.txt"), "N:\\sub\\f.txt", 0},
      {"no probe", pfa_new_from_name_no_probe("N:\\sub"), "N:\\sub", 0},
      {"probed folder", pfa_new_from_name("N:\\sub"), "N:\\sub\\", 1},
      {"wide", pfa_new_from_wname(u"N:\\sub\\f.txt"), "N:\\sub\\f.txt", 0},
      {"wide dir", pfa_new_dir_from_wname(u"N:\\sub"), "N:\\sub\\", 1},
      {"relative", pfa_new_relative_name(base, "f.txt"), "N:\\sub\\f.txt", 0},
      {"relative wide", pfa_new_relative_wname(base, u"..\\g.txt"), "N:\\g.txt", 0},
      {"parent", pfa_new_parent_dir(base), "N:\\", 1},
      // Refused, nothing made: empty, null, too long as narrow text.
      {"empty", pfa_new_from_name(""), nullptr, 0},
      {"null wide", pfa_new_from_wname(nullptr), nullptr, 0},
      {"null relative", pfa_new_relative_wname(base, nullptr), nullptr, 0},
      {"null dir", pfa_new_dir_from_wname(nullptr), nullptr, 0},
      {"260 units", pfa_new_from_wname(too_long.c_str()), nullptr, 0},
      {"300 bytes", pfa_new_from_name(std::string(300, 'n').c_str()), nullptr, 0},
      {"dir of 259", pfa_new_dir_from_name(std::string(259, 'n').c_str()), nullptr, 0},
  };
  for (Case& c : cases) {
    // Refused rows end here, because the checks below read the handle.
    if (c.name == nullptr) {
      EXPECT_EQ(c.made, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(c.made, nullptr) << c.what;
    EXPECT_EQ(full(c.made), c.name) << c.what;
    // Compared as a number, so a directory must answer exactly 1 and not just something non-zero.
    EXPECT_EQ(pfa_is_dir(c.made), c.dir) << c.what;
    pfa_free_pro_file(&c.made);
  }
  pfa_free_pro_file(&base);
}

TEST_F(PfaNames, DependentHandlesCarryHintsOfTheirModel) {
  pfa* model = pfa_new_from_name("N:\\asm.asm");
  ASSERT_NE(model, nullptr);
  // The dependent name has no directory of its own and takes the model's: "part.prt" beside
  // "N:\asm.asm" becomes "N:\part.prt". The 5 passed here comes back below as the flags, and the
  // model's own name as the hint's name.
  pfa* dep = pfa_new_dependent(model, "part.prt", -1, 5);
  ASSERT_NE(dep, nullptr);
  EXPECT_EQ(full(dep), "N:\\part.prt");
  const char16_t* name = nullptr;
  int32_t type = 0, flags = 0, count = 0;
  const char16_t* category = nullptr;
  void* props = nullptr;
  ASSERT_EQ(pfa_get_content_hints(dep, &name, &type, &flags, &category, &count, &props), PFA_E_NO_ERROR);
  EXPECT_EQ(std::u16string(name), u"asm.asm");
  EXPECT_EQ(type, 4);
  EXPECT_EQ(flags, 5);
  // The strings read from the hints are not freed by the test; the two handles are the things it
  // owns.
  pfa_free_pro_file(&dep);
  pfa_free_pro_file(&model);
}

// Version mode 4 resolves from the name and the mode.
TEST_F(PfaNames, AutomaticVersionModes) {
  // The mode is passed by address and overwritten with the resolved one: 0 takes the version as
  // named, 1 the latest, 2 the next. So "f.prt.3" gives 0 for reading and writing alike, while
  // plain "f.prt" gives 2 for "w" but 1 for "r" and "a", since appending continues an existing
  // file.
  struct Case {
    const char* name;
    const char* mode;
    int32_t resolved;
  } cases[] = {
      {"N:\\f.prt.3", "r", 0},
      {"N:\\f.prt.3", "w", 0},
      {"N:\\f.prt", "w", 2},
      {"N:\\f.prt", "r", 1},
      {"N:\\f.prt", "a", 1},
      // Any version the name carries is taken as named, a negative one too.
      {"N:\\f.prt.-1", "r", 0},
  };
  for (const Case& c : cases) {
    int32_t mode = 4;
    pfa* h = pfa_new_for_open(c.name, c.mode, &mode);
    ASSERT_NE(h, nullptr) << c.name;
    EXPECT_EQ(mode, c.resolved) << c.name << " " << c.mode;
    pfa_free_pro_file(&h);
    // The same name and mode text again, now with an explicit mode 0, which must come back
    // untouched even for rows where 4 resolved to 1 or 2.
    mode = 0;
    h = pfa_new_for_open(c.name, c.mode, &mode);
    EXPECT_EQ(mode, 0) << "other modes stay";
    pfa_free_pro_file(&h);
  }
}

// The open-flags form takes only a positive version as named: a negative
// one counts as none (the latest for reading), where the mode-text form
// asks for that version and finds nothing.
TEST_F(PfaNames, FlagOpensTakeANegativeVersionAsNone) {
  // The one file on disk has no version, so an open succeeds exactly when the -1 in the name is
  // dropped. The second row shows that the flags form drops it in automatic mode but not when mode
  // 0 asks for the named version.
  put("f.prt", "x");
  struct Case {
    const char* what;
    pfa* h;
    bool open;
  } cases[] = {
      {"flags auto", pfa_open_name_flags_auto("N:\\f.prt.-1", 0, 0), true},
      {"flags named", pfa_open_name_flags("N:\\f.prt.-1", 0, 0, 0), false},
      {"mode text auto", pfa_open_name_auto("N:\\f.prt.-1", "r"), false},
  };
  for (Case& c : cases) {
    EXPECT_EQ(c.h != nullptr, c.open) << c.what;
    // Runs for the failed rows as well, where the pointer is null.
    pfa_dispose(&c.h);
  }
}

TEST_F(PfaNames, OpenByNameReadsAndRefuses) {
  // The CRLF is deliberate: opened with "r", the first line must come back as "!x\n", with the
  // carriage return gone.
  put("pro_i18n.res", "!x\r\n[LOCALE]\r\n");
  // All opens happen while the table is built, so several handles on the same file are open side
  // by side until the loop disposes of them. The last row asks for writing, yet a missing folder
  // is not created for it.
  struct Case {
    const char* what;
    pfa* h;
    bool open;
  } cases[] = {
      {"narrow", pfa_open_name("N:\\pro_i18n.res", "r", 0), true},
      {"auto", pfa_open_name_auto("N:\\pro_i18n.res", "r"), true},
      {"wide", pfa_open_wname(u"N:\\pro_i18n.res", "r", 0), true},
      {"wide auto", pfa_open_wname_auto(u"N:\\pro_i18n.res", "r"), true},
      {"any case", pfa_open_wname_any_case(u"N:\\PRO_I18N.RES", "r"), true},
      {"flags", pfa_open_name_flags("N:\\pro_i18n.res", 0, 0, 0), true},
      {"flags auto", pfa_open_name_flags_auto("N:\\pro_i18n.res", 0, 0), true},
      {"missing", pfa_open_name("N:\\missing.res", "r", 0), false},
      {"missing any case", pfa_open_wname_any_case(u"N:\\Missing.Res", "r"), false},
      {"null wide", pfa_open_wname(nullptr, "r", 0), false},
      {"null mode", pfa_open_name("N:\\pro_i18n.res", nullptr, 0), false},
      {"no dir", pfa_open_name("N:\\nowhere\\x.res", "w", 0), false},
  };
  for (Case& c : cases) {
    EXPECT_EQ(c.h != nullptr, c.open) << c.what;
    if (c.h == nullptr) continue;
    EXPECT_TRUE(pfa_is_open(c.h)) << c.what;
    char line[64] = {};
    // The row's label steers the check: labels containing "flags" skip the line read and are
    // tested just for being open. Renaming a row can therefore change what it verifies.
    if (strstr(c.what, "flags") == nullptr) {
      EXPECT_EQ(pfa_read_line(c.h, sizeof line, nullptr, line), PFA_E_NO_ERROR) << c.what;
      EXPECT_STREQ(line, "!x\n") << c.what;
    }
    EXPECT_EQ(pfa_dispose(&c.h), PFA_E_NO_ERROR);
  }
}

// Written under the any-case name: name and extension lower-cased, the
// directory and the version as given.
TEST_F(PfaNames, AnyCaseWritesLowerCase) {
  ASSERT_EQ(mkdir((dir_ / "Dir").c_str(), 0755), 0);
  // The folder is created as "Dir" on the host, and the file is later read back through the host
  // path "Dir/mixed.txt", which shows that just the last part of the name changed case.
  pfa* h = pfa_open_wname_any_case(u"N:\\Dir\\MiXed.TXT", "wb");
  ASSERT_NE(h, nullptr);
  pfa_write_file(h, 2, "ok");
  // Disposed before the file is read back, so buffered bytes have reached the disk by then.
  pfa_dispose(&h);
  EXPECT_EQ(read("Dir/mixed.txt"), "ok");
}

TEST_F(PfaNames, WholeFilesEndInANulUnlessRaw) {
  put("text.txt", "hello\n");
  put("empty.txt", "");
  const std::string big(10000, 'b');
  put("big.bin", big);
  // In text mode the count includes the added NUL: "hello\n" is 6 bytes and yields 7, and an empty
  // file yields 1. Raw reads give the file's bytes alone, so the empty file yields 0 and the big
  // one exactly 10000.
  struct Case {
    const char* name;
    int32_t raw;
    std::string bytes;
  } cases[] = {
      {"N:\\text.txt", 0, std::string("hello\n", 7)},
      {"N:\\empty.txt", 0, std::string(1, '\0')},
      {"N:\\empty.txt", 1, ""},
      {"N:\\big.bin", 1, big},
  };
  // One array serves every read in this test and is freed once, after the last of them. Each call
  // replaces the contents, so rows do not add up.
  char* array = nullptr;
  for (const Case& c : cases) {
    pfa* h = pfa_new_from_name(c.name);
    ASSERT_NE(h, nullptr);
    // A raw row sets the handle's encoding as well as using "rb" as its mode.
    if (c.raw) h->encoding = PFA_ENC_RAW;
    // Starting values that no row expects, so an output left unwritten shows up as a failure.
    int32_t count = -1, encoding = 99;
    EXPECT_EQ(pfa_read_whole_file(h, c.raw ? "rb" : "r", 0, &array, &count, &encoding), PFA_E_NO_ERROR) << c.name;
    EXPECT_EQ(std::string(array, count), c.bytes) << c.name;
    EXPECT_EQ(encoding == PFA_ENC_RAW, c.raw != 0) << c.name;
    EXPECT_FALSE(pfa_is_open(h)) << "closed again";
    pfa_free_pro_file(&h);
  }
  int32_t count = -1;
  // The array still holds the 10000 bytes of the last row; a count of 7 shows that they were
  // dropped and not appended to.
  EXPECT_EQ(pfa_read_named_file("N:\\text.txt", "r", 0, &array, &count, nullptr), PFA_E_NO_ERROR);
  EXPECT_EQ(count, 7) << "the array is emptied first";
  // The count and the encoding are optional outputs and may be null; the array is not, as the
  // invalid-input check below shows.
  EXPECT_EQ(pfa_read_named_wfile(u"N:\\text.txt", "r", 0, &array, nullptr, nullptr), PFA_E_NO_ERROR);
  EXPECT_NE(pfa_read_named_file("N:\\missing.txt", "r", 0, &array, &count, nullptr), PFA_E_NO_ERROR)
      << "the open's status";
  EXPECT_EQ(pfa_read_named_file("", "r", 0, &array, &count, nullptr), PFA_E_CANT_OPEN);
  EXPECT_EQ(pfa_read_named_file("N:\\text.txt", "r", 0, nullptr, &count, nullptr), PFA_E_INVALID_INPUT);
  xar_free(&array);

  pfa* h = pfa_open_name("N:\\big.bin", "rb", 0);
  ASSERT_NE(h, nullptr);
  char items[30];
  // Ten items of 3 bytes fill the 30-byte buffer exactly, and the answer counts items, not bytes.
  // An item size of 0 reads nothing and answers 0.
  EXPECT_EQ(pfa_fread_items(items, 3, 10, h), 10);
  EXPECT_EQ(pfa_fread_items(items, 0, 10, h), 0);
  pfa_dispose(&h);
}

// Opening by name over and over, failures included, keeps no handle: with
// handles from plain blocks, LeakSanitizer sees any that stays.
TEST_F(PfaNames, RepeatedOpensKeepNothing) {
  put("r.txt", "line\n");
  pfa_handle_store_force_bypass(1);
  for (int i = 0; i < 1000; ++i) {
    // Indexes divisible by 3 ask for the missing file, so 334 of the 1000 rounds fail (0, 3, up to
    // 999) and 666 open and read a line.
    pfa* h = pfa_open_name(i % 3 == 0 ? "N:\\none.txt" : "N:\\r.txt", "r", 0);
    ASSERT_EQ(h != nullptr, i % 3 != 0);
    char line[16];
    if (h != nullptr) {
      EXPECT_EQ(pfa_read_line(h, sizeof line, nullptr, line), PFA_E_NO_ERROR);
    }
    pfa_dispose(&h);
  }
  // Switched back after the last handle is gone, so no handle is made in one mode and freed in the
  // other.
  pfa_handle_store_force_bypass(0);
}

TEST_F(PfaNames, WideNamesAbsoluteLowerAndRelative) {
  ASSERT_EQ(mkdir((dir_ / "cwd").c_str(), 0755), 0);
  pfa* cwd = pfa_new_dir_from_name("N:\\cwd");
  ASSERT_EQ(pfa_chdir(cwd), PFA_E_NO_ERROR);
  // The handle can go straight after the change: the layer keeps the directory by itself, and the
  // relative names below still resolve against it.
  pfa_free_pro_file(&cwd);
  char16_t out[PFA_NAME_SIZE];
  // An empty name stands for the current directory, delimiter included. "..\b.txt" is folded
  // against "N:\cwd\" into "N:\b.txt", and a name with drive and root passes through unchanged.
  struct Case {
    const char16_t* name;
    int32_t status;
    const char16_t* absolute;
    int32_t relative;
  } cases[] = {
      {u"", 0, u"N:\\cwd\\", 0},
      {u"a.txt", 0, u"N:\\cwd\\a.txt", 1},
      {u"..\\b.txt", 0, u"N:\\b.txt", 1},
      {u"N:\\x\\c.txt", 0, u"N:\\x\\c.txt", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pfa_absolute_wname(c.name, out), c.status);
    EXPECT_EQ(std::u16string(out), c.absolute);
    // The empty name is left out of this check, so the relative value in its row is not used.
    if (c.name[0] != 0) {
      EXPECT_EQ(pfa_wname_is_relative(c.name), c.relative);
    }
  }
  const std::u16string too_long(300, u'x');
  // A planted character, so the check below proves that the failed call cleared the buffer and did
  // not merely leave it alone.
  out[0] = u'z';
  EXPECT_EQ(pfa_absolute_wname(too_long.c_str(), out), PFA_E_INVALID_INPUT);
  EXPECT_EQ(out[0], 0) << "an empty output";
  // A name too long to handle answers 0 here, though it has neither drive nor root; 0 is therefore
  // no proof that a name is absolute.
  EXPECT_EQ(pfa_wname_is_relative(too_long.c_str()), 0);

  EXPECT_EQ(pfa_lowercase_wname(u"N:\\Dir\\MiXed.TXT", out), 0);
  EXPECT_EQ(std::u16string(out), u"N:\\Dir\\mixed.txt");
  // Unlike the absolute form, which empties the output, this one reports 1 and still fills it with
  // the first PFA_NAME_SIZE - 1 units, leaving room for the terminator.
  EXPECT_EQ(pfa_lowercase_wname(too_long.c_str(), out), 1);
  EXPECT_EQ(std::u16string(out), too_long.substr(0, PFA_NAME_SIZE - 1)) << "the input copied as far as it fits";
}

TEST_F(PfaNames, ListsEntriesAsWideNames) {
  put("a.txt", "");
  put("b.log", "");
  put("c.txt", "");
  char16_t** names = nullptr;
  // Each mode twice: the entries of the scan pool stay the pool's, which
  // the next scan recycles; the caller's own ones are freed.
  for (int32_t mode : {PFA_SCAN_FILES, PFA_SCAN_FILES, PFA_SCAN_FILES | PFA_SCAN_CALLER_OWNS, PFA_SCAN_FILES}) {
    EXPECT_EQ(pfa_list_dir_wnames_low(u"N:\\", u"*.txt", PFA_NAME_BASE | PFA_NAME_EXT, mode, &names, 1), 2) << mode;
    // Fatal, because the next line reads two entries. "b.log" is in the folder too and must have
    // been filtered out by the pattern.
    ASSERT_EQ(xar_count(&names), 2);
    // Copied into strings and sorted, so the test does not depend on the order in which the folder
    // is listed.
    std::u16string seen[2] = {names[0], names[1]};
    std::sort(seen, seen + 2);
    EXPECT_EQ(seen[0], u"a.txt");
    EXPECT_EQ(seen[1], u"c.txt");
    // Frees the strings together with the array, in every mode: the names belong to the caller
    // whoever owns the scanned entries.
    xar_free_with_items(&names);
  }
  EXPECT_EQ(pfa_list_dir_wnames(u"N:\\", u"*.txt", PFA_NAME_BASE | PFA_NAME_EXT, &names), 2);
  xar_free_with_items(&names);
  // A missing folder gives a count of 0, the same answer as a folder with no match.
  EXPECT_EQ(pfa_list_dir_wnames(u"N:\\nowhere", u"*", PFA_NAME_BASE, &names), 0);
}

// A file of a location that can be current needs no local copy.
TEST_F(PfaNames, LocalCopiesOnlyOffTheCurrentDirectoryLocations) {
  put("f.txt", "x");
  pfa* h = pfa_new_from_name("N:\\f.txt");
  // A made-up non-null address that is not dereferenced here; it lets the next check show that the
  // call itself set the pointer to null.
  pfa* temp = reinterpret_cast<pfa*>(1);
  EXPECT_EQ(pfa_make_local_copy(h, &temp, 0), 0);
  EXPECT_EQ(temp, nullptr);
  EXPECT_EQ(pfa_make_local_temp(nullptr, &temp, 0, 0), 0);
  EXPECT_EQ(pfa_finish_local_copy(h, nullptr, 0), 0);
  // temp is null by now, so there is nothing to finish and the answer is 0. A failed copy back
  // answers 0 as well, as the next test shows; what tells the two apart is whether a temporary
  // handle remains.
  EXPECT_EQ(pfa_finish_local_copy(h, &temp, 0), 0);
  pfa_free_pro_file(&h);
}

// A copy back that fails keeps the temporary file and its handle.
TEST_F(PfaNames, FinishingKeepsTheTemporaryWhenTheCopyBackFails) {
  put("work.tmp", "work");
  put("target.txt", "old");
  // Without discard the temporary's bytes replace the target's; with it the target keeps "old".
  // Both answer 1 and remove the temporary. The third target lies in a missing folder, so the copy
  // fails and nothing is given up.
  struct Case {
    const char* target;
    int32_t discard;
    int32_t result;
    bool temp_kept;
    const char* target_bytes;
  } cases[] = {
      {"N:\\target.txt", 0, 1, false, "work"},
      {"N:\\target.txt", 1, 1, false, "old"},
      {"N:\\nowhere\\target.txt", 0, 0, true, nullptr},
  };
  for (const Case& c : cases) {
    // Written anew for each row, since a finished row has removed the temporary and may have
    // overwritten the target.
    put("work.tmp", "work");
    put("target.txt", "old");
    pfa* h = pfa_new_from_name(c.target);
    pfa* temp = pfa_new_from_name("N:\\work.tmp");
    EXPECT_EQ(pfa_finish_local_copy(h, &temp, c.discard), c.result) << c.target;
    EXPECT_EQ(temp != nullptr, c.temp_kept);
    struct stat st;
    // Looks at the host folder directly, so the file's presence is checked apart from what the
    // handle says.
    EXPECT_EQ(stat((dir_ / "work.tmp").c_str(), &st) == 0, c.temp_kept);
    if (c.target_bytes != nullptr) {
      EXPECT_EQ(read("target.txt"), c.target_bytes);
    }
    pfa_free_pro_file(&temp);
    pfa_free_pro_file(&h);
  }
}

TEST_F(PfaNames, TemporaryFilesArePrivateAndOpen) {
  // The batch-script type: one the temporary names know today.
  constexpr int32_t kType = 31200;
  setenv("TMP", dir_.path().c_str(), 1);
  pfa* h = pfa_new_temp_file(kType, "w", 0);
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(pfa_is_open(h));
  // The last argument decides this flag: 0 makes the handle raw, while 1, used below, leaves the
  // flag clear.
  EXPECT_NE(h->flags & PFA_FLAG_RAW, 0u);
  pfa_dispose(&h);
  h = pfa_new_temp_file(kType, "w", 1);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->flags & PFA_FLAG_RAW, 0u) << "the cipher kept";
  pfa_dispose(&h);
  EXPECT_EQ(pfa_new_temp_file(kType, nullptr, 0), nullptr);
}

TEST_F(PfaNames, ChangingDirectoryAndDrive) {
  ASSERT_EQ(mkdir((dir_ / "d").c_str(), 0755), 0);
  put("file.txt", "");
  // The rows build on each other and must stay in order. The two failing ones still expect
  // "N:\d\", left by the first row, which proves that a refused change moves nothing.
  struct Case {
    const char* name;
    bool dir;
    int32_t status;
    const char* cur;
  } cases[] = {
      {"N:\\d\\", true, 0, "N:\\d\\"},
      {"N:\\file.txt", false, PFA_E_NOT_VALID, "N:\\d\\"},
      {"N:\\missing\\", true, PFA_E_ERROR, "N:\\d\\"},
      {"C:\\", true, 0, "C:\\"},
      // Back on N: the drive's own directory is changed to.
      {"N:\\", true, 0, "N:\\"},
  };
  for (const Case& c : cases) {
    // The plain file needs a file handle, so that it is refused for not being a directory. The
    // missing folder still yields a handle, because the directory form does not require it to
    // exist; the failure then comes from the change itself.
    pfa* h = c.dir ? pfa_new_dir_from_name(c.name) : pfa_new_from_name(c.name);
    ASSERT_NE(h, nullptr) << c.name;
    EXPECT_EQ(pfa_chdir(h), c.status) << c.name;
    EXPECT_EQ(full(pfa_get_cur_dir()), c.cur) << c.name;
    pfa_free_pro_file(&h);
  }
  EXPECT_EQ(pfa_chdir(nullptr), PFA_E_NOT_VALID);
  // A failed change on another drive goes back to the old drive.
  pfa* c_root = pfa_new_dir_from_name("C:\\");
  ASSERT_EQ(pfa_chdir(c_root), 0);
  pfa* gone = pfa_new_dir_from_name("N:\\gone\\");
  EXPECT_EQ(pfa_chdir(gone), PFA_E_ERROR);
  char16_t out[PFA_NAME_SIZE];
  // "\x" has a root but no drive, so the result reveals which drive is current.
  EXPECT_EQ(pfa_absolute_wname(u"\\x", out), 0);
  EXPECT_EQ(std::u16string(out), u"C:\\x") << "the drive stayed C:";
  pfa_free_pro_file(&gone);
  pfa_free_pro_file(&c_root);
}

// "n:x" resolves against N:'s own current directory, not the process's.
TEST_F(PfaNames, DriveRelativeNamesUseThatDrivesDirectory) {
  ASSERT_EQ(mkdir((dir_ / "deep").c_str(), 0755), 0);
  pfa* deep = pfa_new_dir_from_name("N:\\deep");
  ASSERT_EQ(pfa_chdir(deep), 0);
  pfa* c_root = pfa_new_dir_from_name("C:\\");
  // Moves to C: so that N: is no longer the current drive, while its own directory stays
  // "N:\deep\". Resolving against the current directory instead would not give the name expected
  // below.
  ASSERT_EQ(pfa_chdir(c_root), 0);
  pfa* h = pfa_new_from_name_no_probe("N:x.txt");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(pfa_make_absolute(h), 0);
  EXPECT_EQ(full(h), "N:\\deep\\x.txt");
  EXPECT_EQ(pfa_make_absolute(nullptr), PFA_E_NOT_VALID);
  pfa_free_pro_file(&h);
  pfa_free_pro_file(&c_root);
  pfa_free_pro_file(&deep);
}

TEST_F(PfaNames, ContainingDirectory) {
  // Neither the folder nor the file exists on the drive; the containing directory is worked out
  // from the name alone. The 3 is the file's version, and the directory must not inherit it.
  pfa* f = pfa_new_from_name("N:\\a\\f.prt.3");
  ASSERT_NE(f, nullptr);
  pfa* d = pfa_new_containing_dir(f);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(full(d), "N:\\a\\");
  EXPECT_TRUE(pfa_is_dir(d));
  EXPECT_EQ(d->version, 0);
  // For a directory the answer is the directory itself, not the one above it; pfa_new_parent_dir
  // is the call that goes up, from "N:\sub\" to "N:\".
  pfa* again = pfa_new_containing_dir(d);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(full(again), "N:\\a\\") << "a directory is copied";
  EXPECT_EQ(pfa_new_containing_dir(nullptr), nullptr);
  pfa_free_pro_file(&again);
  pfa_free_pro_file(&d);
  pfa_free_pro_file(&f);
}

// An event 2 entry redirects a change of directory; null fails it.
TEST_F(PfaNames, ChangeDirectoryCallbacksRedirect) {
  ASSERT_EQ(mkdir((dir_ / "there").c_str(), 0755), 0);
  pfa* there = pfa_new_dir_from_name("N:\\there");
  auto redirect = +[](int32_t, void* data, pfa*, pfa** out) -> int32_t {
    *out = static_cast<pfa*>(data);
    // The callback answers 1 along with its replacement, and it does so for a null replacement
    // too, which is how the second round makes the change fail.
    return 1;
  };
  // The order is needed by the check after the loop: the first round moves to "N:\there\", and the
  // second must fail without leaving it.
  for (pfa* target : {there, static_cast<pfa*>(nullptr)}) {
    const int32_t id = pfa_ctpfa_add(PFA_CTPFA_CHANGE_DIR, pfa_ctpfa_erase(redirect), target, nullptr);
    pfa* asked = pfa_new_dir_from_name("C:\\");
    EXPECT_EQ(pfa_chdir(asked), target != nullptr ? 0 : PFA_E_NOT_VALID);
    // Removed within the round, or it would also catch the next round's change and the one in
    // TearDown.
    pfa_ctpfa_remove_id(PFA_CTPFA_CHANGE_DIR, id);
    pfa_free_pro_file(&asked);
  }
  EXPECT_EQ(full(pfa_get_cur_dir()), "N:\\there\\");
  pfa_free_pro_file(&there);
}

}  // namespace

namespace {

// Each standard-stream handle is made once and opened again when found
// closed.
TEST(PfaStdStreams, ReopenAfterClose) {
  // Closing leaves the handle allocated, so the same pointer can be compared and opened again.
  // Nothing is freed, and each round ends with its stream open for whatever runs later in the
  // program.
  for (pfa* (*get)(void) : {pfa_stdin, pfa_stdout, pfa_stderr}) {
    pfa* h = get();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(pfa_is_open(h));
    EXPECT_EQ(pfa_close(h), PFA_E_NO_ERROR);
    EXPECT_EQ(get(), h) << "the same handle";
    EXPECT_TRUE(pfa_is_open(h)) << "open again";
  }
}

}  // namespace
