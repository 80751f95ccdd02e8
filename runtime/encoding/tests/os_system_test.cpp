// The wrappers of the process, object, system-fact, profile, account and
// service calls in both running modes: a real child started through
// btk_CreateProcess reports the arguments it received (Windows rules for
// blanks, quotes and backslashes), a named mutex excludes a second
// process, the service fake records StartService's arguments as UTF-16,
// and the edge cases of the names and texts handed back. "Legacy" mode
// (code page 1252) runs in child processes: the hidden OsSystemChild
// cases.
#include <pwd.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emu/win32/net/host_name.h"
#include "emu/win32/core/handle.h"
#include "emu/win32/text/codepage.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/process/wait.h"
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/encoding/tests/encoding_test_support.h"
#include "runtime/encoding/tests/os_test_support.h"

namespace {

// Prints each argument in brackets.
const char kPrinter[] = "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n";

void Start(bool legacy) {
  btk_conv_table.init();
  ASSERT_EQ(btk_running_mode_is_legacy() != 0, legacy);
  if (legacy) {
    ASSERT_EQ(GetACP(), 1252u);
  }
}

// Runs a command line through btk_CreateProcess, the child's standard
// output a pipe; what it printed, or "error N".
std::string RunThroughWrapper(const std::string& line) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inherit, 0)) return "no pipe";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = write_end;
  si.hStdError = write_end;
  si.lpTitle = const_cast<char*>("title \xE9");
  PROCESS_INFORMATION pi = {};
  std::string writable = line;
  const BOOL started =
      btk_CreateProcess(nullptr, writable.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  const DWORD error = GetLastError();
  CloseHandle(write_end);
  std::string output;
  if (started) {
    char buffer[1024];
    DWORD got = 0;
    while (ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got > 0) output.append(buffer, got);
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
  CloseHandle(read_end);
  return started ? output : "error " + std::to_string(error);
}

// The arguments, written in the mode's narrow text (é as given), and what
// the child receives: always UTF-8, the system's own encoding.
void ExpectArguments(const std::string& printer, const char* e_acute) {
  const struct {
    std::string tail;
    std::string argv;
  } cases[] = {
      {"two words", "[two]\n[words]\n"},
      {"\"with blank\" x", "[with blank]\n[x]\n"},
      {"say\\\"hi\\\"", "[say\"hi\"]\n"},
      {"\"in \"\"quotes\"\"\"", "[in \"quotes\"]\n"},
      {"c:\\dir\\ \"c:\\dir with blank\\\\\"", "[c:\\dir\\]\n[c:\\dir with blank\\]\n"},
      {"a\\\\\\\"b", "[a\\\"b]\n"},
      {std::string("caf") + e_acute, "[caf\xC3\xA9]\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(RunThroughWrapper(printer + " " + c.tail), c.argv) << c.tail;
  EXPECT_EQ(RunThroughWrapper("C:\\no\\such\\program"), "error 3");
}

TEST(OsSystem, CreateProcessRunsARealChildInBothModes) {
  Start(false);
  TempDir dir;
  const std::string printer = dir / "printer.sh";
  FILE* f = fopen(printer.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs(kPrinter, f);
  fclose(f);
  ASSERT_EQ(chmod(printer.c_str(), 0755), 0);
  ExpectArguments("\"C:" + printer + "\"", "\xC3\xA9");
  std::string output;
  EXPECT_EQ(os_test::RunLegacyChild("OsSystemChild.DISABLED_Arguments", &output, {"QEV_PRINTER=" + printer}), 0)
      << output;
}

TEST(OsSystemChild, DISABLED_Arguments) {
  Start(true);
  ExpectArguments(std::string("\"C:") + getenv("QEV_PRINTER") + "\"", "\xE9");
}

TEST(OsSystem, ANamedMutexExcludesASecondProcess) {
  Start(false);
  os_test::TempStore store;
  // The same name in each mode's text: "Verrou é".
  HANDLE held = btk_CreateMutex(nullptr, TRUE, "Verrou \xC3\xA9");
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  std::string output;
  EXPECT_EQ(os_test::RunLegacyChild("OsSystemChild.DISABLED_Mutex", &output, {"QEV_EXPECT=timeout"}), 0) << output;
  ASSERT_TRUE(ReleaseMutex(held));
  EXPECT_EQ(os_test::RunLegacyChild("OsSystemChild.DISABLED_Mutex", &output, {"QEV_EXPECT=taken"}), 0) << output;
  EXPECT_TRUE(CloseHandle(held));
  // With no handle left anywhere, the name is gone.
  EXPECT_EQ(btk_OpenMutex(SYNCHRONIZE, FALSE, "Verrou \xC3\xA9"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(OsSystemChild, DISABLED_Mutex) {
  Start(true);
  HANDLE m = btk_OpenMutex(SYNCHRONIZE, FALSE, "Verrou \xE9");
  ASSERT_NE(m, nullptr) << GetLastError();
  const bool taken = std::string(getenv("QEV_EXPECT")) == "taken";
  EXPECT_EQ(WaitForSingleObject(m, taken ? 0 : 30), taken ? WAIT_OBJECT_0 : WAIT_TIMEOUT);
  if (taken) {
    EXPECT_TRUE(ReleaseMutex(m));
  }
  CloseHandle(m);
}

std::vector<std::u16string> RecordedStrings(DWORD index) {
  emu_service_call call;
  std::vector<std::u16string> strings;
  if (!emu_services_get_call(index, &call)) return strings;
  for (DWORD i = 0; i < call.string_count; ++i)
    strings.push_back(call.strings[i] != nullptr ? std::u16string(call.strings[i], call.lengths[i]) : u"(null)");
  return strings;
}

// The services of both modes, each mode's text converted to UTF-16.
void ServiceSteps(const char* summer, const char* dependencies) {
  emu_services_reset();
  EXPECT_EQ(btk_OpenSCManager(nullptr, nullptr, SC_MANAGER_ALL_ACCESS), nullptr) << "not available by default";
  EXPECT_EQ(GetLastError(), ERROR_CALL_NOT_IMPLEMENTED);
  emu_services_set_available(TRUE);
  SC_HANDLE manager = btk_OpenSCManager(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  ASSERT_NE(manager, nullptr);
  SC_HANDLE service =
      btk_CreateService(manager, summer, summer, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START,
                        SERVICE_ERROR_NORMAL, "C:\\bin\\svc", nullptr, nullptr, dependencies, nullptr, "secret");
  ASSERT_NE(service, nullptr);
  CloseServiceHandle(service);
  service = btk_OpenService(manager, summer, SERVICE_ALL_ACCESS);
  ASSERT_NE(service, nullptr);
  const char* args[] = {"--mode", summer};
  EXPECT_TRUE(btk_StartService(service, 2, args));
  EXPECT_EQ(RecordedStrings(2)[0], u"\u00e9t\u00e9");
  EXPECT_EQ(RecordedStrings(2)[4], std::u16string(u"a\0\u00e9t\u00e9\0", 6)) << "the whole list of dependencies";
  EXPECT_EQ(RecordedStrings(4)[0], u"\u00e9t\u00e9");
  EXPECT_EQ(RecordedStrings(5), (std::vector<std::u16string>{u"--mode", u"\u00e9t\u00e9"}));
  EXPECT_FALSE(btk_StartService(service, 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_ALREADY_RUNNING);
  EXPECT_TRUE(RecordedStrings(6).empty()) << "no arguments";
  CloseServiceHandle(service);
  CloseServiceHandle(manager);
  emu_services_reset();
}

TEST(OsSystem, StartServiceArgumentsAreRecordedAsUtf16) {
  Start(false);
  ServiceSteps("\xC3\xA9t\xC3\xA9", "a\0\xC3\xA9t\xC3\xA9\0");
  std::string output;
  EXPECT_EQ(os_test::RunLegacyChild("OsSystemChild.DISABLED_Services", &output), 0) << output;
}

TEST(OsSystemChild, DISABLED_Services) {
  Start(true);
  ServiceSteps("\xE9t\xE9", "a\0\xE9t\xE9\0");
}

// Stands a host name in for the system's while it lives.
class HostName {
 public:
  explicit HostName(const char* name) { emu_set_host_name(name); }
  ~HostName() { emu_set_host_name(nullptr); }
};

TEST(OsSystem, ComputerNameIsCutAsStrncpyWould) {
  Start(false);
  HostName host("\xC3\xA9\xC3\xA9\xC3\xA9");
  char buffer[4];
  memset(buffer, 0x5A, sizeof buffer);
  DWORD size = 4;
  ASSERT_TRUE(btk_GetComputerName(buffer, &size));
  EXPECT_EQ(std::string(buffer, 4), std::string("\xC3\xA9\xC3\0", 4));
  EXPECT_EQ(size, 3u);
  HostName longer("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
  size = 4;
  EXPECT_FALSE(btk_GetComputerName(buffer, &size)) << "the W call has no room for four characters";
  HostName plain("host-1.example");
  char whole[16];
  size = sizeof whole;
  ASSERT_TRUE(btk_GetComputerName(whole, &size));
  EXPECT_STREQ(whole, "HOST-1");
  EXPECT_EQ(size, 6u);
}

TEST(OsSystem, VersionRecordsOfBothSizes) {
  Start(false);
  OSVERSIONINFOEXA ex;
  memset(&ex, 0x5A, sizeof ex);
  ex.dwOSVersionInfoSize = sizeof ex;
  ASSERT_TRUE(btk_GetVersionEx(reinterpret_cast<LPOSVERSIONINFOA>(&ex)));
  EXPECT_EQ(ex.dwOSVersionInfoSize, 156u);
  EXPECT_EQ(ex.dwMajorVersion, 6u);
  EXPECT_EQ(ex.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_STREQ(ex.szCSDVersion, "Service Pack 1");
  EXPECT_EQ(ex.wServicePackMajor, 1);
  EXPECT_EQ(ex.wProductType, 1);
  EXPECT_EQ(ex.wReserved, 0);
  // The plain record has no room for the extended fields: nothing is
  // written past its 148 bytes.
  struct {
    OSVERSIONINFOA record;
    BYTE after[8];
  } plain;
  memset(&plain, 0x5A, sizeof plain);
  plain.record.dwOSVersionInfoSize = sizeof plain.record;
  ASSERT_TRUE(btk_GetVersionEx(&plain.record));
  EXPECT_EQ(plain.record.dwBuildNumber, 7601u);
  EXPECT_EQ(plain.after[0], 0x5A);
  // A record of another size is refused, not written as a plain one.
  OSVERSIONINFOA small;
  memset(&small, 0x5A, sizeof small);
  small.dwOSVersionInfoSize = 100;
  EXPECT_FALSE(btk_GetVersionEx(&small));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(small.dwMajorVersion, 0x5A5A5A5Au);
}

TEST(OsSystem, ProfileStringsAndTheirEdgeCases) {
  Start(false);
  os_test::TempStore store;
  ASSERT_EQ(emu_registry_set_value(HKEY_CURRENT_USER, "Profile\\windows", "accents", REG_SZ, u"\u00e9\u00e9\u00e9", 8),
            0);
  ASSERT_EQ(emu_registry_set_value(HKEY_CURRENT_USER, "Profile\\windows", "letters", REG_SZ, u"abcdef", 14), 0);
  ASSERT_EQ(emu_registry_set_value(HKEY_CURRENT_USER, "Profile\\windows", "device", REG_SZ, u"Imprimante \u00e9,x", 30),
            0);
  char buffer[64];
  memset(buffer, 0x5A, sizeof buffer);
  // Six bytes of UTF-8 and a terminator do not fit 5: the length plus one,
  // the buffer left alone.
  EXPECT_EQ(btk_GetProfileString("windows", "accents", "", buffer, 5), 7u);
  EXPECT_EQ(buffer[0], 0x5A);
  EXPECT_EQ(btk_GetProfileString("windows", "letters", "", buffer, 5), 4u);
  EXPECT_STREQ(buffer, "abcd");
  EXPECT_EQ(btk_GetProfileString("windows", "device", "none_found", buffer, 255), 15u);
  EXPECT_STREQ(buffer, "Imprimante \xC3\xA9,x");
  EXPECT_EQ(btk_GetProfileString("windows", "missing", "none_found", buffer, 255), 10u);
  EXPECT_STREQ(buffer, "none_found");
  // A list of names, each converted.
  EXPECT_EQ(btk_GetProfileString("windows", nullptr, "", buffer, 64), 23u);
  EXPECT_EQ(std::string(buffer, 24), std::string("accents\0letters\0device\0\0", 24));
  memset(buffer, 0x5A, sizeof buffer);
  EXPECT_EQ(btk_GetProfileString("windows", nullptr, "", buffer, 12), 10u);
  EXPECT_EQ(std::string(buffer, 13), std::string("accents\0le\0\0\x5A", 13));
  // A buffer that cannot be had fails without touching the caller's.
  SetLastError(0);
  EXPECT_EQ(btk_GetProfileString("windows", "letters", "", buffer, 0x7FFFFFFFu), 0u);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
}

TEST(OsSystem, AccountsAndTheirSizes) {
  Start(false);
  HostName host("\xC3\x89T\xC3\x89-PC");  // "ÉTÉ-PC": 6 units, 8 bytes of UTF-8
  const passwd* me = getpwuid(geteuid());
  ASSERT_NE(me, nullptr);
  BYTE sid[SECURITY_MAX_SID_SIZE];
  DWORD sid_size = sizeof sid;
  char domain[16];
  DWORD domain_size = sizeof domain;
  SID_NAME_USE use = SidTypeUnknown;
  ASSERT_TRUE(btk_LookupAccountName(nullptr, me->pw_name, sid, &sid_size, domain, &domain_size, &use));
  EXPECT_STREQ(domain, "\xC3\x89T\xC3\x89-PC");
  EXPECT_EQ(domain_size, 8u);
  EXPECT_EQ(sid_size, 16u);
  EXPECT_EQ(use, SidTypeUser);
  // Room for the 6 units but not the 8 bytes: the W call succeeds, the
  // wrapper reports the size the UTF-8 needs.
  domain_size = 7;
  sid_size = sizeof sid;
  EXPECT_FALSE(btk_LookupAccountName(nullptr, me->pw_name, sid, &sid_size, domain, &domain_size, &use));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(domain_size, 9u);
  // Too little even for the W call: one more call at the size it reported.
  domain_size = 2;
  EXPECT_FALSE(btk_LookupAccountName(nullptr, me->pw_name, sid, &sid_size, domain, &domain_size, &use));
  EXPECT_EQ(domain_size, 9u);
  // A SID buffer too small is never written past, also on the second call.
  std::vector<BYTE> small_sid(8, 0x5A);
  sid_size = 8;
  domain_size = 2;
  EXPECT_FALSE(btk_LookupAccountName(nullptr, me->pw_name, small_sid.data(), &sid_size, domain, &domain_size, &use));
  EXPECT_EQ(sid_size, 16u);

  char name[64];
  DWORD name_size = sizeof name;
  domain_size = sizeof domain;
  ASSERT_TRUE(btk_LookupAccountSid(nullptr, sid, name, &name_size, domain, &domain_size, &use));
  EXPECT_STREQ(name, me->pw_name);
  EXPECT_EQ(name_size, strlen(me->pw_name));
  EXPECT_EQ(domain_size, 8u);
  // A short name buffer: the size it needs, and the domain left alone.
  name_size = 1;
  domain_size = sizeof domain;
  memset(domain, 0x5A, sizeof domain);
  EXPECT_FALSE(btk_LookupAccountSid(nullptr, sid, name, &name_size, domain, &domain_size, &use));
  EXPECT_EQ(name_size, strlen(me->pw_name) + 1);
  EXPECT_EQ(domain_size, sizeof domain);
  EXPECT_EQ(domain[0], 0x5A);
  name_size = sizeof name;
  domain_size = 8;
  EXPECT_FALSE(btk_LookupAccountSid(nullptr, sid, name, &name_size, domain, &domain_size, &use));
  EXPECT_EQ(domain_size, 9u);
}

TEST(OsSystem, EventsModulesAndNamesThatCannotBeCopied) {
  Start(false);
  HANDLE event = btk_CreateEvent(nullptr, TRUE, TRUE, "\xC3\xA9v\xC3\xA9nement");
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  CloseHandle(event);
  EXPECT_NE(btk_GetModuleHandle(nullptr), nullptr);
  EXPECT_NE(btk_GetModuleHandle("libc.so.6"), nullptr);
  EXPECT_EQ(btk_GetModuleHandle("NETAPI32"), nullptr);
  // A name whose wide copy cannot be had (the conversion refuses a result
  // beyond 512 * 65535 units) fails the call instead of standing for no
  // name: no unnamed mutex, no handle of the program itself.
  os_test::TempStore store;
  const std::string huge(512u * 65535u + 1, 'a');
  SetLastError(0);
  EXPECT_EQ(btk_CreateMutex(nullptr, FALSE, huge.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(btk_GetModuleHandle(huge.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  SetLastError(0);
  EXPECT_FALSE(btk_CreateProcess(huge.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  const char* args[] = {"x", huge.c_str()};
  SetLastError(0);
  EXPECT_FALSE(btk_StartService(nullptr, 2, args));
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
}

}  // namespace
