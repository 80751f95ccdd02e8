// Fuzz target of the port map over fuzz-made values already in its keys.
//
// Input: a byte whose low bit puts the values below into the owner list as
// well; the program (one signed byte) and the version and port (4 bytes
// each); then values, each a byte for its data length (at most 16) and its
// type (bit 7: REG_DWORD, else REG_BINARY), that many data bytes and a name
// (bytes up to a zero byte, cut to 7 bits; names the registry refuses are
// left out). The map starts empty for every input.
//
// Checked: every value name read back from the map's key is one that was
// written or the registration's own, and names stay unique ignoring case;
// pmap_getport gives what a value of the registration's name holds (0 when
// none or not 4 bytes); pmap_set gives 1 exactly when no value of that
// name could be read as 4 bytes, and then the port reads back from the map
// and from the owner entry.
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "emu/win32/registry/registry.h"
#include "fuzz/fuzz_support.h"
#include "runtime/platform/portmap/ziv_portmap.h"

using qev_fuzz::fail;

namespace {

const char kMap[] = "Software\\ZIV\\volatile_portmap";
const char kOwners[] = "Software\\ZIV\\pmap_mutex_list";

// The store and the volatile keys live in folders of this run, never the
// user's.
void use_private_store() {
  static bool done = false;
  if (done) return;
  done = true;
  const std::string& scratch = qev_fuzz::scratch_dir("portmap_fuzz");
  const std::string store = scratch + "/store", runtime = scratch + "/runtime";
  if (mkdir(store.c_str(), 0700) != 0 || mkdir(runtime.c_str(), 0700) != 0) fail("temporary folders");
  setenv("EMU_REGISTRY_DIR", store.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

struct Value {
  std::string name, data;
};

// The values of the map's key as read back: name to data.
std::vector<Value> read_back() {
  std::vector<Value> values;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kMap, 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
  for (DWORD index = 0;; index++) {
    char name[512];
    DWORD name_size = sizeof name;
    BYTE data[64];
    DWORD data_size = sizeof data;
    if (RegEnumValueA(key, index, name, &name_size, nullptr, nullptr, data, &data_size) != ERROR_SUCCESS) break;
    values.push_back({std::string(name, name_size), std::string(reinterpret_cast<char*>(data), data_size)});
  }
  RegCloseKey(key);
  return values;
}

int32_t as_port(const std::string& data) {
  uint32_t port = 0;
  memcpy(&port, data.data(), 4);
  return static_cast<int32_t>(port);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  use_private_store();
  emu_registry_clear();
  qev_fuzz::Input input(bytes, size);
  const bool owners_too = (input.byte() & 1) != 0;
  const int32_t program = static_cast<int8_t>(input.byte());
  const int32_t version = static_cast<int32_t>(input.u32());
  const int32_t port = static_cast<int32_t>(input.u32());
  const std::string rpc_name = "rpc:" + std::to_string(program) + ":" + std::to_string(version);

  std::vector<Value> written;
  while (!input.empty()) {
    const uint8_t head = input.byte();
    const DWORD type = (head & 0x80) ? REG_DWORD : REG_BINARY;
    std::string data;
    for (int i = 0; i < (head & 0x7F) % 17; i++) data.push_back(static_cast<char>(input.byte()));
    std::string name = input.text();
    for (char& c : name) c = static_cast<char>(c & 0x7F ? c & 0x7F : '_');
    for (const char* key : {kMap, kOwners}) {
      if (key == kOwners && !owners_too) continue;
      const LONG status = emu_registry_set_value(HKEY_CURRENT_USER, key, name.c_str(), type, data.data(),
                                                 static_cast<DWORD>(data.size()));
      if (key == kMap && status == ERROR_SUCCESS) {
        bool replaced = false;
        for (Value& v : written)
          if (lower(v.name) == lower(name)) v.data = data, replaced = true;
        if (!replaced) written.push_back({name, data});
      }
    }
  }
  // The value a lookup of the registration finds (empty names are the
  // key's default value, never the registration's).
  const Value* existing = nullptr;
  for (const Value& v : written)
    if (lower(v.name) == lower(rpc_name)) existing = &v;

  const int32_t before = pmap_getport_full_access(program, version, 6);
  const int32_t expected_before = existing != nullptr && existing->data.size() == 4 ? as_port(existing->data) : 0;
  if (before != expected_before) fail("port before registering", rpc_name);

  const bool readable = existing != nullptr && existing->data.size() <= 4;
  const int32_t result = pmap_set_full_access(program, version, 6, port);
  if (result != (readable ? 0 : 1)) fail("registration result", rpc_name);
  if (result == 1) {
    if (pmap_getport_full_access(program, version, 6) != port) fail("port after registering", rpc_name);
    HKEY owners = nullptr;
    DWORD owner_port = 0, owner_size = sizeof owner_port;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kOwners, 0, KEY_READ, &owners) != ERROR_SUCCESS ||
        RegQueryValueExA(owners, std::to_string(program).c_str(), nullptr, nullptr,
                         reinterpret_cast<BYTE*>(&owner_port), &owner_size) != ERROR_SUCCESS ||
        static_cast<int32_t>(owner_port) != port)
      fail("owner entry", rpc_name);
    RegCloseKey(owners);
  }

  // Names read back: each one written, or the registration's own.
  std::set<std::string> seen;
  for (const Value& v : read_back()) {
    if (!seen.insert(lower(v.name)).second) fail("a name twice", v.name);
    bool known = lower(v.name) == lower(rpc_name);
    for (const Value& w : written) known = known || w.name == v.name;
    if (!known) fail("a name nobody wrote", v.name);
  }
  if (result == 1 && seen.count(lower(rpc_name)) == 0) fail("registration not read back", rpc_name);
  pmap_unset_full_access(program, version);
  return 0;
}
