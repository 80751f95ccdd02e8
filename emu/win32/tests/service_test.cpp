// The fake service control manager: "not available" by default, services
// in memory when a test makes it available, and the record of the calls.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emu/win32/win32.h"
#include "tests/support/scoped_env.h"

namespace {

// Checks the fake service control manager three ways: refusing while unavailable, keeping services
// in memory once made available, and recording the calls made to it. Call() copies one recorded
// call into a Recorded, which tests compare by value. The fixture resets the fake around each
// test, so record indexes count from 0 within a test, and a refused call takes an index like a
// successful one.
struct Recorded {
  std::string function;
  std::vector<std::u16string> strings;  // a null one reads "(null)"
  std::vector<DWORD> numbers;
};

// An index with no record gives an empty Recorded, whose empty function name then fails the
// caller's comparison; c is not read in that case, as nothing has filled it.
Recorded Call(DWORD index) {
  emu_service_call c;
  Recorded r;
  if (!emu_services_get_call(index, &c)) return r;
  r.function = c.function;
  // Strings are built from the recorded lengths, not up to the first NUL, so lists with NULs
  // inside come through whole.
  for (DWORD i = 0; i < c.string_count; ++i)
    r.strings.push_back(c.strings[i] != nullptr ? std::u16string(c.strings[i], c.lengths[i]) : u"(null)");
  r.numbers.assign(c.numbers, c.numbers + c.number_count);
  return r;
}

class Services : public ::testing::Test {
 protected:
  void SetUp() override { emu_services_reset(); }
  void TearDown() override { emu_services_reset(); }
};

TEST_F(Services, NotAvailableByDefault) {
  EXPECT_EQ(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CALL_NOT_IMPLEMENTED);
  // A null handle is reported as such even while the manager is unavailable; only opening the
  // manager gives the "not implemented" error.
  EXPECT_EQ(OpenServiceW(nullptr, u"svc", SERVICE_ALL_ACCESS), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(StartServiceW(nullptr, 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  ASSERT_EQ(emu_services_call_count(), 3u);
  EXPECT_EQ(Call(0).function, "OpenSCManagerW");
  EXPECT_EQ(Call(0).numbers, std::vector<DWORD>{SC_MANAGER_ALL_ACCESS});
  EXPECT_EQ(Call(2).function, "StartServiceW");
}

TEST_F(Services, CreateOpenAndStartWhenAvailable) {
  emu_services_set_available(TRUE);
  SC_HANDLE manager = OpenSCManagerW(u"\\\\here", nullptr, SC_MANAGER_ALL_ACCESS);
  ASSERT_NE(manager, nullptr);
  // Starts at a value other than 0, so that the check below proves the call wrote the tag.
  DWORD tag = 99;
  SC_HANDLE made =
      CreateServiceW(manager, u"Agent", u"The agent", SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START,
                     SERVICE_ERROR_NORMAL, u"C:\\agent.exe", nullptr, &tag, u"one\0two\0", nullptr, u"secret");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(tag, 0u);
  // Differs from "Agent" only in case, and that is enough to collide.
  EXPECT_EQ(
      CreateServiceW(manager, u"AGENT", nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_EXISTS);
  // Index 0 is the opening of the manager, 1 the successful creation and 2 the refused duplicate.
  const Recorded create = Call(1);
  EXPECT_EQ(create.function, "CreateServiceW");
  // The dependency list is 8 units long: "one" and "two" with a NUL after each, 4 + 4. The NUL the
  // compiler adds to the literal is not counted.
  EXPECT_EQ(create.strings, (std::vector<std::u16string>{u"Agent", u"The agent", u"C:\\agent.exe", u"(null)",
                                                         std::u16string(u"one\0two\0", 8), u"(null)", u"secret"}));
  // After the access mask come the service type (16), the start type (2) and the error control
  // (1).
  EXPECT_EQ(create.numbers, (std::vector<DWORD>{SERVICE_ALL_ACCESS, 16, 2, 1}));

  SC_HANDLE opened = OpenServiceW(manager, u"agent", SERVICE_START);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(OpenServiceW(manager, u"other", SERVICE_START), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_DOES_NOT_EXIST);
  const char16_t* args[] = {u"--fast", u"caf\u00e9"};
  EXPECT_TRUE(StartServiceW(opened, 2, args));
  EXPECT_FALSE(StartServiceW(made, 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_ALREADY_RUNNING);
  // The last two calls recorded are the starts: count - 1 is the refused one, count - 2 the one
  // that carried arguments.
  const Recorded start = Call(emu_services_call_count() - 2);
  EXPECT_EQ(start.strings, (std::vector<std::u16string>{u"--fast", u"caf\u00e9"}));
  EXPECT_EQ(start.numbers, std::vector<DWORD>{2});
  EXPECT_FALSE(StartServiceW(manager, 0, nullptr)) << "a manager is no service";
  for (SC_HANDLE h : {opened, made, manager}) EXPECT_TRUE(CloseServiceHandle(h));
  EXPECT_FALSE(CloseServiceHandle(manager));
}

TEST_F(Services, NarrowCallsAreRecordedAsTheirWideForms) {
  emu_services_set_available(TRUE);
  // Fixes the code page the narrow strings are read in: under 1252 the byte E9 becomes U+00E9 and
  // 80 becomes U+20AC, as expected below.
  ScopedEnv acp("EMU_ACP", "1252");
  SC_HANDLE manager = OpenSCManagerA(nullptr, "ServicesActive", SC_MANAGER_ALL_ACCESS);
  ASSERT_NE(manager, nullptr);
  SC_HANDLE made =
      CreateServiceA(manager, "Caf\xE9", nullptr, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START,
                     SERVICE_ERROR_NORMAL, "C:\\x.exe", nullptr, nullptr, "a\0b\xE9\0", nullptr, nullptr);
  ASSERT_NE(made, nullptr);
  // The null entry must be kept in its place as "(null)", neither ending the list nor being
  // dropped.
  const char* args[] = {"\x80", nullptr};
  EXPECT_TRUE(StartServiceA(made, 2, args));
  EXPECT_EQ(Call(0).strings, (std::vector<std::u16string>{u"(null)", u"ServicesActive"}));
  EXPECT_EQ(Call(1).strings[0], u"Caf\u00e9");
  EXPECT_EQ(Call(1).strings[4], std::u16string(u"a\0b\u00e9\0", 5)) << "every dependency, not the first alone";
  EXPECT_EQ(Call(2).function, "StartServiceW");
  EXPECT_EQ(Call(2).strings, (std::vector<std::u16string>{u"\u20ac", u"(null)"}));
  // A reset forgets the services, and the handles of before are refused.
  emu_services_reset();
  EXPECT_FALSE(StartServiceA(made, 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // The reset emptied the record too, so only the refused start after it is counted.
  EXPECT_EQ(emu_services_call_count(), 1u);
}

}  // namespace
