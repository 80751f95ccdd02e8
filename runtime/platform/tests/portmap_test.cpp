// The port map in volatile keys (in this process and raced by several) and
// the text values below the product key.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emu/win32/console/console.h"
#include "emu/win32/registry/registry.h"
#include "tests/support/piped_child.h"
#include "tests/support/temp_dir.h"
#include "runtime/platform/portmap/ziv_portmap.h"
#include "runtime/platform/registry/nt_registry.h"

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
  // This process would otherwise hold the program's liveness mutex, made
  // in this test's runtime folder, into the tests that follow.
  EXPECT_EQ(pmap_unset_full_access(100, 1), 1);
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
int console_bytes_to_stderr(void*, int, const char* bytes, size_t n) { return static_cast<int>(write(2, bytes, n)); }

TEST_F(PortMapTest, RegistryWithoutVolatileKeysStopsBeforeAnyWrite) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Passed for one mask, the test is not run again for it; another mask
  // runs it again and meets the refused runtime folder.
  ASSERT_EQ(pmap_registry_root(0x2001F), HKEY_CURRENT_USER);
  open_volatile_folder(0777);
  EXPECT_DEATH(
      {
        emu_console_set_sink(&console_bytes_to_stderr, nullptr);
        pmap_registry_root(0x2001F);
        fprintf(stderr, "first mask kept\n");
        pmap_set(140, 1, 6, 4100, 0x2003F);
      },
      // The runtime folder says first why it cannot serve.
      "first mask kept\nruntime folder: cannot use [^\n]*/qevparts-registry: anyone may write to it\n"
      "Can not use registry for rpc mapping. portmapper must run\n");
  EXPECT_DEATH(
      {
        emu_console_set_sink(&console_bytes_to_stderr, nullptr);
        ziv_pmap_reg_set_string("rpc", "name", "text");
      },
      "Can not use registry for rpc mapping");
  // Nothing of the port map reached the plain keys that outlive the session.
  EXPECT_FALSE(key_exists(kMap));
  EXPECT_FALSE(key_exists(kOwners));
  EXPECT_FALSE(key_exists("Software\\ZIV\\rpc"));
  open_volatile_folder(0700);
}

// ---- Text values below the product key ----

std::string text_of(const char* key_path, const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key_path, 0, KEY_READ, &key) != ERROR_SUCCESS) return "(no key)";
  char data[4096];
  DWORD size = sizeof data, type = 0;
  const LONG status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return "(no value)";
  return std::to_string(type) + ":" + std::string(data, size);
}

TEST_F(PortMapTest, SetStringPathMakesEachLevelAndRefusesBadPaths) {
  EXPECT_EQ(ziv_reg_set_string_path("Tools", "viewer\\3", "Exe", "v.exe"), 1);
  EXPECT_EQ(text_of("Software\\ZIV\\Tools\\viewer\\3", "Exe"), std::string("2:v.exe", 7) + '\0');
  EXPECT_EQ(ziv_reg_set_string_path("Tools", nullptr, "Top", "t"), 1);
  EXPECT_EQ(ziv_reg_set_string_path("Tools", "", "Top2", "u"), 1);
  EXPECT_EQ(text_of("Software\\ZIV\\Tools", "Top2"), std::string("2:u", 3) + '\0');
  char read[1024];
  EXPECT_EQ(ziv_reg_get_string_in("Tools", "viewer\\3", "Exe", read), 1);
  EXPECT_STREQ(read, "v.exe");
  EXPECT_EQ(ziv_reg_get_string_in("Tools", nullptr, "Top", read), 1);
  EXPECT_STREQ(read, "t");

  const std::string long_path = std::string(600, 'p') + "\\" + std::string(600, 'q');
  struct Case {
    const char *key, *path, *name, *text;
  } refused[] = {
      {nullptr, "a", "v", "t"},   {"", "a", "v", "t"},
      {"New", "a", nullptr, "t"}, {"New", "a", "", "t"},
      {"New", "a", "v", nullptr}, {"New", "a\\\\b", "v", "t"},
      {"New", "\\a", "v", "t"},   {"New", "a\\", "v", "t"},
      {"New", "\\", "v", "t"},    {"New", long_path.c_str(), "v", "t"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(std::string(c.key ? c.key : "(null)") + " / " + std::string(c.path ? c.path : "(null)").substr(0, 20));
    EXPECT_EQ(ziv_reg_set_string_path(c.key, c.path, c.name, c.text), 0);
    EXPECT_FALSE(key_exists("Software\\ZIV\\New"));
  }
  // A name the registry refuses (over 255 characters) fails at its level.
  EXPECT_EQ(ziv_reg_set_string_path("Tools", (std::string("ok\\") + std::string(300, 'n')).c_str(), "v", "t"), 0);
  EXPECT_FALSE(key_exists("Software\\ZIV\\Tools\\ok\\nnn"));

  memset(read, 'x', sizeof read);
  for (const char* key : {static_cast<const char*>(nullptr), ""})
    EXPECT_EQ(ziv_reg_get_string_in(key, nullptr, "Top", read), 0);
  EXPECT_EQ(ziv_reg_get_string_in("Tools", nullptr, "", read), 0);
  EXPECT_EQ(ziv_reg_get_string_in("Tools", nullptr, nullptr, read), 0);
  EXPECT_EQ(ziv_reg_get_string_in("Tools", long_path.c_str(), "v", read), 0);
  EXPECT_EQ(read[0], 'x');
}

TEST_F(PortMapTest, CommMessageProgramIsKeptPerVersion) {
  char read[NT_REG_TEXT_SIZE] = "untouched";
  EXPECT_EQ(pro_comm_msg_exe_get(2, read), 0) << "nothing registered yet";
  EXPECT_EQ(pro_comm_msg_exe_set(nullptr), 0);
  EXPECT_FALSE(key_exists("Software\\ZIV\\PRO_COMM_MSG_EXE"));

  ASSERT_EQ(pro_comm_msg_exe_set("C:\\bin\\comm msg.exe"), 1);
  EXPECT_TRUE(key_exists("Software\\ZIV\\PRO_COMM_MSG_EXE\\CommVersion2"));
  EXPECT_EQ(pro_comm_msg_exe_get(2, read), 1);
  EXPECT_STREQ(read, "C:\\bin\\comm msg.exe");
  EXPECT_EQ(pro_comm_msg_exe_get(3, read), 0) << "each version has its own entry";
  EXPECT_EQ(pro_comm_msg_exe_get(2, nullptr), 0);

  EXPECT_EQ(pro_comm_msg_exe_delete(), 1);
  EXPECT_FALSE(key_exists("Software\\ZIV\\PRO_COMM_MSG_EXE\\CommVersion2"));
  EXPECT_EQ(pro_comm_msg_exe_get(2, read), 0);
  EXPECT_EQ(pro_comm_msg_exe_delete(), 0) << "nothing left to delete";
}

TEST_F(PortMapTest, GetStringAlwaysEndsTerminatedWithinItsBuffer) {
  const std::string fits(1023, 'f'), too_long(1100, 'l');
  const DWORD number = 0x44434241;  // "ABCD" with no terminator
  ASSERT_EQ(ziv_reg_set_string("Vals", "fits", fits.c_str()), 1);
  ASSERT_EQ(ziv_reg_set_string("Vals", "long", too_long.c_str()), 1);
  ASSERT_EQ(emu_registry_set_value(HKEY_CURRENT_USER, "Software\\ZIV\\Vals", "raw", REG_BINARY, fits.c_str(), 1023), 0);
  ASSERT_EQ(
      emu_registry_set_value(HKEY_CURRENT_USER, "Software\\ZIV\\Vals", "full", REG_BINARY, too_long.c_str(), 1024), 0);
  ASSERT_EQ(emu_registry_set_value(HKEY_CURRENT_USER, "Software\\ZIV\\Vals", "dw", REG_DWORD, &number, 4), 0);
  // One byte past the buffer is watched for writes.
  char buffer[1025];
  char* text = buffer;
  auto fresh = [&] { memset(buffer, 'x', sizeof buffer); };

  fresh();
  EXPECT_EQ(ziv_reg_get_string("Vals", "fits", text), 1);
  EXPECT_EQ(std::string(text), fits);
  fresh();
  EXPECT_EQ(ziv_reg_get_string("Vals", "raw", text), 1);  // 1023 bytes without a terminator
  EXPECT_EQ(std::string(text), fits);
  fresh();
  EXPECT_EQ(ziv_reg_get_string("Vals", "full", text), 1);  // 1024 bytes without one: cut
  EXPECT_EQ(std::string(text), too_long.substr(0, 1023));
  fresh();
  EXPECT_EQ(ziv_reg_get_string("Vals", "long", text), 0);
  EXPECT_STREQ(text, "");
  fresh();
  EXPECT_EQ(ziv_reg_get_string("Vals", "dw", text), 1);
  EXPECT_STREQ(text, "ABCD");
  fresh();
  EXPECT_EQ(ziv_reg_get_string("Vals", "missing", text), 0);
  EXPECT_STREQ(text, "");
  fresh();
  EXPECT_EQ(ziv_reg_get_string("NoSuchKey", "fits", text), 0);
  EXPECT_EQ(text[0], 'x');
  EXPECT_EQ(buffer[1024], 'x');
}

TEST_F(PortMapTest, DeletesTakeExactlyWhatIsNamed) {
  ASSERT_EQ(ziv_reg_set_string("Del", "a", "1"), 1);
  ASSERT_EQ(ziv_reg_set_string("Del", "b", "2"), 1);
  ASSERT_EQ(ziv_pmap_reg_set_string("Del\\Sub", "c", "3"), 1);
  EXPECT_EQ(ziv_reg_delete_value("Del", "a"), 1);
  EXPECT_EQ(ziv_reg_delete_value("Del", "a"), 0);
  EXPECT_EQ(text_of("Software\\ZIV\\Del", "a"), "(no value)");
  EXPECT_EQ(text_of("Software\\ZIV\\Del", "b"), std::string("2:2", 3) + '\0');
  EXPECT_EQ(ziv_reg_delete_key("Del", nullptr), 0);  // it has a sub-key
  EXPECT_EQ(ziv_pmap_reg_delete_value("Del\\Sub", "c"), 1);
  EXPECT_EQ(ziv_pmap_reg_delete_key("Del\\Sub", nullptr), 1);
  EXPECT_EQ(ziv_reg_delete_key("Del", nullptr), 1);
  EXPECT_FALSE(key_exists("Software\\ZIV\\Del"));
  EXPECT_TRUE(key_exists("Software\\ZIV"));
  EXPECT_EQ(ziv_reg_set_string_under(HKEY_CURRENT_USER, "RO", "v", "t", KEY_READ), 0);
}

// ---- Several processes at once ----

// A probe that registers once it is told to, and holds its registration
// while its standard input stays open.
using Probe = std::unique_ptr<PipedChild>;

Probe start_probe(uint32_t mask, int program, int version, int port) {
  return std::make_unique<PipedChild>(std::vector<std::string>{PORTMAP_PROBE, std::to_string(mask), "set",
                                                               std::to_string(program), std::to_string(version),
                                                               std::to_string(port)});
}

// The probe's "set=N" result, -1 when it gave none.
int result_of(Probe& probe) {
  int result = -1;
  if (probe->out() == nullptr || fscanf(probe->out(), "set=%d", &result) != 1) return -1;
  return result;
}

// Ends the probe (by its input closing, or killed) and reaps it.
void finish(Probe& probe, bool kill_it) {
  if (kill_it) probe->Kill();
  probe->Wait();
}

class PortMapLoadTest : public PortMapTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(PortMapLoadTest, RacingRegistrationsLeaveOneOwnerThatADeadOwnerGivesUp) {
  const uint32_t mask = GetParam();
  std::vector<Probe> programs, racers;
  for (int i = 0; i < 8; i++) programs.push_back(start_probe(mask, 100 + i, 1, 5100 + i));
  for (int i = 0; i < 8; i++) racers.push_back(start_probe(mask, 200, 1, 6000 + i));
  // All started: let them go together.
  for (std::vector<Probe>* group : {&programs, &racers})
    for (Probe& p : *group) ASSERT_TRUE(p->Send("go\n"));

  for (int i = 0; i < 8; i++) {
    EXPECT_EQ(result_of(programs[i]), 1) << "program " << 100 + i;
    EXPECT_EQ(pmap_getport(100 + i, 1, 6, mask), 5100 + i);
    EXPECT_EQ(dword(kOwners, std::to_string(100 + i).c_str()), 5100 + i);
  }
  int winners = 0, winner = -1;
  for (int i = 0; i < 8; i++) {
    const int result = result_of(racers[i]);
    EXPECT_TRUE(result == 0 || result == 1) << result;
    if (result == 1) winners++, winner = i;
  }
  ASSERT_EQ(winners, 1);
  EXPECT_EQ(pmap_getport(200, 1, 6, mask), 6000 + winner);
  EXPECT_EQ(dword(kOwners, "200"), 6000 + winner);
  EXPECT_EQ(pmap_getport(999, 1, 6, mask), 0);

  // The owner lives: another registration changes nothing.
  EXPECT_EQ(pmap_set(200, 1, 6, 7000, mask), 0);
  EXPECT_EQ(pmap_getport(200, 1, 6, mask), 6000 + winner);

  // Its process ends without unsetting: the next registration replaces the
  // port (and still gives 0), and this process is the owner now.
  finish(racers[winner], true);
  for (int i = 0; i < 8; i++)
    if (i != winner) finish(racers[i], false);
  EXPECT_EQ(pmap_set(200, 1, 6, 7000, mask), 0);
  EXPECT_EQ(pmap_getport(200, 1, 6, mask), 7000);
  EXPECT_EQ(dword(kOwners, "200"), 7000);
  Probe late = start_probe(mask, 200, 1, 7100);
  ASSERT_TRUE(late->Send("go\n"));
  EXPECT_EQ(result_of(late), 0);
  finish(late, false);
  EXPECT_EQ(pmap_getport(200, 1, 6, mask), 7000);
  EXPECT_EQ(pmap_unset(200, 1, mask), 1);
  for (Probe& p : programs) finish(p, false);
}

INSTANTIATE_TEST_SUITE_P(Masks, PortMapLoadTest, ::testing::Values(PMAP_FULL_ACCESS, KEY_READ | KEY_WRITE));

}  // namespace
