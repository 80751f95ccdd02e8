// Parent directories, directories joined with relative text, and relative
// paths between handles on the standard file system (host 0, device 1,
// path 2).
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "binding/startup/report/tk_runmode.h"
#include "binding/startup/report_state/run_modes.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/handle/pfa_host_name.h"
#include "runtime/fileaccess/tests/pfa_component_fixture.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "tests/support/console_capture.h"

namespace {

// The parts go to the handle through lay_out, while type and version are plain fields that make()
// stores separately.
struct Named {
  Components parts;
  int32_t type;
  int16_t version;
};

// Type and version are written straight to the fields after the text is laid out, with no setter
// in between. A case can therefore pair any type with any parts, such as a directory whose path is
// "/a" without its closing slash.
void make(HandleFixture& f, const Named& n) {
  lay_out(f.h, n.parts);
  f.h->obj_type = n.type;
  f.h->version = n.version;
}

TEST(PfaParentDir, Cases) {
  SKIP_UNLESS_WINDOWS_LOCATION();
  struct Case {
    Named from;
    int32_t status;
    // Rows with a non-zero status leave this empty, and the loop never compares it for them.
    Components parent;
  } cases[] = {
      // A file's parent is its directory.
      {{{"", "c", "/a/b/", "x", "prt", "p"}, 2, 3}, 0, {"", "c", "/a/b/", "", "", ""}},
      {{{"", "c", "/a/b/", "", "", ""}, PFA_OBJ_DIR, 0}, 0, {"", "c", "/a/", "", "", ""}},
      // One element below the root: the root.
      {{{"", "c", "/a/", "", "", ""}, PFA_OBJ_DIR, 0}, 0, {"", "c", "/", "", "", ""}},
      {{{"srv", "", "/share/dir/", "", "", ""}, PFA_OBJ_DIR, 0}, 0, {"srv", "", "/share/", "", "", ""}},
      // Root and empty paths ask the location: a drive's parent is the
      // drive list, a new directory handle with its type's extension text,
      // and a host's drive has none.
      {{{"", "c", "/", "", "", ""}, PFA_OBJ_DIR, 0}, 0, {"", "/", "", "", "DIR", ""}},
      {{{"", "c", "", "", "", ""}, PFA_OBJ_DIR, 0}, 0, {"", "/", "", "", "DIR", ""}},
      {{{"srv", "c", "/", "", "", ""}, PFA_OBJ_DIR, 0}, 14, {}},
      // No location at all: the current directory's (the emulated start,
      // C:\) is taken, and a drive root's parent is the drive list.
      {{{"", "", "", "", "", ""}, PFA_OBJ_DIR, 0}, 0, {"", "/", "", "", "DIR", ""}},
      // A path with separators only has no last element.
      {{{"", "c", "//", "", "", ""}, PFA_OBJ_DIR, 0}, 2, {}},
  };
  for (const Case& c : cases) {
    // Fresh handles for each row. The first call must leave f as it was, because f is the source
    // again in the onto-itself call below.
    HandleFixture f, target;
    make(f, c.from);
    EXPECT_EQ(pfa_get_parent_dir(f.h, target.h), c.status) << c.from.parts[2];
    if (c.status != 0) continue;
    EXPECT_EQ(components_of(target.h), c.parent) << c.from.parts[2];
    EXPECT_EQ(target.h->obj_type, PFA_OBJ_DIR);
    // The first row's source has version 3, so this shows that a file's version is not carried
    // over to its directory.
    EXPECT_EQ(target.h->version, 0);
    // Onto itself gives the same.
    EXPECT_EQ(pfa_get_parent_dir(f.h, f.h), 0);
    // Source and target are one handle here, which works only if the parts needed are read before
    // they are overwritten.
    EXPECT_EQ(components_of(f.h), c.parent);
  }
  HandleFixture f;
  f.h->obj_type = PFA_OBJ_DIR;
  // With a location type other than the standard one there is no fall back to the current
  // directory, unlike the table's row with all parts empty: the answer is 14.
  f.h->loc_type = 4;
  EXPECT_EQ(pfa_get_parent_dir(f.h, f.h), 14) << "no location on another type";
  EXPECT_EQ(pfa_get_parent_dir(nullptr, f.h), PFA_E_NOT_VALID);
  EXPECT_EQ(pfa_get_parent_dir(f.h, nullptr), PFA_E_NOT_VALID);
}

TEST(PfaDirJoinText, JoinsBelowTheDirectory) {
  SKIP_UNLESS_WINDOWS_LOCATION();
  HandleFixture dir, target;
  make(dir, {{"", "c", "/a/", "", "", ""}, PFA_OBJ_DIR, 0});
  // The joined text may use backslashes and needs no closing one: "/a/" with "b\c" becomes
  // "/a/b/c/", stored with forward slashes and a final '/'.
  EXPECT_EQ(pfa_dir_join_text(dir.h, "b\\c", target.h), PFA_E_NO_ERROR);
  EXPECT_EQ(components_of(target.h), (Components{"", "c", "/a/b/c/", "", "", ""}));
  EXPECT_EQ(target.h->obj_type, PFA_OBJ_DIR);
  // Empty text adds no element and no second slash. Passing dir as its own target also covers the
  // in-place join.
  EXPECT_EQ(pfa_dir_join_text(dir.h, "", dir.h), PFA_E_NO_ERROR);
  EXPECT_EQ(components_of(dir.h), (Components{"", "c", "/a/", "", "", ""}));
  HandleFixture file;
  make(file, {{"", "c", "/a/", "f", "", ""}, 2, 0});
  // The path is a good directory path, so the object type 2 alone causes the refusal.
  EXPECT_EQ(pfa_dir_join_text(file.h, "b", target.h), PFA_E_NOT_VALID);
}

TEST(PfaDirRelativeTo, Cases) {
  SKIP_UNLESS_WINDOWS_LOCATION();
  char machine[32] = "";
  pfa_local_host_name(machine, sizeof machine);
  // Handle a is the base and rest is what remains of b's path after a's. "/a/" taken off "/a/b/c/"
  // leaves "b/c/". The match must end at a slash, so "/ab/" is not below "/a/" and gives status 1.
  struct Case {
    Components a, b;
    int32_t status;
    std::string rest;
  } cases[] = {
      {{"", "c", "/a/", "", "", ""}, {"", "c", "/a/b/c/", "", "", ""}, 0, "b/c/"},
      {{"", "c", "/a", "", "", ""}, {"", "c", "/a/b/", "", "", ""}, 0, "b/"},  // '/' added to a's path
      {{"", "c", "/a/", "", "", ""}, {"", "c", "/a/", "", "", ""}, 0, ""},
      {{"", "C", "/a/", "", "", ""}, {"", "c", "/a/b/", "", "", ""}, 0, "b/"},  // devices case-free
      {{"", "c", "/a/", "", "", ""}, {"", "c", "/ab/", "", "", ""}, 1, ""},
      {{"", "c", "/a/b/", "", "", ""}, {"", "c", "/a/", "", "", ""}, 1, ""},
      {{"h1", "c", "/a/", "", "", ""}, {"h2", "c", "/a/b/", "", "", ""}, 1, ""},
      {{"", "c", "/a/", "", "", ""}, {"", "d", "/a/b/", "", "", ""}, 1, ""},
      // A device on one side only must be the current directory's (C:).
      {{"", "", "/a/", "", "", ""}, {"", "c", "/a/b/", "", "", ""}, 0, "b/"},
      {{"", "", "/a/", "", "", ""}, {"", "d", "/a/b/", "", "", ""}, 1, ""},
      // A host on one side only must be this machine.
      {{machine, "c", "/a/", "", "", ""},
       {"", "c", "/a/b/", "", "", ""},
       machine[0] != '\0' ? 0 : 1,
       machine[0] != '\0' ? "b/" : ""},
      {{"elsewhere-host", "c", "/a/", "", "", ""}, {"", "c", "/a/b/", "", "", ""}, 1, ""},
  };
  for (const Case& c : cases) {
    HandleFixture a, b, out;
    make(a, {c.a, PFA_OBJ_DIR, 0});
    make(b, {c.b, PFA_OBJ_DIR, 0});
    // All six parts and the version start out filled, so anything the call fails to clear shows up
    // in the comparisons below.
    lay_out(out.h, {"x", "y", "z", "n", "e", "p"});
    out.h->version = 4;
    EXPECT_EQ(pfa_dir_relative_to(a.h, b.h, out.h), c.status) << c.a[2] << " " << c.b[2];
    if (c.status != 0) continue;
    // The result has neither host nor device, even when both inputs name the same drive: the
    // remainder sits alone in the path part.
    EXPECT_EQ(components_of(out.h), (Components{"", "", c.rest, "", "", ""}));
    EXPECT_EQ(out.h->obj_type, PFA_OBJ_DIR);
    EXPECT_EQ(out.h->version, 0);
  }
  HandleFixture a, file, out;
  make(a, {{"", "c", "/a/", "", "", ""}, PFA_OBJ_DIR, 0});
  make(file, {{"", "c", "/a/", "f", "", ""}, 2, 0});
  EXPECT_EQ(pfa_dir_relative_to(a.h, file.h, out.h), PFA_E_NOT_VALID);
  // The file handle becomes a directory first, so that the differing location type is the only
  // reason left for the refusal.
  file.h->obj_type = PFA_OBJ_DIR;
  file.h->loc_type = 4;
  EXPECT_EQ(pfa_dir_relative_to(a.h, file.h, out.h), PFA_E_NOT_VALID) << "different location types";
}

TEST(PfaGenerateRelativePath, Cases) {
  SKIP_UNLESS_WINDOWS_LOCATION();
  // The text climbs one "../" for each element of dir that the target does not share, then
  // descends. From "/a/b/c/" to "/x/" nothing is shared, giving "../../../x/". Sharing counts
  // whole elements: "/a/bc/" and "/a/b/" have only "/a/" in common, hence "../b/". A doubled
  // slash, as in "/a//b/", adds no level.
  struct Case {
    Components dir;
    Named target;
    int32_t status;
    const char* text;  // null: the target's full name
  } cases[] = {
      {{"", "c", "/a/", "", "", ""}, {{"", "c", "/a/", "f", "prt", ""}, 2, 0}, 0, "./f.prt"},
      {{"", "c", "/a/", "", "", ""}, {{"", "c", "/a/b/", "f", "prt", ""}, 2, 0}, 0, "./b/f.prt"},
      {{"", "c", "/a/b/", "", "", ""}, {{"", "c", "/a/c/", "f", "prt", ""}, 2, 0}, 0, "../c/f.prt"},
      {{"", "c", "/a/bc/", "", "", ""}, {{"", "c", "/a/b/", "f", "", ""}, 2, 0}, 0, "../b/f"},
      {{"", "c", "/a/b/c/", "", "", ""}, {{"", "c", "/x/", "f", "", ""}, 2, 0}, 0, "../../../x/f"},
      {{"", "c", "/a//b/", "", "", ""}, {{"", "c", "/x/", "f", "", ""}, 2, 0}, 0, "../../x/f"},
      {{"", "c", "/A/", "", "", ""}, {{"", "C", "/a/", "f", "prt", "p"}, 2, 0}, 0, "./f.prt|p"},
      {{"", "c", "/a/", "", "", ""}, {{"", "c", "/a/", "f", "prt", ""}, 2, 5}, 0, "./f.prt.5"},
      {{"", "c", "/a/", "", "", ""}, {{"", "c", "/a/b/", "", "", ""}, PFA_OBJ_DIR, 0}, 0, "./b/"},
      {{"", "c", "/a/b/", "", "", ""}, {{"", "c", "/a/", "", "", ""}, PFA_OBJ_DIR, 0}, 0, "../"},
      // Another drive or host: the full name and 4.
      {{"", "c", "/a/", "", "", ""}, {{"", "d", "/a/", "f", "prt", ""}, 2, 0}, 4, nullptr},
      {{"h", "c", "/a/", "", "", ""}, {{"", "c", "/a/", "f", "prt", ""}, 2, 0}, 4, nullptr},
      // Relative names.
      {{"", "", "a/", "", "", ""}, {{"", "c", "/a/", "f", "", ""}, 2, 0}, 9, ""},
      {{"", "c", "/a/", "", "", ""}, {{"", "", "a/", "f", "", ""}, 2, 0}, 9, ""},
  };
  for (const Case& c : cases) {
    HandleFixture d, t;
    make(d, {c.dir, PFA_OBJ_DIR, 0});
    make(t, c.target);
    // The buffer starts with text so that the rows with status 9 prove it is emptied and not
    // merely left alone.
    char out[PFA_NAME_SIZE] = "junk";
    EXPECT_EQ(pfa_generate_relative_path(d.h, t.h, out), c.status) << c.dir[2] << " " << c.target.parts[2];
    char full[PFA_NAME_SIZE] = "";
    // The expected full name is taken from the target handle itself, so these rows check that the
    // two functions agree and do not fix a spelling.
    if (c.text == nullptr) pfa_get_full_name(t.h, full);
    EXPECT_STREQ(out, c.text != nullptr ? c.text : full) << c.dir[2] << " " << c.target.parts[2];
  }
  HandleFixture d, t;
  make(d, {{"", "c", "/a/", "", "", ""}, 2, 0});
  make(t, {{"", "c", "/a/", "f", "", ""}, 2, 0});
  char out[PFA_NAME_SIZE];
  EXPECT_EQ(pfa_generate_relative_path(d.h, t.h, out), PFA_E_INVALID_INPUT) << "not a directory";
  EXPECT_EQ(pfa_generate_relative_path(d.h, t.h, nullptr), PFA_E_INVALID_INPUT);
  // Many levels up: the "../" run may not reach 260 bytes.
  std::string deep;
  // The path is 120 * 2 + 1 = 241 bytes and still fits a name, but climbing out of it takes 120 *
  // 3 = 360 bytes of "../", so only the output runs out of room.
  for (int i = 0; i < 120; ++i) deep += "/a";
  make(d, {{"", "c", deep + "/", "", "", ""}, PFA_OBJ_DIR, 0});
  make(t, {{"", "c", "/x/", "f", "", ""}, 2, 0});
  EXPECT_EQ(pfa_generate_relative_path(d.h, t.h, out), PFA_E_NO_SPACE);
}

// A target path of "/a/b" with name "f" is still read as directory b holding f. The call succeeds
// and supplies the slash, and the missing one shows only as a console message.
TEST(PfaGenerateRelativePath, TargetPathWithoutTrailingSlashIsReported) {
  SKIP_UNLESS_WINDOWS_LOCATION();
  HandleFixture d, t;
  make(d, {{"", "c", "/a/", "", "", ""}, PFA_OBJ_DIR, 0});
  make(t, {{"", "c", "/a/b", "f", "", ""}, 2, 0});
  // The capture has to exist before the call, since the message is checked from what it collected.
  ConsoleCapture console;
  const int32_t mode = get_run_mode();
  set_run_mode(3);
  char out[PFA_NAME_SIZE];
  EXPECT_EQ(pfa_generate_relative_path(d.h, t.h, out), PFA_E_NO_ERROR);
  // The run mode outlives this test, so it is put back right after the call and before the checks.
  set_run_mode(mode);
  EXPECT_STREQ(out, "./b/f");
  EXPECT_NE(console.out.find("pfa_generate_relative_path:  no trailing slash"), std::string::npos) << console.out;
}

}  // namespace
