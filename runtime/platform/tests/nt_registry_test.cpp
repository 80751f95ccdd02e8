// Registry texts, the user's path, run policies and file types on an
// emulated store of this test's own, and the services through the fake
// service manager. A second process (this program again, running a hidden
// case) reads and writes the same store, as another program would.
#include <stdlib.h>
#include <string.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emu/win32/services/service.h"
#include "tests/support/self_child.h"
#include "tests/support/temp_dir.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/platform/registry/nt_registry.h"
#include "tests/support/console_capture.h"

namespace {

// Tests the registry helpers, run policies, file-type registration and service calls against
// emulated Windows back ends. Raw values are planted with store_text or emu_registry_set_value,
// the functions under test read or change them, and get reads texts back through
// nt_reg_get_string. The NtRegistry fixture clears the store around each test in the parent
// process, while a child process works on the parent's store and must not clear it. The service
// tests use no registry values and reset the fake service manager before and after each test.
const char kKey[] = "Software\\RegAdminTest";
// Ends in a backslash so that a list name such as DisallowRun can be appended directly.
const char kPolicies[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\";

// Each test starts from an empty store (the program's store folder comes
// from its environment) with volatile keys in a runtime folder of its own.
// A child process names the parent's store in NT_REG_STORE.
class NtRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is set before the first registry call of the test. A child, marked by
    // EMU_REG_TEST_CHILD, skips the rest: it must find the parent's values, so it neither clears
    // the store nor makes a runtime folder.
    if (const char* parent = getenv("NT_REG_STORE")) setenv("EMU_REGISTRY_DIR", parent, 1);
    if (getenv("EMU_REG_TEST_CHILD") == nullptr) {
      runtime_ = std::make_unique<TempDir>();
      // The XDG base directory specification wants the runtime directory open to its owner only,
      // hence 0700.
      chmod(runtime_->path().c_str(), 0700);
      setenv("XDG_RUNTIME_DIR", runtime_->path().c_str(), 1);
      emu_registry_clear();
    }
  }
  void TearDown() override {
    // A child that cleared the store here would remove what it had just written, before the parent
    // could check it.
    if (getenv("EMU_REG_TEST_CHILD") != nullptr) return;
    emu_registry_clear();
    unsetenv("XDG_RUNTIME_DIR");
  }

  // Runs the hidden case in a second process on this store.
  int child(const char* test) {
    // GoogleTest leaves out names starting with DISABLED_ in a normal run, so these cases run only
    // when asked for. EMU_REGISTRY_DIR must be set in the parent, because a null pointer cannot be
    // appended to a std::string.
    return RunSelfChild(std::string("NtRegistry.DISABLED_") + test,
                        {std::string("NT_REG_STORE=") + getenv("EMU_REGISTRY_DIR")});
  }

  // Stays null in a child process.
  std::unique_ptr<TempDir> runtime_;
};

// Widens character by character, which is right only for ASCII text. The size is in bytes and
// includes the terminator: "abc" is stored as (3 + 1) * 2 = 8 bytes. A failed ASSERT leaves only
// this helper, and the calling test goes on.
void store_text(HKEY root, const char* key, const char* name, const std::string& text, DWORD type = REG_SZ) {
  std::u16string wide(text.begin(), text.end());
  ASSERT_EQ(0, emu_registry_set_value(root, key, name, type, wide.c_str(), (wide.size() + 1) * 2));
}

// The buffer is filled with x first, so an untouched destination reads back as a full row of x and
// an emptied one as "". The last byte is zeroed so that the text ends inside the buffer even when
// the call writes nothing.
std::string get(HKEY root, const char* key, const char* name, int32_t* result = nullptr) {
  char text[NT_REG_TEXT_SIZE];
  memset(text, 'x', sizeof text);
  text[sizeof text - 1] = '\0';
  const int32_t got = nt_reg_get_string(root, key, name, text);
  if (result != nullptr) *result = got;
  return text;
}

TEST_F(NtRegistry, GetStringIsAlwaysTerminatedAndBounded) {
  const std::string longest(NT_REG_TEXT_SIZE - 1, 'a');
  store_text(HKEY_CURRENT_USER, kKey, "longest", longest);
  store_text(HKEY_CURRENT_USER, kKey, "one_over", longest + "b");
  store_text(HKEY_CURRENT_USER, kKey, "huge", std::string(5000, 'c'));
  // As many bytes as the buffer holds and no zero among them: there is no room left for a
  // terminator, so the read must fail with an empty text.
  const std::string binary(NT_REG_TEXT_SIZE, 'd');
  ASSERT_EQ(0, emu_registry_set_value(HKEY_CURRENT_USER, kKey, "binary_full", REG_BINARY, binary.data(),
                                      static_cast<DWORD>(binary.size())));
  const uint32_t number = 0x00434241;  // "ABC" and a zero byte
  const uint32_t full = 0x44434241;    // "ABCD", no zero byte
  // The value's type is not refused; its four bytes are taken as text. In little-endian order
  // 0x44434241 lies in memory as 41 42 43 44, so the terminator behind "ABCD" has to be added by
  // the call.
  ASSERT_EQ(0, emu_registry_set_value(HKEY_CURRENT_USER, kKey, "number", REG_DWORD, &number, 4));
  ASSERT_EQ(0, emu_registry_set_value(HKEY_CURRENT_USER, kKey, "full_number", REG_DWORD, &full, 4));
  struct Case {
    const char* name;
    int32_t result;
    std::string text;
  } cases[] = {
      {"longest", 1, longest}, {"one_over", 0, ""},        {"huge", 0, ""},    {"binary_full", 0, ""},
      {"number", 1, "ABC"},    {"full_number", 1, "ABCD"}, {"missing", 0, ""},
  };
  for (const Case& c : cases) {
    int32_t result = -1;
    EXPECT_EQ(c.text, get(HKEY_CURRENT_USER, kKey, c.name, &result)) << c.name;
    EXPECT_EQ(c.result, result) << c.name;
  }
  // A key that does not open leaves the destination alone.
  int32_t result = -1;
  EXPECT_EQ(std::string(NT_REG_TEXT_SIZE - 1, 'x'), get(HKEY_CURRENT_USER, "Software\\NoSuchKey", "v", &result));
  EXPECT_EQ(0, result);
}

TEST_F(NtRegistry, SetStringWritesPlainTextAndMakesTheKey) {
  // Neither Deep nor Er exists yet; one call makes the whole chain.
  EXPECT_EQ(1, nt_reg_set_string(HKEY_CURRENT_USER, "Software\\RegAdminTest\\Deep\\Er", "name", "value"));
  EXPECT_EQ("value", get(HKEY_CURRENT_USER, "Software\\RegAdminTest\\Deep\\Er", "name"));
  HKEY key = nullptr;
  ASSERT_EQ(0, RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\RegAdminTest\\Deep\\Er", 0, KEY_QUERY_VALUE, &key));
  DWORD type = 0;
  // With no data buffer the query gives only the type, which must be the plain REG_SZ.
  ASSERT_EQ(0, RegQueryValueExA(key, "name", nullptr, &type, nullptr, nullptr));
  RegCloseKey(key);
  EXPECT_EQ(REG_SZ, type);
  // Two backslashes in a row leave an empty key component, which is refused, as is a null text
  // below.
  EXPECT_EQ(0, nt_reg_set_string(HKEY_CURRENT_USER, "Software\\\\Empty", "name", "value"));
  EXPECT_EQ(0, nt_reg_set_string(HKEY_CURRENT_USER, kKey, "name", nullptr));
}

// Up to the size checks, each step builds on the value the steps before it left behind, so their
// order matters.
TEST_F(NtRegistry, AddToUserPath) {
  const char* path_key = "Environment";
  // No value yet: "%path%;" and the directory.
  EXPECT_EQ(1, pro_add_to_user_path("C:\\tools\\bin"));
  EXPECT_EQ("%path%;C:\\tools\\bin", get(HKEY_CURRENT_USER, path_key, "Path"));
  // Present, also as a part of a longer entry: nothing written.
  EXPECT_EQ(1, pro_add_to_user_path("C:\\tools"));
  EXPECT_EQ(1, pro_add_to_user_path("tools\\bin"));
  EXPECT_EQ("%path%;C:\\tools\\bin", get(HKEY_CURRENT_USER, path_key, "Path"));
  // Case matters.
  EXPECT_EQ(1, pro_add_to_user_path("C:\\TOOLS"));
  EXPECT_EQ("%path%;C:\\tools\\bin;C:\\TOOLS", get(HKEY_CURRENT_USER, path_key, "Path"));
  // The byte d7 opens a two-byte UTF-8 sequence, and here the string ends right after it. These
  // checks hold only while BTK_UNICODE_DISABLED is not set.
  if (getenv("BTK_UNICODE_DISABLED") == nullptr) {
    // Not UTF-8: its good start is present, but the directory is not text
    // and is neither found nor stored cut.
    EXPECT_EQ(0, pro_add_to_user_path("C:\\tools\xd7"));
    EXPECT_EQ(0, pro_add_to_user_path("E:\\new\xd7"));
    EXPECT_EQ("%path%;C:\\tools\\bin;C:\\TOOLS", get(HKEY_CURRENT_USER, path_key, "Path"));
    EXPECT_EQ(0, nt_reg_set_string(HKEY_CURRENT_USER, kKey, "bad", "ab\xd7"));
  }

  // The new value fits 1023 characters exactly, and one more does not.
  const std::string stored(1000, 'p');
  // The separator counts too: 1000 + 1 + 22 = 1023 fits, while 23 more characters make 1024 and
  // must leave the stored path as it was.
  for (size_t extra : {size_t(22), size_t(23)}) {
    store_text(HKEY_CURRENT_USER, path_key, "Path", stored);
    const std::string directory(extra, 'q');
    const bool fits = stored.size() + 1 + extra <= NT_REG_TEXT_SIZE - 1;
    EXPECT_EQ(fits ? 1 : 0, pro_add_to_user_path(directory.c_str())) << extra;
    EXPECT_EQ(fits ? stored + ";" + directory : stored, get(HKEY_CURRENT_USER, path_key, "Path")) << extra;
  }
  // Without a value, the "%path%;" form must fit too.
  emu_registry_clear();
  // The prefix "%path%;" takes 7 characters, so a directory of NT_REG_TEXT_SIZE - 8 just leaves
  // room for the terminator. The failing length goes first because it stores nothing; after a
  // success there would be a value, and the other form would apply.
  EXPECT_EQ(0, pro_add_to_user_path(std::string(NT_REG_TEXT_SIZE - 7, 'r').c_str()));
  EXPECT_EQ(1, pro_add_to_user_path(std::string(NT_REG_TEXT_SIZE - 8, 'r').c_str()));
  // A stored path too long to read is kept, never replaced.
  store_text(HKEY_CURRENT_USER, path_key, "Path", std::string(3000, 's'));
  EXPECT_EQ(0, pro_add_to_user_path("C:\\new"));
  int32_t result = -1;
  get(HKEY_CURRENT_USER, path_key, "Path", &result);
  EXPECT_EQ(0, result);  // still too long: nothing shorter was written
  EXPECT_EQ(0, pro_add_to_user_path(std::string(5000, 't').c_str()));
  EXPECT_EQ(0, pro_add_to_user_path(nullptr));
}

// ---- across processes ----

// Additions made at once by several processes all stay: each one's read,
// change and write are one step. No name is part of another, so a name
// found is that addition's.
TEST_F(NtRegistry, AdditionsFromSeveralProcessesAtOnceAllStay) {
  // All additions must fit the path limit together: the 7 characters of "%path%;", 100 names of 5
  // and 99 separators make 606, below 1023. Larger numbers here have to stay under that limit.
  constexpr int kProcesses = 4, kEach = 25;
  // The fixed width keeps names apart: p1_02 cannot be found inside p1_20, as "p1_2" could.
  const auto name = [](int process, int i) {
    char text[16];
    snprintf(text, sizeof text, "p%d_%02d", process, i);
    return std::string(text);
  };
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int failed = 0;
      for (int i = 0; i < kEach; ++i) failed += pro_add_to_user_path(name(p, i).c_str()) != 1;
      // _exit ends the child at once, without running the rest of the test or the exit handlers
      // and stream buffers inherited from the parent. The status carries the result, since a
      // failed expectation in the child would not reach the parent.
      _exit(failed == 0 ? 0 : 1);
    }
    children.push_back(child);
  }
  // Waiting begins only after all the children are forked, so that their additions can overlap.
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "an addition failed";
  }
  const std::string path = get(HKEY_CURRENT_USER, "Environment", "Path");
  int kept = 0;
  for (int p = 0; p < kProcesses; ++p)
    for (int i = 0; i < kEach; ++i) kept += path.find(name(p, i)) != std::string::npos;
  EXPECT_EQ(kept, kProcesses * kEach) << path;
}

// Runs in the second process and relies on the values the parent test stored before starting it.
// What it writes, the "child" text and the D:\child path entry, is checked by the parent
// afterwards.
TEST_F(NtRegistry, DISABLED_ChildReadsParentAndWrites) {
  EXPECT_EQ("from parent", get(HKEY_CURRENT_USER, kKey, "parent"));
  EXPECT_EQ("volatile text", get(HKEY_CURRENT_USER, "Software\\RegAdminVolatile", "v"));
  EXPECT_EQ(1, nt_reg_set_string(HKEY_CURRENT_USER, kKey, "child", "from child"));
  EXPECT_EQ(1, pro_add_to_user_path("D:\\child"));
}

// Runs after the logoff: the volatile value must be gone, while ordinary values stay, including
// the one written by the earlier child.
TEST_F(NtRegistry, DISABLED_ChildAfterLogoff) {
  int32_t result = -1;
  get(HKEY_CURRENT_USER, "Software\\RegAdminVolatile", "v", &result);
  EXPECT_EQ(0, result);
  EXPECT_EQ("from parent", get(HKEY_CURRENT_USER, kKey, "parent"));
  EXPECT_EQ("from child", get(HKEY_CURRENT_USER, kKey, "child"));
}

TEST_F(NtRegistry, ValuesCrossProcessesAndVolatileKeysGoAtLogoff) {
  ASSERT_EQ(1, nt_reg_set_string(HKEY_CURRENT_USER, kKey, "parent", "from parent"));
  HKEY volatile_key = nullptr;
  DWORD disposition = 0;
  // The volatile option has to be given when the key is made. nt_reg_set_string takes no such
  // option, so the key must exist before the text goes in.
  ASSERT_EQ(0, btk_RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\RegAdminVolatile", 0, nullptr, REG_OPTION_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &volatile_key, &disposition));
  // Closing the handle does not end a volatile key; the child still reads its value, and only the
  // logoff removes it.
  RegCloseKey(volatile_key);
  ASSERT_EQ(1, nt_reg_set_string(HKEY_CURRENT_USER, "Software\\RegAdminVolatile", "v", "volatile text"));
  ASSERT_EQ(0, child("ChildReadsParentAndWrites"));
  EXPECT_EQ("from child", get(HKEY_CURRENT_USER, kKey, "child"));
  EXPECT_EQ("%path%;D:\\child", get(HKEY_CURRENT_USER, "Environment", "Path"));

  emu_registry_logoff();
  // An EXPECT rather than an ASSERT, so the parent's own checks below run even if the child fails.
  EXPECT_EQ(0, child("ChildAfterLogoff"));
  int32_t result = -1;
  get(HKEY_CURRENT_USER, "Software\\RegAdminVolatile", "v", &result);
  EXPECT_EQ(0, result);
  EXPECT_EQ("from parent", get(HKEY_CURRENT_USER, kKey, "parent"));
}

// ---- run policies ----

void set_policy(const char* list, const std::vector<std::string>& texts) {
  const std::string key = std::string(kPolicies) + list;
  for (size_t i = 0; i < texts.size(); ++i)
    store_text(HKEY_CURRENT_USER, key.c_str(), std::to_string(i + 1).c_str(), texts[i]);
}

// A restrict list decides alone when it has entries: cmd.exe must be on it, and then a disallow
// entry does not matter. Without one, the disallow list blocks, but only on an exact match, so
// "CMD.EXE" does not stop cmd.exe.
TEST_F(NtRegistry, CmdExeAllowedByThePolicies) {
  struct Case {
    std::vector<std::string> disallow, restrict_to;
    int32_t allowed;
  } cases[] = {
      {{}, {}, 1},
      {{"cmd.exe"}, {}, 0},
      {{"notepad.exe", "cmd.exe"}, {}, 0},
      {{"CMD.EXE", "Cmd.exe"}, {}, 1},
      {{"cmd.exe"}, {"cmd.exe"}, 1},
      {{}, {"notepad.exe"}, 0},
      {{}, {"calc.exe", "cmd.exe"}, 1},
  };
  for (const Case& c : cases) {
    emu_registry_clear();
    set_policy("DisallowRun", c.disallow);
    set_policy("RestrictRun", c.restrict_to);
    ConsoleCapture console;
    EXPECT_EQ(c.allowed, nt_cmd_exe_allowed()) << c.disallow.size() << "/" << c.restrict_to.size();
  }
}

TEST_F(NtRegistry, ListStringsKeepsTextsOnlyAndFreesWithLines) {
  const std::string key = std::string(kPolicies) + "DisallowRun";
  // A non-null start value shows that the call itself sets the list to null when there is nothing
  // to list.
  char** list = reinterpret_cast<char**>(1);
  EXPECT_EQ(0, nt_disallow_run_list(&list));
  EXPECT_EQ(nullptr, list);
  store_text(HKEY_CURRENT_USER, key.c_str(), "a", "one.exe");
  const uint32_t number = 7;
  ASSERT_EQ(0, emu_registry_set_value(HKEY_CURRENT_USER, key.c_str(), "b", REG_DWORD, &number, 4));
  // The longest text that fits 256 bytes with its terminator comes whole;
  // a longer one ends the walk, so what follows it is not listed.
  const std::string longest(NT_REG_LIST_ITEM_SIZE - 1, 'z');
  store_text(HKEY_CURRENT_USER, key.c_str(), "c", longest);
  store_text(HKEY_CURRENT_USER, key.c_str(), "d", "two.exe");
  store_text(HKEY_CURRENT_USER, key.c_str(), "e", longest + "z");
  store_text(HKEY_CURRENT_USER, key.c_str(), "f", "after.exe");
  // Six values give three entries: "b" is a number and is passed over, "e" is too long and ends
  // the walk, and "f" is never reached.
  ASSERT_EQ(3, nt_disallow_run_list(&list));
  EXPECT_STREQ("one.exe", list[0]);
  EXPECT_EQ(longest, list[1]);
  EXPECT_STREQ("two.exe", list[2]);
  // The capture starts only now, so console.out holds just the lines printed while freeing.
  ConsoleCapture console;
  nt_free_string_list(&list);
  EXPECT_EQ(nullptr, list);
  EXPECT_EQ("free (one.exe)\nfree (" + longest + ")\nfree (two.exe)\n", console.out);
  nt_free_string_list(&list);  // a null list is left alone
  nt_free_string_list(nullptr);
}

// ---- file types ----

TEST_F(NtRegistry, RegisterFileTypeCounts) {
  const nt_extension_slot one[] = {"abc"};
  // A count of zero succeeds with nothing to do, while a negative count, or a positive one without
  // slots, gives 100.
  EXPECT_EQ(0, nt_register_file_type("a/b", "p.exe", "d", "cls", nullptr, one, 0));
  EXPECT_EQ(100, nt_register_file_type("a/b", "p.exe", "d", "cls", nullptr, one, -1));
  EXPECT_EQ(100, nt_register_file_type("a/b", "p.exe", "d", "cls", nullptr, nullptr, 2));
  // Nothing was written by any of them.
  HKEY key = nullptr;
  EXPECT_NE(0, RegOpenKeyExA(HKEY_CLASSES_ROOT, ".abc", 0, KEY_QUERY_VALUE, &key));
}

TEST_F(NtRegistry, RegisterFileTypeWritesEveryMissingKey) {
  // The second slot is full: its fourth byte is no terminator and is
  // never read.
  nt_extension_slot* slots = static_cast<nt_extension_slot*>(malloc(2 * sizeof(nt_extension_slot)));
  // Copies "zd" and its terminator. The slot's fourth byte stays uninitialised, so the result must
  // not depend on it.
  memcpy(slots[0], "zd", 3);
  memcpy(slots[1], "zdfX", 4);
  ASSERT_EQ(0, nt_register_file_type("application/x-zd", "C:\\Prog Files\\zd.exe", "ZD model", "zdFile", "C:\\zd.ico,1",
                                     slots, 2));
  free(slots);
  // Both extensions point to the class, but the MIME entry names only the first, .zd. The program
  // path is stored in quotes, which keeps a path with a space in one piece before %1.
  const struct {
    const char* key;
    const char* name;
    const char* text;
  } expected[] = {
      {".zd", "", "zdFile"},
      {".zd", "Content Type", "application/x-zd"},
      {".zdf", "", "zdFile"},
      {".zdf", "Content Type", "application/x-zd"},
      {"MIME\\Database\\Content Type\\application/x-zd", "Extension", ".zd"},
      {"zdFile", "", "ZD model"},
      {"zdFile\\shell\\open\\command", "", "\"C:\\Prog Files\\zd.exe\" %1"},
      {"zdFile\\DefaultIcon", "", "C:\\zd.ico,1"},
  };
  for (const auto& e : expected) EXPECT_EQ(e.text, get(HKEY_CLASSES_ROOT, e.key, e.name)) << e.key << "|" << e.name;
  HKEY key = nullptr;
  EXPECT_NE(0, RegOpenKeyExA(HKEY_CLASSES_ROOT, ".zdfX", 0, KEY_QUERY_VALUE, &key));
}

TEST_F(NtRegistry, RegisterFileTypeNeverChangesExistingKeys) {
  store_text(HKEY_CLASSES_ROOT, ".zd", "", "userChoice");
  // Storing the command also makes the keys above it, so zdFile itself now exists and must not get
  // its description.
  store_text(HKEY_CLASSES_ROOT, "zdFile\\shell\\open\\command", "", "other.exe %1");
  const nt_extension_slot slots[] = {"zd"};
  ASSERT_EQ(0, nt_register_file_type("application/x-zd", "zd.exe", "ZD model", "zdFile", "zd.ico", slots, 1));
  EXPECT_EQ("userChoice", get(HKEY_CLASSES_ROOT, ".zd", ""));
  // Existing keys are skipped whole: .zd has no Content Type, and none is added to it.
  int32_t result = -1;
  get(HKEY_CLASSES_ROOT, ".zd", "Content Type", &result);
  EXPECT_EQ(0, result);
  EXPECT_EQ("other.exe %1", get(HKEY_CLASSES_ROOT, "zdFile\\shell\\open\\command", ""));
  get(HKEY_CLASSES_ROOT, "zdFile", "", &result);
  EXPECT_EQ(0, result);
  // The missing ones were still made.
  EXPECT_EQ(".zd", get(HKEY_CLASSES_ROOT, "MIME\\Database\\Content Type\\application/x-zd", "Extension"));
  // Each key is judged by itself: DefaultIcon was missing, so it is made even though its parent
  // zdFile already existed.
  EXPECT_EQ("zd.ico", get(HKEY_CLASSES_ROOT, "zdFile\\DefaultIcon", ""));
}

TEST_F(NtRegistry, RegisterFileTypeGives355WhenAWriteFails) {
  const nt_extension_slot slots[] = {"zd"};
  // A class key with an empty component cannot be made.
  EXPECT_EQ(355, nt_register_file_type("application/x-zd", "zd.exe", "ZD model", "bad\\\\class", nullptr, slots, 1));
}

// ---- services ----

class NtServices : public ::testing::Test {
 protected:
  void SetUp() override { emu_services_reset(); }
  void TearDown() override { emu_services_reset(); }
};

// Nothing that does not open passes for done: every answer is a failure.
TEST_F(NtServices, WithoutTheManagerOrTheService) {
  struct Case {
    BOOL manager;
    const char* name;
  };
  // The two ways to fail: no manager to open, and a manager that does not know the service.
  const Case cases[] = {{FALSE, "Spooler"}, {TRUE, "Nothing"}};
  for (const Case& c : cases) {
    emu_services_reset();
    emu_services_set_available(c.manager);
    // 9 is no service state, so reading 0 afterwards proves that the failing call wrote to it.
    int32_t state = 9;
    EXPECT_EQ(0, nt_service_stop(c.name)) << c.name;
    EXPECT_EQ(0, nt_service_start(c.name)) << c.name;
    EXPECT_EQ(0, nt_service_is_running(c.name)) << c.name;
    EXPECT_EQ(0, nt_service_exists(c.name)) << c.name;
    EXPECT_EQ(0, nt_service_delete(c.name)) << c.name;
    EXPECT_EQ(0, nt_service_state(c.name, &state)) << c.name;
    EXPECT_EQ(0, state) << c.name;
  }
  emu_services_reset();
  EXPECT_EQ(0, nt_service_create("Spooler", "C:\\s.exe")) << "no manager, no new service";
}

TEST_F(NtServices, EveryStateButStoppedCountsAsRunning) {
  emu_services_set_available(TRUE);
  ASSERT_EQ(1, nt_service_create("ZdAgent", "C:\\zd agent.exe"));
  // Found under another spelling: service names ignore case.
  EXPECT_EQ(1, nt_service_exists("zdagent"));
  // The Win32 states run from 1, SERVICE_STOPPED, to 7, SERVICE_PAUSED. Paused and the pending
  // states therefore count as running too.
  for (DWORD s = 1; s <= 7; ++s) {
    ASSERT_TRUE(emu_services_set_state("ZdAgent", s));
    int32_t state = -1;
    EXPECT_EQ(1, nt_service_state("ZdAgent", &state));
    EXPECT_EQ(static_cast<int32_t>(s), state);
    EXPECT_EQ(s == SERVICE_STOPPED ? 0 : 1, nt_service_is_running("ZdAgent")) << s;
  }
}

TEST_F(NtServices, StartStopDeleteThroughTheManager) {
  emu_services_set_available(TRUE);
  ASSERT_EQ(1, nt_service_create("ZdAgent", "C:\\zd.exe"));
  EXPECT_EQ(0, nt_service_is_running("ZdAgent"));
  EXPECT_EQ(0, nt_service_stop("ZdAgent"));  // not running: the request fails
  EXPECT_EQ(1, nt_service_start("ZdAgent"));
  EXPECT_EQ(1, nt_service_is_running("ZdAgent"));
  // Starting a service that already runs fails, just as stopping a stopped one does.
  EXPECT_EQ(0, nt_service_start("ZdAgent"));
  EXPECT_EQ(1, nt_service_stop("ZdAgent"));
  EXPECT_EQ(0, nt_service_is_running("ZdAgent"));
  EXPECT_EQ(1, nt_service_start("ZdAgent"));
  // The name is taken, so a second service cannot be made under it.
  EXPECT_EQ(0, nt_service_create("ZdAgent", "C:\\zd.exe"));

  emu_services_reset();
  emu_services_set_available(TRUE);
  ASSERT_EQ(1, nt_service_create("ZdAgent", "C:\\zd.exe"));
  // The service must be running, so that deleting it has something to stop.
  ASSERT_EQ(1, nt_service_start("ZdAgent"));
  // The count taken here marks where the log of the delete begins; the calls made by create and
  // start lie before it.
  const DWORD before = emu_services_call_count();
  EXPECT_EQ(1, nt_service_delete("ZdAgent"));
  // Stop, interrogate, delete, in that order, and both handles closed.
  std::vector<std::string> calls;
  for (DWORD i = before; i < emu_services_call_count(); ++i) {
    emu_service_call call;
    ASSERT_TRUE(emu_services_get_call(i, &call));
    calls.push_back(call.function);
    // The control code is added to the name so that the two ControlService calls can be told
    // apart: 1 is stop, 4 is interrogate.
    if (calls.back() == "ControlService") calls.back() += std::to_string(call.numbers[0]);
  }
  EXPECT_EQ((std::vector<std::string>{"OpenSCManagerW", "OpenServiceW", "ControlService1", "ControlService4",
                                      "DeleteService", "CloseServiceHandle", "CloseServiceHandle"}),
            calls);
  EXPECT_EQ(0, nt_service_exists("ZdAgent"));
}

}  // namespace
