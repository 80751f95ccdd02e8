// The port map in volatile keys (in this process and raced by several) and
// the text values below the product key.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emu/win32/console.h"
#include "emu/win32/registry.h"
#include "emu/win32/tests/temp_dir.h"
#include "runtime/platform/portmap/ziv_portmap.h"

extern char** environ;

namespace {

const char kMap[] = "Software\\ZIV\\volatile_portmap";
const char kOwners[] = "Software\\ZIV\\pmap_mutex_list";

// Each test gets its own store and its own per-user runtime folder (the
// volatile keys and the named mutexes), set back afterwards.
class PortMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(store_.path().empty());
    ASSERT_FALSE(runtime_.path().empty());
    chmod(runtime_.path().c_str(), 0700);
    for (const char* name : {"EMU_REGISTRY_DIR", "XDG_RUNTIME_DIR"}) {
      const char* value = getenv(name);
      saved_.push_back(value == nullptr ? std::nullopt : std::optional<std::string>(value));
    }
    setenv("EMU_REGISTRY_DIR", store_.path().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
  }
  void TearDown() override {
    emu_registry_clear();
    const char* names[] = {"EMU_REGISTRY_DIR", "XDG_RUNTIME_DIR"};
    for (size_t i = 0; i < saved_.size(); i++) {
      if (saved_[i])
        setenv(names[i], saved_[i]->c_str(), 1);
      else
        unsetenv(names[i]);
    }
  }

  // The session ends: the per-user runtime folder and its volatile keys go.
  void log_off() { ASSERT_EQ(system(("rm -rf '" + runtime_.path() + "/qevparts-registry'").c_str()), 0); }
  // Other users may enter the volatile keys' folder: it is refused then.
  void open_volatile_folder(mode_t mode) {
    const std::string folder = runtime_.path() + "/qevparts-registry";
    mkdir(folder.c_str(), 0700);
    chmod(folder.c_str(), mode);
  }

  TempDir store_, runtime_;
  std::vector<std::optional<std::string>> saved_;
};

// A REG_DWORD value, or -1 when the key or the value is missing.
int64_t dword(const char* key_path, const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key_path, 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
  DWORD data = 0, size = sizeof data, type = 0;
  const LONG status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS && type == REG_DWORD ? static_cast<int64_t>(data) : -1;
}

bool key_exists(const char* key_path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key_path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

TEST_F(PortMapTest, RegistrationWritesBothEntriesAndUnsetDropsThem) {
  EXPECT_EQ(pmap_getport_full_access(100, 1, 6), 0);
  EXPECT_EQ(pmap_set_full_access(100, 1, 6, 5000), 1);
  EXPECT_EQ(dword(kMap, "rpc:100:1"), 5000);
  EXPECT_EQ(dword(kOwners, "100"), 5000);
  EXPECT_EQ(pmap_getport_full_access(100, 1, 6), 5000);
  // The owner still runs (it is this process): the entry stays as it was.
  EXPECT_EQ(pmap_set_full_access(100, 1, 6, 5001), 0);
  EXPECT_EQ(pmap_getport_full_access(100, 1, 6), 5000);
  EXPECT_EQ(dword(kOwners, "100"), 5000);
  // Other versions and programs are their own registrations.
  EXPECT_EQ(pmap_getport_full_access(100, 2, 6), 0);
  EXPECT_EQ(pmap_getport_full_access(101, 1, 6), 0);

  EXPECT_EQ(pmap_unset_full_access(100, 1), 1);
  EXPECT_EQ(pmap_getport_full_access(100, 1, 6), 0);
  EXPECT_EQ(dword(kOwners, "100"), -1);
  EXPECT_EQ(pmap_unset_full_access(100, 1), 0);
  EXPECT_EQ(pmap_set_full_access(100, 1, 6, 5002), 1);
  EXPECT_EQ(pmap_getport_full_access(100, 1, 6), 5002);
}

TEST_F(PortMapTest, MapIsVolatileAndProductValuesArePlain) {
  ASSERT_EQ(pmap_set_full_access(120, 3, 6, 7000), 1);
  ASSERT_EQ(ziv_reg_set_string("Config", "Home", "C:\\ziv"), 1);
  log_off();
  EXPECT_FALSE(key_exists(kMap));
  EXPECT_FALSE(key_exists(kOwners));
  EXPECT_EQ(pmap_getport_full_access(120, 3, 6), 0);
  char text[1024] = "";
  EXPECT_EQ(ziv_reg_get_string("Config", "Home", text), 1);
  EXPECT_STREQ(text, "C:\\ziv");
}

TEST_F(PortMapTest, UnsetOwnerWithoutListGivesTheRegistryError) {
  EXPECT_EQ(pmap_unset_owner_full_access(130, 1), static_cast<int32_t>(ERROR_FILE_NOT_FOUND));
  ASSERT_EQ(pmap_set_full_access(130, 1, 6, 4000), 1);
  // This process's own liveness mutex opens: released and closed (TRUE).
  EXPECT_EQ(pmap_unset_owner_full_access(130, 1), 1);
  EXPECT_EQ(dword(kOwners, "130"), -1);
  EXPECT_EQ(pmap_unset_owner_full_access(131, 1), 0);
}

// Prints the console's bytes on the standard error, where a death test
// looks for them.
int to_stderr(void*, int, const char* bytes, size_t n) { return static_cast<int>(write(2, bytes, n)); }

TEST_F(PortMapTest, RegistryWithoutVolatileKeysStopsBeforeAnyWrite) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Passed for one mask, the test is not run again for it; another mask
  // runs it again and meets the refused runtime folder.
  ASSERT_EQ(pmap_registry_root(0x2001F), HKEY_CURRENT_USER);
  open_volatile_folder(0777);
  EXPECT_DEATH(
      {
        emu_console_set_sink(&to_stderr, nullptr);
        pmap_registry_root(0x2001F);
        fprintf(stderr, "first mask kept\n");
        pmap_set(140, 1, 6, 4100, 0x2003F);
      },
      "first mask kept\nCan not use registry for rpc mapping. portmapper must run\n");
  EXPECT_DEATH(
      {
        emu_console_set_sink(&to_stderr, nullptr);
        ziv_pmap_reg_set_string("rpc", "name", "text");
      },
      "Can not use registry for rpc mapping");
  // Nothing of the port map reached the plain keys that outlive the session.
  EXPECT_FALSE(key_exists(kMap));
  EXPECT_FALSE(key_exists(kOwners));
  EXPECT_FALSE(key_exists("Software\\ZIV\\rpc"));
  open_volatile_folder(0700);
}

}  // namespace
