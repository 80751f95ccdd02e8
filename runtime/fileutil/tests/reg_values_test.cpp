// Registry values and the file associations of version extensions, on an
// emulated store in a temporary folder. What was written is read back raw
// with the wide calls by a second process (the probe program), so the
// tests see the stored bytes, lengths and terminators as another program
// would.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fileutil/reg_internal.h"
#include "runtime/fileutil/reg_values.h"
#include "runtime/fileutil/tests/probe_run.h"
#include "tests/support/temp_dir.h"
#include "emu/win32/registry/registry.h"

namespace {

// The store and the volatile keys of this program live in temporary
// folders, never the user's.
class RegistryStoreEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    store_ = std::make_unique<TempDir>();
    runtime_ = std::make_unique<TempDir>();
    ASSERT_FALSE(store_->path().empty());
    chmod(runtime_->path().c_str(), 0700);
    setenv("EMU_REGISTRY_DIR", store_->path().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime_->path().c_str(), 1);
  }
  void TearDown() override {
    emu_registry_clear();
    unsetenv("EMU_REGISTRY_DIR");
    store_.reset();
    runtime_.reset();
  }

 private:
  std::unique_ptr<TempDir> store_, runtime_;
};

const ::testing::Environment* const kStore = ::testing::AddGlobalTestEnvironment(new RegistryStoreEnvironment);

// The values of keys as the probe reads them: "KEY|name" -> "type|hex".
std::map<std::string, std::string> dump(const char* root, const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"dump", root};
  args.insert(args.end(), keys.begin(), keys.end());
  std::map<std::string, std::string> values;
  std::istringstream lines(probe(args));
  std::string line;
  while (std::getline(lines, line)) {
    const size_t first = line.find('|');
    const size_t second = line.find('|', first + 1);
    if (second == std::string::npos)
      values[line] = "";
    else
      values[line.substr(0, second)] = line.substr(second + 1);
  }
  return values;
}

// REG_SZ (1) of UTF-16LE text, with or without its terminator.
std::string sz(const std::string& text, bool terminated) {
  std::string hex = "1|";
  char unit[5];
  for (unsigned char c : text) {
    snprintf(unit, sizeof unit, "%02x00", c);
    hex += unit;
  }
  return terminated ? hex + "0000" : hex;
}
std::string dword(uint32_t v) {
  char hex[16];
  snprintf(hex, sizeof hex, "4|%02x%02x%02x%02x", v & 0xFF, v >> 8 & 0xFF, v >> 16 & 0xFF, v >> 24 & 0xFF);
  return hex;
}

void set_text(HKEY root, const char* key, const char* name, const std::string& text, DWORD type = REG_SZ) {
  std::u16string wide(text.begin(), text.end());
  ASSERT_EQ(0, emu_registry_set_value(root, key, name, type, wide.c_str(), (wide.size() + 1) * 2));
}

const char kZiv[] = "Software\\ZIV";
const char kCommand[] = "zoz.exe \"%1\"";
const char kIcon[] = "zoz.exe,3";

class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    emu_registry_clear();
    reg_forget_registered_max();
  }
  void SetTexts() {
    set_text(HKEY_CURRENT_USER, kZiv, "zedimsg", kCommand);
    set_text(HKEY_CURRENT_USER, kZiv, "zivicon", kIcon);
  }
  // The class each of .1 to .last maps to ("" when the key is missing).
  std::vector<std::string> ClassesOf(int last) {
    std::vector<std::string> keys;
    for (int v = 1; v <= last; v++) keys.push_back("." + std::to_string(v));
    const auto values = dump("HKCR", keys);
    std::vector<std::string> classes;
    for (const std::string& key : keys) {
      auto it = values.find(key + "|(default)");
      if (it == values.end()) {
        classes.push_back("");
        continue;
      }
      std::string name;  // the hex of the UTF-16 text, ASCII only
      for (size_t i = 2; i + 3 < it->second.size(); i += 4)
        if (it->second.substr(i, 4) != "0000")
          name.push_back(static_cast<char>(std::stoi(it->second.substr(i, 2), nullptr, 16)));
      classes.push_back(name);
    }
    return classes;
  }
  std::string FileVers() { return dump("HKCU", {kZiv})[std::string(kZiv) + "|zediFileVers"]; }
};

TEST_F(Registry, DwordValues) {
  uint32_t out = 77;
  EXPECT_EQ(0, reg_get_dword(HKEY_CURRENT_USER, "Software\\Missing", "v", &out));
  EXPECT_EQ(77u, out);
  set_text(HKEY_CURRENT_USER, kZiv, "text", "12");
  EXPECT_EQ(0, reg_get_dword(HKEY_CURRENT_USER, kZiv, "text", &out));  // REG_SZ is no DWORD
  EXPECT_EQ(77u, out);
  ASSERT_EQ(1, reg_set_dword(HKEY_CURRENT_USER, "Software\\New\\Key", "n", 0x01020304));
  EXPECT_EQ(1, reg_get_dword(HKEY_CURRENT_USER, "Software\\New\\Key", "n", &out));
  EXPECT_EQ(0x01020304u, out);
  EXPECT_EQ(1, reg_get_dword(HKEY_CURRENT_USER, "Software\\New\\Key", "n", nullptr));
  EXPECT_EQ(dword(0x01020304), dump("HKCU", {"Software\\New\\Key"})["Software\\New\\Key|n"]);
}

TEST_F(Registry, StringValues) {
  set_text(HKEY_CURRENT_USER, kZiv, "empty", "");
  set_text(HKEY_CURRENT_USER, kZiv, "long", "0123456789");
  set_text(HKEY_CURRENT_USER, kZiv, "expand", "%TEMP%\\x", REG_EXPAND_SZ);
  const uint32_t four = 4;
  ASSERT_EQ(0, emu_registry_set_value(HKEY_CURRENT_USER, kZiv, "number", REG_DWORD, &four, 4));
  char out[8] = "stale";
  EXPECT_EQ(0, reg_get_string(HKEY_CURRENT_USER, kZiv, "empty", sizeof out, out));
  EXPECT_STREQ("", out);
  strcpy(out, "stale");
  EXPECT_EQ(0, reg_get_string(HKEY_CURRENT_USER, kZiv, "long", sizeof out, out));  // too small a buffer
  EXPECT_STREQ("", out);
  strcpy(out, "stale");
  EXPECT_EQ(0, reg_get_string(HKEY_CURRENT_USER, kZiv, "number", sizeof out, out));
  EXPECT_STREQ("", out);
  strcpy(out, "stale");
  EXPECT_EQ(0, reg_get_string(HKEY_CURRENT_USER, kZiv, "missing", sizeof out, out));
  EXPECT_STREQ("", out);
  char big[32];
  EXPECT_EQ(1, reg_get_string(HKEY_CURRENT_USER, kZiv, "expand", sizeof big, big));
  EXPECT_STREQ("%TEMP%\\x", big);  // unexpanded
  EXPECT_EQ(1, reg_get_string(HKEY_CURRENT_USER, kZiv, "long", sizeof big, big));
  EXPECT_STREQ("0123456789", big);

  // A length beyond the text stops at its terminator.
  const std::string text = "abc";
  ASSERT_EQ(1, reg_set_string(HKEY_CURRENT_USER, "Software\\S", "t", 4000, text.c_str()));
  EXPECT_EQ(sz("abc", true), dump("HKCU", {"Software\\S"})["Software\\S|t"]);
  EXPECT_EQ(0, reg_set_string(HKEY_CURRENT_USER, "Software\\S", "t", 3, nullptr));
}

TEST_F(Registry, FiveThenOneHundredThirty) {
  SetTexts();
  ASSERT_EQ(5, reg_register_file_versions(5));
  auto classes = ClassesOf(6);
  EXPECT_EQ((std::vector<std::string>{"zediFile1", "zediFile1", "zediFile1", "zediFile1", "zediFile1", ""}), classes);
  EXPECT_EQ(dword(5), FileVers());
  const auto keys = dump("HKCR", {"zediFile1", "zediFile1\\DefaultIcon", "zediFile1\\shell", "zediFile1\\shell\\Open",
                                  "zediFile1\\shell\\Open\\command"});
  // In the wide mode every text is stored with its terminator.
  EXPECT_EQ(sz("Zoz/AZADIVAD Versioned File", true), keys.at("zediFile1|(default)"));
  EXPECT_EQ(sz(kIcon, true), keys.at("zediFile1\\DefaultIcon|(default)"));
  EXPECT_EQ(sz("Open", true), keys.at("zediFile1\\shell|(default)"));
  EXPECT_EQ(sz("Open with Zoz/AZADIVAD", true), keys.at("zediFile1\\shell\\Open|(default)"));
  EXPECT_EQ(sz(kCommand, true), keys.at("zediFile1\\shell\\Open\\command|(default)"));

  // Nothing above what is registered: 0, and the store is not written.
  std::ifstream before_file(std::string(getenv("EMU_REGISTRY_DIR")) + "/HKCR.hive", std::ios::binary);
  const std::string before((std::istreambuf_iterator<char>(before_file)), {});
  EXPECT_EQ(0, reg_register_file_versions(5));
  std::ifstream after_file(std::string(getenv("EMU_REGISTRY_DIR")) + "/HKCR.hive", std::ios::binary);
  EXPECT_EQ(before, std::string((std::istreambuf_iterator<char>(after_file)), {}));

  ASSERT_EQ(130, reg_register_file_versions(130));
  classes = ClassesOf(131);
  for (int v = 1; v <= 131; v++) {
    SCOPED_TRACE(v);
    const std::string want = v == 123 || v == 131 ? "" : "zediFile" + std::to_string(v <= 30 ? 1 : (v - 1) / 30 + 1);
    EXPECT_EQ(want, classes[v - 1]);
  }
  EXPECT_EQ(dword(130), FileVers());
}

TEST_F(Registry, ThirtyToAClassFromWhereTheCallStarts) {
  SetTexts();
  ASSERT_EQ(30, reg_register_file_versions(30));
  EXPECT_EQ(std::vector<std::string>(30, "zediFile1"), ClassesOf(30));
  // After 29 registered, version 30 starts a call: its class is 30/30+1.
  emu_registry_clear();
  reg_forget_registered_max();
  SetTexts();
  const uint32_t twenty_nine = 29;
  ASSERT_EQ(0, emu_registry_set_value(HKEY_CURRENT_USER, kZiv, "zediFileVers", REG_DWORD, &twenty_nine, 4));
  ASSERT_EQ(30, reg_register_file_versions(30));
  EXPECT_EQ("zediFile2", ClassesOf(30)[29]);
  EXPECT_EQ("", ClassesOf(29)[28]);
}

TEST_F(Registry, AnotherProgramsAssociationIsLeftAlone) {
  SetTexts();
  set_text(HKEY_CLASSES_ROOT, ".7", "", "other.document");
  ASSERT_EQ(10, reg_register_file_versions(10));
  EXPECT_EQ(sz("other.document", true), dump("HKCR", {".7"})[".7|(default)"]);
  const auto classes = ClassesOf(10);
  EXPECT_EQ("zediFile1", classes[5]);
  EXPECT_EQ("zediFile1", classes[7]);
}

TEST_F(Registry, TwelveHundredStopsAtNineHundredNinetyNine) {
  SetTexts();
  ASSERT_EQ(999, reg_register_file_versions(1200));
  EXPECT_EQ(dword(999), FileVers());
  const auto keys = dump("HKCR", {".999", ".1000", "zediFile34", "zediFile35"});
  EXPECT_EQ(sz("zediFile34", true), keys.at(".999|(default)"));
  EXPECT_EQ(1u, keys.count(".1000|missing"));
  EXPECT_EQ(1u, keys.count("zediFile35|missing"));
  // A later call still stops there.
  EXPECT_EQ(999, reg_register_file_versions(1500));
  EXPECT_EQ(dword(999), FileVers());
}

// Without both texts nothing is written, not even the mark.
TEST_F(Registry, MissingTextsWriteNothing) {
  const struct {
    const char* command;
    const char* icon;
  } rows[] = {{kCommand, nullptr}, {kCommand, ""}, {nullptr, kIcon}, {"", kIcon}};
  for (const auto& row : rows) {
    emu_registry_clear();
    reg_forget_registered_max();
    if (row.command != nullptr) set_text(HKEY_CURRENT_USER, kZiv, "zedimsg", row.command);
    if (row.icon != nullptr) set_text(HKEY_CURRENT_USER, kZiv, "zivicon", row.icon);
    EXPECT_EQ(0, reg_register_file_versions(5));
    EXPECT_EQ("", FileVers());
    EXPECT_EQ(1u, dump("HKCR", {"zediFile1", ".1"}).count(".1|missing"));
  }
}

// A failed write ends the loop: the versions mapped before it count, and
// the mark is never lowered. A volatile class key makes the write of its
// (non-volatile) sub-keys fail.
TEST_F(Registry, FailedWriteEndsTheLoop) {
  SetTexts();
  HKEY key = nullptr;
  ASSERT_EQ(0, RegCreateKeyExA(HKEY_CLASSES_ROOT, "zediFile2", 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                               &key, nullptr));
  RegCloseKey(key);
  EXPECT_EQ(30, reg_register_file_versions(60));
  EXPECT_EQ(dword(30), FileVers());
  EXPECT_EQ("", ClassesOf(31)[30]);

  reg_forget_registered_max();
  const uint32_t forty = 40;
  ASSERT_EQ(0, emu_registry_set_value(HKEY_CURRENT_USER, kZiv, "zediFileVers", REG_DWORD, &forty, 4));
  EXPECT_EQ(40, reg_register_file_versions(60));
  EXPECT_EQ(dword(40), FileVers());
}

// In the narrow mode the lengths passed are what is stored: the class
// descriptions 27 + k bytes with their terminator, the other texts
// without one but "Open". Registered by the probe, a process started in
// that mode.
TEST_F(Registry, NarrowModeDataLengths) {
  SetTexts();
  EXPECT_EQ("register.40=40\n", probe({"register", "40"}, {"BTK_UNICODE_DISABLED=1", "LANG=C"}));
  const auto keys = dump("HKCR", {"zediFile1", "zediFile2", "zediFile2\\DefaultIcon", "zediFile2\\shell",
                                  "zediFile2\\shell\\Open", "zediFile2\\shell\\Open\\command", ".40"});
  EXPECT_EQ(sz("Zoz/AZADIVAD Versioned File", true), keys.at("zediFile1|(default)"));
  EXPECT_EQ(sz("Zoz/AZADIVAD Versioned File ", true), keys.at("zediFile2|(default)"));  // 27 + 2 bytes
  EXPECT_EQ(sz(kIcon, false), keys.at("zediFile2\\DefaultIcon|(default)"));
  EXPECT_EQ(sz("Open", true), keys.at("zediFile2\\shell|(default)"));
  EXPECT_EQ(sz("Open with Zoz/AZADIVAD", false), keys.at("zediFile2\\shell\\Open|(default)"));
  EXPECT_EQ(sz(kCommand, false), keys.at("zediFile2\\shell\\Open\\command|(default)"));
  EXPECT_EQ(sz("zediFile2", false), keys.at(".40|(default)"));
}

}  // namespace
