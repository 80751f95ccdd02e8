// The version check against older hosts, with the module's own marker export
// (this application accepts builds from 282007010 on).
#include <ostream>
#include <string>

#include "binding/tests/module_fixture.h"

namespace {

struct HostBuild {
  const char* build;
  int32_t expected;
  const char16_t* report;  // null when nothing is written
  const char16_t* datecode;
};

// What the test runner shows of a case: the host's build and the result.
void PrintTo(const HostBuild& p, std::ostream* os) { *os << "build " << p.build << " gives " << p.expected; }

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
  EXPECT_EQ(std::u16string(module.error_text + first.size() + 1), p.datecode);
}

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

TEST_F(ModuleTest, UnreadableApplicationFileRefusesAnOlderHost) {
  args.build = "2009000";
  args.app_path = "c:\\no\\such\\file.dll";
  EXPECT_EQ(module.initialize(host, args), -96);
  EXPECT_NE(module.error_text[0], 0);
}

}  // namespace
