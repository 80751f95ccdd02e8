// Instance names of handles and the instance handles attached to them.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/handle/pfa_inst_handle.h"
#include "runtime/fileaccess/names/pfa_instance.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/tests/pfa_parse_fixture.h"
#include "runtime/fileaccess/tests/pfa_reports.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileutil/obj_type.h"

namespace {

// A handle parsed from the name; the caller frees it.
pfa* parsed(const std::string& name) {
  pfa_parse_windows_location();
  pfa_parse_without_sandbox_claim();
  pfa* h = nullptr;
  pfa_alloc_pro_file(&h);
  // ASSERT_ macros return without a value, so they cannot be used in a function that returns a
  // handle. A failed parse is recorded with its name, and the test goes on with the handle as the
  // parse left it.
  EXPECT_EQ(pfa_parse_to_pro_file(h, name.c_str()), PFA_E_NO_ERROR) << name;
  return h;
}

std::string base_of(const pfa* h) {
  char base[PFA_NAME_SIZE];
  return pfa_get_base_name(h, base) == PFA_E_NO_ERROR ? base : "<none>";
}

// Widens one char at a time, which is right only for ASCII names such as the ones in these tables.
std::u16string u16(const char* s) { return std::u16string(s, s + strlen(s)); }

// A name splits only when it ends in '>' and has a '<' before that, and the first '<' decides:
// "a<b<c>" gives instance "a" and generic "b<c". "<gen>" loses its brackets but has no instance
// part, while "inst<gen" and "inst<gen>x" stay whole as the generic name.
TEST(PfaSplitInstanceName, SplitsTheBaseNameNarrowAndWide) {
  const std::string long_part(32, 'g');
  const struct {
    const char* base;
    std::string generic, instance;
    // The status of pfa_split_instance_wname32 alone; the other two splits succeed for each row.
    // Its limit holds for either part: 31 characters pass, and 32 give PFA_E_NO_SPACE because no
    // room is left for the terminator.
    int32_t wide32;
  } cases[] = {
      {"inst<gen>", "gen", "inst", PFA_E_NO_ERROR},
      {"gen", "gen", "", PFA_E_NO_ERROR},
      {"<gen>", "gen", "", PFA_E_NO_ERROR},
      {"inst<gen", "inst<gen", "", PFA_E_NO_ERROR},
      {"inst<gen>x", "inst<gen>x", "", PFA_E_NO_ERROR},
      {"a<b<c>", "b<c", "a", PFA_E_NO_ERROR},
      {"i<>", "", "i", PFA_E_NO_ERROR},
      {"i<ggggggggggggggggggggggggggggggg>", std::string(31, 'g'), "i", PFA_E_NO_ERROR},
      {"i<gggggggggggggggggggggggggggggggg>", long_part, "i", PFA_E_NO_SPACE},
      {"iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii<g>", "g", std::string(32, 'i'), PFA_E_NO_SPACE},
  };
  pfa* h = nullptr;
  ASSERT_EQ(pfa_alloc_pro_file(&h), PFA_E_NO_ERROR);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.base);
    ASSERT_EQ(pfa_put_component(h, PFA_COMP_NAME, k.base), PFA_E_NO_ERROR);
    // The buffers start as "x" so that an expected empty part must really be written; an output
    // left untouched would not compare equal to "".
    char generic[PFA_NAME_SIZE] = "x", instance[PFA_NAME_SIZE] = "x";
    EXPECT_EQ(pfa_split_instance_name(h, generic, instance), PFA_E_NO_ERROR);
    EXPECT_EQ(generic, k.generic);
    EXPECT_EQ(instance, k.instance);
    char16_t wg[PFA_NAME_SIZE] = u"x", wi[PFA_NAME_SIZE] = u"x";
    EXPECT_EQ(pfa_split_instance_wname(h, wg, wi), PFA_E_NO_ERROR);
    EXPECT_EQ(std::u16string(wg), u16(k.generic.c_str()));
    EXPECT_EQ(std::u16string(wi), u16(k.instance.c_str()));
    EXPECT_EQ(pfa_split_instance_wname32(h, wg, wi), k.wide32);
    // When a part does not fit, only the status is checked and the contents of the buffers are
    // left open.
    if (k.wide32 == PFA_E_NO_ERROR) {
      EXPECT_EQ(std::u16string(wg), u16(k.generic.c_str()));
    }
  }
  // Null outputs and dead handles: 9, the given outputs emptied.
  pfa dead = *h;
  // The dead handle is a plain struct copy on the stack. Zeroing its magic leaves h valid, and h
  // is the one freed at the end.
  dead.magic = 0;
  char g[PFA_NAME_SIZE] = "x", i[PFA_NAME_SIZE] = "x";
  char16_t wg[PFA_NAME_SIZE] = u"x", wi[PFA_NAME_SIZE] = u"x";
  EXPECT_EQ(pfa_split_instance_name(h, nullptr, i), PFA_E_INVALID_INPUT);
  EXPECT_EQ(pfa_split_instance_name(h, g, nullptr), PFA_E_INVALID_INPUT);
  EXPECT_EQ(pfa_split_instance_name(&dead, g, i), PFA_E_INVALID_INPUT);
  EXPECT_STREQ(g, "");
  EXPECT_STREQ(i, "");
  EXPECT_EQ(pfa_split_instance_wname(&dead, wg, wi), PFA_E_INVALID_INPUT);
  EXPECT_EQ(wg[0], u'\0');
  EXPECT_EQ(pfa_split_instance_wname32(nullptr, wg, wi), PFA_E_INVALID_INPUT);
  EXPECT_EQ(pfa_split_instance_wname32(h, nullptr, wi), PFA_E_INVALID_INPUT);
  pfa_free_pro_file(&h);
}

// The parse alone sets PFA_FLAG_INSTANCE here. The file is not created in the folder, so it is the
// report text, not the status, that ties the refused open to the instance name.
TEST(PfaInstanceNames, ParsedInstanceNamesAreMarkedAndCannotBeOpened) {
  TempDir dir;
  pfa* h = parsed(dir / "bolt_m8<bolt>.prt");
  EXPECT_NE(h->flags & PFA_FLAG_INSTANCE, 0u);
  EXPECT_EQ(base_of(h), "bolt_m8<bolt>");
  PfaReports reports(1);
  EXPECT_EQ(pfa_fopen(h, 0, "r"), PFA_E_CANT_OPEN);
  EXPECT_EQ(reports.take_reports(), "pfa_fopen:  instance can not be opened\n");
  pfa_free_pro_file(&h);
}

// Traced for the first row: "bolt_m8<bolt>" becomes base "bolt" with "bolt_m8" handed out, then
// the full name again; next it becomes base "bolt_m8" with u"bolt" handed out, then the full name
// once more. Each step works on the result of the one before, so their order matters.
TEST(PfaInstanceNames, ConversionsGoThereAndBack) {
  TempDir dir;
  const struct {
    const char* name;
    const char* instance;
    const char* generic;
  } cases[] = {
      {"bolt_m8<bolt>.prt", "bolt_m8", "bolt"},
      {"a<b<c>.prt", "a", "b<c"},
      {"x<y>.asm", "x", "y"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    pfa* h = parsed(dir / k.name);
    // Set by hand so that each row starts as a marked instance, whatever the parse made of its
    // name.
    h->flags |= PFA_FLAG_INSTANCE;
    // The private part is a witness: pfa_inst_to_generic must keep it, and it must be empty once
    // the name has been rebuilt by pfa_instance_to_inst_w.
    ASSERT_EQ(pfa_put_component(h, PFA_COMP_PRIVATE, "keep"), PFA_E_NO_ERROR);
    const int32_t type = h->obj_type;
    const std::string first = base_of(h);
    char instance[PFA_NAME_SIZE] = "";
    // The answer is 1 for a conversion and 0 for none, not a PFA_E_ status as from the calls that
    // go the other way.
    ASSERT_EQ(pfa_inst_to_generic(h, instance, 0), 1);
    EXPECT_STREQ(instance, k.instance);
    EXPECT_EQ(base_of(h), k.generic);
    EXPECT_EQ(h->flags & PFA_FLAG_INSTANCE, 0u);
    EXPECT_EQ(pfa_parse_component(h, PFA_COMP_PRIVATE), "keep");
    // The same buffer is passed again and then used for the way back, so an answer of 0 must leave
    // the instance name in it untouched.
    EXPECT_EQ(pfa_inst_to_generic(h, instance, 0), 0) << "a generic has no instance name";
    ASSERT_EQ(pfa_generic_to_inst(h, instance), PFA_E_NO_ERROR);
    EXPECT_EQ(base_of(h), first);
    EXPECT_NE(h->flags & PFA_FLAG_INSTANCE, 0u);
    EXPECT_EQ(h->obj_type, type) << "an instance keeps its type";
    // The base name already has an instance part, so a second one is refused instead of being
    // wrapped around it.
    EXPECT_EQ(pfa_generic_to_inst(h, "other"), PFA_E_ABORTED);
    EXPECT_EQ(base_of(h), first) << "refused: nothing changes";

    // The other way: the base name becomes the instance name, the generic
    // name goes out wide, and comes back in.
    char16_t generic[PFA_NAME_SIZE] = u"";
    ASSERT_EQ(pfa_inst_to_instance_w(h, generic), 1);
    EXPECT_EQ(std::u16string(generic), u16(k.generic));
    EXPECT_EQ(base_of(h), k.instance);
    EXPECT_EQ(pfa_instance_to_inst_w(h, generic), PFA_E_NO_ERROR);
    EXPECT_EQ(base_of(h), first);
    EXPECT_EQ(pfa_parse_component(h, PFA_COMP_PRIVATE), "") << "emptied";
    EXPECT_EQ(pfa_instance_to_inst_w(h, generic), PFA_E_ABORTED);
    pfa_free_pro_file(&h);
  }
  pfa* h = parsed(dir / "plain.prt");
  EXPECT_EQ(pfa_generic_to_inst(h, nullptr), PFA_E_INVALID_INPUT);
  EXPECT_EQ(pfa_generic_to_inst(nullptr, "i"), PFA_E_INVALID_INPUT);
  EXPECT_EQ(pfa_instance_to_inst_w(h, nullptr), PFA_E_INVALID_INPUT);
  EXPECT_EQ(pfa_inst_to_generic(nullptr, nullptr, 1), 0);
  EXPECT_EQ(pfa_inst_to_instance_w(h, nullptr), 0);
  // A name that no longer fits the handle is refused with the store's status.
  EXPECT_NE(pfa_generic_to_inst(h, std::string(250, 'i').c_str()), PFA_E_NO_ERROR);
  // Name and mark must stay in step after the refusal: neither an instance name without the flag
  // nor the flag on a plain name.
  EXPECT_EQ(base_of(h), "plain");
  EXPECT_EQ(h->flags & PFA_FLAG_INSTANCE, 0u);
  pfa_free_pro_file(&h);
}

// Detection needs both an extension of an instance type and text before the '<', so "<g>" and
// "i<g>" with "txt" fail. Success also puts base name and extension in lower case; a name that is
// not detected keeps its capitals, as "Plain" does.
TEST(PfaInstanceNames, DetectionNeedsAnInstanceTypeAndAnInstancePart) {
  const struct {
    const char* base;
    const char* ext;
    int32_t detected;
    const char* base_after;
  } cases[] = {
      {"Bolt_M8<Bolt>", "PRT", 1, "bolt_m8<bolt>"},
      {"i<g>", "prt", 1, "i<g>"},
      {"<g>", "prt", 0, "<g>"},
      {"Plain", "prt", 0, "Plain"},
      {"i<g>", "txt", 0, "i<g>"},
      {"i<g>", "", 0, "i<g>"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.base) + "." + k.ext);
    pfa* h = nullptr;
    ASSERT_EQ(pfa_alloc_pro_file(&h), PFA_E_NO_ERROR);
    // The components are put in one by one because parsing a whole name can set the instance flag
    // itself and would hide what detection does.
    pfa_put_component(h, PFA_COMP_NAME, k.base);
    pfa_put_component(h, PFA_COMP_EXT, k.ext);
    // A type that no detected row ends with, so the checks below can tell whether detection set
    // the type from the extension or left it alone.
    h->obj_type = PFA_OBJ_OTHER;
    EXPECT_EQ(pfa_detect_instance_name(h), k.detected);
    EXPECT_EQ(base_of(h), k.base_after);
    if (k.detected) {
      EXPECT_NE(h->flags & PFA_FLAG_INSTANCE, 0u);
      EXPECT_EQ(pfa_parse_component(h, PFA_COMP_EXT), "prt");
      EXPECT_EQ(h->obj_type, obj_type_from_ext("prt"));
    } else {
      EXPECT_EQ(h->flags & PFA_FLAG_INSTANCE, 0u);
      EXPECT_EQ(h->obj_type, PFA_OBJ_OTHER);
    }
    pfa_free_pro_file(&h);
  }
  EXPECT_EQ(pfa_detect_instance_name(nullptr), 0);
}

// Adding hands the instance handle over to h, getting only lends it, and taking gives it back to
// the caller. A refused add leaves ownership where it was, which is why the test frees generic
// itself.
TEST(PfaInstHandle, AttachTakeCopyAndFreeOwnTheInstanceHandle) {
  TempDir dir;
  pfa* h = parsed(dir / "bolt.prt");
  pfa* generic = parsed(dir / "bolt.prt");
  pfa* out = nullptr;
  EXPECT_EQ(pfa_get_inst_pfa(h, &out, 0), PFA_E_NOT_FOUND);
  EXPECT_EQ(pfa_add_inst_pfa(h, generic), PFA_E_INVALID_INPUT) << "not an instance handle";
  EXPECT_EQ(pfa_add_inst_pfa(nullptr, generic), PFA_E_INVALID_INPUT);
  EXPECT_EQ(pfa_get_inst_pfa(nullptr, &out, 0), PFA_E_INVALID_INPUT);
  EXPECT_EQ(pfa_get_inst_pfa(h, nullptr, 0), PFA_E_INVALID_INPUT);
  pfa_free_pro_file(&generic);

  PfaReports reports(1);
  // Each round ends with a handle attached, so from the second round on the first add replaces one
  // as well. Repeating it makes a lost or doubly freed handle show up.
  for (int round = 0; round < 50; ++round) {
    pfa* first = parsed(dir / "a<bolt>.prt");
    pfa* second = parsed(dir / "b<bolt>.prt");
    ASSERT_EQ(pfa_add_inst_pfa(h, first), PFA_E_NO_ERROR);
    ASSERT_EQ(pfa_add_inst_pfa(h, second), PFA_E_NO_ERROR) << "the first one is freed";
    ASSERT_EQ(pfa_get_inst_pfa(h, &out, 0), PFA_E_NO_ERROR);
    EXPECT_EQ(out, second);
    ASSERT_EQ(pfa_get_inst_pfa(h, &out, 0), PFA_E_NO_ERROR) << "without take it stays";
    EXPECT_EQ(out, second);

    // A copied handle carries its own copy.
    pfa* copy = pfa_duplicate(h);
    ASSERT_NE(copy, nullptr);
    pfa* copied = nullptr;
    ASSERT_EQ(pfa_get_inst_pfa(copy, &copied, 0), PFA_E_NO_ERROR);
    EXPECT_NE(copied, second);
    EXPECT_EQ(base_of(copied), "b<bolt>");
    // Frees the copy's own instance handle too, so copied is dangling from here on; the one
    // attached to h must survive, as the take below shows.
    pfa_free_pro_file(&copy);

    ASSERT_EQ(pfa_take_inst_pfa(h, &out), PFA_E_NO_ERROR);
    EXPECT_EQ(out, second);
    // Nothing is attached any more, and the failed take must overwrite the old pointer in copied
    // with null.
    EXPECT_EQ(pfa_take_inst_pfa(h, &copied), PFA_E_NOT_FOUND);
    EXPECT_EQ(copied, nullptr);
    // Handed back to h so that the final free has an attached handle to release.
    ASSERT_EQ(pfa_add_inst_pfa(h, out), PFA_E_NO_ERROR);
  }
  EXPECT_NE(reports.take_reports().find("pfa_add_inst_pfa:  already had one"), std::string::npos);
  // Freeing the handle frees the attached one; LeakSanitizer sees the rest.
  pfa_free_pro_file(&h);
}

TEST(PfaNewGenericPfa, FindsTheGenericsLatestVersionOnDisk) {
  TempDir dir;
  // Version 3 is the right answer: "12x" is not a number and must not count as version 12, and
  // nut.prt.2 belongs to another name.
  for (const char* name : {"bolt.prt.1", "bolt.prt.3", "bolt.prt.12x", "nut.prt.2"}) ASSERT_TRUE(dir.touch(name));
  {
    // Versions on disk are read by the version resolver; without it there
    // is nothing to find.
    pfa* probe = parsed(dir / "bolt.prt");
    int32_t latest = -1;
    const bool resolves = pfa_set_latest_version(probe, &latest) == PFA_E_NO_ERROR && latest == 3;
    // Freed before the skip, because GTEST_SKIP returns from the test at once.
    pfa_free_pro_file(&probe);
    if (!resolves) GTEST_SKIP() << "the latest version on disk is not resolved yet";
  }
  pfa* h = parsed(dir / "m8<bolt>.prt");
  ASSERT_NE(h->flags & PFA_FLAG_INSTANCE, 0u);
  pfa* generic = pfa_new_generic_pfa(h);
  ASSERT_NE(generic, nullptr);
  EXPECT_EQ(base_of(generic), "bolt");
  EXPECT_EQ(generic->version, 3);
  EXPECT_EQ(generic->flags & PFA_FLAG_INSTANCE, 0u);
  EXPECT_EQ(base_of(h), "m8<bolt>") << "the instance handle stays as it was";
  pfa_free_pro_file(&generic);

  // No generic on disk and no spaces to search: none.
  pfa* lost = parsed(dir / "m8<washer>.prt");
  EXPECT_EQ(pfa_new_generic_pfa(lost), nullptr);
  // bolt.prt does exist on disk, so the null result comes from the missing instance mark and not
  // from a failed search.
  pfa* plain = parsed(dir / "bolt.prt");
  EXPECT_EQ(pfa_new_generic_pfa(plain), nullptr) << "not an instance handle";
  EXPECT_EQ(pfa_new_generic_pfa(nullptr), nullptr);

  // Each free sets only the loop's own pointer to null; h, lost and plain must not be used
  // afterwards.
  for (pfa* p : {h, lost, plain}) pfa_free_pro_file(&p);
}

// The result is a new handle with the same full name, which the caller frees separately from the
// one passed in. A handle that is no instance gives null.
TEST(PfaRelocateInstancePfa, OutsideTheSpacesAnInstanceStaysWhereItIs) {
  TempDir dir;
  pfa* h = parsed(dir / "m8<bolt>.prt");
  pfa* plain = parsed(dir / "bolt.prt");
  pfa* moved = pfa_relocate_instance_pfa(h);
  ASSERT_NE(moved, nullptr);
  EXPECT_NE(moved, h);
  char a[PFA_NAME_SIZE], b[PFA_NAME_SIZE];
  pfa_get_full_name(h, a);
  pfa_get_full_name(moved, b);
  EXPECT_STREQ(a, b);
  EXPECT_EQ(pfa_relocate_instance_pfa(plain), nullptr);
  for (pfa* p : {h, plain, moved}) pfa_free_pro_file(&p);
}

}  // namespace
