// Fixtures for the processor and network keys of HKEY_LOCAL_MACHINE.
#include "emu/win32/system/machine_fixture.h"

#include <stdlib.h>

#include <string>

#include "emu/win32/registry/registry.h"
#include "emu/win32/core/utf.h"

namespace {

// The text as UTF-16 with its terminator, and one more for a list.
std::u16string wide(const char* text, bool list) {
  std::u16string out;
  // A null text is converted as the empty one. When the conversion fails, out stays empty, so the
  // value is stored as a bare terminator and no error comes back.
  char16_t* converted = emu_utf8_to_utf16_dup(text != nullptr ? text : "");
  if (converted != nullptr) out = converted;
  free(converted);
  out.push_back(u'\0');
  // The size already counts the first terminator: "ab" has 3 units here and gets a fourth as a
  // list, while empty text stays at 1 unit, the end mark of a list without entries.
  if (list && out.size() > 1) out.push_back(u'\0');
  return out;
}

LONG set_text(const std::string& key, const char* name, DWORD type, const char* text) {
  const std::u16string data = wide(text, type == REG_MULTI_SZ);
  // The registry takes the size in bytes with the terminators counted, so "ab" as REG_SZ goes in
  // as 3 units, 6 bytes.
  return emu_registry_set_value(HKEY_LOCAL_MACHINE, key.c_str(), name, type, data.data(),
                                static_cast<DWORD>(data.size() * sizeof(char16_t)));
}

const char kServices[] = "SYSTEM\\CurrentControlSet\\Services\\";
const std::string kProcessorKey = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\";

}  // namespace

// Stops at the first error and returns it; values written before that stay in the store.
extern "C" LONG emu_fixture_processor(DWORD index, const char* name, const char* identifier, DWORD mhz) {
  const std::string key = kProcessorKey + std::to_string(index);
  LONG rc = set_text(key, "ProcessorNameString", REG_SZ, name);
  if (rc == 0) rc = set_text(key, "Identifier", REG_SZ, identifier);
  if (rc == 0) rc = emu_registry_set_value(HKEY_LOCAL_MACHINE, key.c_str(), "~MHz", REG_DWORD, &mhz, sizeof mhz);
  return rc;
}

extern "C" LONG emu_fixture_processor_vendor(DWORD index, const char* vendor) {
  return set_text(kProcessorKey + std::to_string(index), "VendorIdentifier", REG_SZ, vendor);
}

extern "C" LONG emu_fixture_tcpip_bind(const char* bind) {
  return set_text(std::string(kServices) + "Tcpip\\Linkage", "Bind", REG_MULTI_SZ, bind);
}

// The adapter is joined into the key path and must not be null, whereas a null gateway is stored
// like "".
extern "C" LONG emu_fixture_adapter_gateway(const char* adapter, const char* gateway) {
  return set_text(std::string(kServices) + adapter + "\\Parameters\\Tcpip", "DefaultGateway", REG_MULTI_SZ, gateway);
}

extern "C" LONG emu_fixture_lana_map(const BYTE* bytes, DWORD size) {
  return emu_registry_set_value(HKEY_LOCAL_MACHINE, (std::string(kServices) + "NetBIOS\\Linkage").c_str(), "LanaMap",
                                REG_BINARY, bytes, size);
}
