// Changing a handle's type, version and location in place, and the pattern
// sets of directory scans.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileaccess/tests/pfa_reports.h"
#include "runtime/fileaccess/tests/pfa_sandbox_location.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"

namespace {

// The types are chosen for their extensions: in the tests below kAssembly yields "asm", kPartType
// and kConceptPart share "PRT", and kNoExt has no extension at all, so a change to it is either
// refused or passes without a comparison.
constexpr int32_t kPartType = 2, kAssembly = 1, kConceptPart = 10030, kNoExt = 813;

// Copies the three compared fields out of the handle, because the setters change it in place.
// Flags and the location type are not compared, so a test that cares about those has to check them
// itself.
struct Snapshot {
  std::string name;
  int32_t obj_type, version;
  explicit Snapshot(const pfa* h) : name(h->name), obj_type(h->obj_type), version(h->version) {}
  bool operator==(const Snapshot& o) const { return name == o.name && obj_type == o.obj_type && version == o.version; }
};

TEST(PfaSetters, FileBecomesTheDirectoryOfItsName) {
  SandboxHandle f(pfa_sandbox(), "", "", "/d/", "part", "prt", kPartType, 3);
  // The whole file name, version included, moves into the path: "/d/" plus "part", "prt" and 3
  // gives "/d/part.prt.3/".
  ASSERT_EQ(pfa_put_obj_type(f.h, PFA_OBJ_DIR), PFA_E_NO_ERROR);
  EXPECT_EQ(f.h->obj_type, PFA_OBJ_DIR);
  EXPECT_EQ(f.component(PFA_COMP_LOC3), "/d/part.prt.3/");
  EXPECT_EQ(f.component(PFA_COMP_NAME), "");
  EXPECT_EQ(f.component(PFA_COMP_EXT), "DIR");
  // The 3 now stands in the path text, so the version field has to be 0.
  EXPECT_EQ(f.h->version, 0);

  // And back: the path's last element is the base name again.
  SandboxHandle d(pfa_sandbox(), "", "c", "/d/part/", "", "", PFA_OBJ_DIR);
  // A directory has no file extension to keep, so the new one comes from the type: kPartType gives
  // "prt", in lower case.
  ASSERT_EQ(pfa_put_obj_type(d.h, kPartType), PFA_E_NO_ERROR);
  EXPECT_EQ(d.component(PFA_COMP_LOC3), "/d/");
  EXPECT_EQ(d.component(PFA_COMP_NAME), "part");
  EXPECT_EQ(d.component(PFA_COMP_EXT), "prt");
  EXPECT_EQ(d.h->obj_type, kPartType);
}

TEST(PfaSetters, ObjectTypeCases) {
  struct Case {
    int32_t from, to, lower, status;
    const char* ext;  // after the call
    int32_t type;     // after the call
  } cases[] = {
      {kPartType, kAssembly, 1, PFA_E_NO_ERROR, "asm", kAssembly},
      {kPartType, kAssembly, 0, PFA_E_NO_ERROR, "ASM", kAssembly},
      {kPartType, kPartType, 1, PFA_E_NO_ERROR, "XyZ", kPartType},          // same type: nothing happens
      {kPartType, kNoExt, 1, PFA_E_INVALID_INPUT, "XyZ", kPartType},        // no extension in the table
      {kPartType, PFA_OBJ_OTHER, 1, PFA_E_NO_ERROR, "XyZ", PFA_OBJ_OTHER},  // name and case kept
      {PFA_OBJ_OTHER, PFA_OBJ_UNKNOWN, 1, PFA_E_NO_ERROR, "XyZ", PFA_OBJ_UNKNOWN},
      {kPartType, PFA_OBJ_UNKNOWN, 1, PFA_E_INVALID_INPUT, "XyZ", kPartType},  // -4 has no extension
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    // The mixed-case "XyZ" shows whether the extension was rewritten. A part turned into an
    // assembly ends with "asm" or "ASM" depending on c.lower, while a kept extension stays "XyZ"
    // exactly.
    SandboxHandle h(pfa_sandbox(), "", "", "/d/", "Name", "XyZ", c.from, 4);
    EXPECT_EQ(pfa_put_obj_type_low(h.h, c.to, c.lower), c.status);
    EXPECT_EQ(h.component(PFA_COMP_EXT), c.ext);
    EXPECT_EQ(h.component(PFA_COMP_NAME), "Name");
    EXPECT_EQ(h.component(PFA_COMP_LOC3), "/d/");
    EXPECT_EQ(h.h->obj_type, c.type);
    // The version stays 4 in every row, for accepted and refused changes alike; only the change to
    // a directory clears it.
    EXPECT_EQ(h.h->version, 4);
  }
  // A refused type leaves a directory a directory.
  SandboxHandle d(pfa_sandbox(), "", "", "/d/sub/", "", "", PFA_OBJ_DIR);
  // Must be taken before the call, since a partly applied change could not be seen afterwards.
  const Snapshot before(d.h);
  EXPECT_EQ(pfa_put_obj_type(d.h, kNoExt), PFA_E_INVALID_INPUT);
  EXPECT_TRUE(Snapshot(d.h) == before);
  // -4 is taken by a directory: it becomes a file without extension text.
  EXPECT_EQ(pfa_put_obj_type(d.h, PFA_OBJ_UNKNOWN), PFA_E_NO_ERROR);
  // The last path element "sub" becomes the base name, as it does for a real file type. The same
  // target type is refused for a part in the table above, so the outcome depends on the type the
  // handle starts from.
  EXPECT_EQ(d.component(PFA_COMP_NAME), "sub");
  EXPECT_EQ(d.h->obj_type, PFA_OBJ_UNKNOWN);
}

TEST(PfaSetters, KeepExtensionRefusesAMismatch) {
  struct Case {
    int32_t from, to, status, type;
    std::string said;
  } cases[] = {
      {kPartType, kAssembly, PFA_E_ERROR, kPartType, serious("pfa_put_obj_type_keep_ext", "extension mismatch")},
      {kPartType, kConceptPart, PFA_E_NO_ERROR, kConceptPart, ""},  // both "PRT"
      {kPartType, kNoExt, PFA_E_NO_ERROR, kNoExt, ""},
      {kNoExt, kAssembly, PFA_E_NO_ERROR, kAssembly, ""},
  };
  for (const Case& c : cases) {
    SandboxHandle h(pfa_sandbox(), "", "", "/d/", "a", "prt", c.from);
    PfaReports reports(1);
    // The comparison is between the extensions of the two types, not with the text in the handle.
    // With "prt" in the handle, kPartType to kAssembly is refused, yet kNoExt to kAssembly passes
    // because the old type has no extension to compare.
    EXPECT_EQ(pfa_put_obj_type_keep_ext(h.h, c.to), c.status);
    EXPECT_EQ(reports.take(), c.said);
    EXPECT_EQ(h.h->obj_type, c.type);
    EXPECT_EQ(h.component(PFA_COMP_EXT), "prt");
  }
}

TEST(PfaSetters, VersionsAndStringVersions) {
  SandboxHandle h(pfa_sandbox(), "", "", "/d/", "a", "prt", kPartType, 2);
  // Set by hand so that the check below can see the setter clear it.
  h.h->flags |= PFA_FLAG_NAME_AS_LISTED;
  EXPECT_EQ(pfa_put_version(h.h, 7), PFA_E_NO_ERROR);
  EXPECT_EQ(h.h->version, 7);
  EXPECT_EQ(h.h->flags & PFA_FLAG_NAME_AS_LISTED, 0u);

  // Needed again because the numeric setter has just cleared the flag; without this line the check
  // after the string version would pass whatever that call did.
  h.h->flags |= PFA_FLAG_NAME_AS_LISTED;
  EXPECT_EQ(pfa_put_string_version(h.h, "A.1"), PFA_E_NO_ERROR);
  EXPECT_EQ(h.component(PFA_COMP_PRIVATE), "A.1");
  // A string version replaces the numeric one: the 7 set above drops to 0.
  EXPECT_EQ(h.h->version, 0);
  EXPECT_EQ(h.h->flags & PFA_FLAG_NAME_AS_LISTED, 0u);
  // Null is accepted here and means no string version, so it empties the component instead of
  // failing.
  EXPECT_EQ(pfa_put_string_version(h.h, nullptr), PFA_E_NO_ERROR);
  EXPECT_EQ(h.component(PFA_COMP_PRIVATE), "");
}

TEST(PfaSetters, InvalidHandlesAreRefused) {
  pfa dead = {};
  // Two kinds of invalid handle take the same path: no handle at all, and a zeroed record whose
  // magic is 0.
  for (pfa* h : {static_cast<pfa*>(nullptr), &dead}) {
    EXPECT_EQ(pfa_put_obj_type(h, kPartType), PFA_E_NOT_VALID);
    EXPECT_EQ(pfa_put_obj_type_keep_ext(h, kPartType), PFA_E_NOT_VALID);
    EXPECT_EQ(pfa_put_version(h, 1), PFA_E_NOT_VALID);
    EXPECT_EQ(pfa_put_string_version(h, "x"), PFA_E_NOT_VALID);
    EXPECT_EQ(pfa_set_location(h, "/x/", PFA_SANDBOX), PFA_E_NOT_VALID);
    EXPECT_EQ(pfa_put_loc_type(h, PFA_SANDBOX), PFA_E_NOT_VALID);
    EXPECT_EQ(pfa_copy_type_and_version(h, h, 0), PFA_E_NOT_VALID);
    const char16_t* tags[] = {u"t"};
    EXPECT_EQ(pfaloc_put_ugc_tag_hints(h, 1, tags), PFA_E_NOT_VALID);
  }
  // The refused setters must not turn the zeroed record into something that looks like a valid
  // handle.
  EXPECT_EQ(dead.magic, 0);
}

TEST(PfaSetters, LocationAndLocationType) {
  SandboxHandle h(pfa_sandbox(), "host", "dev", "/old/", "a", "prt", kPartType);
  // All three location parts are replaced, not merged. The new text names no host or device, so
  // "host" and "dev" must disappear, and the "sbx:" prefix selects the location type without
  // ending up in the path.
  EXPECT_EQ(pfa_set_location(h.h, "sbx:/new/place/", PFA_SANDBOX), PFA_E_NO_ERROR);
  EXPECT_EQ(h.component(PFA_COMP_LOC1), "");
  EXPECT_EQ(h.component(PFA_COMP_LOC2), "");
  EXPECT_EQ(h.component(PFA_COMP_LOC3), "/new/place/");
  EXPECT_EQ(h.component(PFA_COMP_NAME), "a");
  EXPECT_EQ(h.h->loc_type, PFA_SANDBOX);

  // Written directly so that the setter has something to change; the handle already has the
  // sandbox type at this point.
  h.h->loc_type = NoLocation;
  EXPECT_EQ(pfa_put_loc_type(h.h, PFA_SANDBOX), PFA_E_NO_ERROR);
  EXPECT_EQ(h.h->loc_type, PFA_SANDBOX);
  // These are the values just outside the range, one below zero and one equal to the count. A
  // refused value must leave the old type in place.
  for (int32_t type : {-1, PFA_LOC_TYPE_COUNT}) {
    EXPECT_EQ(pfa_put_loc_type(h.h, type), PFA_E_INVALID_INPUT);
    EXPECT_EQ(h.h->loc_type, PFA_SANDBOX);
  }
}

TEST(PfaSetters, CopyTypeAndVersion) {
  SandboxHandle from(pfa_sandbox(), "", "", "/a/", "bolt", "asm", kAssembly, 5);
  SandboxHandle to(PFA_SANDBOX, "h", "", "/b/", "nut", "prt", kPartType, 2);
  // More than type and version is copied: the base name and extension come along too, so "nut.prt"
  // version 2 becomes "bolt.asm" version 5. The target keeps its own directory and host.
  EXPECT_EQ(pfa_copy_type_and_version(from.h, to.h, 0), PFA_E_NO_ERROR);
  EXPECT_EQ(to.component(PFA_COMP_NAME), "bolt");
  EXPECT_EQ(to.component(PFA_COMP_EXT), "asm");
  EXPECT_EQ(to.component(PFA_COMP_LOC3), "/b/");
  EXPECT_EQ(to.component(PFA_COMP_LOC1), "h");
  EXPECT_EQ(to.h->obj_type, kAssembly);
  EXPECT_EQ(to.h->version, 5);
  // With a version mode the target's own version is resolved instead.
  to.h->version = 9;
  EXPECT_EQ(pfa_copy_type_and_version(from.h, to.h, 1), PFA_E_NO_ERROR);
  EXPECT_EQ(to.h->version, 9);
  // A mode outside the accepted values is an input error, even though both handles are valid.
  EXPECT_EQ(pfa_copy_type_and_version(from.h, to.h, 7), PFA_E_INVALID_INPUT);
}

TEST(PfaSetters, TagHintsGoToTheLocation) {
  SandboxHandle h(pfa_sandbox(), "", "", "/a/", "b", "prt", kPartType);
  const char16_t* tags[] = {u"red", u"blue"};
  EXPECT_EQ(pfaloc_put_ugc_tag_hints(h.h, -1, tags), PFA_E_INVALID_INPUT);
  EXPECT_EQ(pfaloc_put_ugc_tag_hints(h.h, 2, nullptr), PFA_E_INVALID_INPUT);
  // The count is still -1, so both bad calls were refused before the location was asked.
  EXPECT_EQ(sandbox_answers().tag_count, -1);
  {
    // The high level is needed to capture the INFO MESSAGE traces: one line for the count, then
    // one for each tag in order.
    PfaReports reports(2000);
    EXPECT_EQ(pfaloc_put_ugc_tag_hints(h.h, 2, tags), PFA_E_NO_ERROR);
    EXPECT_EQ(reports.take(),
              "pfaloc_put_ugc_tag_hints:  Asking for 2 tags (INFO MESSAGE)\n"
              "pfaloc_put_ugc_tag_hints:  Asking for red (INFO MESSAGE)\n"
              "pfaloc_put_ugc_tag_hints:  Asking for blue (INFO MESSAGE)\n");
  }
  EXPECT_EQ(sandbox_answers().tag_count, 2);
  // The location has the method but no answer of its own to the question.
  EXPECT_EQ(pfa_supports_ugc_tag_hints(h.h), -1);
  h.h->loc_type = NoLocation;
  EXPECT_EQ(pfa_supports_ugc_tag_hints(h.h), 0);
  // Without a location the put still reports success, so its status does not tell a caller whether
  // hints are supported; the question above, which answers 0, does.
  EXPECT_EQ(pfaloc_put_ugc_tag_hints(h.h, 2, tags), PFA_E_NO_ERROR);
}

// One list with the set it must produce. An entry in typed is 1 when the pattern's extension
// belongs to a known type, and said is the exact report text, empty when nothing may be reported.
struct PatternCase {
  const char16_t* list;
  std::vector<std::string> patterns;
  std::vector<int32_t> typed;
  std::string said;
};

TEST(PfaPatternSet, ListsBecomePatterns) {
  // The 32-character item sits between two short ones to show that only it is skipped and the
  // items after it are still read. The 31-character one is the longest that is accepted.
  const std::u16string long_list = u"a.prt," + std::u16string(32, u'x') + u",b";
  const std::u16string widest(31, u'y');
  const PatternCase cases[] = {
      {u"*.prt,*.asm", {"*.prt", "*.asm"}, {1, 1}, ""},
      {u"*.prt*", {"*.prt*"}, {1}, ""},  // the trailing '*' is kept but not looked up
      {u"readme", {"readme"}, {0}, ""},
      {u"*.zzq,,a.drw,", {"*.zzq", "a.drw"}, {0, 1}, ""},
      {u"x.PRT.bak", {"x.PRT.bak"}, {0}, ""},  // the text after the first '.'
      {u"*", {}, {}, ""},
      {u"Select Dir", {}, {}, ""},
      {u"", {}, {}, ""},
      {nullptr, {}, {}, ""},
      {u",,,", {}, {}, ""},
      {long_list.c_str(),
       {"a.prt", "b"},
       {1, 0},
       serious("pfa_pattern_set_build", "pattern " + std::string(32, 'x') + " longer than 31 characters skipped")},
      {widest.c_str(), {std::string(31, 'y')}, {0}, ""},
  };
  for (const PatternCase& c : cases) {
    SCOPED_TRACE(c.patterns.empty() ? std::string("none") : c.patterns[0]);
    pfa_pattern_set set;
    // Filled with a non-zero pattern so that a field the build leaves unset shows up, above all
    // the null pointers and the zero count expected for empty lists.
    memset(&set, 0x5a, sizeof set);
    PfaReports reports(1);
    EXPECT_EQ(pfa_pattern_set_build(c.list, 1, 4, &set), PFA_E_NO_ERROR);
    EXPECT_EQ(reports.take(), c.said);
    EXPECT_EQ(set.version_mode, 1);
    EXPECT_EQ(set.version, 4);
    // Has to stop the test on a mismatch, because the loop below uses this count to index the
    // expected vectors.
    ASSERT_EQ(set.count, static_cast<int32_t>(c.patterns.size()));
    if (c.patterns.empty()) {
      EXPECT_EQ(set.patterns, nullptr);
      EXPECT_EQ(set.typed, nullptr);
    }
    for (int32_t i = 0; i < set.count; ++i) {
      EXPECT_EQ(set.patterns[i], c.patterns[i]);
      EXPECT_EQ(set.typed[i], c.typed[i]);
    }
    EXPECT_EQ(pfa_pattern_set_free(&set), PFA_E_NO_ERROR);
    EXPECT_EQ(set.patterns, nullptr);
  }
}

TEST(PfaPatternSet, AListBeyondItsBufferIsCutAtAWholeItem) {
  // 205 items of "*.prt," make 1230 narrow bytes: the items that fit in the
  // list buffer are kept whole, the rest is reported.
  std::u16string list;
  for (int i = 0; i < 205; ++i) list += u"*.prt,";
  pfa_pattern_set set;
  PfaReports reports(1);
  EXPECT_EQ(pfa_pattern_set_build(list.c_str(), 0, 0, &set), PFA_E_NO_ERROR);
  // Each item takes 6 bytes with its comma, so 170 items make the 1020 bytes named in the report;
  // the next whole item would end at 1026.
  EXPECT_EQ(set.count, 170);
  for (int32_t i = 0; i < set.count; ++i) EXPECT_STREQ(set.patterns[i], "*.prt");
  EXPECT_EQ(reports.take(), serious("pfa_pattern_set_build", "pattern list cut after 1020 bytes"));
  pfa_pattern_set_free(&set);
  // A zeroed set that was never built may be freed as well.
  pfa_pattern_set empty = {};
  EXPECT_EQ(pfa_pattern_set_free(&empty), PFA_E_NO_ERROR);
}

}  // namespace
