// The system's description, the user's name and the machine's small facts,
// each cached answer asked in a process of its own; and the output of a
// command read through a pipe.
#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/win32/security/account.h"
#include "emu/win32/system/machine_fixture.h"
#include "emu/win32/registry/registry.h"
#include "emu/win32/system/sysinfo.h"
#include "runtime/platform/hostinfo/pro_host_info.h"
#include "tests/support/fresh_process.h"
#include "runtime/platform/tests/test_files.h"

namespace {

// Checks the cached answers of the host information module and its command reader. The system
// description and the user name are worked out at the first request and then kept, so a row that
// sets up the emulated system must do so inside a fresh process and before the first question. The
// tables give the emulated inputs next to the expected texts and flags. After the first answer the
// inputs are changed again, to show that the kept answer stands. The last test runs real child
// processes and compares the open descriptors before and after.
struct VersionCase {
  DWORD platform, major, minor, build, processor_type;
  const char* os_name;
  const char* version;
  const char* build_text;
  const char* processor;
  int32_t not_nt, above_5;
};

TEST(SystemDescription, FieldsFromTheVersionAndTheProcessorType) {
  // Platform 2 gives "Windows NT", 1 gives "Windows 95" and 3 gives "Unknown"; everything but 2
  // counts as not NT. In the second row only the low 16 bits of the build are the number:
  // 0x040A07CE holds 0x07CE, which is 1998. The last column needs platform 2 and a major version
  // above 5, so 5.2 gives 0 and 6.1 gives 1.
  const VersionCase cases[] = {
      {2, 6, 1, 7601, 8664, "Windows NT", "6.1", "7601", "Unknown", 0, 1},
      {1, 4, 10, 0x040A07CE, 586, "Windows 95", "4.10", "1998", "Pentium", 1, 0},
      {3, 5, 0, 2195, 386, "Unknown", "5.0", "2195", "386", 1, 0},
      {2, 5, 2, 3790, 486, "Windows NT", "5.2", "3790", "486", 0, 0},
      {2, 10, 0, 19045, 4000, "Windows NT", "10.0", "19045", "Mips R4000", 0, 1},
      {2, 4, 0, 1381, 21064, "Windows NT", "4.0", "1381", "Alpha 21064", 0, 0},
  };
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(c.os_name + std::string(" ") + c.version + " " + c.processor);
    in_fresh_process([&] {
      emu_set_os_version(c.major, c.minor, c.build, c.platform);
      emu_set_processor_type(c.processor_type);
      // No processor key in this process's registry: the type's name.
      const pro_system_info* info = pro_system_description();
      EXPECT_STREQ(info->os_name, c.os_name);
      EXPECT_STREQ(info->version, c.version);
      EXPECT_STREQ(info->build, c.build_text);
      EXPECT_STREQ(info->unused, "");
      EXPECT_STREQ(info->processor, c.processor);
      EXPECT_EQ(pro_os_is_not_nt(), c.not_nt);
      EXPECT_EQ(pro_os_version_above_5(), c.above_5);
      // Asked once: later changes are not seen.
      emu_set_os_version(9, 9, 9, c.platform == 2 ? 1 : 2);
      // The same address comes back, so callers share one record. The platform was switched
      // between NT and not NT just before, which means a flag worked out afresh would differ from
      // the expected one in each row.
      EXPECT_EQ(pro_system_description(), info);
      EXPECT_STREQ(info->version, c.version);
      EXPECT_EQ(pro_os_is_not_nt(), c.not_nt);
    });
  }
}

// The text is built as a space, the identifier, two spaces, the vendor, two spaces and the speed
// with " MHz"; a missing vendor takes its two spaces with it. The processor's name string does not
// appear in it. Key 0 wins over key 1 as soon as it opens.
TEST(SystemDescription, TheFirstProcessorKeyThatOpensDescribesTheProcessor) {
  struct Case {
    const char* what;
    void (*setup)();
    const char* processor;
  } cases[] = {
      {"all three values",
       [] {
         emu_fixture_processor(0, "Test CPU", "x86 Family 6 Model 1", 2400);
         emu_fixture_processor_vendor(0, "GenuineTest");
         emu_fixture_processor(1, "Other CPU", "second", 100);
       },
       " x86 Family 6 Model 1  GenuineTest  2400 MHz"},
      {"no vendor", [] { emu_fixture_processor(0, "Test CPU", "x86", 800); }, " x86  800 MHz"},
      {"a key without the values still counts as described",
       [] {
         // This creates key 0 with one value of an unexpected type and no identifier, vendor or
         // speed. The result is an empty text: neither key 1 nor the processor type's name is used
         // instead.
         const char name[] = "P";
         emu_registry_set_value(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0",
                                "ProcessorNameString", REG_BINARY, name, 1);
         emu_fixture_processor(1, "Other CPU", "second", 100);
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    in_fresh_process([&] {
      c.setup();
      EXPECT_STREQ(pro_system_description()->processor, c.processor);
    });
  }
}

TEST(SystemDescription, TheProcessorTextStopsAt259Bytes) {
  in_fresh_process([] {
    // The space, the 240 characters and two more spaces make 243 bytes, so only the first 16 of
    // the vendor's 19 characters fit and the speed is lost altogether.
    const std::string identifier(240, 'i');
    emu_fixture_processor(0, "Test CPU", identifier.c_str(), 2400);
    emu_fixture_processor_vendor(0, "VendorWithALongName");
    const std::string expected = (" " + identifier + "  VendorWithALongName  2400 MHz").substr(0, 259);
    EXPECT_EQ(std::string(pro_system_description()->processor), expected);
  });
}

struct UserCase {
  const char* login;  // null: the system's account
  const char* user;   // USER, null for unset
  // USERNAME, null for unset; it counts only when both the login name and USER give nothing.
  const char* username;
  const char16_t* expected;
};

TEST(UserName, LoginNameThenTheEnvironmentThenNobody) {
  const UserCase cases[] = {
      {"alice", "bob", "carl", u"alice"},
      {"", "bob", "carl", u"bob"},
      {"", nullptr, "carl", u"carl"},
      {"", nullptr, nullptr, u"nobody"},
  };
  for (const UserCase& c : cases) {
    SCOPED_TRACE(c.login);
    in_fresh_process([&] {
      emu_set_user_name(c.login);
      // The joined string is a temporary that lives until the call returns. A null column sends
      // "USER=" with nothing after the sign, and the lookup is then expected to move on to the
      // next source.
      pro_putenv(c.user != nullptr ? (std::string("USER=") + c.user).c_str() : "USER=");
      pro_putenv(c.username != nullptr ? (std::string("USERNAME=") + c.username).c_str() : "USERNAME=");
      // This must come before the first pro_user_name_w, which fills the kept name. A null
      // argument only hands back the current name and does not look one up.
      EXPECT_EQ(std::u16string(pro_set_user_name_w(nullptr)), u"") << "nothing asked yet";
      EXPECT_EQ(std::u16string(pro_user_name_w()), c.expected);
      // Asked once.
      emu_set_user_name("later");
      EXPECT_EQ(std::u16string(pro_user_name_w()), c.expected);
    });
  }
}

TEST(UserName, UpperCaseAndReplacement) {
  in_fresh_process([] {
    emu_set_user_name("Alice");
    char login[32];
    EXPECT_STREQ(pro_get_login_name(login, sizeof login), "Alice");
    EXPECT_EQ(std::u16string(pro_user_name_upper_w()), u"ALICE");
    EXPECT_EQ(std::u16string(pro_user_name_w()), u"Alice");
    // The setter returns the name it replaces, and the upper-case form follows the new name.
    EXPECT_EQ(std::u16string(pro_set_user_name_w(u"zed")), u"Alice");
    EXPECT_EQ(std::u16string(pro_user_name_w()), u"zed");
    EXPECT_EQ(std::u16string(pro_user_name_upper_w()), u"ZED");
    EXPECT_EQ(std::u16string(pro_set_user_name_w(nullptr)), u"zed") << "null keeps the name";
    EXPECT_EQ(std::u16string(pro_user_name_w()), u"zed");
    const std::u16string long_name(40, u'q');
    pro_set_user_name_w(long_name.c_str());
    // Of the 40 characters 31 are kept; a longer name is cut, not refused.
    EXPECT_EQ(std::u16string(pro_user_name_w()), long_name.substr(0, 31));
    emu_set_user_name("");
    // The old text shows that an empty login name is really written to the buffer. A null buffer
    // or a size of zero gives null instead.
    strcpy(login, "stale");
    EXPECT_STREQ(pro_get_login_name(login, sizeof login), "");
    EXPECT_EQ(pro_get_login_name(nullptr, 5), nullptr);
    EXPECT_EQ(pro_get_login_name(login, 0), nullptr);
  });
}

TEST(MachineFacts, ByteOrderNotANumberAndTheEnvironment) {
  EXPECT_EQ(pro_is_little_endian(), 1);  // this machine
  const double values[] = {NAN, -NAN, 1.0, INFINITY, 0.0};
  // Only zero against non-zero is compared below, so any non-zero answer counts as true. The sign
  // of a NaN makes no difference, and infinity is not one.
  const int32_t nan_expected[] = {1, 1, 0, 0, 0};
  for (size_t i = 0; i < sizeof values / sizeof values[0]; ++i)
    EXPECT_EQ(pro_isnan(&values[i]) != 0, nan_expected[i] != 0) << values[i];
  EXPECT_EQ(pro_isnan(nullptr), 0);
  ASSERT_EQ(pro_putenv("HOSTINFO_PROBE=yes"), 0);
  ASSERT_NE(btk_getenv("HOSTINFO_PROBE"), nullptr);
  EXPECT_STREQ(btk_getenv("HOSTINFO_PROBE"), "yes");
  EXPECT_NE(pro_putenv("no equals sign"), 0);
}

TEST(CommandOutput, APythonChildsOutputReadUpToTheSize) {
  const std::string command =
      "python3 -c \"import sys; sys.stdout.write(''.join(chr(48 + i % 10) for i in range(10000)))\"";
  std::string expected;
  for (int i = 0; i < 10000; ++i) expected += static_cast<char>('0' + i % 10);
  // The size is the buffer's capacity on entry and the number of bytes read on return. A zero or
  // negative capacity reads nothing, yet the command still runs to its end and gives the same
  // result of 4.
  struct Case {
    int32_t size;
    int32_t read;
  } cases[] = {{20000, 10000}, {10000, 10000}, {100, 100}, {1, 1}, {0, 0}, {-5, 0}};
  const auto descriptors = open_descriptors();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // One byte more than the largest capacity, so that the marker after the data is still inside
    // the buffer even if a read filled all 20000.
    std::vector<char> buffer(20001, '#');
    int32_t size = c.size;
    EXPECT_EQ(pro_read_command_output(command.c_str(), buffer.data(), &size), 4) << "the child was waited for";
    EXPECT_EQ(size, c.read);
    EXPECT_EQ(std::string(buffer.data(), static_cast<size_t>(size)), expected.substr(0, static_cast<size_t>(c.read)));
    EXPECT_EQ(buffer[static_cast<size_t>(size)], '#') << "nothing past what was read";
  }
  EXPECT_EQ(opened_since(descriptors), "") << "every stream closed";
  int32_t size = 10;
  EXPECT_EQ(pro_read_command_output(command.c_str(), nullptr, &size), -1);
  char buffer[10];
  EXPECT_EQ(pro_read_command_output(command.c_str(), buffer, nullptr), -1);
  // A command that cannot be found must not give the result of a finished child, and it sets the
  // size to 0, which callers can rely on.
  EXPECT_NE(pro_read_command_output("no-such-program-here-at-all", buffer, &size), 4);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(opened_since(descriptors), "");
}

}  // namespace
