// A fresh simulated host for each test, with drive T: on a temporary folder
// for the model and menu files, and the host functions called as the module
// calls them: through the function table, application id first.
#pragma once
#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "binding/api/host_records.h"
#include "emu/host/host.h"
#include "emu/win32/files/path.h"
#include "tests/support/temp_dir.h"

class HostTest : public ::testing::Test {
 protected:
  static constexpr int32_t kApp = 7;

  void SetUp() override {
    ASSERT_FALSE(tmp.path().empty());
    ASSERT_EQ(emu_drive_map('T', tmp.path().c_str()), 0);
  }
  void TearDown() override { emu_drive_map('T', nullptr); }

  // Writes a file below the temporary folder, making its folders.
  void write(const std::string& rel, const std::string& text) {
    for (size_t at = rel.find('/'); at != std::string::npos; at = rel.find('/', at + 1)) tmp.mkdir(rel.substr(0, at));
    ASSERT_TRUE(tmp.touch(rel, 0644, text)) << rel;
  }

  // The host function of an entry, from a table as the module gets it.
  template <typename F>
  F fn(const char* entry) {
    if (table_ == nullptr) table_ = &host.make_table();
    for (const zozhost::HostFuncRow& r : *table_)
      if (strcmp(r.name, entry) == 0) return reinterpret_cast<F>(r.func);
    ADD_FAILURE() << "no host function " << entry;
    return nullptr;
  }

  // The module's calls used by most tests.
  int32_t load(const char16_t* path, ProMdl* out, int32_t type = -1) {
    return fn<int32_t (*)(int32_t, const char16_t*, int32_t, int32_t, ProMdl*)>("ProMdlLoad_v")(kApp, path, type, 0,
                                                                                                out);
  }
  int32_t init(const char16_t* name, int32_t type, ProMdl* out) {
    return fn<int32_t (*)(int32_t, const char16_t*, int32_t, ProMdl*)>("ProMdlInit_v")(kApp, name, type, out);
  }
  int32_t erase(ProMdl model) { return fn<int32_t (*)(int32_t, ProMdl)>("ProMdlEraseAll_v")(kApp, model); }

  // The last journal line of an entry, "" when it was not called.
  std::string last_call(const std::string& entry) const {
    const auto& j = host.journal();
    for (auto it = j.rbegin(); it != j.rend(); ++it)
      if (it->entry == entry) return it->str();
    return "";
  }

  std::vector<std::string> session_names() const {
    std::vector<std::string> names;
    for (const zozhost::SessionModel& m : host.session()) names.push_back(m.name);
    return names;
  }

  std::vector<std::string> component_lines(ProMdl assembly) const {
    std::vector<std::string> lines;
    for (const zozhost::ComponentInfo& c : host.components(assembly)) lines.push_back(c.line());
    return lines;
  }

  TempDir tmp;
  zozhost::Host host;

 private:
  const std::vector<zozhost::HostFuncRow>* table_ = nullptr;
};
