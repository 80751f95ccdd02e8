// Parsing names into handles and building full names back: the split into
// base name, extension, private part and version, the object type, the
// refusals, and full names that never run past their 260 bytes.
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/tests/pfa_parse_fixture.h"
#include "runtime/fileaccess/tests/pfa_reports.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileutil/obj_type.h"

namespace {

// Checks both directions between a text name and a pfa handle. A name goes in through one of the
// parse calls, and the tests then read the parts from the handle or have the full-name builders
// put them together again. The handle is the shared state: several tests write its version, type,
// flags or location type directly, to reach states that a parse would not give. Variable and home
// expansion comes before the split, so it is tested both alone and through the parse. The
// remaining tests resolve relative names against a reference, change single parts through the
// setters and carry a name through the wide record.
struct Split {
  std::string base, ext, priv;
  int32_t version;
  int32_t type;
};

// Gathers the parts so that one table row can describe a whole result. The braces fill Split by
// position, so their order must follow its fields: base, extension, private part, version, type.
Split split_of(const pfa* h) {
  return {pfa_parse_component(h, PFA_COMP_NAME), pfa_parse_component(h, PFA_COMP_EXT),
          pfa_parse_component(h, PFA_COMP_PRIVATE), h->version, h->obj_type};
}

// The last dotted part becomes the version if it is a number the parser accepts, otherwise the
// extension. So "name.3" gives version 3 and no extension, while "name.0" gives the extension "0".
// Version 0 is also what a name without a version shows.
TEST(PfaParse, SplitsTheFileName) {
  // The type numbers are looked up by extension, so the table holds no fixed numbers for them.
  const int32_t prt = obj_type_from_ext("prt");
  const int32_t igs = obj_type_from_ext("igs");
  struct Case {
    const char* name;
    Split want;
  } cases[] = {
      {"name.prt.3", {"name", "prt", "", 3, prt}},
      {"name.3", {"name", "", "", 3, PFA_OBJ_OTHER}},
      {"name.0", {"name", "0", "", 0, PFA_OBJ_OTHER}},
      {"name.prt.03", {"name.prt", "03", "", 0, PFA_OBJ_OTHER}},        // a leading zero is no version
      {"name.prt.40000", {"name.prt", "40000", "", 0, PFA_OBJ_OTHER}},  // nor a number beyond 16 bits
      {"name.prt.-2", {"name", "prt", "", -2, prt}},
      {"a.b.c", {"a.b", "c", "", 0, PFA_OBJ_OTHER}},
      {"name.prt|rest", {"name", "prt", "rest", 0, prt}},
      {"name.prt.3|rest", {"name.prt", "3", "rest", 0, PFA_OBJ_OTHER}},  // no version beside a private part
      {"name.prt|", {"name", "prt|", "", 0, PFA_OBJ_OTHER}},
      {".cshrc", {".cshrc", "", "", 0, PFA_OBJ_OTHER}},
      {".a.prt", {".a.prt", "", "", 0, PFA_OBJ_OTHER}},
      {"noext", {"noext", "", "", 0, PFA_OBJ_OTHER}},
      {"Name.PRT", {"Name", "PRT", "", 0, prt}},
      {"my file.prt", {"my file", "prt", "", 0, PFA_OBJ_OTHER}},  // a native type refuses the space
      {"my file.igs", {"my file", "igs", "", 0, igs}},            // a foreign type keeps it
      {"inst<gen>.prt", {"inst<gen>", "prt", "", 0, prt}},        // an instance name keeps its type
      {"c:\\dir\\f.prt.2", {"f", "prt", "", 2, prt}},
      {"c:/dir.x/f", {"f", "", "", 0, PFA_OBJ_OTHER}},  // dots of the directory are not the extension
  };
  for (const Case& c : cases) {
    // A new handle for each row keeps parts of one name from showing up in the next.
    ParseHandle p;
    // A refused parse ends the whole test here, because the parts below would mean nothing; the
    // rows after it are then not run.
    ASSERT_EQ(pfa_parse_to_pro_file(p.h, c.name), PFA_E_NO_ERROR) << c.name;
    Split got = split_of(p.h);
    EXPECT_EQ(got.base, c.want.base) << c.name;
    EXPECT_EQ(got.ext, c.want.ext) << c.name;
    EXPECT_EQ(got.priv, c.want.priv) << c.name;
    EXPECT_EQ(got.version, c.want.version) << c.name;
    EXPECT_EQ(got.type, c.want.type) << c.name;
  }
}

TEST(PfaParse, InstanceNamesAreMarked) {
  ParseHandle p;
  ASSERT_EQ(pfa_parse_to_pro_file(p.h, "inst<gen>.prt"), PFA_E_NO_ERROR);
  EXPECT_NE(p.h->flags & PFA_FLAG_INSTANCE, 0u);
  // The handle still carries the instance flag from the name before, so this also shows that a
  // parse clears the flag and does not merely leave it unset.
  ASSERT_EQ(pfa_parse_to_pro_file(p.h, "<gen>.prt"), PFA_E_NO_ERROR);
  EXPECT_EQ(p.h->flags & PFA_FLAG_INSTANCE, 0u) << "an empty instance part is no instance";
}

TEST(PfaParse, LongBaseNamesLoseANativeType) {
  // The two lengths stand on either side of the native type's limit: with 31 characters "prt"
  // keeps its type, with 32 it becomes PFA_OBJ_OTHER. The parse itself succeeds in both cases.
  const std::string name31(31, 'n'), name32(32, 'n');
  ParseHandle p;
  ASSERT_EQ(pfa_parse_to_pro_file(p.h, (name31 + ".prt").c_str()), PFA_E_NO_ERROR);
  EXPECT_EQ(p.h->obj_type, obj_type_from_ext("prt"));
  ASSERT_EQ(pfa_parse_to_pro_file(p.h, (name32 + ".prt").c_str()), PFA_E_NO_ERROR);
  EXPECT_EQ(p.h->obj_type, PFA_OBJ_OTHER);
  ASSERT_EQ(pfa_parse_to_pro_file(p.h, (name32 + ".igs").c_str()), PFA_E_NO_ERROR);
  EXPECT_EQ(p.h->obj_type, obj_type_from_ext("igs")) << "the foreign type's maximum is 260";
}

TEST(PfaParse, UpperCaseCheckOfListedNames) {
  ParseHandle p;
  // The last argument turns on the upper-case check: the one capital in "Name.prt" costs the
  // native type. The ordinary parse has no such rule, as "Name.PRT" keeps its type in the split
  // table.
  ASSERT_EQ(pfa_parse_dir_entry_name(p.h, -1, "Name.prt", 0, 1), PFA_E_NO_ERROR);
  EXPECT_EQ(p.h->obj_type, PFA_OBJ_OTHER);
  ASSERT_EQ(pfa_parse_dir_entry_name(p.h, -1, "name.prt", 0, 1), PFA_E_NO_ERROR);
  EXPECT_EQ(p.h->obj_type, obj_type_from_ext("prt"));
  // The fourth argument says that the entry is a directory. Its dots then belong to the name,
  // where a file's "a.b.prt" would give up "prt" as the extension.
  ASSERT_EQ(pfa_parse_dir_entry_name(p.h, -1, "a.b.prt", 1, 0), PFA_E_NO_ERROR);
  EXPECT_EQ(split_of(p.h).base, "a.b.prt") << "a directory's name is not split";
}

TEST(PfaParse, TwoBarsAreReportedAndTheLaterCounts) {
  // Set up before the parse, so that the report made during it is caught.
  PfaReports reports;
  ParseHandle p;
  ASSERT_EQ(pfa_parse_to_pro_file(p.h, "a|b|c"), PFA_E_NO_ERROR);
  // The split is at the last bar. What stands before it has no dot, so all of "a|b" is the base
  // name, earlier bar included.
  EXPECT_EQ(split_of(p.h).base, "a|b");
  EXPECT_EQ(split_of(p.h).priv, "c");
  std::string text = reports.take();
  EXPECT_NE(text.find("not expecting two"), std::string::npos) << text;
  EXPECT_NE(text.find("pfa_parse_PRIVATE_in_ctpfa"), std::string::npos) << text;
}

TEST(PfaParse, LocationOnlyNamesAreDirectories) {
  // Three of these end in a colon or a separator, so nothing is left for a base name.
  // "pfafs:drives" has no such ending and is still taken as a location as a whole.
  for (const char* name : {"d:", "c:\\dir\\", "dir/", "pfafs:drives"}) {
    ParseHandle p;
    ASSERT_EQ(pfa_parse_to_pro_file(p.h, name), PFA_E_NO_ERROR) << name;
    EXPECT_EQ(p.h->obj_type, PFA_OBJ_DIR) << name;
    EXPECT_EQ(split_of(p.h).base, "") << name;
  }
}

TEST(PfaParse, Refusals) {
  ParseHandle p;
  // The limit counts the terminator: 259 characters and their zero byte fill the 260 bytes, and
  // one character more is refused.
  const std::string long260(260, 'a'), long259(259, 'a');
  EXPECT_EQ(pfa_parse_to_pro_file(p.h, long260.c_str()), PFA_E_INVALID_INPUT);
  EXPECT_EQ(pfa_parse_to_pro_file(p.h, long259.c_str()), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_parse_to_pro_file(p.h, nullptr), PFA_E_INVALID_INPUT);
  // A missing handle and a missing name have different statuses: PFA_E_NOT_VALID here,
  // PFA_E_INVALID_INPUT for the null name above.
  EXPECT_EQ(pfa_parse_to_pro_file(nullptr, "x"), PFA_E_NOT_VALID);
  EXPECT_EQ(pfa_parse_PRIVATE_in_ctpfa(p.h, -1, nullptr, 1, 0, 0), PFA_E_INVALID_INPUT);
  pfa_set_cur_dir_handle(nullptr);  // makes the current-directory handle
  pfa* cur = pfa_cur_dir_handle();
  ASSERT_NE(cur, nullptr);
  // The current-directory handle cannot be the target of an ordinary parse, even with a name that
  // is otherwise accepted.
  EXPECT_EQ(pfa_parse_to_pro_file(cur, "x.prt"), PFA_E_INVALID_INPUT);
}

TEST(PfaParse, RawParseWithoutLocationKeepsTheWholeRest) {
  ParseHandle p;
  // With 0 as the second argument no location is split off. The drive and directories stay in
  // front of the last dot and so end up in the base name.
  ASSERT_EQ(pfa_parse_name_raw(p.h, 0, "c:\\d\\f.prt"), PFA_E_NO_ERROR);
  EXPECT_EQ(split_of(p.h).base, "c:\\d\\f");
  EXPECT_EQ(pfa_parse_component(p.h, PFA_COMP_LOC2), "");
}

TEST(PfaParse, ClaimAsksTypesAndRestoresOnFailure) {
  ParseHandle p;
  // A recognisable value put in beforehand, so that a failed claim can be seen to leave the
  // location type as it was.
  p.h->loc_type = 7;
  int32_t prefix = -1;
  EXPECT_NE(pfa_claim_location(p.h, "c:\\d\\f", &prefix, PfaSandbox), PFA_E_NO_ERROR) << "type 13 is not registered";
  EXPECT_EQ(p.h->loc_type, 7);
  // With -1 no single type is demanded and the registered types are asked, whereas a type number,
  // as in the call above, asks just for that one.
  ASSERT_EQ(pfa_claim_location(p.h, "c:\\d\\f", &prefix, -1), PFA_E_NO_ERROR);
  // The count covers the location with its closing separator: "c:\d\" is 5 characters, which
  // leaves "f" as the file name.
  EXPECT_EQ(prefix, 5);
  EXPECT_EQ(p.h->loc_type, PfaStdFilesystem);
  // Without a count wanted the whole text is the location.
  ParseHandle q;
  ASSERT_EQ(pfa_claim_location(q.h, "c:\\d\\f", nullptr, -1), PFA_E_NO_ERROR);
  // The final "f" has become a directory, and the path is held with forward slashes and a closing
  // one, whatever separators the text used.
  EXPECT_EQ(pfa_parse_component(q.h, PFA_COMP_LOC3), "/d/f/");
}

// --- environment and home ---------------------------------------------------

struct EnvVar {
  // A null value means that the variable must be absent during the test, so one the process
  // inherited is removed.
  EnvVar(const char* name, const char* value) : name_(name) {
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // The variable is removed, not set back to an earlier value. Two live objects for the same name
  // would therefore not nest: the first to go takes the variable from the other.
  ~EnvVar() { unsetenv(name_); }
  // Just the pointer is kept, so the name's text must outlive the object, as a string literal
  // does.
  const char* name_;
};

// A variable's name ends at a slash, backslash, dot or closing bracket, and that character is
// kept. In the last row the double slash is the separator followed by the value's own leading
// slash.
TEST(PfaExpand, EnvironmentVariables) {
  EnvVar home("PFA_T_HOME", "/home/u"), nope("PFA_T_NOPE", nullptr), loop("PFA_T_LOOP", "$PFA_T_HOME");
  struct Case {
    const char* name;
    const char* out;
  } cases[] = {
      {"$PFA_T_HOME/x", "/home/u/x"},
      {"$PFA_T_NOPE/x", "$PFA_T_NOPE/x"},
      {"a$", "a$"},
      {"$/x", "$/x"},
      {"$PFA_T_HOME.prt", "/home/u.prt"},
      {"[$PFA_T_HOME]", "[/home/u]"},
      {"$PFA_T_NOPE", "$PFA_T_NOPE"},
      {"$PFA_T_LOOP/y", "$PFA_T_HOME/y"},  // a value is not expanded again
      {"$PFA_T_HOME\\$PFA_T_HOME", "/home/u\\/home/u"},
      {"$PFA_T_NOPE/$PFA_T_HOME", "$PFA_T_NOPE//home/u"},
  };
  for (const Case& c : cases) {
    char out[PFA_NAME_SIZE];
    // The result is 1 even if nothing was replaced: an unset variable or a lone '$' is ordinary
    // text, not an error. Just a lack of space gives 0 in these tests.
    EXPECT_EQ(pfa_expand_env_vars(c.name, out, PFA_NAME_SIZE), 1) << c.name;
    EXPECT_STREQ(out, c.out) << c.name;
  }
}

// An unset variable stays in the name and reaches the location's claim,
// which splits the rest as a path.
TEST(PfaExpand, UnsetVariableReachesTheClaim) {
  EnvVar dev("PFA_T_DEV", nullptr), set("PFA_T_SET", "c:\\set");
  ParseHandle p;
  ASSERT_EQ(pfa_parse_to_pro_file(p.h, "$PFA_T_DEV/dir/f.prt"), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_parse_component(p.h, PFA_COMP_NAME), "f");
  EXPECT_EQ(pfa_parse_component(p.h, PFA_COMP_EXT), "prt");
  char out[PFA_NAME_SIZE];
  ASSERT_EQ(pfa_get_full_name_low(p.h, out, 0, PFA_NAME_LOCATION), PFA_E_NO_ERROR);
  // Asked for the location alone, the handle still shows the variable's name, so the unexpanded
  // text was kept as part of the location and not dropped.
  EXPECT_NE(std::string(out).find("PFA_T_DEV"), std::string::npos) << out;
  ASSERT_EQ(pfa_parse_to_pro_file(p.h, "$PFA_T_SET/dir/f.prt"), PFA_E_NO_ERROR);
  ASSERT_EQ(pfa_get_full_name_flags(p.h, out, 0), PFA_E_NO_ERROR);
  // Expansion comes before the claim: the text claimed is "c:\set/dir/f.prt", so the drive in the
  // value is recognised, and the mixed separators come back as backslashes.
  EXPECT_STREQ(out, "c:\\set\\dir\\f.prt");
}

TEST(PfaExpand, OverflowCutsAtTheDollarAndTheParseRefuses) {
  const std::string value(200, 'v');
  EnvVar big("PFA_T_BIG", value.c_str());
  char out[PFA_NAME_SIZE];
  // 7 + 200 - 9 + 9 + ... : the count keeps each '$' and refuses at 260.
  std::string name = "abc/$PFA_T_BIG/$PFA_T_BIG";
  // The name has 25 characters. The first value brings the count to 25 + 200 - 9 = 216, which
  // passes; the second would bring it to 216 + 200 - 9 = 407, which is refused.
  EXPECT_EQ(pfa_expand_env_vars(name.c_str(), out, PFA_NAME_SIZE), 0);
  // The output is still a terminated string of 4 + 200 + 1 = 205 characters, ending just before
  // the '$' that did not fit. A caller must go by the result, since the text alone does not show
  // the failure.
  EXPECT_EQ(std::string(out), "abc/" + value + "/");
  ParseHandle p;
  EXPECT_EQ(pfa_parse_to_pro_file(p.h, name.c_str()), PFA_E_INVALID_INPUT);
  // A small capacity refuses the first value; the capacity is never passed.
  char small[16];
  // Filled beforehand so that a missing terminator would show in the comparisons below.
  memset(small, 'x', sizeof small);
  EXPECT_EQ(pfa_expand_env_vars("$PFA_T_BIG", small, sizeof small), 0);
  // The refused '$' is the first character, so cutting there leaves nothing.
  EXPECT_STREQ(small, "");
  EXPECT_EQ(pfa_expand_env_vars("0123456789abcdefghij", small, sizeof small), 0);
  // Without a variable there is no '$' to cut at, so the plain text is cut at the capacity: 15 of
  // the 20 characters and the terminator.
  EXPECT_EQ(strlen(small), sizeof small - 1);
}

TEST(PfaExpand, CountKeepsTheReplacedDollar) {
  // "$V" with V of length 257: 2 + 257 - 1 = 258 fits; of length 258 the
  // count reaches 259, still below 260; 259 gives 260 and is refused,
  // although the text itself (259 bytes) would fit.
  for (int32_t length : {257, 258, 259}) {
    std::string value(static_cast<size_t>(length), 'v');
    EnvVar v("V", value.c_str());
    char out[PFA_NAME_SIZE];
    EXPECT_EQ(pfa_expand_env_vars("$V", out, PFA_NAME_SIZE), length < 259 ? 1 : 0) << length;
  }
}

TEST(PfaExpand, HomeRefusesAnotherUser) {
  char out[PFA_NAME_SIZE];
  // A '~' followed by a user name is refused, while a name that does not begin with '~' is copied
  // and counts as success. The parse below turns the refusal into PFA_E_INVALID_INPUT.
  EXPECT_EQ(pfa_expand_home("~user/x", out, PFA_NAME_SIZE), 0);
  EXPECT_EQ(pfa_expand_home("plain/x", out, PFA_NAME_SIZE), 1);
  EXPECT_STREQ(out, "plain/x");
  ParseHandle p;
  EXPECT_EQ(pfa_parse_to_pro_file(p.h, "~user/x"), PFA_E_INVALID_INPUT);
}

TEST(PfaExpand, WideNameUnchangedOnFailure) {
  EnvVar v("PFA_T_W", "wv");
  char16_t out[64];
  // The size is in bytes, not units: sizeof out is 128 for these 64 units. Passing the unit count
  // would halve the room.
  EXPECT_EQ(pfa_expand_wname(u"$PFA_T_W/x", out, sizeof out), 1);
  EXPECT_EQ(std::u16string(out), u"wv/x");
  EXPECT_EQ(pfa_expand_wname(u"~nobody/x", out, sizeof out), 0);
  EXPECT_EQ(std::u16string(out), u"~nobody/x");
  // Four units hold three characters and the terminator. The expanded "wv/xyz" needs seven, so the
  // call fails and the original text is copied as far as it goes.
  char16_t tiny[4];
  EXPECT_EQ(pfa_expand_wname(u"$PFA_T_W/xyz", tiny, sizeof tiny), 0);
  EXPECT_EQ(std::u16string(tiny), u"$PF") << "the copy stops at the output's end";
  // Eight 3-byte characters do not fit 20 narrow bytes: the conversion
  // stops inside the buffer without a terminator, and nothing reads on.
  char16_t euro[10];
  EXPECT_EQ(pfa_expand_wname(u"\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac", euro, sizeof euro), 0);
  EXPECT_EQ(std::u16string(euro), u"\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac");
}

// A wide name of 259 units fits a 260-unit output with its terminator; one
// of 260 units does not, and its unchanged copy stops at the output's end.
TEST(PfaExpand, WideNamesOf259And260Units) {
  // The four units past the size handed over are guards; the loop at the end finds them changed if
  // a copy runs over.
  std::vector<char16_t> out(PFA_NAME_SIZE + 4, u'#');
  const int32_t size = PFA_NAME_SIZE * static_cast<int32_t>(sizeof(char16_t));
  const std::u16string fits(259, u'w'), too_long(260, u'w');
  EXPECT_EQ(pfa_expand_wname(fits.c_str(), out.data(), size), 1);
  EXPECT_EQ(std::u16string(out.data()), fits);
  EXPECT_EQ(pfa_expand_wname(too_long.c_str(), out.data(), size), 0);
  // The cut copy of 260 equal characters is 259 of them and a terminator, hence the same text as
  // the name that fits.
  EXPECT_EQ(std::u16string(out.data()), fits);
  for (size_t i = PFA_NAME_SIZE; i < out.size(); ++i) EXPECT_EQ(out[i], u'#') << i;
}

// --- full names --------------------------------------------------------------

TEST(PfaFullName, PartsByFlags) {
  ParseHandle p;
  ASSERT_EQ(pfa_parse_to_pro_file(p.h, "c:\\Dir\\Name.PRT.3"), PFA_E_NO_ERROR);
  struct Case {
    int32_t flags;
    // Lower case applies to the base name and extension, not to the location: "Dir" keeps its
    // capital in the rows that ask for folding.
    int32_t lower;
    const char* out;
  } cases[] = {
      {PFA_NAME_ALL, 0, "c:\\Dir\\Name.PRT.3"},
      {PFA_NAME_ALL, 1, "c:\\Dir\\name.prt.3"},
      {24, 0, "Name.PRT"},
      {120, 1, "name.prt.3"},
      {PFA_NAME_LOCATION, 1, "c:\\Dir\\"},
      {PFA_NAME_BASE | PFA_NAME_VERSION, 0, "Name.3"},
      {0, 0, ""},
  };
  for (const Case& c : cases) {
    char out[PFA_NAME_SIZE];
    EXPECT_EQ(pfa_get_full_name_low(p.h, out, c.lower, c.flags), PFA_E_NO_ERROR) << c.flags;
    EXPECT_STREQ(out, c.out) << c.flags;
  }
  char out[PFA_NAME_SIZE];
  ASSERT_EQ(pfa_get_full_name(p.h, out), PFA_E_NO_ERROR);
  EXPECT_STREQ(out, "c:\\Dir\\name.prt.3") << "the part type folds to lower case";
  // With this flag the name is given back as it was spelled, and the folding that the part type
  // otherwise brings does not take place.
  p.h->flags |= PFA_FLAG_NAME_AS_LISTED;
  ASSERT_EQ(pfa_get_full_name(p.h, out), PFA_E_NO_ERROR);
  EXPECT_STREQ(out, "c:\\Dir\\Name.PRT.3");
}

TEST(PfaFullName, PrivatePartWinsOverVersionAndNegativeVersions) {
  ParseHandle p;
  ASSERT_EQ(pfa_parse_to_pro_file(p.h, "f.prt|x"), PFA_E_NO_ERROR);
  // Written into the field because a parse gives no version beside a private part:
  // "name.prt.3|rest" leaves the 3 as the extension.
  p.h->version = 4;
  char out[PFA_NAME_SIZE];
  ASSERT_EQ(pfa_get_file_name(p.h, 120, out), PFA_E_NO_ERROR);
  EXPECT_STREQ(out, "f.prt|x");
  // Without the private part in the mask the version is free to appear. So the flags asked for
  // decide between the two, not just what the handle holds.
  ASSERT_EQ(pfa_get_file_name(p.h, PFA_NAME_BASE | PFA_NAME_EXT | PFA_NAME_VERSION, out), PFA_E_NO_ERROR);
  EXPECT_STREQ(out, "f.prt.4");
  p.h->version = -7;
  ASSERT_EQ(pfa_get_file_name(p.h, PFA_NAME_BASE | PFA_NAME_VERSION, out), PFA_E_NO_ERROR);
  EXPECT_STREQ(out, "f.-7");
}

TEST(PfaFullName, SplitLocationIsRefusedAndReported) {
  PfaReports reports;
  ParseHandle p;
  ASSERT_EQ(pfa_parse_to_pro_file(p.h, "c:\\d\\f.prt"), PFA_E_NO_ERROR);
  // Old content in the buffer shows that a refusal empties the output and does not simply leave it
  // alone.
  char out[PFA_NAME_SIZE] = "junk";
  EXPECT_EQ(pfa_get_full_name_low(p.h, out, 0, PFA_NAME_HOST), PFA_E_INVALID_INPUT);
  EXPECT_STREQ(out, "");
  EXPECT_NE(reports.take().find("can't split location"), std::string::npos);
  EXPECT_EQ(pfa_get_full_name_low(p.h, nullptr, 0, PFA_NAME_ALL), PFA_E_NOT_VALID);
  EXPECT_EQ(pfa_get_full_name_low(nullptr, out, 0, PFA_NAME_ALL), PFA_E_NOT_VALID);
}

TEST(PfaFullName, FileNamesTakeTheLocationPartsAllOrNone) {
  ParseHandle p;
  ASSERT_EQ(pfa_parse_to_pro_file(p.h, "c:\\d\\f.prt"), PFA_E_NO_ERROR);
  // Fixes the location type first, so the refusals below are known to hold even on the standard
  // file system, where pfa_get_file_name_mixed_case can give out single parts.
  ASSERT_EQ(p.h->loc_type, PfaStdFilesystem);
  const struct {
    int32_t flags, status;
    const char* name;
  } cases[] = {
      {PFA_NAME_HOST, PFA_E_INVALID_INPUT, ""},
      {PFA_NAME_HOST | 24, PFA_E_INVALID_INPUT, ""},
      {PFA_NAME_PATH | 24, PFA_E_INVALID_INPUT, ""},
      {PFA_NAME_DEVICE | PFA_NAME_PATH | 56, PFA_E_INVALID_INPUT, ""},
      {PFA_NAME_LOCATION | 24, PFA_E_NO_ERROR, "c:\\d\\f.prt"},
      {24, PFA_E_NO_ERROR, "f.prt"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.flags);
    // A new collector for each row, so that a report from one refused row is not counted against
    // the next.
    PfaReports reports;
    char out[PFA_NAME_SIZE] = "junk";
    EXPECT_EQ(pfa_get_file_name(p.h, k.flags, out), k.status);
    EXPECT_STREQ(out, k.name);
    char16_t wide[PFA_NAME_SIZE] = u"junk";
    EXPECT_EQ(pfa_get_file_wname(p.h, k.flags, wide), k.status);
    // Ties the report to the status both ways: a refusal must be reported, and a success must not
    // be. The text is taken after the narrow and the wide call, so it covers both.
    EXPECT_EQ(reports.take().find("can't split location") != std::string::npos, k.status != PFA_E_NO_ERROR);
  }
}

TEST(PfaFullName, SingleLocationPartsOnTheStandardFileSystem) {
  ParseHandle p;
  ASSERT_EQ(pfa_parse_to_pro_file(p.h, "c:\\d\\f.prt"), PFA_E_NO_ERROR);
  char out[PFA_NAME_SIZE];
  // This call can split the location: the path alone starts at its backslash, and adding the
  // device puts "c:" in front.
  ASSERT_EQ(pfa_get_file_name_mixed_case(p.h, PFA_NAME_PATH | 24, out, 0), PFA_E_NO_ERROR);
  EXPECT_STREQ(out, "\\d\\f.prt");
  ASSERT_EQ(pfa_get_file_name_mixed_case(p.h, PFA_NAME_DEVICE | PFA_NAME_PATH | 24, out, 0), PFA_E_NO_ERROR);
  EXPECT_STREQ(out, "c:\\d\\f.prt");
  PfaReports reports;
  // Just the type changes while the parts stay as parsed, so the refusal that follows depends on
  // the location type alone.
  p.h->loc_type = PfaPdmStore;
  EXPECT_EQ(pfa_get_file_name_mixed_case(p.h, PFA_NAME_PATH | 24, out, 0), PFA_E_INVALID_INPUT);
  EXPECT_NE(reports.take().find("can't split non-standard location"), std::string::npos);
}

TEST(PfaFullName, DirectoriesShowNoExtensionAndAnEmptyLocationIsDotBackslash) {
  ParseHandle p;
  // With no reference the name stays relative and its location empty, which the builder later
  // writes as ".\".
  ASSERT_EQ(pfa_parse_relative_to(p.h, nullptr, "f.prt", PFA_PARSE_NO_FOLDER), PFA_E_NO_ERROR);
  // Made a directory after the parse, so the handle still holds the extension "prt" and the
  // builder has to leave it out.
  p.h->obj_type = PFA_OBJ_DIR;
  char out[PFA_NAME_SIZE];
  ASSERT_EQ(pfa_get_full_name_flags(p.h, out, 0), PFA_E_NO_ERROR);
  EXPECT_STREQ(out, ".\\f");
}

// Names of 259 and 260 bytes: the first fits with its terminator, the
// second is refused and the output is never written past its end.
TEST(PfaFullName, NeverWritesPastTheBuffer) {
  ParseHandle p;
  // The texts parsed are 255 to 258 bytes, and with the version the full names are 258, 259, 260
  // and 261. The first two must fit and the last two must be refused.
  for (size_t base : {250u, 251u, 252u, 253u}) {
    std::string name = "c:\\" + std::string(base, 'n') + ".x";  // 3 + base + 2 bytes
    ASSERT_EQ(pfa_parse_relative_to(p.h, nullptr, name.c_str(), PFA_PARSE_NO_FOLDER), PFA_E_NO_ERROR) << base;
    // Set in the field, not in the text, so that the parse sees a name within its limit and the
    // builder is what meets the overflow.
    p.h->version = 99;  // three more bytes
    // The eight extra bytes are guards that no call may change, whether it succeeds or fails.
    char out[PFA_NAME_SIZE + 8];
    memset(out, '#', sizeof out);
    const size_t full = name.size() + 3;
    int32_t status = pfa_get_full_name_low(p.h, out, 0, PFA_NAME_ALL);
    if (full < PFA_NAME_SIZE) {
      EXPECT_EQ(status, PFA_E_NO_ERROR) << full;
      EXPECT_EQ(strlen(out), full);
    } else {
      EXPECT_NE(status, PFA_E_NO_ERROR) << full;
      EXPECT_STREQ(out, "");
    }
    for (size_t i = PFA_NAME_SIZE; i < sizeof out; ++i) EXPECT_EQ(out[i], '#') << full;
  }
}

TEST(PfaFullName, NeutralName) {
  ParseHandle p;
  ASSERT_EQ(pfa_parse_to_pro_file(p.h, "c:\\Dir\\Name.PRT.3"), PFA_E_NO_ERROR);
  char out[PFA_NAME_SIZE];
  ASSERT_EQ(pfa_get_neutral_name(p.h, out), PFA_E_NO_ERROR);
  // The neutral form drops the colon of the drive and uses forward slashes. The base name and
  // extension are folded, while the directory keeps its case.
  EXPECT_STREQ(out, "///c/Dir/name.prt.3");
  // The parts are all still there; an unknown type alone is enough for a refusal.
  p.h->obj_type = PFA_OBJ_UNKNOWN;
  EXPECT_EQ(pfa_get_neutral_name(p.h, out), PFA_E_NOT_VALID);
}

// --- absolute names and resolution ------------------------------------------

TEST(PfaResolve, AbsoluteNames) {
  // What counts is a path that starts at the root, not a drive: "\d\f" is absolute without one,
  // and "c:f" is relative in spite of one.
  struct Case {
    const char* name;
    int32_t absolute;
  } cases[] = {
      {"c:\\d\\f", 1}, {"\\d\\f", 1}, {"/d/f", 1}, {"d\\f", 0}, {"f", 0}, {"c:f", 0}, {"c:", 0}, {"pfafs:drives", 1},
  };
  for (const Case& c : cases) {
    ParseHandle p;
    // No reference is given, so the name is judged as written and is not first completed from
    // another directory.
    ASSERT_EQ(pfa_parse_relative_to(p.h, nullptr, c.name, PFA_PARSE_NO_FOLDER), PFA_E_NO_ERROR) << c.name;
    EXPECT_EQ(pfa_is_absolute(p.h), c.absolute) << c.name;
  }
  ParseHandle none;
  none.h->loc_type = 0;
  EXPECT_EQ(pfa_is_absolute(none.h), 0);
}

TEST(PfaResolve, RelativeNamesAgainstAReference) {
  ParseHandle dir, file;
  ASSERT_EQ(pfa_parse_relative_to(dir.h, nullptr, "c:\\base\\sub\\", PFA_PARSE_NO_FOLDER), PFA_E_NO_ERROR);
  ASSERT_EQ(pfa_parse_relative_to(file.h, nullptr, "c:\\base\\sub\\f.prt", PFA_PARSE_NO_FOLDER), PFA_E_NO_ERROR);
  // A reference lends its location alone: with file.h the new name replaces "f.prt" and does not
  // go below it. A name that is already absolute ignores the reference.
  struct Case {
    pfa* reference;
    const char* name;
    const char* full;
  } cases[] = {
      {dir.h, "x.drw", "c:\\base\\sub\\x.drw"},        {dir.h, "a\\x.drw", "c:\\base\\sub\\a\\x.drw"},
      {dir.h, "..\\x.drw", "c:\\base\\x.drw"},         {dir.h, "..\\..\\x.drw", "c:\\x.drw"},
      {dir.h, "c:\\other\\x.drw", "c:\\other\\x.drw"}, {file.h, "x.drw", "c:\\base\\sub\\x.drw"},
  };
  for (const Case& c : cases) {
    ParseHandle p;
    ASSERT_EQ(pfa_parse_relative_to(p.h, c.reference, c.name, PFA_PARSE_NO_FOLDER), PFA_E_NO_ERROR) << c.name;
    char out[PFA_NAME_SIZE];
    ASSERT_EQ(pfa_get_full_name_flags(p.h, out, 0), PFA_E_NO_ERROR) << c.name;
    EXPECT_STREQ(out, c.full) << c.name;
  }
  ParseHandle p;
  // "c:\base\sub\" is two levels deep, so two ".." reach the root, as the table shows, and the
  // third has nowhere to go.
  EXPECT_EQ(pfa_parse_relative_to(p.h, dir.h, "..\\..\\..\\x", PFA_PARSE_NO_FOLDER), PFA_E_ROOT_DIR);
}

TEST(PfaResolve, JoinAndResolveRefusals) {
  ParseHandle dir, file, rel, target;
  ASSERT_EQ(pfa_parse_relative_to(dir.h, nullptr, "c:\\b\\", PFA_PARSE_NO_FOLDER), PFA_E_NO_ERROR);
  ASSERT_EQ(pfa_parse_relative_to(file.h, nullptr, "c:\\b\\f.prt", PFA_PARSE_NO_FOLDER), PFA_E_NO_ERROR);
  ASSERT_EQ(pfa_parse_relative_to(rel.h, nullptr, "c:\\abs\\f.prt", PFA_PARSE_NO_FOLDER), PFA_E_NO_ERROR);
  // The base of a join has to be a directory; file.h holds a file name and is refused.
  EXPECT_EQ(pfa_join_rel_path(file.h, target.h, "x"), PFA_E_INVALID_INPUT);
  EXPECT_EQ(pfa_parse_join(file.h, rel.h, target.h), PFA_E_NOT_VALID);
  // Despite its name, rel holds an absolute name, which cannot be resolved inside a directory.
  EXPECT_EQ(pfa_resolve_in_dir(dir.h, rel.h), PFA_E_ROOT_DIR);
  EXPECT_EQ(pfa_make_absolute_in_dir(dir.h, file.h, target.h), PFA_E_NOT_VALID);
  ParseHandle empty;
  // The second handle is the same absolute one as before, yet the status differs: a directory
  // without a location is noticed first.
  EXPECT_EQ(pfa_resolve_in_dir(empty.h, rel.h), PFA_E_INVALID_NAME);
  // Each text is short enough alone, but "c:\b\" and 255 characters make 5 + 255 = 260 bytes even
  // before a closing separator.
  EXPECT_EQ(pfa_join_rel_path(dir.h, target.h, std::string(255, 'x').c_str()), PFA_E_INVALID_NAME);
  // A relative text without a closing separator still names directories.
  ASSERT_EQ(pfa_join_rel_path(dir.h, target.h, "x\\y"), PFA_E_NO_ERROR);
  char out[PFA_NAME_SIZE];
  ASSERT_EQ(pfa_get_full_name_low(target.h, out, 0, PFA_NAME_LOCATION), PFA_E_NO_ERROR);
  EXPECT_STREQ(out, "c:\\b\\x\\y\\");
}

// --- setters -----------------------------------------------------------------

TEST(PfaSetName, BaseNameAndExtensionRules) {
  ParseHandle p;
  ASSERT_EQ(pfa_parse_to_pro_file(p.h, "f.prt"), PFA_E_NO_ERROR);
  const int32_t prt = p.h->obj_type;
  EXPECT_EQ(pfa_set_base_name(p.h, "g"), PFA_E_NO_ERROR);
  EXPECT_EQ(p.h->obj_type, prt);
  // A new base name makes the type be judged again: the space costs "prt" its native type,
  // although the extension has not changed.
  EXPECT_EQ(pfa_set_base_name(p.h, "a b"), PFA_E_NO_ERROR);
  EXPECT_EQ(p.h->obj_type, PFA_OBJ_OTHER);
  // The base name is still "a b" here. Setting the extension gives the type without looking at it,
  // so the order of the two setters matters.
  EXPECT_EQ(pfa_set_extension(p.h, "drw"), PFA_E_NO_ERROR);
  EXPECT_EQ(p.h->obj_type, obj_type_from_ext("drw"));
  EXPECT_EQ(pfa_set_extension(p.h, nullptr), PFA_E_NO_ERROR);
  EXPECT_EQ(p.h->obj_type, PFA_OBJ_OTHER);
  EXPECT_EQ(pfa_parse_component(p.h, PFA_COMP_EXT), "");
  // A parse of this 32-character name with ".prt" would lose the type; setting the extension
  // afterwards brings it back.
  EXPECT_EQ(pfa_set_base_name(p.h, std::string(32, 'n').c_str()), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_set_extension(p.h, "prt"), PFA_E_NO_ERROR);
  EXPECT_EQ(p.h->obj_type, prt) << "the extension rule runs with length 0";
}

TEST(PfaSetName, TypeFromExtension) {
  ParseHandle p;
  ASSERT_EQ(pfa_parse_relative_to(p.h, nullptr, "c:\\d\\f.prt", PFA_PARSE_NO_FOLDER), PFA_E_NO_ERROR);
  struct Case {
    // The caller supplies the length of the base name and whether it holds a bad character; the
    // extension is read from the handle. A native type fails on either one, while "igs" puts up
    // with the bad mark.
    int32_t length, bad;
    const char* ext;
    int32_t want;
  } cases[] = {
      {1, 0, "prt", obj_type_from_ext("prt")},
      {32, 0, "prt", PFA_OBJ_OTHER},
      {1, 1, "prt", PFA_OBJ_OTHER},
      {1, 1, "igs", obj_type_from_ext("igs")},
      {1, 0, "zzz", PFA_OBJ_OTHER},
      {1, 0, "dir", PFA_OBJ_OTHER},
      {1, 0, "", PFA_OBJ_OTHER},
  };
  for (const Case& c : cases) {
    pfa_put_component(p.h, PFA_COMP_EXT, c.ext);
    EXPECT_EQ(pfa_type_from_extension(p.h, c.length, c.bad), c.want) << c.ext << " " << c.length;
    // The type is stored in the handle as well as returned, so a call made just to ask also
    // changes the handle.
    EXPECT_EQ(p.h->obj_type, c.want);
  }
}

TEST(PfaSetName, ResolveEntryTypeNeedsAnUntypedHandle) {
  ParseHandle p;
  ASSERT_EQ(pfa_parse_dir_entry_name(p.h, -1, "c:\\no_such_dir_x\\f.prt", 0, 0), PFA_E_NO_ERROR);
  // The parse has already given a type, so there is nothing to resolve and the call is refused.
  // Setting PFA_OBJ_UNKNOWN below is what lets it run.
  EXPECT_EQ(pfa_resolve_entry_type(p.h), PFA_E_NOT_VALID);
  p.h->obj_type = PFA_OBJ_UNKNOWN;
  EXPECT_EQ(pfa_resolve_entry_type(p.h), PFA_E_NO_ERROR);
  EXPECT_EQ(p.h->obj_type, obj_type_from_ext("prt"));
  ASSERT_EQ(pfa_parse_dir_entry_name(p.h, -1, "c:\\no_such_dir_x\\.f.prt", 0, 0), PFA_E_NO_ERROR);
  p.h->obj_type = PFA_OBJ_UNKNOWN;
  EXPECT_EQ(pfa_resolve_entry_type(p.h), PFA_E_NO_ERROR);
  EXPECT_EQ(p.h->obj_type, PFA_OBJ_OTHER) << "a leading '.' counts as bad";
}

}  // namespace

namespace {

// --- the wide name record ------------------------------------------------------

TEST(PfaNameRecord, RoundTrip) {
  ParseHandle p, q;
  ASSERT_EQ(pfa_parse_relative_to(p.h, nullptr, "c:\\dir\\sub\\name.prt.3", PFA_PARSE_NO_FOLDER), PFA_E_NO_ERROR);
  // Left unset, so each field compared below must have been written by the call.
  pfa_name_record record;
  ASSERT_EQ(pfa_get_name_record(p.h, &record), PFA_E_NO_ERROR);
  EXPECT_EQ(std::u16string(record.host), u"");
  EXPECT_EQ(std::u16string(record.device), u"c");
  // The path keeps its leading and closing backslash, while the device loses its colon. The setter
  // has to put the colon back for the full name to match.
  EXPECT_EQ(std::u16string(record.path), u"\\dir\\sub\\");
  EXPECT_EQ(std::u16string(record.base), u"name");
  EXPECT_EQ(std::u16string(record.ext), u"prt");
  EXPECT_EQ(record.version, 3);
  ASSERT_EQ(pfa_set_from_name_record(q.h, &record), PFA_E_NO_ERROR);
  char out[PFA_NAME_SIZE];
  ASSERT_EQ(pfa_get_full_name_flags(q.h, out, 0), PFA_E_NO_ERROR);
  EXPECT_STREQ(out, "c:\\dir\\sub\\name.prt.3");
  // q was never parsed, so its type must have been worked out when the record was taken over.
  EXPECT_EQ(q.h->obj_type, obj_type_from_ext("prt"));
}

TEST(PfaNameRecord, FieldsThatDoNotFitAreRefused) {
  ParseHandle p;
  const std::string base(100, 'b');  // the base name field holds 79 units
  ASSERT_EQ(pfa_parse_relative_to(p.h, nullptr, ("c:\\d\\" + base + ".x").c_str(), PFA_PARSE_NO_FOLDER),
            PFA_E_NO_ERROR);
  pfa_name_record record;
  // The pattern makes it visible that the field which is too small is emptied and not left with
  // old content.
  memset(&record, 0x55, sizeof record);
  EXPECT_EQ(pfa_get_name_record(p.h, &record), PFA_E_NO_SPACE);
  EXPECT_EQ(record.base[0], 0);
  EXPECT_EQ(pfa_get_name_record(nullptr, &record), PFA_E_NOT_VALID);
  // A record field filled to its end without a terminator is read no
  // further than the field.
  pfa_name_record full = {};
  for (char16_t& c : full.base) c = u'z';
  ASSERT_EQ(pfa_set_from_name_record(p.h, &full), PFA_E_NO_ERROR);
  // The field has 80 units, so a name that fills it is read in full. The getter stops at 79
  // because it needs room for a terminator.
  EXPECT_EQ(pfa_parse_component(p.h, PFA_COMP_NAME), std::string(80, 'z'));
}

}  // namespace
