// The version check against older hosts, with the module's own marker export
// (this application accepts builds from 282007010 on) and with stand-in
// application files of other markers; the build facts.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <ostream>
#include <string>
#include <vector>

#include "binding/tests/module_fixture.h"
#include "tests/support/scoped_env.h"

namespace {

// Drives the module's start-up handshake with a host's version, build and application file, then
// checks the build facts its exported functions report. The parameterised tests copy a case into
// the fixture's args, call initialize and compare its result; error_text then tells the outcome:
// empty on acceptance, otherwise two terminated strings in a row, the report and the datecode.
// HandshakeTest also compares the host's journal to see how far the start-up got. The
// BuildFactsTest cases resolve functions by name with sym, and only the one about long host
// strings initialises the module first.
struct HostBuild {
  const char* build;
  int32_t expected;
  const char16_t* report;  // null when nothing is written
  const char16_t* datecode;
};

// What the test runner shows of a case: the host's build and the result.
void PrintTo(const HostBuild& p, std::ostream* os) { *os << "build " << p.build << " gives " << p.expected; }

// WithParamInterface adds GetParam to a fixture that is already a test class; TestWithParam would
// bring in a second testing::Test base.
class VersionCheckTest : public ModuleTest, public ::testing::WithParamInterface<HostBuild> {};

TEST_P(VersionCheckTest, OlderHostOfTheSameMajor) {
  const HostBuild& p = GetParam();
  args.build = p.build;
  EXPECT_EQ(module.initialize(host, args), p.expected);
  if (p.report == nullptr) {
    EXPECT_EQ(module.error_text[0], 0);
    return;
  }
  std::u16string first(module.error_text);
  EXPECT_EQ(first, p.report);
  // The second string starts one past the first one's terminator: "Horizon 4.0|Unreleased" has 22
  // characters, so the datecode begins at index 23.
  EXPECT_EQ(std::u16string(module.error_text + first.size() + 1), p.datecode);
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique
// within a suite, so two cases cannot share a build.
std::string build_name(const ::testing::TestParamInfo<HostBuild>& info) {
  return std::string("host_") + info.param.build;
}

INSTANTIATE_TEST_SUITE_P(Builds, VersionCheckTest,
                         ::testing::Values(
                             // Newer than every marker: accepted after the probe.
                             HostBuild{"2008000", 0, nullptr, nullptr},
                             // The marker 282007010 lies above the host: refused, naming that build.
                             HostBuild{"2006000", -96, u"Horizon 4.0|Unreleased", u"2007010"},
                             HostBuild{"2007009", -96, u"Horizon 4.0|Unreleased", u"2007010"},
                             // Exactly the marker's build is accepted.
                             HostBuild{"2007010", 0, nullptr, nullptr}),
                         build_name);

// Build 2009000 is later than the module's own marker 2007010 and would pass with a readable file,
// so the refusal here comes from the path alone.
TEST_F(ModuleTest, UnreadableApplicationFileRefusesAnOlderHost) {
  args.build = "2009000";
  args.app_path = "c:\\no\\such\\file.dll";
  EXPECT_EQ(module.initialize(host, args), -96);
  EXPECT_NE(module.error_text[0], 0);
}

}  // namespace

// ------------------------------------------------- the handshake in full

namespace {

// Selects the file named in args.app_path; kModule leaves the path as the fixture set it.
enum class AppFile { kModule, kWeek52, kTwoMarkers, kMissing };

struct Handshake {
  const char* name;
  const char* version;
  const char* build;
  AppFile app;
  int32_t expected;
  const char16_t* report;    // "<release>|<release name>", or null for none
  const char16_t* datecode;  // the text after the report's terminator
  bool opened;               // the stand-in application file was loaded
};

void PrintTo(const Handshake& p, std::ostream* os) { *os << p.version << " / " << p.build; }

// Compared as a whole vector, so order and number count: a step that is repeated, missing or moved
// fails the test.
const std::vector<std::string> kFullStart = {
    "ProToolkitUnicodeencodingIsEnabled_v", "prodev_pass_version_info_v",     "ProRunmodeGet_v",
    "ProZediDisplayversionGet_v",           "ProUndoclearBypassInitialize_v", "ProStringFree_v"};

class HandshakeTest : public ModuleTest, public ::testing::WithParamInterface<Handshake> {};

TEST_P(HandshakeTest, RefusesWithItsReportOrStartsInFull) {
  const Handshake& p = GetParam();
  // The check after initialize looks only at whether the variable exists, so a value left by an
  // earlier case would pass for an opened file.
  ScopedEnv loaded("QEV_MARKER_LOADED", nullptr);
  args.version = p.version;
  args.build = p.build;
  switch (p.app) {
    case AppFile::kModule: break;
    case AppFile::kWeek52: args.app_path = zozhost::windows_name_of(QEV_MARKER_WEEK52_PATH); break;
    case AppFile::kTwoMarkers: args.app_path = zozhost::windows_name_of(QEV_MARKER_TWO_PATH); break;
    case AppFile::kMissing: args.app_path = "c:\\no\\such\\application.dll"; break;
  }
  EXPECT_EQ(module.initialize(host, args), p.expected);
  if (p.app == AppFile::kWeek52 || p.app == AppFile::kTwoMarkers) {
    EXPECT_EQ(getenv("QEV_MARKER_LOADED") != nullptr, p.opened);
  }
  std::vector<std::string> calls;
  // rfind with position 0 matches only at the start of the entry, so this drops the calls whose
  // names begin with ProMenu and keeps the rest in order.
  for (const std::string& entry : host.journal_entries())
    if (entry.rfind("ProMenu", 0) != 0) calls.push_back(entry);
  if (p.report == nullptr) {
    EXPECT_EQ(module.error_text[0], 0);
    EXPECT_EQ(calls, kFullStart);  // the later steps ran
    return;
  }
  // A refused host has been asked about its encoding and nothing more; the version hand-over and
  // the later steps of kFullStart must not appear.
  EXPECT_EQ(calls, std::vector<std::string>{"ProToolkitUnicodeencodingIsEnabled_v"});
  const std::u16string first(module.error_text);
  EXPECT_EQ(first, p.report);
  EXPECT_EQ(std::u16string(module.error_text + first.size() + 1), p.datecode);
}

// The week52 pair brackets its marker: 2009500 lies below 2009520 and is refused, while 2009520
// itself passes. A refused major returns -98 with datecode "0", a refused build -96 with a
// datecode to report.
INSTANTIATE_TEST_SUITE_P(
    Hosts, HandshakeTest,
    ::testing::Values(
        // An older major is refused before any file is looked at.
        Handshake{"major_27", "27.0", "2010040", AppFile::kModule, -98, u"Horizon 4.0|Unreleased", u"0", false},
        // "17." anywhere makes the major 17.
        Handshake{"major_17", "30.17.2", "2010040", AppFile::kModule, -98, u"Horizon 4.0|Unreleased", u"0", false},
        // The module's own marker names 2007010.
        Handshake{"before_marker", "28.0", "2006000", AppFile::kModule, -96, u"Horizon 4.0|Unreleased", u"2007010",
                  false},
        Handshake{"after_marker", "28.0", "2008000", AppFile::kModule, 0, nullptr, nullptr, false},
        // Week 00 of 2010 is followed by week 52 of 2009; suffix 224 is tried.
        Handshake{"week52_above", "28", "2009500", AppFile::kWeek52, -96, u"Horizon 4.0|M140", u"2009520", true},
        Handshake{"week52_equal", "28", "2009520", AppFile::kWeek52, 0, nullptr, nullptr, true},
        // Of two markers the newer is met first; suffix 253 is tried.
        Handshake{"two_newer", "28", "2009000", AppFile::kTwoMarkers, -96, u"Horizon 4.0|M090", u"2009100", true},
        Handshake{"two_between", "28", "2009100", AppFile::kTwoMarkers, 0, nullptr, nullptr, true},
        // The toolkit's own datecode, or a later one, opens no file.
        Handshake{"current", "28", "2010040", AppFile::kWeek52, 0, nullptr, nullptr, false},
        Handshake{"later", "28", "2010041", AppFile::kWeek52, 0, nullptr, nullptr, false},
        // An application file that cannot be opened refuses an older host,
        // naming the toolkit's own release.
        Handshake{"unreadable", "28", "2009000", AppFile::kMissing, -96, u"Horizon 4.0|M140", u"2010040", false}),
    [](const ::testing::TestParamInfo<Handshake>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ build facts

using BuildFactsTest = ProbeTest;

// The table probes both sides of a release boundary: 2009460 is still M130 and 2009461 is already
// M140. Zero and negative datecodes fall back to "Unreleased".
TEST_F(BuildFactsTest, ReleaseNamesAndFacts) {
  auto release = sym<const char* (*)(int32_t)>("tk_release_name");
  const struct {
    int32_t datecode;
    const char* name;
  } releases[] = {{2010041, "M140"}, {2010040, "M140"},       {2009461, "M140"}, {2009460, "M130"},
                  {2007450, "F000"}, {2007020, "Unreleased"}, {2005320, "C010"}, {2005090, "B000"},
                  {0, "Unreleased"}, {-200000, "Unreleased"}};
  for (const auto& r : releases) EXPECT_STREQ(release(r.datecode), r.name) << r.datecode;
  auto release_of = sym<const char* (*)(const char*)>("tk_release_name_of");
  // A null or empty datecode gets the same name as the toolkit's own datecode, 2010040, and not
  // "Unreleased" as the number 0 does.
  EXPECT_STREQ(release_of(nullptr), "M140");
  EXPECT_STREQ(release_of(""), "M140");
  EXPECT_STREQ(release_of("2009460"), "M130");

  EXPECT_STREQ(sym<const char* (*)()>("tk_datecode")(), "2010040");
  // The code is the major followed by the seven-digit datecode: 28 * 10000000 + 2010040 =
  // 282010040.
  EXPECT_EQ(sym<int32_t (*)()>("tk_toolkit_version_code")(), 282010040);
  EXPECT_STREQ(sym<const char* (*)()>("tk_build_id")(), "2902010040");
  EXPECT_STREQ(sym<const char* (*)()>("tk_host_release_name")(), "Horizon 4.0");
  EXPECT_STREQ(sym<const char* (*)()>("tk_host_release_suffix")(), " 4.0");
  EXPECT_STREQ(sym<const char* (*)()>("tk_build_label")(), "L-01-55");
  auto set_code = sym<int32_t (*)(int32_t)>("tk_set_toolkit_version_code");
  // The setter returns the value it replaces, so the second call both proves that the first one
  // took effect and puts the original code back.
  EXPECT_EQ(set_code(271000000), 282010040);
  EXPECT_EQ(set_code(282010040), 271000000);
  EXPECT_EQ(sym<int32_t (*)(int32_t)>("tk_revision_mismatch")(2), 0);
  EXPECT_EQ(sym<int32_t (*)(int32_t)>("tk_revision_mismatch")(3), 2);
}

// The override is not fixed at the first call: 34 gives "i486_linux" before setenv and
// "custom_box" after it, in the same loaded module. Numbers without a name give an empty string,
// not null.
TEST_F(BuildFactsTest, MachineTypeNamesAndTheirOverride) {
  auto machine = sym<const char* (*)(int32_t)>("tk_machine_type_name");
  ScopedEnv alt("ALT_PMT", nullptr);
  EXPECT_STREQ(machine(34), "i486_linux");
  EXPECT_STREQ(machine(36), "x86e_win64");
  EXPECT_STREQ(machine(2), "");
  EXPECT_STREQ(machine(6), "");
  setenv("ALT_PMT", "custom_box", 1);
  EXPECT_STREQ(machine(34), "custom_box");
}

// The full form is a four-digit year, a two-digit week and a day digit. "1004" gains the century
// and a day 0 to become "2010040". Two-digit years turn at 85: "85011" becomes 1985011 but "84011"
// becomes 2084011. Weeks 54 and 99, the year 1984, a sign and lengths of 3 or 8 are invalid.
TEST_F(BuildFactsTest, DatecodesNormalise) {
  auto normalise = sym<const char* (*)(char*)>("tk_datecode_normalise");
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"2010040", "2010040"}, {"10040", "2010040"}, {"1004", "2010040"},     {"201004", "2010040"},
      {"85011", "1985011"},   {"84011", "2084011"}, {"2010990", "INVALID"},  {"2010540", "INVALID"},
      {"1984010", "INVALID"}, {"123", "INVALID"},   {"20100400", "INVALID"}, {"-10040", "INVALID"},
  };
  for (const auto& c : cases) {
    // The function takes a non-const char*, so it gets a writable copy instead of the literal; 16
    // bytes hold even the eight-character case.
    char text[16];
    snprintf(text, sizeof text, "%s", c.text);
    EXPECT_STREQ(normalise(text), c.expected) << c.text;
  }
}

// The kept copies are cut to 11 and 15 characters plus a terminator. The digits stand at the front
// of both strings, so the version code still comes out as 282010040.
TEST_F(BuildFactsTest, LongHostStringsAreKeptCutButCountInFull) {
  args.version = "28.0 of a long version text";
  args.build = "2010040 and a long build text";
  ASSERT_EQ(module.initialize(host, args), 0);
  EXPECT_EQ(sym<int32_t (*)()>("tk_host_version_code")(), 282010040);
  // Four spare bytes follow the 12 and 16 that may be written; the 'x' fill shows whether a copy
  // ran past its limit.
  char version[12 + 4], build[16 + 4];
  memset(version, 'x', sizeof version);
  memset(build, 'x', sizeof build);
  sym<void (*)(char*, char*)>("tk_get_host_version_strings")(version, build);
  EXPECT_STREQ(version, "28.0 of a l");
  EXPECT_STREQ(build, "2010040 and a l");
  EXPECT_EQ(version[12], 'x');  // nothing beyond the 12 bytes
  EXPECT_EQ(build[16], 'x');
}

// The variables a and b serve only as distinct addresses. The first three values are read after
// the last one is set, which shows that the second setter leaves them alone.
TEST_F(BuildFactsTest, BuildRecordAndFlag) {
  int a = 0, b = 0;
  sym<void (*)(int32_t, int32_t, void*)>("tk_build_record_set")(4, 5, &a);
  sym<void (*)(void*)>("tk_build_record_set_last")(&b);
  EXPECT_EQ(sym<int32_t (*)()>("tk_build_record_first")(), 4);
  EXPECT_EQ(sym<int32_t (*)()>("tk_build_record_second")(), 5);
  EXPECT_EQ(sym<void* (*)()>("tk_build_record_third")(), &a);
  EXPECT_EQ(sym<void* (*)()>("tk_build_record_last")(), &b);
  EXPECT_EQ(sym<int32_t (*)(int32_t)>("tk_set_build_flag")(7), 1);
}

}  // namespace
