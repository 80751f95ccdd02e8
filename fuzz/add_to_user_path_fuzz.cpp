// Fuzz target of pro_add_to_user_path over fuzz-made "Path" values.
//
// Input: a byte choosing the stored value (none, REG_SZ, REG_EXPAND_SZ,
// REG_BINARY or REG_DWORD), the directory (up to a zero byte), then the
// value's bytes as 16-bit units (fuzz_support's units_of) for the text
// types, raw otherwise; lengths go well past the 1024-byte buffer.
//
// Checked: the result is 0 or 1; a 0 leaves the stored value exactly as it
// was; a change is a REG_SZ text of at most 1023 characters ending with ";"
// and the directory as the registry keeps it (the directory written alone
// and read back: a "Legacy"-mode code page may map bytes to others, and a
// text that does not convert may never be written); the directory is an
// exact heap copy, so ASan sees any read past it. The store lives in a
// temporary folder of this run, in memory where there is one.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "emu/win32/registry/registry.h"
#include "fuzz/fuzz_support.h"
#include "runtime/platform/registry/nt_registry.h"

using qev_fuzz::fail;

namespace {

struct Stored {
  bool present = false;
  DWORD type = 0;
  std::vector<BYTE> data;
};

Stored read_path() {
  Stored s;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Environment", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return s;
  DWORD size = 0;
  if (RegQueryValueExW(key, u"Path", nullptr, &s.type, nullptr, &size) == ERROR_SUCCESS) {
    s.data.resize(size);
    s.present = RegQueryValueExW(key, u"Path", nullptr, &s.type, s.data.data(), &size) == ERROR_SUCCESS;
    s.data.resize(size);
  }
  RegCloseKey(key);
  return s;
}

char g_folder[64];

void remove_store() {
  emu_registry_clear();
  std::error_code ignored;
  std::filesystem::remove_all(g_folder, ignored);
}

void make_store() {
  static bool made = false;
  if (made) return;
  made = true;
  strcpy(g_folder, "/dev/shm/qev_fuzz_regXXXXXX");
  if (mkdtemp(g_folder) == nullptr) {
    strcpy(g_folder, "/tmp/qev_fuzz_regXXXXXX");
    if (mkdtemp(g_folder) == nullptr) fail("no temporary folder");
  }
  setenv("EMU_REGISTRY_DIR", g_folder, 1);
  atexit(remove_store);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  make_store();
  emu_registry_clear();
  qev_fuzz::Input in(data, size);
  const uint8_t kind = in.byte() % 5;
  const std::string directory = in.text();
  const std::string rest = in.rest();
  if (kind == 1 || kind == 2) {
    const std::u16string units = qev_fuzz::units_of(rest);
    emu_registry_set_value(HKEY_CURRENT_USER, "Environment", "Path", kind == 1 ? REG_SZ : REG_EXPAND_SZ, units.c_str(),
                           static_cast<DWORD>((units.size() + 1) * 2));
  } else if (kind == 3) {
    emu_registry_set_value(HKEY_CURRENT_USER, "Environment", "Path", REG_BINARY, rest.data(),
                           static_cast<DWORD>(rest.size()));
  } else if (kind == 4) {
    uint32_t number = 0;
    memcpy(&number, rest.data(), rest.size() < 4 ? rest.size() : 4);
    emu_registry_set_value(HKEY_CURRENT_USER, "Environment", "Path", REG_DWORD, &number, 4);
  }
  const Stored before = read_path();
  auto copy = qev_fuzz::exact_copy(directory);
  const int32_t result = pro_add_to_user_path(copy.get());
  const Stored after = read_path();
  if (result != 0 && result != 1) fail("pro_add_to_user_path: result", std::to_string(result));
  const bool same = before.present == after.present && before.type == after.type && before.data == after.data;
  if (result == 0 && !same) fail("pro_add_to_user_path: 0 but the value changed", directory);
  if (same) return 0;
  if (!after.present || after.type != REG_SZ) fail("pro_add_to_user_path: not a plain text", directory);
  char text[2 * NT_REG_TEXT_SIZE];
  if (!nt_reg_get_string(HKEY_CURRENT_USER, "Environment", "Path", text)) fail("written path unreadable", directory);
  const std::string written = text;
  if (!nt_reg_set_string(HKEY_CURRENT_USER, "Scratch", "d", directory.c_str()))
    fail("pro_add_to_user_path: wrote a directory the registry refuses", directory);
  if (!nt_reg_get_string(HKEY_CURRENT_USER, "Scratch", "d", text)) fail("scratch value unreadable", directory);
  const std::string tail = std::string(";") + text;
  if (written.size() > NT_REG_TEXT_SIZE - 1) fail("pro_add_to_user_path: over-long value", directory);
  if (written.size() < tail.size() || written.compare(written.size() - tail.size(), tail.size(), tail) != 0)
    fail("pro_add_to_user_path: the value does not end with the directory", written);
  return 0;
}
