// Fuzz target of the network check's tests on registry values and names:
// the adapter name inside a "Bind" value, the host name against the
// computer name, and the whole check over fuzz-made network keys.
//
// Input: one byte m, then by m % 3:
//   0  host name text, computer name text (each up to a zero byte), passed
//      without terminators in buffers of exactly their size;
//   1  one byte o (the output size is o % 40 + 1), then the "Bind" value's
//      bytes, without a terminator;
//   2  three bytes of value types, the "Bind" text, the "DefaultGateway"
//      text and the "LanaMap" bytes, stored as the registry values, then a
//      check with the old checks on, every service running and the host
//      name "fuzzhost".
//
// Checked: AddressSanitizer sees no read past a value; the name flags and
// the adapter name equal those of a model here; the whole check sets no bit
// but 2 and 64 and gives 1 exactly when it set none.
#include <ctype.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "emu/win32/net/host_name.h"
#include "emu/win32/registry/registry.h"
#include "fuzz/fuzz_support.h"
#include "runtime/platform/netcheck/nt_netcheck.h"
#include "runtime/platform/netcheck/nt_netcheck_probes.h"

using qev_fuzz::fail;

namespace {

// A heap copy of exactly the text's bytes, no terminator.
std::unique_ptr<char[]> bare_copy(const std::string& text) {
  auto copy = qev_fuzz::exact<char>(text.size());
  memcpy(copy.get(), text.data(), text.size());
  return copy;
}

uint32_t model_name_flags(std::string host, std::string computer) {
  host = host.substr(0, host.find('.'));
  if (host.size() != computer.size()) return NT_NET_NAME_MISMATCH;
  for (size_t i = 0; i < host.size(); i++)
    if (tolower((unsigned char)host[i]) != tolower((unsigned char)computer[i])) return NT_NET_NAME_MISMATCH;
  for (char c : host)
    if (!isalnum((unsigned char)c) && c != '-' && c != '_') return NT_NET_BAD_CHARACTER;
  return 0;
}

void names(qev_fuzz::Input& input) {
  const std::string host = input.text(), computer = input.text();
  auto h = bare_copy(host);
  auto c = bare_copy(computer);
  const uint32_t got = nt_netcheck_name_flags(h.get(), host.size(), c.get(), computer.size());
  if (got != model_name_flags(host, computer)) fail("name flags", host + " / " + computer);
}

void adapter(qev_fuzz::Input& input) {
  const size_t out_size = input.byte() % 40 + 1;
  const std::string value = input.rest();
  auto v = bare_copy(value);
  std::string out(out_size, '#');
  const int32_t found = nt_netcheck_adapter_name(v.get(), value.size(), &out[0], out_size);
  const std::string text = value.substr(0, value.find('\0'));
  const size_t slash = text.size() >= 2 ? text.find('\\', 1) : std::string::npos;
  if (found != (slash != std::string::npos ? 1 : 0)) fail("adapter found", text);
  const std::string expected = found ? text.substr(slash + 1, out_size - 1) : "";
  if (out.c_str() != expected) fail("adapter name", text);
}

int32_t all_running(const char*) { return 1; }

// Stores the bytes as a value of the fuzz-chosen type; a text type gets
// each byte as one UTF-16 unit, as the registry keeps texts, and a
// terminator only when the type byte's high bit asks for one.
void store(const char* key, const char* name, uint8_t type_byte, const std::string& bytes) {
  static const DWORD kTypes[] = {REG_SZ, REG_MULTI_SZ, REG_BINARY, REG_DWORD, REG_EXPAND_SZ, REG_NONE};
  const DWORD type = kTypes[(type_byte & 0x7F) % 6];
  if (type == REG_SZ || type == REG_MULTI_SZ || type == REG_EXPAND_SZ) {
    std::u16string wide(bytes.begin(), bytes.end());
    if (type_byte & 0x80) wide.push_back(u'\0');
    emu_registry_set_value(HKEY_LOCAL_MACHINE, key, name, type, wide.data(), (DWORD)(wide.size() * 2));
  } else {
    emu_registry_set_value(HKEY_LOCAL_MACHINE, key, name, type, bytes.data(), (DWORD)bytes.size());
  }
}

void whole_check(qev_fuzz::Input& input) {
  static bool ready = false;
  if (!ready) {
    // A store of this run's own, so the fuzzer never writes the user's.
    setenv("EMU_REGISTRY_DIR", qev_fuzz::scratch_dir("fuzz_network_check").c_str(), 1);
    setenv("OLD_NETWORK_CHECKS", "1", 1);
    if (emu_set_host_name("fuzzhost") != 0) fail("host name fixture");
    nt_netcheck_probes probes = nt_netcheck_set_probes(nullptr);
    probes.service_is_running = all_running;
    nt_netcheck_set_probes(&probes);
    ready = true;
  }
  const uint8_t bind_type = input.byte(), gateway_type = input.byte(), lana_type = input.byte();
  const std::string bind = input.text(), gateway = input.text(), lana = input.rest();
  emu_registry_clear();
  const std::string services = "SYSTEM\\CurrentControlSet\\Services\\";
  store((services + "Tcpip\\Linkage").c_str(), "Bind", bind_type, bind);
  // The gateway goes under the adapter the model finds in the value.
  const size_t slash = bind.size() >= 2 ? bind.find('\\', 1) : std::string::npos;
  const std::string name = slash != std::string::npos ? bind.substr(slash + 1, 31) : "none";
  if (!name.empty() && name.find('\\') == std::string::npos)
    store((services + name + "\\Parameters\\Tcpip").c_str(), "DefaultGateway", gateway_type, gateway);
  store((services + "NetBIOS\\Linkage").c_str(), "LanaMap", lana_type, lana);
  const int32_t result = nt_network_check();
  uint32_t flags = 0;
  for (uint32_t bit = 1; bit <= 256; bit <<= 1)
    if (nt_network_flag_test(bit)) flags |= bit;
  if ((flags & ~(uint32_t)(NT_NET_NO_GATEWAY | NT_NET_LANA_MAP)) != 0) fail("unexpected bits", std::to_string(flags));
  if (result != (flags == 0 ? 1 : 0)) fail("result and flags disagree");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  switch (input.byte() % 3) {
    case 0: names(input); break;
    case 1: adapter(input); break;
    default: whole_check(input); break;
  }
  return 0;
}
