// The fixture of the tests that run the plug-in against the test host: a
// fresh host session, framework log and viewer record for each test, a
// parts library on disk that the test fills, and the check that every host
// array the plug-in made was freed.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "emu/viewer/viewer.h"
#include "plugin/plugin_app.h"
#include "plugin/tests/fake_host.h"
#include "plugin/tests/plugin_test_env.h"

class HostTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    fakehost::Install();
    fakehost::Reset();
    emuviewer::clear_shown_paths();
    library_ = PluginEnvironment::root() + "/lib" + std::to_string(++serial_);
    std::filesystem::create_directories(library_);
    g_libraryRoot = library_.c_str();
  }
  void TearDown() override {
    EXPECT_EQ(fakehost::LiveArrays(), 0u) << "a host array was not freed";
    fakehost::Reset();
    g_libraryRoot.Empty();
    std::error_code ignored;
    std::filesystem::remove_all(library_, ignored);
    PluginTest::TearDown();
  }

  // Writes a file of the library; the name is below the root, with
  // backslashes ("\\GBLib\\gear\\gear.mnu").
  void WriteLibraryFile(const std::string& name, const std::string& bytes) {
    std::string relative = name;
    for (char& c : relative)
      if (c == '\\') c = '/';
    const std::filesystem::path path = library_ + relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // The Windows name the plug-in forms for a name below the root, as the
  // host and the viewer see it.
  std::string LibraryName(const std::string& name) const { return library_ + name; }
  std::u16string WideLibraryName(const std::string& name) const { return fakehost::Utf16(LibraryName(name)); }

  // A model file the host loads from that name.
  void AddModelFile(const std::string& name, fakehost::ModelFile file = {}) {
    fakehost::host().files[WideLibraryName(name)] = std::move(file);
  }

  std::string library_;
  static inline int serial_ = 0;
};
