// Reading a handle's name parts, type, version and encoding, its flag bits,
// and the questions its location answers.
#include <stdio.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "binding/startup/report_state/run_modes.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/listing/pfa_dir_cache.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/fileaccess/tests/pfa_reports.h"
#include "runtime/fileaccess/tests/pfa_sandbox_location.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/fileaccess/versions/pfa_version.h"

namespace {

// Object type codes given to the sandbox handles. The extension test relies on the difference
// between them: "FACET" is accepted under 812 and refused under 2.
constexpr int32_t kPart = 2, kFacet = 812;

// Each unit is cut to one char, so the result is faithful only for ASCII text, which is all these
// tests pass. The text must be non-null and end in a zero unit.
std::string narrow(const char16_t* text) {
  std::string out;
  for (; *text != 0; ++text) out += static_cast<char>(*text);
  return out;
}

// A handle that fails the magic test and whose pointers must never be
// followed.
pfa dead_handle() {
  // Value initialisation zeroes the whole record, so flags starts at 0. The last check of the test
  // below depends on that.
  pfa dead = {};
  dead.magic = 0x1234;
  // Address 8 is not null, so a function that only checked this pointer for null would still
  // follow it. Only the magic test, made first, keeps a call away from it.
  dead.stream = reinterpret_cast<pfa_stream*>(uintptr_t{8});
  dead.attrs = reinterpret_cast<attr_list>(uintptr_t{8});
  // A private range that is not empty. When pfa_has_private_part answers 0 for this handle, the
  // answer must come from the magic test and not from an empty component.
  dead.ranges[PFA_COMP_PRIVATE] = {0, 9};
  return dead;
}

// Two kinds of bad handle, null and wrong magic, must give the same answers. The refusal value
// differs by function: status getters give PFA_E_NOT_VALID or PFA_E_INVALID_INPUT, value getters
// -1, most yes-or-no questions 0, while pfa_loc_is_case_sensitive gives 1. Callers may depend on
// each, so a new accessor needs a row with its own value.
TEST(PfaAccessors, InvalidHandlesGiveTheirAnswersWithoutReading) {
  pfa dead = dead_handle();
  char buf[PFA_NAME_SIZE] = "x";
  char16_t wide[PFA_NAME_SIZE];
  // A value no row expects, so on the first pass the 0 in the "  out" row must have been written
  // by a call.
  int32_t out = 7;
  char* value = nullptr;
  for (pfa* h : {static_cast<pfa*>(nullptr), &dead}) {
    // The calls themselves run here, while the array is being built, and braced initialisers are
    // evaluated left to right. That is why the "  out" row can check what the calls above it left
    // in out; moving it above pfa_has_content_hints would change what it tests.
    const struct {
      const char* what;
      int32_t got, want;
    } cases[] = {
        {"pfa_is_valid", pfa_is_valid(h), 0},
        {"pfa_get_host", pfa_get_host(h, buf), PFA_E_NOT_VALID},
        {"pfa_get_device", pfa_get_device(h, buf), PFA_E_NOT_VALID},
        {"pfa_get_dos_path", pfa_get_dos_path(h, buf), PFA_E_NOT_VALID},
        {"pfa_get_base_name", pfa_get_base_name(h, buf), PFA_E_NOT_VALID},
        {"pfa_get_extension", pfa_get_extension(h, buf), PFA_E_NOT_VALID},
        {"pfa_get_obj_type", pfa_get_obj_type(h), -1},
        {"pfa_get_version", pfa_get_version(h), -1},
        {"pfa_get_string_version", pfa_get_string_version(h, buf), PFA_E_INVALID_INPUT},
        {"pfa_get_encode", pfa_get_encode(h), -1},
        {"pfa_get_location_string", pfa_get_location_string(h, buf, &out), PFA_E_NOT_VALID},
        {"pfa_get_neutral_location", pfa_get_neutral_location(h, buf, &out), PFA_E_NOT_VALID},
        {"pfa_get_full_wname", pfa_get_full_wname(h, wide), PFA_E_NOT_VALID},
        {"pfa_get_wbase_name", pfa_get_wbase_name(h, wide), PFA_E_NOT_VALID},
        {"pfa_get_dir_cache_name", pfa_get_dir_cache_name(h, buf), PFA_E_NOT_VALID},
        {"pfa_set_subclass", pfa_set_subclass(h, 3), PFA_E_NOT_VALID},
        {"pfa_set_wbase_name", pfa_set_wbase_name(h, u"a"), PFA_E_NOT_VALID},
        {"pfa_set_wextension", pfa_set_wextension(h, u"a"), PFA_E_NOT_VALID},
        {"pfa_set_wlocation", pfa_set_wlocation(h, u"/a/", 1), PFA_E_NOT_VALID},
        {"pfa_set_remote_mounted", pfa_set_remote_mounted(h, 1), 0},
        {"pfa_set_mark", pfa_set_mark(h, 1), 0},
        {"pfa_set_hidden", pfa_set_hidden(h, 1), 0},
        {"pfa_set_instance_flag", pfa_set_instance_flag(h, 1), 0},
        {"pfa_is_open", pfa_is_open(h), 0},
        {"pfa_is_dir", pfa_is_dir(h), 0},
        {"pfa_has_private_part", pfa_has_private_part(h), 0},
        {"pfa_loc_is", pfa_loc_is(h, 0), 0},
        {"pfa_get_mark", pfa_get_mark(h), 0},
        {"pfa_remote_mounted_flag", pfa_remote_mounted_flag(h), 0},
        {"pfa_is_remote_mounted", pfa_is_remote_mounted(h), 0},
        {"pfa_is_on_local_host", pfa_is_on_local_host(h), -1},
        {"pfa_can_be_cur_dir", pfa_can_be_cur_dir(h), 0},
        {"pfa_loc_is_case_sensitive", pfa_loc_is_case_sensitive(h), 1},
        {"pfa_loc_is_transient", pfa_loc_is_transient(h), 0},
        {"pfa_loc_versioning", pfa_loc_versioning(h), -1},
        {"pfa_loc_allows_cdx", pfa_loc_allows_cdx(h), 0},
        {"pfa_is_server_loc", pfa_is_server_loc(h), 0},
        {"pfa_same_location", pfa_same_location(h, h), 0},
        {"pfa_has_subclass", pfa_has_subclass(h), 0},
        {"pfa_has_content_hints", pfa_has_content_hints(h, &out), PFA_E_INVALID_INPUT},
        {"  out", out, 0},
        {"pfa_hints_type_is_4", pfa_hints_type_is_4(h), 0},
        {"pfa_get_property", pfa_get_property(h, 5, &value), PFA_E_INVALID_INPUT},
        {"pfa_get_file_subclass_quickly", pfa_get_file_subclass_quickly(h, &out), PFA_E_INVALID_INPUT},
        {"pfaloc_ugc_tag_control", pfaloc_ugc_tag_control(h, nullptr, 0), 0},
        {"pfa_get_server_wname", pfa_get_server_wname(h, wide), PFA_E_INVALID_INPUT},
        {"pfa_attach_stream", pfa_attach_stream(h, stdout), PFA_E_INVALID_INPUT},
        {"pfa_set_content_hints", pfa_set_content_hints(h, u"a.prt", 1, 0, nullptr, 0, nullptr), PFA_E_INVALID_INPUT},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what << (h == nullptr ? " (null)" : " (dead)");
  }
  // Several setters above were called with 1. Had one written before checking the magic, a bit
  // would now stand in flags.
  EXPECT_EQ(dead.magic, 0x1234);
  EXPECT_EQ(dead.flags, 0u);
}

TEST(PfaAccessors, HostAndDeviceComeFromTheIndexMethods) {
  SandboxHandle h(pfa_sandbox(), "server", "d", "/p/", "a", "prt");
  char buf[32] = "junk";
  EXPECT_EQ(pfa_get_host(h.h, buf), PFA_E_NO_ERROR);
  EXPECT_STREQ(buf, "server");
  EXPECT_EQ(pfa_get_device(h.h, buf), PFA_E_NO_ERROR);
  EXPECT_STREQ(buf, "d");
  // A location without the index methods: empty and 11.
  h.h->loc_type = NoLocation;
  for (auto get : {pfa_get_host, pfa_get_device}) {
    // The buffer is refilled for each getter, so the empty string proves that a failing getter
    // clears it and does not leave the old text.
    strcpy(buf, "junk");
    EXPECT_EQ(get(h.h, buf), PFA_E_NOT_VALID);
    EXPECT_STREQ(buf, "");
  }
}

// Each ".." removes the folder before it, and what has no folder before it stays. For
// "/a/b/c/../../d/" the first pair takes c and the second takes b, leaving "\a\d\". For
// "/a/../../b/" the first pair takes a, and the second has nothing left to take, so "\..\b\"
// remains. "..b" is an ordinary name, runs of slashes shrink to one, and the device "c" is not
// part of the result.
TEST(PfaAccessors, DosPathFoldsDotDot) {
  const struct {
    const char* path;
    const char* dos;
  } cases[] = {
      {"/a/b/../c/", "\\a\\c\\"},
      {"/../x/", "\\..\\x\\"},  // the pair stands at index 1
      {"/a/b/file", "\\a\\b\\"},
      {"/a/b/..", "\\a\\b\\"},  // cut after its last '/' first
      {"/x/../", "\\"},
      {"/a/../../b/", "\\..\\b\\"},
      {"/../../a/", "\\..\\..\\a\\"},
      {"/a/b/c/../../d/", "\\a\\d\\"},
      {"/a/..b/", "\\a\\..b\\"},
      {"//a///b/", "\\a\\b\\"},
      {"a/../", ""},
      {"name", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SandboxHandle h(pfa_sandbox(), "", "c", c.path, "f", "prt");
    char buf[PFA_NAME_SIZE] = "junk";
    // An empty result is still a success: "name" has no slash, so nothing is left after the cut,
    // yet the status is PFA_E_NO_ERROR.
    EXPECT_EQ(pfa_get_dos_path(h.h, buf), PFA_E_NO_ERROR) << c.path;
    EXPECT_STREQ(buf, c.dos) << c.path;
  }
  SandboxHandle h(pfa_sandbox(), "", "c", "/a/", "f", "prt");
  // The handle is good here, so a null buffer shares the status of an invalid handle.
  EXPECT_EQ(pfa_get_dos_path(h.h, nullptr), PFA_E_NOT_VALID);
}

// A file answers with its name component. A folder has none and takes the last part of its path,
// with or without a closing slash. At the root it falls back to the device, then to the host
// without its slashes, so "//srv" gives "srv". With none of these the name is empty and the call
// still succeeds.
TEST(PfaAccessors, BaseNameOfFilesAndDirectories) {
  const struct {
    const char *host, *device, *path, *base;
    int32_t type;
    const char* want;
  } cases[] = {
      {"", "c", "/d/", "bolt", kPart, "bolt"},     {"", "c", "/d/sub/", "", PFA_OBJ_DIR, "sub"},
      {"", "c", "/d/sub", "", PFA_OBJ_DIR, "sub"}, {"", "c", "/", "", PFA_OBJ_DIR, "c"},  // the root: the device
      {"//srv", "", "/", "", PFA_OBJ_DIR, "srv"},  {"", "", "", "", PFA_OBJ_DIR, ""},
  };
  for (const auto& c : cases) {
    SandboxHandle h(pfa_sandbox(), c.host, c.device, c.path, c.base, "", c.type);
    char buf[PFA_NAME_SIZE] = "junk";
    EXPECT_EQ(pfa_get_base_name(h.h, buf), PFA_E_NO_ERROR) << c.path;
    EXPECT_STREQ(buf, c.want) << c.path;
    char16_t wide[PFA_NAME_SIZE];
    EXPECT_EQ(pfa_get_wbase_name(h.h, wide), PFA_E_NO_ERROR);
    EXPECT_EQ(narrow(wide), c.want);
  }
}

// The allowed length depends on the object type. Type 2 takes the four characters of "abcd" but
// not the five of "FACET"; type 812 takes "FACET" but not the six of "FACETS". PFA_OBJ_OTHER
// accepts "longer", while PFA_OBJ_UNKNOWN refuses it. An empty extension is valid.
TEST(PfaAccessors, ExtensionRule) {
  const struct {
    const char* ext;
    int32_t type, status;
  } cases[] = {
      {"prt", kPart, PFA_E_NO_ERROR},
      {"abcd", kPart, PFA_E_NO_ERROR},
      {"FACET", kPart, PFA_E_NOT_VALID},
      {"FACET", kFacet, PFA_E_NO_ERROR},
      {"FACETS", kFacet, PFA_E_NOT_VALID},
      {"longer", PFA_OBJ_OTHER, PFA_E_NO_ERROR},
      {"longer", PFA_OBJ_UNKNOWN, PFA_E_NOT_VALID},
      {"", kPart, PFA_E_NO_ERROR},
  };
  for (const auto& c : cases) {
    SandboxHandle h(pfa_sandbox(), "", "", "/d/", "f", c.ext, c.type);
    char buf[PFA_NAME_SIZE] = "junk";
    EXPECT_EQ(pfa_get_extension(h.h, buf), c.status) << c.ext << " " << c.type;
    // A refused extension must not reach the caller even in part: the buffer is emptied along with
    // the error status.
    EXPECT_STREQ(buf, c.status == PFA_E_NO_ERROR ? c.ext : "") << c.ext;
    char16_t wide[PFA_NAME_SIZE];
    EXPECT_EQ(pfa_get_wextension(h.h, wide), c.status);
  }
}

TEST(PfaAccessors, TypeVersionStringVersionAndEncoding) {
  SandboxHandle h(pfa_sandbox(), "", "", "/d/", "f", "prt", kPart, 6);
  char buf[PFA_NAME_SIZE] = "keep";
  {
    // The capture lives only for this block, so the later calls do not add to it. The four
    // messages are expected in call order, and pfa_get_string_version reports although it then
    // finds nothing.
    PfaReports reports(9998);
    EXPECT_EQ(pfa_get_obj_type(h.h), kPart);
    EXPECT_EQ(pfa_get_version(h.h), 6);
    EXPECT_EQ(pfa_get_string_version(h.h, buf), PFA_E_NOT_FOUND);
    EXPECT_EQ(pfa_get_encode(h.h), PFA_ENC_UNSET);
    EXPECT_EQ(reports.take(),
              "pfa_get_obj_type:  Getting the object type (INFO MESSAGE)\n"
              "pfa_get_version:  Getting the object version (INFO MESSAGE)\n"
              "pfa_get_string_version:  Getting (INFO MESSAGE)\n"
              "pfa_get_encode:  Getting the encode from a structure (INFO MESSAGE)\n");
  }
  // The string version is read from the private component: putting "B.2" there turns
  // PFA_E_NOT_FOUND into success and also makes pfa_has_private_part answer 1.
  pfa_put_component(h.h, PFA_COMP_PRIVATE, "B.2");
  EXPECT_EQ(pfa_get_string_version(h.h, buf), PFA_E_NO_ERROR);
  EXPECT_STREQ(buf, "B.2");
  EXPECT_EQ(pfa_get_string_version(h.h, nullptr), PFA_E_INVALID_INPUT);
  EXPECT_EQ(pfa_has_private_part(h.h), 1);

  // The encoding of an open stream that has decided wins over the field.
  pfa_stream stream = {};
  // Two different encodings, 42 in the stream and 7 in the handle, show which source was used. The
  // stream wins only with both the open flag and decided set: open but undecided gives 7, decided
  // gives 42, and clearing the flag gives 7 again although the stream is still attached.
  stream.file_encoding = 42;
  h.h->encoding = 7;
  h.h->stream = &stream;
  h.h->flags |= PFA_FLAG_OPEN;
  EXPECT_EQ(pfa_get_encode(h.h), 7);
  stream.decided = 1;
  EXPECT_EQ(pfa_get_encode(h.h), 42);
  h.h->flags &= ~PFA_FLAG_OPEN;
  EXPECT_EQ(pfa_get_encode(h.h), 7);
  // The stream is a local declared after h, so it is destroyed first. Without this line h would be
  // destroyed while pointing at a dead object.
  h.h->stream = nullptr;
}

// The string is the "sbx:" prefix, then host, device and path run together: "h", "c" and "/d/"
// give "sbx:hc/d/". The wide form and the cache key must agree with it.
TEST(PfaAccessors, LocationStrings) {
  SandboxHandle h(pfa_sandbox(), "h", "c", "/d/", "f", "prt");
  char buf[PFA_NAME_SIZE] = "junk";
  int32_t type = -9;
  EXPECT_EQ(pfa_get_location_string(h.h, buf, &type), PFA_E_NO_ERROR);
  EXPECT_STREQ(buf, "sbx:hc/d/");
  EXPECT_EQ(type, PFA_SANDBOX);
  // Both outputs of the neutral form may be left out, unlike the wide form below, which refuses a
  // null buffer.
  EXPECT_EQ(pfa_get_neutral_location(h.h, nullptr, nullptr), PFA_E_NO_ERROR);
  char16_t wide[PFA_NAME_SIZE];
  EXPECT_EQ(pfa_get_wlocation_string(h.h, wide, &type), PFA_E_NO_ERROR);
  EXPECT_EQ(narrow(wide), "sbx:hc/d/");
  EXPECT_EQ(pfa_get_wlocation_string(h.h, nullptr, &type), PFA_E_INVALID_INPUT);
  // Away from the standard file system the directory cache's key is the
  // whole location.
  EXPECT_EQ(pfa_get_dir_cache_name(h.h, buf), PFA_E_NO_ERROR);
  EXPECT_STREQ(buf, "sbx:hc/d/");
  h.h->loc_type = NoLocation;
  // A handle without a location is no error here, unlike for pfa_get_host: the call succeeds with
  // an empty string and still writes the type.
  EXPECT_EQ(pfa_get_location_string(h.h, buf, &type), PFA_E_NO_ERROR);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(type, NoLocation);
}

// These setters return the earlier state as 0 or 1, so a caller can put it back. From a clear bit,
// setting 5 returns 0, setting 1 returns 1, clearing returns 1 and clearing again returns 0. Any
// nonzero value counts as set, so 5 turns on just the one bit and reads back as 1.
TEST(PfaAccessors, FlagBits) {
  SandboxHandle h(pfa_sandbox(), "", "", "/d/", "f", "prt");
  const struct {
    int32_t (*set)(pfa*, int32_t);
    int32_t (*get)(const pfa*);
    uint32_t bit;
  } cases[] = {
      {pfa_set_mark, pfa_get_mark, PFA_FLAG_MARK},
      {pfa_set_hidden, pfa_get_hidden, PFA_FLAG_HIDDEN},
      {pfa_set_instance_flag, pfa_get_instance_flag, PFA_FLAG_INSTANCE},
  };
  for (const auto& c : cases) {
    // An unrelated bit is set beforehand so that the exact comparisons below also show that the
    // setters leave their neighbours alone.
    h.h->flags = PFA_FLAG_NAME_AS_LISTED;
    EXPECT_EQ(c.set(h.h, 5), 0);
    EXPECT_EQ(h.h->flags, PFA_FLAG_NAME_AS_LISTED | c.bit);
    EXPECT_EQ(c.get(h.h), 1);
    EXPECT_EQ(c.set(h.h, 1), 1);
    EXPECT_EQ(c.set(h.h, 0), 1);
    EXPECT_EQ(h.h->flags, PFA_FLAG_NAME_AS_LISTED);
    EXPECT_EQ(c.get(h.h), 0);
    EXPECT_EQ(c.set(h.h, 0), 0);
  }
  h.h->flags = PFA_FLAG_OPEN;
  EXPECT_EQ(pfa_is_open(h.h), 1);
  h.h->flags = 0;
  EXPECT_EQ(pfa_is_open(h.h), 0);
  EXPECT_EQ(pfa_loc_is(h.h, PFA_SANDBOX), 1);
  EXPECT_EQ(pfa_loc_is(h.h, PfaStdFilesystem), 0);
  h.h->obj_type = PFA_OBJ_DIR;
  EXPECT_EQ(pfa_is_dir(h.h), 1);
}

// A value set on the handle beats the location's answer, even when that value is 0. Unlike the
// flag setters above, pfa_set_remote_mounted does not return the earlier state: it returns 1 both
// times, the second time right after the answer was 0.
TEST(PfaAccessors, RemoteMountedOverridesTheLocation) {
  SandboxHandle h(pfa_sandbox(), "", "", "/d/", "f", "prt");
  EXPECT_EQ(pfa_is_remote_mounted(h.h), 1);  // the location's answer
  EXPECT_EQ(pfa_remote_mounted_flag(h.h), 0);
  EXPECT_EQ(pfa_set_remote_mounted(h.h, 0), 1);
  // Setting 0 leaves a bit behind that records that a choice was made. Without it, an explicit
  // "no" could not be told from a handle nobody had set, and the location would be asked again.
  EXPECT_EQ(h.h->flags, PFA_FLAG_REMOTE_SET);
  EXPECT_EQ(pfa_is_remote_mounted(h.h), 0);
  EXPECT_EQ(pfa_set_remote_mounted(h.h, 1), 1);
  EXPECT_EQ(pfa_is_remote_mounted(h.h), 1);
  EXPECT_EQ(pfa_remote_mounted_flag(h.h), 1);
  SandboxHandle bare(NoLocation, "", "", "/d/", "f", "prt");
  // Neither an override nor a location to ask: the answer is -1, neither yes nor no. Code that
  // treats it as a truth value would read it as yes.
  EXPECT_EQ(pfa_is_remote_mounted(bare.h), -1);
}

// Each question is asked twice, first with the sandbox's method giving value, then with that
// method dropped to show the default. Versioning is a bit mask: 0x6 has 4 but not 1, so the bit 4
// question gives 1 and the bit 1 question 0. Without the method the raw value is -1, yet the bit 4
// question gives 0, so the defaults are not read from the bits of -1. The cdx question inverts its
// method, and a missing method means not allowed.
TEST(PfaAccessors, LocationQuestionsAndTheirDefaults) {
  pfa_sandbox();
  const struct {
    const char* what;
    int32_t (*ask)(const pfa*);
    int32_t method;
    int32_t SandboxAnswers::*answer;
    int32_t value, with, without;
  } cases[] = {
      {"case sensitive", pfa_loc_is_case_sensitive, PfaCaseSensitiveLoc, &SandboxAnswers::case_sensitive, 0, 0, 1},
      {"transient", pfa_loc_is_transient, PfaLocIsTransient, &SandboxAnswers::transient, 1, 1, 0},
      {"uses versions", pfa_loc_uses_versions, PfaLocGetVersioning, &SandboxAnswers::versioning, 0x5, 0, 1},
      {"bit 4", pfa_loc_versioning_bit4, PfaLocGetVersioning, &SandboxAnswers::versioning, 0x6, 1, 0},
      {"bit 1", pfa_loc_versioning_bit1, PfaLocGetVersioning, &SandboxAnswers::versioning, 0x6, 0, 1},
      {"versioning", pfa_loc_versioning, PfaLocGetVersioning, &SandboxAnswers::versioning, 0x7, 7, -1},
      {"allows cdx", pfa_loc_allows_cdx, PfaLocDisallowsCDX, &SandboxAnswers::disallows_cdx, 0, 1, 0},
      {"disallows cdx", pfa_loc_allows_cdx, PfaLocDisallowsCDX, &SandboxAnswers::disallows_cdx, 1, 0, 0},
  };
  for (const auto& c : cases) {
    // pfa_sandbox() runs again for each row because the row before dropped a method. Four rows in
    // a row use PfaLocGetVersioning, and each needs it back.
    SandboxHandle h(pfa_sandbox(), "", "", "/d/", "f", "prt");
    sandbox_answers().*c.answer = c.value;
    EXPECT_EQ(c.ask(h.h), c.with) << c.what;
    pfa_sandbox_drop(c.method);
    EXPECT_EQ(c.ask(h.h), c.without) << c.what << " without the method";
  }
  // The last row leaves a method dropped; this puts the sandbox back for the tests that follow.
  pfa_sandbox();
}

TEST(PfaAccessors, PropertiesDecideCaseAndProperty5) {
  SandboxHandle h(pfa_sandbox(), "", "", "/d/", "f", "prt");
  char* value = nullptr;
  // Numbers on either side of the 5 and 11 used below. They are bad input, while a valid number
  // without a value is merely not found.
  for (int32_t number : {0, 12}) EXPECT_EQ(pfa_get_property(h.h, number, &value), PFA_E_INVALID_INPUT);
  EXPECT_EQ(pfa_get_property(h.h, 5, &value), PFA_E_NOT_FOUND);
  sandbox_answers().properties[5] = "true";
  EXPECT_EQ(pfa_get_property(h.h, 5, &value), PFA_E_NO_ERROR);
  EXPECT_STREQ(value, "true");

  const struct {
    const char* value;  // null: unavailable
    int32_t want;
  } cases[] = {{"true", 1}, {"false", 0}, {"TRUE", 0}, {nullptr, 1}};
  // With its own method gone, case sensitivity falls back on the location's properties. The
  // comparison with "true" is exact, so "TRUE" counts as 0, and a missing value counts as 1.
  // Properties 5 and 11 always get the same text here, so one row serves both questions.
  pfa_sandbox_drop(PfaCaseSensitiveLoc);
  for (const auto& c : cases) {
    sandbox_answers().properties.clear();
    if (c.value != nullptr) sandbox_answers().properties = {{5, c.value}, {11, c.value}};
    EXPECT_EQ(pfa_loc_property5_true(h.h), c.want) << (c.value ? c.value : "none");
    EXPECT_EQ(pfa_loc_is_case_sensitive(h.h), c.want) << (c.value ? c.value : "none");
  }
  pfa_sandbox_drop(PfaGetProperty);
  // Without the property method the status is PFA_E_NOT_VALID, not PFA_E_NOT_FOUND: the location
  // cannot answer at all. Case sensitivity then rests on its last default, 1.
  EXPECT_EQ(pfa_get_property(h.h, 5, &value), PFA_E_NOT_VALID);
  EXPECT_EQ(pfa_loc_is_case_sensitive(h.h), 1);
  pfa_sandbox();
}

TEST(PfaAccessors, CurrentDirectoryLocations) {
  const struct {
    int32_t type, want;
  } cases[] = {{PfaStdFilesystem, 1}, {PFA_SANDBOX, 0}, {NoLocation, 0}, {UniFilesystem, 0}};
  for (const auto& c : cases) {
    // Every handle is a folder with the same path, so the location type alone decides the answer.
    SandboxHandle h(c.type, "", "", "/d/", "", "", PFA_OBJ_DIR);
    EXPECT_EQ(pfa_can_be_cur_dir(h.h), c.want) << c.type;
  }
}

TEST(PfaAccessors, SameLocationAndCompare) {
  // The handles below name PFA_SANDBOX directly instead of calling pfa_sandbox(), so the sandbox
  // is set up here first.
  pfa_sandbox();
  const struct {
    const char *host_a, *dev_a, *path_a, *host_b, *dev_b, *path_b;
    int32_t sensitive, want;
  } cases[] = {
      {"h", "c", "/d/", "h", "c", "/d/", 0, 1}, {"h", "c", "/D/", "H", "C", "/d/", 0, 1},
      {"h", "c", "/D/", "h", "c", "/d/", 1, 0}, {"h", "c", "/d/", "h", "e", "/d/", 0, 0},
      {"h", "c", "/d/", "h", "c", "/e/", 0, 0}, {"h", "c", "/d/", "g", "c", "/d/", 0, 0},
      {"", "c", "/d/", "", "c", "/d/", 1, 1},
  };
  for (const auto& c : cases) {
    // The file names differ in every row, x.prt against y.asm, so an answer of 1 shows that only
    // host, device and path are compared. Whether "/D/" equals "/d/" depends on the location's
    // case rule.
    SandboxHandle a(PFA_SANDBOX, c.host_a, c.dev_a, c.path_a, "x", "prt");
    SandboxHandle b(PFA_SANDBOX, c.host_b, c.dev_b, c.path_b, "y", "asm");
    sandbox_answers().case_sensitive = c.sensitive;
    EXPECT_EQ(pfa_same_location(a.h, b.h), c.want) << c.path_a << " " << c.path_b;
    // Host, device and path are unchanged; a different location type is enough to make the places
    // differ.
    b.h->loc_type = NoLocation;
    EXPECT_EQ(pfa_same_location(a.h, b.h), 0);
  }
  sandbox_answers().case_sensitive = 0;

  SandboxHandle a(PFA_SANDBOX, "", "c", "/d/", "x", "prt", kPart, 3);
  SandboxHandle b(PFA_SANDBOX, "", "c", "/d/", "x", "prt", kPart, 1);
  // A null handle sorts before any real one, and two nulls are equal, so a list with gaps still
  // has a definite order.
  EXPECT_EQ(pfa_compare(nullptr, nullptr), 0);
  EXPECT_EQ(pfa_compare(nullptr, b.h), -1);
  EXPECT_EQ(pfa_compare(a.h, nullptr), 1);
  // The result is the difference itself, 3 - 1 = 2, not just a sign.
  EXPECT_EQ(pfa_compare(a.h, b.h), 2);  // same name: by version
  sandbox_answers().versioning = 0x1;
  EXPECT_EQ(pfa_compare(a.h, b.h), 0);  // the location keeps no versions
  pfa_put_component(b.h, PFA_COMP_NAME, "y");
  EXPECT_LT(pfa_compare(a.h, b.h), 0);
  EXPECT_GT(pfa_compare(b.h, a.h), 0);
  b.h->loc_type = PfaStdFilesystem;
  // Location types are compared ahead of names: the names still differ, yet the result is exactly
  // the difference of the types.
  EXPECT_EQ(pfa_compare(a.h, b.h), PFA_SANDBOX - PfaStdFilesystem);
  pfa_sandbox();
}

TEST(PfaAccessors, ContentHintsAreStoredAndTold) {
  SandboxHandle h(pfa_sandbox(), "", "", "/d/", "f", "prt", kPart);
  const char16_t* name = nullptr;
  const char16_t* category = nullptr;
  int32_t dep = -1, flags = -1, count = -1, has = -1;
  void* props = nullptr;
  {
    PfaReports reports(9998);
    // Nothing is stored yet, but the outputs are written all the same: name becomes null and dep
    // goes from -1 to 0. A caller that skips the status check sees cleared values.
    EXPECT_EQ(pfa_get_content_hints(h.h, &name, &dep, &flags, &category, &count, &props), PFA_E_NOT_FOUND);
    EXPECT_EQ(reports.take(), "pfa_get_content_hints:  clueless (INFO MESSAGE)\n");
  }
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(dep, 0);
  EXPECT_EQ(pfa_has_content_hints(h.h, &has), PFA_E_NO_ERROR);
  EXPECT_EQ(has, 0);
  // The name output is required. The last three may be null, as the successful call near the end
  // of this test shows.
  EXPECT_EQ(pfa_get_content_hints(h.h, nullptr, &dep, &flags, nullptr, nullptr, nullptr), PFA_E_INVALID_INPUT);

  // Dependency types 2 to 4 need a model name.
  for (const char16_t* empty : {static_cast<const char16_t*>(nullptr), u""})
    for (int32_t d : {2, 3, 4})
      EXPECT_EQ(pfa_set_content_hints(h.h, empty, d, 0, nullptr, 0, nullptr), PFA_E_INVALID_INPUT);
  // The six refused calls must leave no half-made block behind.
  EXPECT_EQ(pfa_has_content_hints(h.h, &has), PFA_E_NO_ERROR);
  EXPECT_EQ(has, 0);

  char red[] = "red";
  const pfa_hint_property two[] = {{1, red}, {2, nullptr}};
  // The model name is stored in lower case, so "BOLT.PRT" reads back as "bolt.prt", while the
  // category keeps its capitals. A property with a null value is kept as null.
  EXPECT_EQ(pfa_set_content_hints(h.h, u"BOLT.PRT", 4, 9, u"Fasteners", 2, two), PFA_E_NO_ERROR);
  red[0] = 'R';  // the stored value is a copy
  // The location is told about a successful store only; the refused calls before it did not count.
  EXPECT_EQ(sandbox_answers().hints_told, 1);
  EXPECT_EQ(pfa_get_content_hints(h.h, &name, &dep, &flags, &category, &count, &props), PFA_E_NO_ERROR);
  EXPECT_EQ(narrow(name), "bolt.prt");
  EXPECT_EQ(narrow(category), "Fasteners");
  EXPECT_EQ(dep, 4);
  EXPECT_EQ(flags, 9);
  ASSERT_EQ(count, 2);
  const auto* stored = static_cast<const pfa_hint_property*>(props);
  EXPECT_EQ(stored[0].id, 1);
  EXPECT_STREQ(stored[0].value, "red");
  EXPECT_EQ(stored[1].value, nullptr);
  EXPECT_EQ(pfa_hints_type_is_4(h.h), 1);

  // Overwriting: an empty name keeps the stored one; too many properties
  // store none and are reported.
  const pfa_hint_property many[12] = {};
  {
    PfaReports reports(1);
    // Bad properties do not fail the call. It returns PFA_E_NO_ERROR and stores the new dependency
    // 12, but reports the count and keeps no properties. The null category, like the empty name,
    // leaves the earlier text standing.
    EXPECT_EQ(pfa_set_content_hints(h.h, u"", 12, 0, nullptr, 12, many), PFA_E_NO_ERROR);
    EXPECT_EQ(reports.take(), info("pfa_set_content_hints", "overwriting existing data") +
                                  serious("pfa_set_content_hints", "unexpected number of properties"));
  }
  EXPECT_EQ(pfa_get_content_hints(h.h, &name, &dep, &flags, &category, &count, &props), PFA_E_NO_ERROR);
  EXPECT_EQ(narrow(name), "bolt.prt");
  EXPECT_EQ(narrow(category), "Fasteners");
  EXPECT_EQ(dep, 12);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(props, nullptr);
  EXPECT_EQ(pfa_hints_type_is_4(h.h), 1);  // 12 & 7
  {
    PfaReports reports(1);
    // A count of 3 with no array is reported but, again, not refused. "Notes.Zzq" keeps its
    // capitals, in contrast to "BOLT.PRT" above, and a message says so.
    EXPECT_EQ(pfa_set_content_hints(h.h, u"Notes.Zzq", 1, 0, nullptr, 3, nullptr), PFA_E_NO_ERROR);
    EXPECT_EQ(reports.take(), info("pfa_set_content_hints", "overwriting existing data") +
                                  info("pfa_set_content_hints", "leaving Notes.Zzq alone") +
                                  serious("pfa_set_content_hints", "NULL properties"));
  }
  {
    PfaReports reports(7324468);
    EXPECT_EQ(pfa_get_content_hints(h.h, &name, &dep, &flags, nullptr, nullptr, nullptr), PFA_E_NO_ERROR);
    EXPECT_EQ(reports.take(), "pfa_get_content_hints:  model Notes.Zzq dep 1 flags 0 (INFO MESSAGE)\n");
  }
  // The type is the low three bits of the dependency: 1 & 7 is 1, not 4.
  EXPECT_EQ(pfa_hints_type_is_4(h.h), 0);
  // One telling for each of the three successful stores; reading the hints adds none.
  EXPECT_EQ(sandbox_answers().hints_told, 3);
}

TEST(PfaAccessors, HintsSubclassAndEntryIndexTravelWithACopy) {
  SandboxHandle h(pfa_sandbox(), "", "", "/d/", "f", "prt", kPart);
  char value[] = "v";
  const pfa_hint_property one[] = {{3, value}};
  ASSERT_EQ(pfa_set_content_hints(h.h, u"nut.asm", 2, 1, u"Cat", 1, one), PFA_E_NO_ERROR);
  ASSERT_EQ(pfa_set_subclass(h.h, 8), PFA_E_NO_ERROR);
  ASSERT_EQ(pfa_set_dir_entry_index(h.h, 21), PFA_E_NO_ERROR);
  // Still 1 after three setters: attaching a subclass or an entry index does not tell the
  // location, only the hints do.
  EXPECT_EQ(sandbox_answers().hints_told, 1);

  SandboxHandle copy(PFA_SANDBOX, "", "", "/e/", "g", "drw");
  ASSERT_EQ(pfa_copy_pro_file(h.h, copy.h), PFA_E_NO_ERROR);
  EXPECT_EQ(sandbox_answers().hints_told, 2);  // the copy's location is told
  // The original's block goes; the copy keeps its own.
  ASSERT_EQ(pfa_set_content_hints(h.h, u"other.asm", 1, 0, nullptr, 0, nullptr), PFA_E_NO_ERROR);
  const char16_t* name = nullptr;
  const char16_t* category = nullptr;
  int32_t dep = 0, flags = 0, count = 0;
  void* props = nullptr;
  // Read after the original's hints were replaced, so the old values can only come from a block
  // the copy owns.
  ASSERT_EQ(pfa_get_content_hints(copy.h, &name, &dep, &flags, &category, &count, &props), PFA_E_NO_ERROR);
  EXPECT_EQ(narrow(name), "nut.asm");
  EXPECT_EQ(narrow(category), "Cat");
  EXPECT_EQ(dep, 2);
  ASSERT_EQ(count, 1);
  const auto* copied = static_cast<const pfa_hint_property*>(props);
  EXPECT_EQ(copied[0].id, 3);
  EXPECT_STREQ(copied[0].value, "v");
  EXPECT_NE(copied[0].value, value);
  int32_t subclass = 0, index = 0;
  EXPECT_EQ(pfa_get_file_subclass_quickly(copy.h, &subclass), PFA_E_NO_ERROR);
  EXPECT_EQ(subclass, 8);
  EXPECT_EQ(pfa_get_dir_entry_index(copy.h, &index), PFA_E_NO_ERROR);
  EXPECT_EQ(index, 21);
  // A new name drops what was attached.
  EXPECT_EQ(pfa_set_wbase_name(copy.h, u"renamed"), PFA_E_NO_ERROR);
  // Subclass and hints describe the file that had the old name, so they must not outlive a rename.
  EXPECT_EQ(pfa_has_subclass(copy.h), 0);
  EXPECT_EQ(pfa_get_content_hints(copy.h, &name, &dep, &flags, nullptr, nullptr, nullptr), PFA_E_NOT_FOUND);
}

// A subclass attached to the handle is used first, and the location's quick answer only when none
// is attached. Here the location first fails, then answers 17, and after the attachment 5 is
// returned. Setting a second time replaces the 4 without an error.
TEST(PfaAccessors, SubclassAndQuickCheck) {
  SandboxHandle h(pfa_sandbox(), "", "", "/d/", "f", "prt", kPart);
  int32_t value = -1;
  EXPECT_EQ(pfa_has_subclass(h.h), 0);
  EXPECT_EQ(pfa_get_file_subclass_quickly(h.h, &value), PFA_E_NOT_FOUND);  // location fails
  sandbox_answers().quick_status = 0;
  sandbox_answers().quick_value = 17;
  EXPECT_EQ(pfa_get_file_subclass_quickly(h.h, &value), PFA_E_NO_ERROR);
  EXPECT_EQ(value, 17);
  EXPECT_EQ(pfa_set_subclass(h.h, 4), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_set_subclass(h.h, 5), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_has_subclass(h.h), 1);
  EXPECT_EQ(pfa_get_file_subclass_quickly(h.h, &value), PFA_E_NO_ERROR);
  EXPECT_EQ(value, 5);  // attached wins over the location
  EXPECT_EQ(pfa_get_file_subclass_quickly(h.h, nullptr), PFA_E_INVALID_INPUT);

  int32_t index = -1;
  EXPECT_EQ(pfa_get_dir_entry_index(h.h, &index), PFA_E_NOT_FOUND);
  EXPECT_EQ(pfa_set_dir_entry_index(h.h, 12), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_get_dir_entry_index(h.h, &index), PFA_E_NO_ERROR);
  EXPECT_EQ(index, 12);
}

TEST(PfaAccessors, TagControlAndSecondContentMessage) {
  SandboxHandle h(pfa_sandbox(), "", "", "/d/", "f", "prt", kPart);
  const struct {
    int32_t answer, want;
    std::string said;
  } cases[] = {{0, 0, ""}, {64, 64, ""}, {128, 128, ""}, {5, 0, serious("pfaloc_ugc_tag_control", "invalid result 5")}};
  for (const auto& c : cases) {
    // The answers 0, 64 and 128 pass through unchanged. The 5 is reported and turned into 0, so
    // callers never receive it.
    sandbox_answers().ugc_control = c.answer;
    PfaReports reports(1);
    EXPECT_EQ(pfaloc_ugc_tag_control(h.h, nullptr, 1), c.want);
    EXPECT_EQ(reports.take(), c.said);
  }
  int32_t a = 0, b = 0, c = 0, out = -1;
  EXPECT_EQ(pfa_get_2nd_content_msg(h.h, &a, &b, &c, &out, nullptr), 1);
  EXPECT_EQ(out, 5);
  sandbox_answers().second_msg = 3;
  EXPECT_EQ(pfa_get_2nd_content_msg(h.h, &a, &b, &c, &out, nullptr), 0);
  EXPECT_EQ(pfa_get_2nd_content_msg(h.h, nullptr, &b, &c, &out, nullptr), 0);
  h.h->loc_type = NoLocation;
  out = -1;
  EXPECT_EQ(pfa_get_2nd_content_msg(h.h, &a, &b, &c, &out, nullptr), 0);
  // With no location to ask, the output is still written: it goes from -1 to 0.
  EXPECT_EQ(out, 0);
  EXPECT_EQ(pfaloc_ugc_tag_control(h.h, nullptr, 1), 0);
}

TEST(PfaAccessors, ContentNamesMadeUpForDebugging) {
  char** names = nullptr;
  int32_t* kinds = nullptr;
  int32_t count = -1;
  // Starts as a pointer that is not null, so the later check for null proves the call wrote it.
  void* out = &count;
  SandboxHandle fs(PfaStdFilesystem, "", "c", "/d/", "bushing", "prt", kPart);
  SandboxHandle other(pfa_sandbox(), "", "c", "/d/", "bushing", "prt", kPart);
  // Without the debug mode the location's failure stands.
  EXPECT_EQ(pfa_get_content_names(fs.h, &names, &kinds, &count, &out), -1);
  add_debug_mode(58467);
  // The debug mode alone is not enough: the sandbox handle still fails, and only the standard file
  // system handle gets made-up names.
  EXPECT_EQ(pfa_get_content_names(other.h, &names, &kinds, &count, &out), -1);
  EXPECT_EQ(pfa_get_content_names(fs.h, &names, &kinds, &count, &out), PFA_E_NO_ERROR);
  // Switched off before the first ASSERT, which would leave the test early and let the mode leak
  // into the tests after it.
  remove_debug_mode(58467);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(out, nullptr);
  const char* want[] = {"bushing.igs", "bushing.drw", "bushing.dxf"};
  const int32_t want_kinds[] = {4, 1, 4};
  for (int32_t i = 0; i < count; ++i) {
    EXPECT_STREQ(names[i], want[i]);
    EXPECT_EQ(kinds[i], want_kinds[i]);
    // The caller owns the result: each string and both arrays are freed separately, the strings
    // before the array that holds their pointers.
    memmgr_freemem(names[i]);
  }
  memmgr_freemem(names);
  memmgr_freemem(kinds);
}

TEST(PfaAccessors, WideTwinsConvert) {
  SandboxHandle h(pfa_sandbox(), "", "", "/d/", "f", "prt", kPart, 2);
  EXPECT_EQ(pfa_set_wbase_name(h.h, u"wheel"), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_set_wextension(h.h, u"asm"), PFA_E_NO_ERROR);
  // The prefix picks the location and is not stored with the path: "sbx:/w/x/" leaves "/w/x/" in
  // the component.
  EXPECT_EQ(pfa_set_wlocation(h.h, u"sbx:/w/x/", PFA_SANDBOX), PFA_E_NO_ERROR);
  EXPECT_EQ(h.component(PFA_COMP_NAME), "wheel");
  EXPECT_EQ(h.component(PFA_COMP_EXT), "asm");
  EXPECT_EQ(h.component(PFA_COMP_LOC3), "/w/x/");
  char16_t wide[PFA_NAME_SIZE];
  // The three bits together ask for name, extension and version. The version 2 comes from the
  // constructor, so it survived the changes of name and location.
  EXPECT_EQ(pfa_get_file_wname(h.h, 0x8 | 0x10 | 0x20, wide), PFA_E_NO_ERROR);
  EXPECT_EQ(narrow(wide), "wheel.asm.2");
  EXPECT_EQ(pfa_get_full_wname(h.h, nullptr), PFA_E_INVALID_INPUT);
  EXPECT_EQ(pfa_get_file_wname(h.h, 0x8, nullptr), PFA_E_INVALID_INPUT);
  // A null buffer on a good handle gives PFA_E_INVALID_INPUT, whereas an invalid handle gave
  // PFA_E_NOT_VALID for the same function.
  EXPECT_EQ(pfa_get_wbase_name(h.h, nullptr), PFA_E_INVALID_INPUT);
  EXPECT_EQ(pfa_get_wextension(h.h, nullptr), PFA_E_INVALID_INPUT);
}

TEST(PfaAccessors, SplitWideName) {
  pfa_sandbox();
  char16_t location[PFA_NAME_SIZE], base[PFA_NAME_SIZE], ext[PFA_NAME_SIZE];
  int32_t type = -1, version = -1;
  EXPECT_EQ(pfa_split_wname(u"sbx:/top/dir/gear.prt", location, &type, base, ext, &version), PFA_E_NO_ERROR);
  EXPECT_EQ(narrow(location), "sbx:/top/dir/");
  EXPECT_EQ(type, PFA_SANDBOX);
  EXPECT_EQ(narrow(base), "gear");
  EXPECT_EQ(narrow(ext), "prt");
  // A name without a version number gives 0, and version is written rather than left at -1.
  EXPECT_EQ(version, 0);
  // Every output may be null, so a caller can use the split just to check a name.
  EXPECT_EQ(pfa_split_wname(u"sbx:/top/x.y", nullptr, nullptr, nullptr, nullptr, nullptr), PFA_E_NO_ERROR);

  const std::u16string longest(259, u'a'), too_long(260, u'a');
  EXPECT_EQ(pfa_split_wname(too_long.c_str(), location, &type, base, ext, &version), PFA_E_INVALID_INPUT);
  EXPECT_EQ(pfa_split_wname(nullptr, location, &type, base, ext, &version), PFA_E_INVALID_INPUT);
  // 130 units that take two bytes each narrow: too long once converted.
  const std::u16string wide_long(130, u'\u00e9');
  // The limit applies to the converted text as well: 130 units become 260 bytes, the same length
  // that was refused above in plain letters.
  EXPECT_EQ(pfa_split_wname(wide_long.c_str(), location, &type, base, ext, &version), PFA_E_INVALID_INPUT);
}

TEST(PfaAccessors, StreamsOpenedByTheCaller) {
  FILE* f = tmpfile();
  ASSERT_NE(f, nullptr);
  pfa* h = pfa_new_from_stream(f);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(pfa_is_open(h), 1);
  EXPECT_EQ(pfa_stream_file(h), f);
  EXPECT_EQ(h->stream->binary, 1u);
  // The release takes the address of the handle and sets it to null, so the caller keeps no stale
  // pointer. The FILE stays with whoever opened it.
  EXPECT_EQ(pfa_discouraged_rel_from_file(&h), PFA_E_NO_ERROR);
  EXPECT_EQ(h, nullptr);
  // In glibc fputs returns 1 on success; the C standard promises only a value that is not
  // negative.
  EXPECT_EQ(fputs("still open", f), 1);  // not closed by the release

  EXPECT_EQ(pfa_new_from_stream(nullptr), nullptr);
  {
    PfaReports reports(1);
    dbg_err_set_order_debug(1);
    EXPECT_EQ(pfa_discouraged_rel_from_file(nullptr), PFA_E_INVALID_INPUT);
    pfa* none = nullptr;
    // Both forms of nothing are refused, a null address and the address of a null handle.
    EXPECT_EQ(pfa_discouraged_rel_from_file(&none), PFA_E_INVALID_INPUT);
    EXPECT_NE(reports.take().find("pfa_discouraged_rel_from_file:  NULL"), std::string::npos);
  }

  // Only files of the standard file system and the standard streams.
  const struct {
    int32_t loc_type, obj_type, status;
  } cases[] = {{PfaStdFilesystem, kPart, PFA_E_NO_ERROR},
               {PfaStdio, PFA_OBJ_UNKNOWN, PFA_E_NO_ERROR},
               {PFA_SANDBOX, kPart, PFA_E_INVALID_INPUT},
               {PfaStdFilesystem, PFA_OBJ_DIR, PFA_E_INVALID_INPUT}};
  for (const auto& c : cases) {
    SandboxHandle s(c.loc_type, "", "", "/d/", "f", "prt", c.obj_type);
    EXPECT_EQ(pfa_attach_stream(s.h, f), c.status) << c.loc_type << " " << c.obj_type;
    EXPECT_EQ(pfa_is_open(s.h), c.status == PFA_E_NO_ERROR ? 1 : 0);
    // The handle's open mark is taken off by hand, as f is shared by all rows and must stay open
    // for the next one.
    s.h->flags &= ~PFA_FLAG_OPEN;
    if (s.h->stream != nullptr) {
      pfa* owned = s.h;
      // The handle is taken out of s before it is released, because the destructor of s would
      // otherwise work on a handle that is already gone.
      s.h = nullptr;
      pfa_discouraged_rel_from_file(&owned);
    }
  }
  // Closed once, here, after every handle that used it has been released.
  fclose(f);
}

}  // namespace
