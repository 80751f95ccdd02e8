// The system's description: its family, version, build and processor,
// built on the first call and kept.
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/platform/hostinfo/pro_host_info.h"

namespace {

pro_system_info g_info;
bool g_built = false;

const char kProcessorKey[] = "hardware\\description\\system\\centralprocessor";
constexpr DWORD kKeyNameSize = 1024;

const char* os_name(DWORD platform) {
  if (platform == VER_PLATFORM_WIN32_NT) return "Windows NT";
  if (platform == VER_PLATFORM_WIN32_WINDOWS) return "Windows 95";
  return "Unknown";
}

const char* processor_name(DWORD type) {
  switch (type) {
    case 386: return "386";
    case 486: return "486";
    case 586: return "Pentium";
    case 4000: return "Mips R4000";
    case 21064: return "Alpha 21064";
    default: return "Unknown";
  }
}

// Appends to the processor text, which never grows past its 259 bytes.
void append(char* text, const char* format, ...) {
  const size_t used = strlen(text);
  va_list va;
  va_start(va, format);
  vsnprintf(text + used, PRO_SYSTEM_TEXT_SIZE - used, format, va);
  va_end(va);
}

// A string value of the key into value (260 bytes); false when it cannot be
// read whole.
bool read_text(HKEY key, const char* name, char* value) {
  DWORD type = 0;
  DWORD size = PRO_SYSTEM_TEXT_SIZE - 1;
  if (btk_RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(value), &size) != ERROR_SUCCESS)
    return false;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
  value[size < PRO_SYSTEM_TEXT_SIZE ? size : PRO_SYSTEM_TEXT_SIZE - 1] = '\0';
  return true;
}

// Appends what can be read of one processor's key; false when it does not
// open.
bool describe_processor(HKEY processors, const char* name, char* text) {
  HKEY key = nullptr;
  if (btk_RegOpenKeyEx(processors, name, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  char value[PRO_SYSTEM_TEXT_SIZE];
  if (read_text(key, "identifier", value)) append(text, " %s ", value);
  if (read_text(key, "vendoridentifier", value)) append(text, " %s ", value);
  DWORD mhz = 0, type = 0, size = sizeof mhz;
  if (btk_RegQueryValueEx(key, "~MHz", nullptr, &type, reinterpret_cast<LPBYTE>(&mhz), &size) == ERROR_SUCCESS &&
      type == REG_DWORD && size == sizeof mhz)
    append(text, " %d MHz", static_cast<int32_t>(mhz));
  RegCloseKey(key);
  return true;
}

// The first processor key that opens describes the processor; without the
// key, the processor type's name stands.
void describe_processors(const char* fallback, char* text) {
  text[0] = '\0';
  HKEY processors = nullptr;
  if (btk_RegOpenKeyEx(HKEY_LOCAL_MACHINE, kProcessorKey, 0, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS, &processors) !=
      ERROR_SUCCESS) {
    snprintf(text, PRO_SYSTEM_TEXT_SIZE, "%s", fallback);
    return;
  }
  DWORD count = 0;
  if (btk_RegQueryInfoKey(processors, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr) != ERROR_SUCCESS)
    count = 0;
  for (DWORD i = 0; i < count; ++i) {
    char name[kKeyNameSize];
    DWORD size = kKeyNameSize;
    if (btk_RegEnumKeyEx(processors, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) continue;
    if (describe_processor(processors, name, text)) break;
  }
  RegCloseKey(processors);
}

}  // namespace

extern "C" const pro_system_info* pro_system_description(void) {
  if (g_built) return &g_info;
  g_built = true;
  memset(&g_info, 0, sizeof g_info);
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!btk_GetVersionEx(&version)) {
    version = OSVERSIONINFOA{};
  }
  snprintf(g_info.os_name, sizeof g_info.os_name, "%s", os_name(version.dwPlatformId));
  snprintf(g_info.version, sizeof g_info.version, "%1d.%1d", static_cast<int32_t>(version.dwMajorVersion),
           static_cast<int32_t>(version.dwMinorVersion));
  snprintf(g_info.build, sizeof g_info.build, "%1d", static_cast<int32_t>(version.dwBuildNumber & 0xFFFF));
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  describe_processors(processor_name(system.dwProcessorType), g_info.processor);
  return &g_info;
}
