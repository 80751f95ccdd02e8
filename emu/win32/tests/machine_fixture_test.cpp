// The fixtures of the machine's keys read back as the runtime reads them,
// and the computer name a test sets apart from the host name.
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "emu/win32/net/host_name.h"
#include "emu/win32/system/machine_fixture.h"
#include "emu/win32/registry/registry.h"
#include "emu/win32/system/sysinfo.h"

namespace {

// The value's bytes as RegQueryValueExA gives them, and its type.
std::string query(const char* key, const char* value, DWORD* type) {
  // Failures come back as marker texts, so a failed comparison shows which step went wrong. The
  // text keeps the terminators stored with the value, as the expected strings below do.
  HKEY opened = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &opened) != 0) return "<no key>";
  char data[256];
  // Goes in as the room in data and comes back as the number of bytes stored, which sets the
  // length of the result.
  DWORD size = sizeof data;
  const LONG rc = RegQueryValueExA(opened, value, nullptr, type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(opened);
  return rc == 0 ? std::string(data, size) : "<no value>";
}

TEST(MachineFixture, KeysReadBackAsWritten) {
  // The fixtures below write keys, so the test stops here unless a registry folder is set.
  ASSERT_NE(getenv("EMU_REGISTRY_DIR"), nullptr);
  DWORD type = 0;
  ASSERT_EQ(emu_fixture_processor(0, "Test CPU 9000", "x86 Family 6", 2400), 0);
  const char cpu[] = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
  // 13 characters and the stored terminator make 14 bytes. The explicit length is needed, as the
  // string would otherwise end before the zero.
  EXPECT_EQ(query(cpu, "ProcessorNameString", &type), std::string("Test CPU 9000\0", 14));
  EXPECT_EQ(type, REG_SZ);
  const DWORD mhz = 2400;
  // The number is stored as its four raw bytes in the machine's own order, so it is compared that
  // way and not as text.
  EXPECT_EQ(query(cpu, "~MHz", &type), std::string(reinterpret_cast<const char*>(&mhz), 4));
  EXPECT_EQ(type, REG_DWORD);
  ASSERT_EQ(emu_fixture_processor_vendor(0, "TestVendor"), 0);
  EXPECT_EQ(query(cpu, "vendoridentifier", &type), std::string("TestVendor\0", 11)) << "value names ignore case";
  EXPECT_EQ(type, REG_SZ);

  ASSERT_EQ(emu_fixture_tcpip_bind("\\Device\\NetCard1"), 0);
  // 16 characters and two zeros make 18 bytes: the first zero ends the string, the second ends the
  // list.
  EXPECT_EQ(query("SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Linkage", "Bind", &type),
            std::string("\\Device\\NetCard1\0\0", 18));
  EXPECT_EQ(type, REG_MULTI_SZ);
  // An empty gateway is stored as a list without strings, so only the zero that ends the list
  // remains.
  ASSERT_EQ(emu_fixture_adapter_gateway("NetCard1", ""), 0);
  EXPECT_EQ(query("SYSTEM\\CurrentControlSet\\Services\\NetCard1\\Parameters\\Tcpip", "DefaultGateway", &type),
            std::string("\0", 1))
      << "an empty list";
  // The zero in the middle shows that the bytes are taken by count and not as a string that stops
  // there.
  const BYTE map[] = {1, 0, 2};
  ASSERT_EQ(emu_fixture_lana_map(map, sizeof map), 0);
  EXPECT_EQ(query("SYSTEM\\CurrentControlSet\\Services\\NetBIOS\\Linkage", "LanaMap", &type), std::string("\1\0\2", 3));
  EXPECT_EQ(type, REG_BINARY);
}

TEST(MachineFixture, ComputerNameApartFromTheHostName) {
  ASSERT_EQ(emu_set_host_name("builder.example.org"), 0u);
  char name[32];
  DWORD size = sizeof name;
  ASSERT_TRUE(GetComputerNameA(name, &size));
  EXPECT_STREQ(name, "BUILDER");
  emu_set_computer_name("desk-2.lab");
  // Each success leaves the length in size, 7 after "BUILDER", so without this reset the next call
  // would be offered only that much room.
  size = sizeof name;
  ASSERT_TRUE(GetComputerNameA(name, &size));
  EXPECT_STREQ(name, "DESK-2") << "cut and upper-cased as the host name's";
  emu_set_computer_name("a-computer-name-longer-than-fifteen");
  size = sizeof name;
  ASSERT_TRUE(GetComputerNameA(name, &size));
  // The cut at 15 characters also holds for a name set directly; here it leaves "a-computer-name"
  // in upper case.
  EXPECT_EQ(size, 15u);
  emu_set_computer_name(nullptr);
  size = sizeof name;
  ASSERT_TRUE(GetComputerNameA(name, &size));
  // The host name was still set underneath and shows again once the separate computer name is
  // dropped.
  EXPECT_STREQ(name, "BUILDER");
  emu_set_host_name(nullptr);
}

}  // namespace
