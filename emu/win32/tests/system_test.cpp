// Version and machine facts, the debugger, and Windows Sockets start-up.
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emu/win32/win32.h"

namespace {

// Checks answers about the system against fixed values or sysconf, then two pieces of state kept
// between calls: the attached debugger sink and the number of Winsock users. Those two tests begin
// with nothing attached or started and put that back before they end.
TEST(Version, BothRecordFormsReportAnNtSystem) {
  OSVERSIONINFOEXW ex = {};
  ex.dwOSVersionInfoSize = sizeof ex;
  ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)));
  EXPECT_EQ(ex.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(ex.dwMajorVersion, 6u);
  EXPECT_EQ(ex.wServicePackMajor, 1);
  OSVERSIONINFOW plain = {};
  plain.dwOSVersionInfoSize = sizeof plain;
  ASSERT_TRUE(GetVersionExW(&plain));
  EXPECT_EQ(plain.dwMinorVersion, ex.dwMinorVersion);
  EXPECT_EQ(std::u16string(plain.szCSDVersion), u"Service Pack 1");

  // The size field tells which of the two record forms the caller passed; 100 is neither, so the
  // call is refused.
  plain.dwOSVersionInfoSize = 100;
  EXPECT_FALSE(GetVersionExW(&plain));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_FALSE(GetVersionExW(nullptr));
}

TEST(SystemInfo, PageSizeAndProcessors) {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  EXPECT_EQ(info.dwPageSize, static_cast<DWORD>(sysconf(_SC_PAGESIZE)));
  EXPECT_EQ(info.dwNumberOfProcessors, static_cast<DWORD>(sysconf(_SC_NPROCESSORS_ONLN)));
}

TEST(Debugger, PresentOnlyWhileASinkIsAttached) {
  EXPECT_FALSE(IsDebuggerPresent());
  OutputDebugStringA("nobody listens");
  std::vector<std::string> seen;
  auto sink = [](void* ctx, const char* text) { static_cast<std::vector<std::string>*>(ctx)->push_back(text); };
  EXPECT_EQ(emu_debugger_attach(sink, &seen), nullptr);
  EXPECT_TRUE(IsDebuggerPresent());
  OutputDebugStringA("narrow");
  OutputDebugStringW(u"wide \u00e9");
  // A null text reaches no sink: the list below holds just the two strings sent while the sink was
  // attached.
  OutputDebugStringW(nullptr);
  // The sink points at the local list, so it must be detached before the test returns.
  emu_debugger_attach(nullptr, nullptr);
  EXPECT_FALSE(IsDebuggerPresent());
  EXPECT_EQ(seen, (std::vector<std::string>{"narrow", "wide \xC3\xA9"}));
}

TEST(Winsock, StartUpCountsUsers) {
  WSADATA data;
  EXPECT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
  EXPECT_EQ(data.wVersion, MAKEWORD(1, 1));
  EXPECT_EQ(WSAStartup(MAKEWORD(3, 0), &data), 0);
  EXPECT_EQ(data.wVersion, MAKEWORD(2, 2));  // the highest there is
  EXPECT_EQ(WSAStartup(MAKEWORD(0, 9), &data), WSAVERNOTSUPPORTED);
  EXPECT_EQ(WSAStartup(MAKEWORD(1, 1), nullptr), WSAEINVAL);
  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(WSACleanup(), 0);
  // Two of the four start-ups succeeded and the refused ones do not count, so the third clean-up
  // finds no user left.
  EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
}

}  // namespace
