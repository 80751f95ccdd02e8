// The registry: keys and values in both widths, the hive files on disk
// (atomic writes, corrupt files, several processes at once) and volatile
// keys in the runtime folder. Child processes are this program run again
// for one of the hidden RegistryChild cases.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "emu/win32/core/sys_seam.h"
#include "emu/win32/registry/registry_internal.h"
#include "tests/support/child_run.h"
#include "tests/support/fd_capture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/self_child.h"
#include "tests/support/temp_dir.h"
#include "emu/win32/win32.h"

namespace {

// Set in child processes, which use the folders of their parent.
const char kChildMark[] = "EMU_REG_TEST_CHILD";

// Every test of this program runs on a store and a runtime folder of its
// own, never on the user's; they are removed at the end.
class RegistryEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (getenv(kChildMark) != nullptr) return;
    dir_ = std::make_unique<TempDir>();
    ASSERT_TRUE(dir_->mkdir("run"));
    ASSERT_EQ(chmod((*dir_ / "run").c_str(), 0700), 0);
    setenv("EMU_REGISTRY_DIR", (*dir_ / "store").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (*dir_ / "run").c_str(), 1);
  }
  void TearDown() override {
    if (dir_ == nullptr) return;
    unsetenv("EMU_REGISTRY_DIR");
    unsetenv("XDG_RUNTIME_DIR");
    dir_.reset();
  }

 private:
  std::unique_ptr<TempDir> dir_;
};

const ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new RegistryEnvironment);

std::string StoreDir() { return getenv("EMU_REGISTRY_DIR"); }
std::string RuntimeDir() { return std::string(getenv("XDG_RUNTIME_DIR")) + "/qevparts-registry"; }
std::string HiveFile() { return StoreDir() + "/HKCU.hive"; }

// The runtime folder's file of HKCU's volatile keys; empty when there is none.
std::string VolatileHiveFile() {
  std::string found;
  if (DIR* dir = opendir(RuntimeDir().c_str())) {
    const std::string suffix = "-HKCU.hive";
    while (const struct dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        found = RuntimeDir() + "/" + name;
    }
    closedir(dir);
  }
  return found;
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Every name in a folder but "." and "..", dot names included, sorted.
std::vector<std::string> FolderNames(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (const struct dirent* e = readdir(d))
      if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void EmptyFolder(const std::string& dir) {
  for (const std::string& name : FolderNames(dir)) unlink((dir + "/" + name).c_str());
}

// Leaves the calling thread's seam quiet however a test ends.
struct SeamQuiet {
  SeamQuiet() = default;
  SeamQuiet(const SeamQuiet&) = delete;
  SeamQuiet& operator=(const SeamQuiet&) = delete;
  ~SeamQuiet() {
    emu_sys_fault_arm(0, 0);
    emu_sys_before_call(0, nullptr, nullptr);
    emu_sys_refuse_nameless(0);
  }
};

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteHostFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

const BYTE* Bytes(const void* p) { return static_cast<const BYTE*>(p); }

// A string value's bytes: UTF-16LE with its terminator.
std::vector<BYTE> Sz(const std::u16string& text) {
  const BYTE* b = Bytes(text.c_str());
  return std::vector<BYTE>(b, b + (text.size() + 1) * sizeof(char16_t));
}

// A hive file's bytes changed through its tree: a chain of keys "d" hung
// levels deep below the root, and the root record given an id.
std::string Reshaped(const std::string& hive, size_t levels, uint64_t root_id = 0) {
  emu_reg::Key root;
  if (emu_reg::hive_decode(Bytes(hive.data()), hive.size(), &root) != ERROR_SUCCESS) return std::string();
  root.id = root_id;
  emu_reg::Key* at = &root;
  for (size_t i = 0; i < levels; ++i) {
    at->children.push_back(std::make_unique<emu_reg::Key>());
    at = at->children.back().get();
    at->name = "d";
    at->id = i + 1;
  }
  std::string out;
  emu_reg::hive_encode(root, &out);
  return out;
}

// A sub-key path of n names, each the given one.
template <typename C>
std::basic_string<C> Chain(const C* name, size_t n) {
  std::basic_string<C> path;
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) path += C('\\');
    path += name;
  }
  return path;
}

LONG SetW(HKEY key, const char16_t* name, DWORD type, const std::vector<BYTE>& data) {
  return RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
}

LONG SetDword(HKEY key, const char16_t* name, DWORD value) {
  return RegSetValueExW(key, name, 0, REG_DWORD, Bytes(&value), sizeof value);
}

// A value's type and bytes, or the error as type with no bytes.
struct Read {
  LONG status;
  DWORD type;
  std::vector<BYTE> data;
  bool operator==(const Read& o) const { return status == o.status && type == o.type && data == o.data; }
};

Read QueryW(HKEY key, const char16_t* name) {
  Read r{0, REG_NONE, std::vector<BYTE>(256)};
  DWORD size = static_cast<DWORD>(r.data.size());
  r.status = RegQueryValueExW(key, name, nullptr, &r.type, r.data.data(), &size);
  r.data.resize(r.status == ERROR_SUCCESS ? size : 0);
  if (r.status != ERROR_SUCCESS) r.type = REG_NONE;
  return r;
}

DWORD QueryDword(HKEY key, const char16_t* name) {
  const Read r = QueryW(key, name);
  DWORD value = 0xFFFFFFFFu;
  if (r.status == ERROR_SUCCESS && r.data.size() == sizeof value) memcpy(&value, r.data.data(), sizeof value);
  return value;
}

HKEY CreateW(HKEY base, const char16_t* path, DWORD options = REG_OPTION_NON_VOLATILE, LONG* status = nullptr) {
  HKEY key = nullptr;
  const LONG rc = RegCreateKeyExW(base, path, 0, nullptr, options, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (status != nullptr) *status = rc;
  return rc == ERROR_SUCCESS ? key : nullptr;
}

// The sub-key names in enumeration order, joined by '|'.
std::u16string SubKeysW(HKEY key) {
  std::u16string all;
  char16_t name[256];
  for (DWORD i = 0;; ++i) {
    DWORD size = 256;
    const LONG rc = RegEnumKeyExW(key, i, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) return u"error";
    all += (i > 0 ? u"|" : u"") + std::u16string(name, size);
  }
  return all;
}

class Registry : public ::testing::Test {
 protected:
  void SetUp() override { emu_registry_clear(); }
  void TearDown() override {
    emu_reg_fault_next_write(EMU_REG_FAULT_NONE);
    emu_registry_clear();
  }
};

TEST_F(Registry, WideKeysAndValuesIgnoreCase) {
  DWORD disposition = 0;
  HKEY app = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Qev\\App", 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &app, &disposition),
            0);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  HKEY same = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\qev\\APP\\", 0, nullptr, 0, KEY_READ, nullptr, &same,
                            &disposition),
            0);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

  ASSERT_EQ(SetW(app, u"Name", REG_SZ, Sz(u"Zeta")), 0);
  ASSERT_EQ(SetDword(app, u"Count", 7), 0);
  ASSERT_EQ(SetW(app, nullptr, REG_SZ, Sz(u"default")), 0);
  ASSERT_EQ(SetW(app, u"Blob", REG_BINARY, {1, 2, 3}), 0);
  ASSERT_EQ(SetDword(app, u"COUNT", 8), 0) << "replaces Count";
  EXPECT_EQ(QueryW(same, u"name"), (Read{0, REG_SZ, Sz(u"Zeta")}));
  EXPECT_EQ(QueryDword(same, u"count"), 8u);
  EXPECT_EQ(QueryW(same, u""), (Read{0, REG_SZ, Sz(u"default")}));
  EXPECT_EQ(QueryW(same, u"missing").status, static_cast<LONG>(ERROR_FILE_NOT_FOUND));

  // Sub-keys come in the order they were made, with the spelling they were
  // made with.
  for (const char16_t* name : {u"beta", u"Alpha", u"gamma"}) RegCloseKey(CreateW(app, name));
  EXPECT_EQ(SubKeysW(same), u"beta|Alpha|gamma");
  char16_t name[8];
  DWORD size = 4;
  EXPECT_EQ(RegEnumKeyExW(same, 1, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  EXPECT_EQ(size, 4u) << "untouched";
  size = 6;
  FILETIME written{0, 0};
  ASSERT_EQ(RegEnumKeyExW(same, 1, name, &size, nullptr, nullptr, nullptr, &written), 0);
  EXPECT_EQ(std::u16string(name, size), u"Alpha");
  EXPECT_NE(written.dwHighDateTime, 0u);

  // Values likewise; the name must fit before anything is given.
  const struct {
    std::u16string name;
    DWORD type;
    std::vector<BYTE> data;
  } values[] = {{u"Name", REG_SZ, Sz(u"Zeta")},
                {u"Count", REG_DWORD, {8, 0, 0, 0}},
                {u"", REG_SZ, Sz(u"default")},
                {u"Blob", REG_BINARY, {1, 2, 3}}};
  for (DWORD i = 0; i < 4; ++i) {
    char16_t value_name[16];
    DWORD name_size = 16, type = 0;
    BYTE data[32];
    DWORD data_size = sizeof data;
    ASSERT_EQ(RegEnumValueW(same, i, value_name, &name_size, nullptr, &type, data, &data_size), 0) << i;
    EXPECT_EQ(std::u16string(value_name, name_size), values[i].name);
    EXPECT_EQ(type, values[i].type);
    EXPECT_EQ(std::vector<BYTE>(data, data + data_size), values[i].data);
  }
  DWORD name_size = 16, data_size = 2;
  BYTE small[2];
  EXPECT_EQ(RegEnumValueW(same, 0, name, &name_size, nullptr, nullptr, small, &data_size), ERROR_MORE_DATA);
  EXPECT_EQ(data_size, 10u) << "the size needed";
  name_size = 16;
  EXPECT_EQ(RegEnumValueW(same, 4, name, &name_size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

  DWORD sub_keys = 0, longest_key = 0, count = 0, longest_name = 0, largest = 0;
  ASSERT_EQ(RegQueryInfoKeyW(same, nullptr, nullptr, nullptr, &sub_keys, &longest_key, nullptr, &count, &longest_name,
                             &largest, nullptr, nullptr),
            0);
  EXPECT_EQ(sub_keys, 3u);
  EXPECT_EQ(longest_key, 5u);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(longest_name, 5u);
  EXPECT_EQ(largest, 16u) << "\"default\" with its terminator";

  // Deleting: values by any case, keys only without sub-keys; a handle on a
  // deleted key stays dead even when the key is made again.
  EXPECT_EQ(RegDeleteValueW(app, u"BLOB"), 0);
  EXPECT_EQ(RegDeleteValueW(app, u"Blob"), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Qev\\App"), static_cast<LONG>(ERROR_ACCESS_DENIED));
  HKEY alpha = nullptr;
  ASSERT_EQ(RegOpenKeyExW(app, u"ALPHA", 0, KEY_READ, &alpha), 0);
  EXPECT_EQ(RegDeleteKeyW(app, u"alpha"), 0);
  EXPECT_EQ(SubKeysW(same), u"beta|gamma");
  RegCloseKey(CreateW(app, u"Alpha"));
  EXPECT_EQ(QueryW(alpha, u"x").status, static_cast<LONG>(ERROR_KEY_DELETED));
  EXPECT_EQ(SubKeysW(alpha), u"error");
  RegCloseKey(alpha);
  for (const char16_t* n : {u"beta", u"gamma", u"alpha"}) EXPECT_EQ(RegDeleteKeyW(app, n), 0);
  EXPECT_EQ(RegDeleteKeyW(app, u""), 0) << "the key itself";
  EXPECT_EQ(QueryW(same, u"Name").status, static_cast<LONG>(ERROR_KEY_DELETED));
  RegCloseKey(same);
  RegCloseKey(app);
  EXPECT_EQ(RegCloseKey(app), static_cast<LONG>(ERROR_INVALID_HANDLE));
}

TEST_F(Registry, NarrowFormsUseTheAnsiCodePage) {
  ScopedEnv acp("EMU_ACP", "1252");
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER,
                            "Software\\Gr\xFC\xDF"
                            "e",
                            0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            0);
  // The narrow value "Gr\xFC\xDF" with its terminator is five bytes here and
  // ten bytes of UTF-16 in the store.
  ASSERT_EQ(RegSetValueExA(key,
                           "Stra\xDF"
                           "e",
                           0, REG_SZ, Bytes("Gr\xFC\xDF"), 5),
            0);
  ASSERT_EQ(RegSetValueExA(key, "List", 0, REG_MULTI_SZ, Bytes("a\0b\0"), 5), 0);
  HKEY wide = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"software\\GR\u00DCße", 0, KEY_READ, &wide), 0);
  EXPECT_EQ(QueryW(wide, u"STRASSE").status, static_cast<LONG>(ERROR_FILE_NOT_FOUND)) << "\u00DF does not fold";
  EXPECT_EQ(QueryW(wide, u"STRAße"), (Read{0, REG_SZ, Sz(u"Gr\u00FC\u00DF")}));
  EXPECT_EQ(QueryW(wide, u"list"), (Read{0, REG_MULTI_SZ, Sz(std::u16string(u"a\0b\0", 4))}));
  ASSERT_EQ(SetW(wide, u"Omega\u03A9", REG_SZ, Sz(u"\u03A9")), static_cast<LONG>(ERROR_ACCESS_DENIED))
      << "opened for reading";
  ASSERT_EQ(SetW(key, u"Omega\u03A9", REG_SZ, Sz(u"\u03A9")), 0);

  char text[16];
  DWORD size = sizeof text, type = 0;
  ASSERT_EQ(RegQueryValueExA(key,
                             "stra\xDF"
                             "e",
                             nullptr, &type, reinterpret_cast<LPBYTE>(text), &size),
            0);
  EXPECT_EQ(std::string(text, size), std::string("Gr\xFC\xDF", 5));

  HKEY software = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE", 0, KEY_READ, &software), 0);
  char name[16];
  size = 5;
  EXPECT_EQ(RegEnumKeyExA(software, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA)
      << "five bytes and the terminator";
  size = 6;
  ASSERT_EQ(RegEnumKeyExA(software, 0, name, &size, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(std::string(name, size),
            "Gr\xFC\xDF"
            "e");

  // A character the code page lacks comes out as '?'.
  const struct {
    const char* name;
    DWORD type;
    std::string data;
  } values[] = {{"Stra\xDF"
                 "e",
                 REG_SZ, std::string("Gr\xFC\xDF", 5)},
                {"List", REG_MULTI_SZ, std::string("a\0b\0", 5)},
                {"Omega?", REG_SZ, std::string("?", 2)}};
  for (DWORD i = 0; i < 3; ++i) {
    DWORD name_size = sizeof name, data_size = sizeof text;
    ASSERT_EQ(RegEnumValueA(key, i, name, &name_size, nullptr, &type, reinterpret_cast<LPBYTE>(text), &data_size), 0);
    EXPECT_EQ(std::string(name, name_size), values[i].name);
    EXPECT_EQ(type, values[i].type);
    EXPECT_EQ(std::string(text, data_size), values[i].data);
  }
  // Sizes count what each width hands out.
  DWORD longest_name = 0, largest = 0, longest_key = 0;
  ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longest_name,
                             &largest, nullptr, nullptr),
            0);
  EXPECT_EQ(longest_name, 6u);
  EXPECT_EQ(largest, 5u);
  ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longest_name,
                             &largest, nullptr, nullptr),
            0);
  EXPECT_EQ(largest, 10u);
  ASSERT_EQ(RegQueryInfoKeyA(software, nullptr, nullptr, nullptr, nullptr, &longest_key, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr),
            0);
  EXPECT_EQ(longest_key, 5u);

  EXPECT_EQ(RegDeleteValueA(key,
                            "STRA\xDF"
                            "E"),
            0);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER,
                          "software\\gr\xDC\xDF"
                          "e"),
            0);
  for (HKEY k : {key, wide, software}) RegCloseKey(k);
}

TEST_F(Registry, BadArgumentsAreRefused) {
  const std::u16string long_name(256, u'k');
  const struct {
    const char16_t* sub_key;
    DWORD options;
    LONG want;
  } creates[] = {
      {u"\\Software", 0, ERROR_BAD_PATHNAME},          {u"Software\\\\x", 0, ERROR_BAD_PATHNAME},
      {long_name.c_str(), 0, ERROR_INVALID_PARAMETER}, {u"Software", 2, ERROR_INVALID_PARAMETER},
      {nullptr, 0, ERROR_INVALID_PARAMETER},           {u"Bad\xD800", 0, ERROR_NO_UNICODE_TRANSLATION},
  };
  for (const auto& c : creates) {
    HKEY key = nullptr;
    EXPECT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER, c.sub_key, 0, nullptr, c.options, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        c.want)
        << (c.sub_key != nullptr ? std::string(c.sub_key, c.sub_key + 3) : "null");
  }
  EXPECT_EQ(SubKeysW(HKEY_CURRENT_USER), u"") << "nothing was made";

  HKEY key = CreateW(HKEY_CURRENT_USER, u"Software");
  HKEY reader = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &reader), 0);
  HKEY sub = nullptr;
  EXPECT_EQ(RegCreateKeyExW(reader, u"New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
            static_cast<LONG>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(RegDeleteValueW(reader, u"x"), static_cast<LONG>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(RegSetValueExW(key, u"x", 0, REG_BINARY, nullptr, 1), static_cast<LONG>(ERROR_NOACCESS));
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Missing", 0, KEY_READ, &sub),
            static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Missing"), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u""), static_cast<LONG>(ERROR_ACCESS_DENIED)) << "a root";
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, nullptr), static_cast<LONG>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, nullptr),
            static_cast<LONG>(ERROR_INVALID_PARAMETER));
  char16_t name[4];
  DWORD size = 4;
  EXPECT_EQ(RegEnumKeyExW(HKEY_CURRENT_USER, 0, name, &size, nullptr, name, nullptr, nullptr),
            static_cast<LONG>(ERROR_INVALID_PARAMETER))
      << "class without its size";
  const HKEY bogus = reinterpret_cast<HKEY>(uintptr_t{0x1234});
  EXPECT_EQ(RegSetValueExW(bogus, u"x", 0, REG_NONE, nullptr, 0), static_cast<LONG>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(RegQueryInfoKeyW(bogus, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr),
            static_cast<LONG>(ERROR_INVALID_HANDLE));
  RegCloseKey(reader);
  RegCloseKey(key);
}

TEST_F(Registry, FixtureWritesThroughToTheHiveFile) {
  ASSERT_EQ(emu_registry_set_value(HKEY_CURRENT_USER, "Software\\Fixture", "Answer", REG_BINARY, "\x2a", 1), 0);
  EXPECT_NE(ReadHostFile(HiveFile()).find("Answer"), std::string::npos);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\fixture", 0, KEY_READ, &key), 0);
  EXPECT_EQ(QueryW(key, u"answer"), (Read{0, REG_BINARY, {0x2a}}));
  RegCloseKey(key);
  emu_registry_clear();
  EXPECT_FALSE(Exists(HiveFile()));
  EXPECT_TRUE(Exists(StoreDir() + "/HKCU.lock")) << "a lock file is never removed under another holder";
}

TEST_F(Registry, ThreadsWritingOneKeyKeepAllValues) {
  HKEY key = CreateW(HKEY_CURRENT_USER, u"Software\\Threads");
  ASSERT_NE(key, nullptr);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([key, t] {
      for (int i = 0; i < 25; ++i) {
        const std::string name = std::to_string(t) + "-" + std::to_string(i);
        const DWORD value = static_cast<DWORD>(t * 100 + i);
        EXPECT_EQ(RegSetValueExA(key, name.c_str(), 0, REG_DWORD, Bytes(&value), sizeof value), 0);
      }
    });
  for (std::thread& t : threads) t.join();
  DWORD count = 0;
  ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr,
                             nullptr, nullptr),
            0);
  EXPECT_EQ(count, 100u);
  RegCloseKey(key);
}

// Every name in the store folder but its hives and lock files.
std::vector<std::string> StoreStrays() {
  std::vector<std::string> strays;
  for (const std::string& name : FolderNames(StoreDir()))
    if (name.size() < 5 ||
        (name.compare(name.size() - 5, 5, ".hive") != 0 && name.compare(name.size() - 5, 5, ".lock") != 0))
      strays.push_back(name);
  return strays;
}

// An interrupted write (a writer that stops with its new bytes written but
// not in place, a full disk) leaves the hive as it was and nothing beside
// it; the next write goes on from the old hive.
TEST_F(Registry, InterruptedWriteLeavesTheOldHive) {
  const struct {
    int fault;
    LONG want;
  } cases[] = {
      {EMU_REG_FAULT_STOP_BEFORE_RENAME, ERROR_REGISTRY_IO_FAILED},
      {EMU_REG_FAULT_DISK_FULL, ERROR_DISK_FULL},
  };
  for (const auto& c : cases) {
    emu_registry_clear();
    HKEY key = CreateW(HKEY_CURRENT_USER, u"Software\\Safe");
    ASSERT_EQ(SetDword(key, u"A", 1), 0);
    const std::string before = ReadHostFile(HiveFile());
    emu_reg_fault_next_write(c.fault);
    EXPECT_EQ(SetDword(key, u"A", 2), c.want) << c.fault;
    EXPECT_EQ(ReadHostFile(HiveFile()), before) << c.fault;
    EXPECT_EQ(StoreStrays(), std::vector<std::string>()) << c.fault;
    EXPECT_EQ(QueryDword(key, u"A"), 1u) << c.fault;
    ASSERT_EQ(SetDword(key, u"B", 3), 0) << c.fault;
    EXPECT_EQ(StoreStrays(), std::vector<std::string>()) << c.fault;
    EXPECT_EQ(QueryDword(key, u"A"), 1u) << c.fault;
    EXPECT_EQ(QueryDword(key, u"B"), 3u) << c.fault;
    RegCloseKey(key);
  }
}

// What a writer of an earlier version left at "<hive>.tmp" when it stopped
// before its rename (a whole newer hive) is never read, and the next write
// removes it.
TEST_F(Registry, AnEarlierWritersTemporaryIsNeverReadAndGoes) {
  HKEY key = CreateW(HKEY_CURRENT_USER, u"Software\\Safe");
  ASSERT_EQ(SetDword(key, u"A", 2), 0);
  const std::string stale = ReadHostFile(HiveFile());
  ASSERT_EQ(SetDword(key, u"A", 1), 0);
  WriteHostFile(HiveFile() + ".tmp", stale);
  EXPECT_EQ(QueryDword(key, u"A"), 1u);
  ASSERT_EQ(SetDword(key, u"B", 3), 0);
  EXPECT_FALSE(Exists(HiveFile() + ".tmp"));
  EXPECT_EQ(StoreStrays(), std::vector<std::string>());
  EXPECT_EQ(QueryDword(key, u"A"), 1u);
  EXPECT_EQ(QueryDword(key, u"B"), 3u);
  RegCloseKey(key);
}

// A hive write with each of its system calls failed in turn (call 1, 2, 3,
// ... until a run meets no failure), the syncs of the file and of its
// folder among them: it answers the error with the old hive as it was (no
// hive when there was none), or success with the new hive whole, and no
// temporary of any name is left in the folder.
TEST_F(Registry, EveryFailedCallOfAHiveWriteLeavesAWholeHive) {
  const struct {
    const char* what;
    bool old_hive;
    bool nameless_refused;  // as on a file system without nameless files
  } cases[] = {
      {"over an old hive", true, false},
      {"a new hive", false, false},
      {"over an old hive, named temporaries", true, true},
      {"a new hive, named temporaries", false, true},
  };
  const struct {
    int err;
    DWORD want;
  } errors[] = {{EIO, ERROR_REGISTRY_IO_FAILED}, {ENOSPC, ERROR_DISK_FULL}, {EACCES, ERROR_ACCESS_DENIED}};
  const std::string old_form = "the old hive, longer than the new one: " + std::string(5000, 'o');
  const std::string new_form = "the new hive: " + std::string(3000, 'n');
  const std::vector<std::string> only_hive{"HKCU.hive"};
  TempDir dir("emu_hive_");
  const std::string file = dir / "HKCU.hive";
  SeamQuiet quiet;
  for (const auto& c : cases)
    for (const auto& e : errors) {
      int failed_syncs = 0;
      bool finished = false;
      for (int64_t n = 1; n <= 200 && !finished; ++n) {
        SCOPED_TRACE(std::string(c.what) + ", " + strerrorname_np(e.err) + ", call " + std::to_string(n));
        EmptyFolder(dir.path());
        if (c.old_hive) ASSERT_TRUE(dir.write("HKCU.hive", old_form));
        emu_sys_refuse_nameless(c.nameless_refused);
        emu_sys_fault_arm(n, e.err);
        const DWORD rc = emu_reg::hive_write(file, new_form);
        const bool fired = emu_sys_fault_fired() != 0;
        const std::string failed = fired ? emu_sys_fault_fired_call() : "";
        emu_sys_fault_arm(0, 0);
        emu_sys_refuse_nameless(0);
        finished = !fired;
        if (failed == "emu_sys_fsync" || failed == "emu_sys_fdatasync") ++failed_syncs;
        if (rc == ERROR_SUCCESS) {
          EXPECT_EQ(ReadHostFile(file), new_form) << failed;
          EXPECT_EQ(FolderNames(dir.path()), only_hive) << failed;
        } else {
          EXPECT_TRUE(fired) << rc;
          EXPECT_EQ(rc, e.want) << failed;
          EXPECT_EQ(FolderNames(dir.path()), c.old_hive ? only_hive : std::vector<std::string>()) << failed;
          if (c.old_hive) EXPECT_EQ(ReadHostFile(file), old_form) << failed;
        }
      }
      EXPECT_TRUE(finished) << c.what;
      EXPECT_GE(failed_syncs, 2) << c.what << ": the file's sync and its folder's were among the failed calls";
    }
}

// A hive's temporary has no name anyone can know beforehand: a link to a
// file elsewhere, put at "<hive>.tmp" before the write or before any one
// of its calls, never has the new hive written through it. The file it
// leads to keeps its bytes and mode, and the hive is the old or the new
// one whole.
TEST_F(Registry, AHiveWriteNeverWritesThroughAPlantedName) {
  struct Planter {
    std::string at, victim;
    bool hard = false;
    bool ran = false;      // the seam reached its call
    bool planted = false;  // and the link stood there after it
    static void act(void* arg) {
      auto* p = static_cast<Planter*>(arg);
      p->ran = true;
      struct stat st;
      p->planted = lstat(p->at.c_str(), &st) == 0 ||
                   (p->hard ? link(p->victim.c_str(), p->at.c_str()) : symlink(p->victim.c_str(), p->at.c_str())) == 0;
    }
  };
  const struct {
    const char* what;
    bool hard;
    bool nameless_refused;
  } cases[] = {
      {"symbolic link", false, false},
      {"hard link", true, false},
      {"symbolic link, named temporaries", false, true},
      {"hard link, named temporaries", true, true},
  };
  const std::string old_form = "the old hive " + std::string(100, 'o');
  const std::string new_form = "the new hive " + std::string(200, 'n');
  const std::string victim_bytes = "another file, which no hive write may change";
  TempDir dir("emu_hive_");
  ASSERT_TRUE(dir.mkdir("store"));
  const std::string file = dir / "store/HKCU.hive";
  SeamQuiet quiet;
  for (const auto& c : cases) {
    // Call 0: put there before the write begins.
    bool finished = false;
    for (int64_t n = 0; n <= 200 && !finished; ++n) {
      SCOPED_TRACE(std::string(c.what) + ", before call " + std::to_string(n));
      EmptyFolder(dir / "store");
      ASSERT_TRUE(dir.touch("victim", 0640, victim_bytes));
      ASSERT_TRUE(dir.write("store/HKCU.hive", old_form));
      Planter planter{file + ".tmp", dir / "victim", c.hard};
      if (n == 0) {
        Planter::act(&planter);
        ASSERT_TRUE(planter.planted);
      }
      emu_sys_refuse_nameless(c.nameless_refused);
      if (n > 0) emu_sys_before_call(n, Planter::act, &planter);
      const DWORD rc = emu_reg::hive_write(file, new_form);
      emu_sys_before_call(0, nullptr, nullptr);
      emu_sys_refuse_nameless(0);
      finished = !planter.ran;
      if (planter.ran) EXPECT_TRUE(planter.planted);
      if (n == 0) EXPECT_EQ(rc, ERROR_SUCCESS) << "a name put there beforehand does not stop the write";
      EXPECT_EQ(ReadHostFile(file), rc == ERROR_SUCCESS ? new_form : old_form) << rc;
      struct stat st;
      ASSERT_EQ(lstat((dir / "victim").c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode));
      EXPECT_EQ(st.st_mode & 07777, 0640u);
      EXPECT_EQ(dir.read("victim"), victim_bytes);
    }
    EXPECT_TRUE(finished) << c.what;
  }
}

// A hive holds the user's settings: its file is owner-only from the first
// write on, whatever the umask lets a new file have, even in a store folder
// that others may enter and read.
TEST_F(Registry, AHiveFileIsOwnerOnly) {
  ASSERT_TRUE(mkdir(StoreDir().c_str(), 0700) == 0 || errno == EEXIST);
  ASSERT_EQ(chmod(StoreDir().c_str(), 0755), 0);
  const mode_t mask = umask(022);
  HKEY key = CreateW(HKEY_CURRENT_USER, u"Software\\Private");
  EXPECT_NE(key, nullptr);
  for (DWORD write = 1; key != nullptr && write <= 2; ++write) {
    EXPECT_EQ(SetDword(key, u"A", write), 0) << "write " << write;
    struct stat st;
    ASSERT_EQ(stat(HiveFile().c_str(), &st), 0) << "write " << write;
    EXPECT_EQ(st.st_mode & 077, 0u) << "write " << write << ": mode " << std::oct << (st.st_mode & 07777);
  }
  RegCloseKey(key);
  umask(mask);
  chmod(StoreDir().c_str(), 0700);
}

// A hive file that is not whole or not sound is refused for reading and
// never written over; the other hives go on working. The very deep chain
// (a 3.9 MB file) is refused without its tree ever nesting calls as deep.
TEST_F(Registry, CorruptHiveIsRefused) {
  const struct {
    const char* what;
    std::string (*damage)(std::string);
  } cases[] = {
      {"garbage", [](std::string) { return std::string("this is not a hive file at all, not even close"); }},
      {"empty", [](std::string) { return std::string(); }},
      {"truncated", [](std::string s) { return s.substr(0, s.size() - 1); }},
      {"cut in half", [](std::string s) { return s.substr(0, s.size() / 2); }},
      {"flipped byte", [](std::string s) { return s[s.size() / 2] ^= 0x20, s; }},
      {"other version", [](std::string s) { return s[8] = 2, s; }},
      {"root with an id", [](std::string s) { return Reshaped(s, 0, 7); }},
      {"513 levels", [](std::string s) { return Reshaped(s, 513); }},
      {"130000 levels", [](std::string s) { return Reshaped(s, 130000); }},
  };
  for (const auto& c : cases) {
    emu_registry_clear();
    HKEY key = CreateW(HKEY_CURRENT_USER, u"Software\\Keep");
    ASSERT_EQ(SetW(key, u"Text", REG_SZ, Sz(u"a value long enough to be cut")), 0);
    const std::string damaged = c.damage(ReadHostFile(HiveFile()));
    ASSERT_FALSE(damaged.empty() && strcmp(c.what, "empty") != 0) << c.what;
    WriteHostFile(HiveFile(), damaged);
    const LONG corrupt = ERROR_REGISTRY_CORRUPT;
    HKEY other = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &other), corrupt) << c.what;
    EXPECT_EQ(QueryW(key, u"Text").status, corrupt) << c.what;
    EXPECT_EQ(SetDword(key, u"New", 1), corrupt) << c.what;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Other", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &other, nullptr),
              corrupt)
        << c.what;
    EXPECT_EQ(SubKeysW(HKEY_CURRENT_USER), u"error") << c.what;
    EXPECT_EQ(ReadHostFile(HiveFile()), damaged) << c.what << ": left for inspection";
    EXPECT_EQ(emu_registry_set_value(HKEY_LOCAL_MACHINE, "Software", "Fine", REG_DWORD, "\1\0\0\0", 4), 0);
    RegCloseKey(key);
  }
}

// The largest hive the reader takes, lowered for one test.
class HiveLimit {
 public:
  explicit HiveLimit(uint64_t bytes) { emu_reg_set_hive_limit(bytes); }
  ~HiveLimit() { emu_reg_set_hive_limit(0); }
  HiveLimit(const HiveLimit&) = delete;
  HiveLimit& operator=(const HiveLimit&) = delete;
};

// A hive is written up to the size the reader takes and no further: a
// change that would pass it is refused with the hive file and its values as
// they were, and a full hive still lets a value go. Both files of a hive
// keep to it.
TEST_F(Registry, AChangeThatWouldPassTheHiveLimitIsRefused) {
  const struct {
    const char* what;
    DWORD options;
  } cases[] = {{"non-volatile", REG_OPTION_NON_VOLATILE}, {"volatile", REG_OPTION_VOLATILE}};
  const LONG too_large = ERROR_NO_SYSTEM_RESOURCES;
  for (const auto& c : cases) {
    emu_registry_clear();
    HKEY key = CreateW(HKEY_CURRENT_USER, u"Software\\Big", c.options);
    ASSERT_NE(key, nullptr) << c.what;
    ASSERT_EQ(SetDword(key, u"Keep", 7), 0) << c.what;
    ASSERT_EQ(SetW(key, u"Big", REG_BINARY, {}), 0) << c.what;
    const std::string file = c.options == REG_OPTION_VOLATILE ? VolatileHiveFile() : HiveFile();
    const std::string before = ReadHostFile(file);
    ASSERT_FALSE(before.empty()) << c.what;
    // Each byte of the value's data is a byte of the file.
    HiveLimit limit(before.size() + 64);

    EXPECT_EQ(SetW(key, u"Big", REG_BINARY, std::vector<BYTE>(65, 1)), too_large) << c.what;
    EXPECT_EQ(ReadHostFile(file), before) << c.what;
    EXPECT_FALSE(Exists(file + ".tmp")) << c.what;
    EXPECT_EQ(QueryW(key, u"Big"), (Read{0, REG_BINARY, {}})) << c.what;
    EXPECT_EQ(QueryDword(key, u"Keep"), 7u) << c.what;

    ASSERT_EQ(SetW(key, u"Big", REG_BINARY, std::vector<BYTE>(64, 1)), 0) << c.what << ": right at the limit";
    EXPECT_EQ(ReadHostFile(file).size(), before.size() + 64) << c.what;
    EXPECT_EQ(QueryW(key, u"Big"), (Read{0, REG_BINARY, std::vector<BYTE>(64, 1)})) << c.what;
    EXPECT_EQ(SetDword(key, u"More", 1), too_large) << c.what;
    EXPECT_EQ(RegDeleteValueW(key, u"Big"), 0) << c.what << ": a full hive still lets a value go";
    EXPECT_EQ(SetDword(key, u"More", 1), 0) << c.what;
    EXPECT_EQ(QueryDword(key, u"Keep"), 7u) << c.what;
    RegCloseKey(key);
  }
}

// A hive that cannot be used fails every call and is never written over;
// the first failure of the process says so on the standard error, naming
// the file and why, and the later ones say nothing more.
TEST_F(Registry, AnUnusableHiveIsReportedOncePerProcess) {
  HKEY key = CreateW(HKEY_CURRENT_USER, u"Software\\Keep");
  ASSERT_EQ(SetDword(key, u"A", 1), 0);
  std::string damaged = ReadHostFile(HiveFile());
  damaged[damaged.size() / 2] ^= 0x20;
  WriteHostFile(HiveFile(), damaged);
  emu_reg_report_again();
  const LONG corrupt = ERROR_REGISTRY_CORRUPT;
  FdCapture err(2);
  ASSERT_TRUE(err.ok());
  EXPECT_EQ(SetDword(key, u"A", 2), corrupt);
  EXPECT_EQ(SetDword(key, u"B", 3), corrupt);
  EXPECT_EQ(QueryW(key, u"A").status, corrupt);
  err.Restore();
  EXPECT_EQ(err.text(), "registry: cannot use " + HiveFile() +
                            ": damaged (its form or checksum does not add up); settings are not kept\n");
  EXPECT_EQ(ReadHostFile(HiveFile()), damaged);
  RegCloseKey(key);
}

// Only a regular file serves as a hive or its lock file: a FIFO, a folder
// or a link in its place is refused at once and reported, and the store's
// other calls go on. Each case runs in a child that an alarm ends, so that
// a call waiting on a FIFO fails the test instead of hanging it.
TEST_F(Registry, OnlyARegularFileServesAsHiveOrLock) {
  using Make = void (*)(const std::string& path);
  const Make fifo = [](const std::string& path) {
    unlink(path.c_str());
    mkfifo(path.c_str(), 0600);
  };
  const Make folder = [](const std::string& path) {
    unlink(path.c_str());
    mkdir(path.c_str(), 0700);
  };
  const Make link = [](const std::string& path) {
    rename(path.c_str(), (path + ".real").c_str());
    symlink((path + ".real").c_str(), path.c_str());
  };
  const LONG corrupt = ERROR_REGISTRY_CORRUPT, io_failed = ERROR_REGISTRY_IO_FAILED;
  const struct {
    const char* what;
    bool lock;  // else the hive
    Make make;
    LONG set, query;
    const char* why;
  } cases[] = {
      {"FIFO as hive", false, fifo, corrupt, corrupt, "not a regular file"},
      {"folder as hive", false, folder, corrupt, corrupt, "not a regular file"},
      {"link as hive", false, link, corrupt, corrupt, "a symbolic link, not a regular file"},
      {"FIFO as lock", true, fifo, io_failed, 0, "not a regular file"},
      {"folder as lock", true, folder, io_failed, 0, "Is a directory"},
      {"link as lock", true, link, io_failed, 0, "a symbolic link, not a regular file"},
  };
  for (const auto& c : cases) {
    emu_registry_clear();
    HKEY key = CreateW(HKEY_CURRENT_USER, u"Software\\Keep");
    ASSERT_EQ(SetDword(key, u"A", 1), 0) << c.what;
    const std::string path = c.lock ? StoreDir() + "/HKCU.lock" : HiveFile();
    c.make(path);
    const ChildResult child = RunForked(
        [&] {
          alarm(5);
          emu_reg_report_again();
          const LONG set = SetDword(key, u"B", 2);
          const LONG query = QueryW(key, u"A").status;
          const LONG other = emu_registry_set_value(HKEY_LOCAL_MACHINE, "Software", "Fine", REG_DWORD, "\1\0\0\0", 4);
          printf("set %d query %d other %d\n", static_cast<int>(set), static_cast<int>(query), static_cast<int>(other));
          return set == c.set && query == c.query && other == 0 ? 0 : 1;
        },
        ChildStderr::kApart);
    EXPECT_EQ(child.status, 0) << c.what << ": " << child.out << child.err;
    EXPECT_NE(child.err.find("registry: cannot use " + path + ": " + c.why + "; settings are not kept\n"),
              std::string::npos)
        << c.what << ": " << child.err;
    unlink(path.c_str());
    rmdir(path.c_str());
    unlink((path + ".real").c_str());
    RegCloseKey(key);
  }
}

// A store folder named by EMU_REGISTRY_DIR that another user owns or that
// others may write to is refused for reads and writes, reported once, and
// left as it is; one closed to others, or readable only, serves.
TEST_F(Registry, AStoreFolderOthersControlIsRefused) {
  TempDir parent;
  const std::string saved = StoreDir();
  const LONG denied = ERROR_ACCESS_DENIED;
  const struct {
    const char* what;
    mode_t mode;
    bool other_owner;
    const char* why;   // null: the folder serves
    mode_t above = 0;  // else the mode of a folder the store lies in
  } cases[] = {
      {"group may write", 0770, false, "its group may write to it"},
      {"anyone may write", 0707, false, "anyone may write to it"},
      {"shared like /tmp", 01777, false, "anyone may write to it"},
      {"anyone and its group may write", 0777, false, "anyone may write to it"},
      {"another owner", 0700, true, "owned by another user"},
      {"closed to others", 0700, false, nullptr},
      {"readable by others", 0755, false, nullptr},
      {"in a folder anyone may write", 0700, false, "anyone may write to it", 0777},
      {"in a folder shared like /tmp", 0700, false, nullptr, 01777},
  };
  int n = 0;
  for (const auto& c : cases) {
    if (c.other_owner && geteuid() != 0) continue;  // only root gives folders away
    std::string in = parent.path();
    if (c.above != 0) {
      in = parent / ("above" + std::to_string(n));
      ASSERT_EQ(mkdir(in.c_str(), 0700), 0);
      ASSERT_EQ(chmod(in.c_str(), c.above), 0);
    }
    const std::string store = in + "/store" + std::to_string(++n);
    ASSERT_EQ(mkdir(store.c_str(), 0700), 0);
    ASSERT_EQ(chmod(store.c_str(), c.mode), 0);
    if (c.other_owner) {
      ASSERT_EQ(chown(store.c_str(), 4242, 4242), 0);
    }
    setenv("EMU_REGISTRY_DIR", store.c_str(), 1);
    emu_reg_report_again();
    FdCapture err(2);
    ASSERT_TRUE(err.ok());
    const LONG set = emu_registry_set_value(HKEY_CURRENT_USER, "Software\\Keep", "A", REG_DWORD, "\1\0\0\0", 4);
    HKEY key = nullptr;
    const LONG open = RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Keep", 0, KEY_READ, &key);
    const LONG again = emu_registry_set_value(HKEY_LOCAL_MACHINE, "Software", "B", REG_DWORD, "\1\0\0\0", 4);
    err.Restore();
    if (open == ERROR_SUCCESS) RegCloseKey(key);
    setenv("EMU_REGISTRY_DIR", saved.c_str(), 1);
    if (c.why == nullptr) {
      EXPECT_EQ(set, 0) << c.what;
      EXPECT_EQ(open, 0) << c.what;
      EXPECT_EQ(err.text(), "") << c.what;
      EXPECT_TRUE(Exists(store + "/HKCU.hive")) << c.what;
      continue;
    }
    EXPECT_EQ(set, denied) << c.what;
    EXPECT_EQ(open, denied) << c.what;
    EXPECT_EQ(again, denied) << c.what;
    const std::string where = c.above != 0 ? store + ": " + in + ": " : store + ": ";
    EXPECT_EQ(err.text(), "registry: cannot use " + where + c.why + "; settings are not kept\n") << c.what;
    EXPECT_TRUE(TreeContents(store).empty()) << c.what << ": nothing is made in it";
  }
}

// Keys go 512 levels below a root and no deeper: a hive that deep is read
// and written again, both files of it, while a key below that is refused by
// every way of making one and nothing reaches disk.
TEST_F(Registry, KeysGoDownTo512Levels) {
  ASSERT_EQ(emu_registry_set_value(HKEY_CURRENT_USER, "Software", nullptr, 0, nullptr, 0), 0);
  WriteHostFile(HiveFile(), Reshaped(ReadHostFile(HiveFile()), 512));
  const std::u16string deepest_path = Chain(u"d", 512);
  HKEY deepest = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, deepest_path.c_str(), 0, KEY_ALL_ACCESS, &deepest), 0);
  HKEY software = CreateW(HKEY_CURRENT_USER, u"Software");
  ASSERT_NE(software, nullptr);
  const std::string before = ReadHostFile(HiveFile());

  const struct {
    const char* what;
    HKEY base;
    std::u16string path;
    DWORD options;
  } too_deep[] = {
      {"below the deepest", deepest, u"e", REG_OPTION_NON_VOLATILE},
      {"volatile below the deepest", deepest, u"e", REG_OPTION_VOLATILE},
      {"from the root", HKEY_CURRENT_USER, deepest_path + u"\\e", REG_OPTION_NON_VOLATILE},
      {"a new chain", software, Chain(u"s", 512), REG_OPTION_NON_VOLATILE},
      {"a new volatile chain", HKEY_CURRENT_USER, Chain(u"v", 513), REG_OPTION_VOLATILE},
  };
  for (const auto& c : too_deep) {
    LONG status = 0;
    EXPECT_EQ(CreateW(c.base, c.path.c_str(), c.options, &status), nullptr) << c.what;
    EXPECT_EQ(status, static_cast<LONG>(ERROR_INVALID_PARAMETER)) << c.what;
  }
  EXPECT_EQ(emu_registry_set_value(HKEY_CURRENT_USER, Chain("s", 513).c_str(), "V", REG_DWORD, "\1\0\0\0", 4),
            static_cast<LONG>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(ReadHostFile(HiveFile()), before);
  EXPECT_EQ(SubKeysW(deepest), u"");
  EXPECT_EQ(SubKeysW(software), u"");

  ASSERT_EQ(SetDword(deepest, u"V", 7), 0);
  EXPECT_EQ(QueryDword(deepest, u"V"), 7u);
  HKEY volatile_deepest = CreateW(HKEY_CURRENT_USER, Chain(u"v", 512).c_str(), REG_OPTION_VOLATILE);
  ASSERT_NE(volatile_deepest, nullptr);
  EXPECT_EQ(SetDword(volatile_deepest, u"V", 8), 0);
  EXPECT_EQ(QueryDword(volatile_deepest, u"V"), 8u);
  EXPECT_EQ(SubKeysW(HKEY_CURRENT_USER), u"Software|d|v");
  for (HKEY key : {deepest, software, volatile_deepest}) RegCloseKey(key);
}

TEST_F(Registry, VolatileKeysLiveInTheRuntimeFolder) {
  HKEY software = CreateW(HKEY_CURRENT_USER, u"Software");
  DWORD disposition = 0;
  HKEY session = nullptr;
  ASSERT_EQ(RegCreateKeyExW(software, u"Session\\State", 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                            &session, &disposition),
            0);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  ASSERT_EQ(SetDword(session, u"Pid", 42), 0);
  RegCloseKey(CreateW(software, u"Later"));

  struct stat st;
  ASSERT_EQ(lstat(RuntimeDir().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, geteuid());
  EXPECT_EQ(ReadHostFile(HiveFile()).find("Session"), std::string::npos) << "not in the store folder";

  // Volatile keys show in their parent like any key; what is below them is
  // volatile too.
  EXPECT_EQ(SubKeysW(software), u"Later|Session");
  LONG status = 0;
  EXPECT_EQ(CreateW(session, u"Child", REG_OPTION_NON_VOLATILE, &status), nullptr);
  EXPECT_EQ(status, static_cast<LONG>(ERROR_CHILD_MUST_BE_VOLATILE));
  HKEY child = CreateW(session, u"Child", REG_OPTION_VOLATILE);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(RegDeleteKeyW(software, u"Session"), static_cast<LONG>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(RegDeleteKeyW(software, u"session\\state\\child"), 0);
  EXPECT_EQ(QueryDword(session, u"pid"), 42u);

  // A folder others could write to, or someone else's, is not trusted: its
  // keys are not seen and no volatile key is made there; the store goes on.
  const std::string run = RuntimeDir();
  const struct {
    const char* what;
    bool (*damage)(const std::string&);
    bool (*repair)(const std::string&);
  } untrusted[] = {
      {"open to others", [](const std::string& d) { return chmod(d.c_str(), 0755) == 0; },
       [](const std::string& d) { return chmod(d.c_str(), 0700) == 0; }},
      {"another owner", [](const std::string& d) { return chown(d.c_str(), geteuid() + 1, -1) == 0; },
       [](const std::string& d) { return chown(d.c_str(), geteuid(), -1) == 0; }},
  };
  for (const auto& u : untrusted) {
    if (!u.damage(run)) continue;  // only root gives a folder away
    EXPECT_EQ(QueryW(session, u"Pid").status, static_cast<LONG>(ERROR_KEY_DELETED)) << u.what;
    EXPECT_EQ(CreateW(software, u"More", REG_OPTION_VOLATILE, &status), nullptr) << u.what;
    EXPECT_EQ(status, static_cast<LONG>(ERROR_ACCESS_DENIED)) << u.what;
    EXPECT_EQ(SubKeysW(software), u"Later") << u.what;
    ASSERT_TRUE(u.repair(run)) << u.what;
    EXPECT_EQ(QueryDword(session, u"pid"), 42u) << u.what;
  }

  // The keys end with the runtime folder.
  TempDir scratch;
  ASSERT_EQ(rename(RuntimeDir().c_str(), (scratch / "gone").c_str()), 0);
  EXPECT_EQ(QueryW(session, u"Pid").status, static_cast<LONG>(ERROR_KEY_DELETED));
  EXPECT_EQ(SubKeysW(software), u"Later");
  for (HKEY k : {child, session, software}) RegCloseKey(k);
}

// ---- Several processes -------------------------------------------------

// Starts this program again for one hidden RegistryChild case, with the
// variables given ("NAME=value") replacing those of this process.
pid_t StartChild(const char* test, const std::vector<std::string>& variables) {
  return StartSelfChild(std::string("RegistryChild.DISABLED_") + test, variables);
}

bool EndedWell(pid_t pid) { return ChildStatus(pid) == 0; }

TEST_F(Registry, ValuesCrossProcesses) {
  ASSERT_EQ(emu_registry_set_value(HKEY_CURRENT_USER, "Software\\Shared", "FromParent", REG_SZ, u"hello", 12), 0);
  ASSERT_TRUE(EndedWell(StartChild("Exchange", {})));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"software\\shared", 0, KEY_READ, &key), 0);
  EXPECT_EQ(QueryDword(key, u"FromChild"), 42u);
  EXPECT_EQ(SubKeysW(key), u"Volatile") << "volatile keys outlive the process that made them";
  RegCloseKey(key);
}

TEST_F(Registry, ConcurrentWritersKeepEachOthersValues) {
  // Both children wait on the pipe until it closes, so their writes overlap.
  // Only its reading end is inherited.
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  ASSERT_EQ(fcntl(gate[1], F_SETFD, FD_CLOEXEC), 0);
  const std::string gate_fd = "EMU_REG_TEST_GATE=" + std::to_string(gate[0]);
  const pid_t a = StartChild("Writer", {"EMU_REG_TEST_TAG=a", gate_fd});
  const pid_t b = StartChild("Writer", {"EMU_REG_TEST_TAG=b", gate_fd});
  close(gate[0]);
  close(gate[1]);
  EXPECT_TRUE(EndedWell(a));
  EXPECT_TRUE(EndedWell(b));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Race", 0, KEY_READ, &key), 0);
  DWORD count = 0;
  ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr,
                             nullptr, nullptr),
            0);
  EXPECT_EQ(count, 400u);
  for (const char* tag : {"a", "b"})
    for (DWORD i = 0; i < 200; ++i) {
      const std::string name = tag + std::to_string(i);
      const std::u16string wide(name.begin(), name.end());
      ASSERT_EQ(QueryDword(key, wide.c_str()), i) << name;
    }
  RegCloseKey(key);
}

TEST(RegistryDefaultFolder, FollowsTheDataHome) {
  TempDir home;
  const struct {
    std::vector<std::string> variables;
    std::string hive;
  } cases[] = {
      {{"EMU_REGISTRY_DIR=", "XDG_DATA_HOME=", "HOME=" + home.path()},
       home / ".local/share/qevparts/registry/HKCU.hive"},
      {{"EMU_REGISTRY_DIR=", "XDG_DATA_HOME=" + (home / "data"), "HOME=" + home.path()},
       home / "data/qevparts/registry/HKCU.hive"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(EndedWell(StartChild("WriteOne", c.variables))) << c.hive;
    EXPECT_TRUE(Exists(c.hive)) << c.hive;
  }
}

// Hidden cases run only as children of the tests above.

TEST(RegistryChild, DISABLED_Exchange) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Shared", 0, KEY_ALL_ACCESS, &key), 0);
  EXPECT_EQ(QueryW(key, u"FromParent"), (Read{0, REG_SZ, Sz(u"hello")}));
  EXPECT_EQ(SetDword(key, u"FromChild", 42), 0);
  HKEY made = CreateW(key, u"Volatile", REG_OPTION_VOLATILE);
  EXPECT_NE(made, nullptr);
  RegCloseKey(made);
  RegCloseKey(key);
}

TEST(RegistryChild, DISABLED_Writer) {
  const char* tag = getenv("EMU_REG_TEST_TAG");
  const char* gate = getenv("EMU_REG_TEST_GATE");
  ASSERT_TRUE(tag != nullptr && gate != nullptr);
  char c;
  while (read(atoi(gate), &c, 1) > 0) {
  }
  HKEY key = CreateW(HKEY_CURRENT_USER, u"Software\\Race");
  ASSERT_NE(key, nullptr);
  for (DWORD i = 0; i < 200; ++i) {
    const std::string name = tag + std::to_string(i);
    ASSERT_EQ(RegSetValueExA(key, name.c_str(), 0, REG_DWORD, Bytes(&i), sizeof i), 0) << name;
  }
  RegCloseKey(key);
}

TEST(RegistryChild, DISABLED_WriteOne) {
  ASSERT_EQ(emu_registry_set_value(HKEY_CURRENT_USER, "Software", "One", REG_DWORD, "\1\0\0\0", 4), 0);
  emu_registry_clear();  // no EMU_REGISTRY_DIR: the user's own store stays
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &key), 0);
  EXPECT_EQ(QueryDword(key, u"One"), 1u);
  RegCloseKey(key);
}

}  // namespace
