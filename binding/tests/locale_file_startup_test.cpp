// The site's locale names: a "pro_i18n.res" under "PRO_DIRECTORY"\text\ read
// into the locale table of the module that the host starts.
#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "binding/tests/module_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs the module's start-up with a locale file in place and checks which rows can be looked up.
// SetUp writes the file and points the environment at it before the module is loaded; the test
// then initializes the module and queries each name. TearDown unloads the module before the
// variable goes.
class LocaleFileStartupTest : public ConsoleProbeTest {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.path().empty());
    root_ = scratch_.path();
    std::filesystem::create_directories(root_ / "text");
    std::ofstream(root_ / "text" / "pro_i18n.res") << "[LOCALE]\n"
                                                      "{UNIX}\n"
                                                      "JAPANESE qev_site_unix\n"
                                                      "{WINDOWS}\n"
                                                      "JAPANESE qev_site_ja\n"
                                                      "Japanese qev_site_wrong_case\n"
                                                      "}\n";
    // Read when the module builds its locale table, after it is loaded.
    setenv("PRO_DIRECTORY", root_.c_str(), 1);
    ConsoleProbeTest::SetUp();
  }
  void TearDown() override {
    ConsoleProbeTest::TearDown();
    unsetenv("PRO_DIRECTORY");
  }
  TempDir scratch_{"qev_i18n_"};
  std::filesystem::path root_;
};

TEST_F(LocaleFileStartupTest, SiteNamesLookUpAfterStartUp) {
  ASSERT_EQ(module.initialize(host, args), 0);
  auto language_of = sym<int32_t (*)(const char*)>("lang_id_of_locale_name");
  // The {WINDOWS} row keyed JAPANESE gives 1; the {UNIX} row and the row keyed Japanese both give
  // -1. Language keys therefore match by case, and the mismatched one is reported on the console.
  EXPECT_EQ(language_of("qev_site_ja"), 1);
  EXPECT_EQ(language_of("qev_site_unix"), -1) << "a row of another section";
  EXPECT_EQ(language_of("qev_site_wrong_case"), -1);
  EXPECT_NE(console.find("Unrecognized language \"Japanese\" in "), std::string::npos) << console;
}

}  // namespace
