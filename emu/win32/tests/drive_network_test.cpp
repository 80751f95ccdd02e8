// What the drive table and the network root answer beyond the drive type:
// volume names, a network drive's connection, a removable drive's device,
// the network enumeration, NETAPI32's server clock, and FILETIMEs broken
// down.
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "emu/win32/win32.h"

namespace {

// Maps drive T: onto a temporary folder and makes its net folder the network root: folders
// directly under net act as servers and the folders inside them as shares. The plain file beside
// them must not be listed as a server.
class DriveFacts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp.path().empty());
    for (const char* dir : {"net", "net/srv", "net/srv/data", "net/srv/Pub", "net/Other"}) ASSERT_TRUE(tmp.mkdir(dir));
    ASSERT_TRUE(tmp.touch("net/file"));
    ASSERT_EQ(emu_drive_map('T', tmp.path().c_str()), 0);
    ASSERT_EQ(emu_set_network_root((tmp / "net").c_str()), 0);
  }
  // The drive table and the network root outlive a single test, so both are cleared here.
  void TearDown() override {
    emu_drive_map('T', nullptr);
    emu_set_network_root(nullptr);
  }
  // Setting facts again replaces those T: had. A failed assertion here leaves this helper only,
  // not the test that called it.
  void set(const emu_drive_facts& facts) { ASSERT_EQ(emu_drive_set_facts('T', &facts), 0); }
  TempDir tmp;
};

// The label goes in as UTF-8 and comes out as UTF-16, so the two bytes C3 A9 become the one
// character U+00E9.
TEST_F(DriveFacts, VolumeInformationComesFromTheFacts) {
  emu_drive_facts f{};
  f.type = DRIVE_FIXED;
  strcpy(f.file_system, "FAT32");
  strcpy(f.label, "DATA \xC3\xA9");
  f.serial = 0x1234ABCD;
  set(f);
  char16_t label[32], fs[32];
  DWORD serial = 0, component = 0, flags = 0;
  ASSERT_TRUE(GetVolumeInformationW(u"T:\\", label, 32, &serial, &component, &flags, fs, 32));
  EXPECT_EQ(std::u16string(u"DATA \u00e9"), label);
  EXPECT_EQ(std::u16string(u"FAT32"), fs);
  EXPECT_EQ(0x1234ABCDu, serial);
  EXPECT_EQ(255u, component);
  char narrow_fs[8];
  // The root is accepted in lower case and without its backslash, and outputs passed as null are
  // skipped.
  ASSERT_TRUE(GetVolumeInformationA("t:", nullptr, 0, nullptr, nullptr, nullptr, narrow_fs, sizeof narrow_fs));
  EXPECT_STREQ("FAT32", narrow_fs);
  struct Refusal {
    const char16_t* root;
    DWORD fs_size;
    DWORD error;
  } refusals[] = {
      {u"T:\\", 5, ERROR_MORE_DATA},  // "FAT32" and its end do not fit 5
      {u"T:\\sub\\", 32, ERROR_INVALID_NAME},
      {u"Z:\\", 32, ERROR_PATH_NOT_FOUND},
  };
  for (const Refusal& r : refusals) {
    // Clears the error left by the row before, so that a refusal that sets none cannot pass.
    SetLastError(0);
    EXPECT_FALSE(GetVolumeInformationW(r.root, nullptr, 0, nullptr, nullptr, nullptr, fs, r.fs_size));
    EXPECT_EQ(r.error, GetLastError());
  }
}

TEST_F(DriveFacts, ConnectionOfANetworkDrive) {
  emu_drive_facts f{};
  f.type = DRIVE_REMOTE;
  strcpy(f.remote_name, "\\\\srv\\data");
  set(f);
  char remote[64];
  DWORD length = sizeof remote;
  ASSERT_EQ(0u, WNetGetConnectionA("T:", remote, &length));
  EXPECT_STREQ("\\\\srv\\data", remote);
  length = 4;
  EXPECT_EQ(ERROR_MORE_DATA, WNetGetConnectionA("T:", remote, &length));
  // The length now holds the size needed: ten characters of \\srv\data and the terminating zero.
  // That also leaves it large enough for the next two calls, so their errors are about the name: a
  // trailing backslash is refused, and Z: is not mapped.
  EXPECT_EQ(11u, length);
  EXPECT_EQ(ERROR_BAD_DEVICE, WNetGetConnectionA("T:\\", remote, &length));
  EXPECT_EQ(ERROR_BAD_DEVICE, WNetGetConnectionA("Z:", remote, &length));
  // The remote name stays in the facts; the type alone decides that there is no connection.
  f.type = DRIVE_FIXED;
  set(f);
  length = sizeof remote;
  EXPECT_EQ(ERROR_NOT_CONNECTED, WNetGetConnectionA("T:", remote, &length));
}

TEST_F(DriveFacts, RemovableDriveDeviceAnswersItsMediaList) {
  emu_drive_facts f{};
  f.type = DRIVE_REMOVABLE;
  f.media_count = 3;
  f.media_list[0] = 5;
  f.media_list[1] = 2;
  f.media_list[2] = 14;
  set(f);
  HANDLE device = CreateFileA("\\\\.\\t:", 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, device);
  DISK_GEOMETRY records[13];
  DWORD bytes = 0;
  ASSERT_TRUE(
      DeviceIoControl(device, IOCTL_DISK_GET_MEDIA_TYPES, nullptr, 0, records, sizeof records, &bytes, nullptr));
  // Three media entries at 24 bytes a record, in the order of the list.
  ASSERT_EQ(72u, bytes);
  EXPECT_EQ((std::vector<DWORD>{5, 2, 14}),
            (std::vector<DWORD>{records[0].MediaType, records[1].MediaType, records[2].MediaType}));
  // Only whole records that fit the buffer are written.
  ASSERT_TRUE(DeviceIoControl(device, IOCTL_DISK_GET_MEDIA_TYPES, nullptr, 0, records, 50, &bytes, nullptr));
  // 50 bytes hold two whole records, 2 x 24 = 48, and the call still succeeds. With 23 bytes not
  // even one fits, and the call fails instead.
  EXPECT_EQ(48u, bytes);
  EXPECT_FALSE(DeviceIoControl(device, IOCTL_DISK_GET_MEDIA_TYPES, nullptr, 0, records, 23, &bytes, nullptr));
  EXPECT_EQ(ERROR_INSUFFICIENT_BUFFER, GetLastError());
  EXPECT_FALSE(DeviceIoControl(device, 0x70000, nullptr, 0, records, sizeof records, &bytes, nullptr));
  EXPECT_EQ(ERROR_INVALID_FUNCTION, GetLastError());
  ASSERT_TRUE(CloseHandle(device));
  // The closed handle is tried with a request that worked before, so the handle is what is
  // refused.
  EXPECT_FALSE(
      DeviceIoControl(device, IOCTL_DISK_GET_MEDIA_TYPES, nullptr, 0, records, sizeof records, &bytes, nullptr));
  EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
  // No device for a drive that says so, nor for one that is not removable.
  f.no_device = TRUE;
  set(f);
  EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileW(u"\\\\.\\T:", 0, 3, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
  f.no_device = FALSE;
  f.type = DRIVE_FIXED;
  set(f);
  EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileA("\\\\.\\T:", 0, 3, nullptr, OPEN_EXISTING, 0, nullptr));
}

// Every name the enumeration gives, asking for count at a time into a
// buffer of size bytes.
std::vector<std::string> enumerate(HANDLE e, DWORD count, DWORD size, DWORD* last) {
  // Gathers names until the first nonzero result, which stays in last so the caller can tell the
  // normal end, ERROR_NO_MORE_ITEMS, from a failure.
  std::vector<std::string> names;
  std::vector<char> buffer(size);
  for (;;) {
    // Both values are read and written by the call, so they are set afresh on each pass.
    DWORD n = count, room = size;
    *last = WNetEnumResourceA(e, &n, buffer.data(), &room);
    if (*last != 0) break;
    const auto* r = reinterpret_cast<const NETRESOURCEA*>(buffer.data());
    // The name's text lies in the buffer too, which the next pass overwrites, so each is copied
    // into a string now.
    for (DWORD i = 0; i < n; ++i) names.push_back(r[i].lpRemoteName);
  }
  return names;
}

// Names come sorted without regard to case: data precedes Pub, where plain byte order would put
// the capital first. An enumeration starts at the network root when no resource is given, and at a
// server's shares when one is.
TEST_F(DriveFacts, NetworkEnumerationListsServersAndShares) {
  HANDLE e = nullptr;
  DWORD last = 0;
  ASSERT_EQ(0u, WNetOpenEnumA(RESOURCE_CONTEXT, RESOURCETYPE_ANY, 0, nullptr, &e));
  EXPECT_EQ((std::vector<std::string>{"\\\\Other", "\\\\srv"}), enumerate(e, 0xFFFFFFFF, 16384, &last));
  EXPECT_EQ(ERROR_NO_MORE_ITEMS, last);
  EXPECT_EQ(0u, WNetCloseEnum(e));
  // A closed enumeration handle is not accepted a second time.
  EXPECT_EQ(ERROR_INVALID_HANDLE, WNetCloseEnum(e));

  NETRESOURCEA server{};
  server.dwUsage = RESOURCEUSAGE_CONTAINER;
  // The server is found whatever the case of its name, while the results carry the folder's own
  // spelling, \\srv.
  server.lpRemoteName = const_cast<char*>("\\\\SRV");
  ASSERT_EQ(0u, WNetOpenEnumA(RESOURCE_GLOBALNET, RESOURCETYPE_DISK, 0, &server, &e));
  // One at a time through a buffer that holds one record and its text.
  EXPECT_EQ((std::vector<std::string>{"\\\\srv\\data", "\\\\srv\\Pub"}), enumerate(e, 1, 48 + 11, &last));
  EXPECT_EQ(ERROR_NO_MORE_ITEMS, last);
  WNetCloseEnum(e);
  ASSERT_EQ(0u, WNetOpenEnumA(RESOURCE_GLOBALNET, RESOURCETYPE_DISK, 0, &server, &e));
  // A count of 0xFFFFFFFF asks for as many entries as fit. Here 40 bytes do not hold even one, so
  // the call answers ERROR_MORE_DATA and puts the size for the first entry in room: a 48-byte
  // record, then ten characters and a zero for \\srv\data.
  DWORD n = 0xFFFFFFFF, room = 40;
  char small[40];
  EXPECT_EQ(ERROR_MORE_DATA, WNetEnumResourceA(e, &n, small, &room));
  EXPECT_EQ(48u + 11u, room);
  WNetCloseEnum(e);

  server.lpRemoteName = const_cast<char*>("\\\\nobody");
  EXPECT_EQ(ERROR_BAD_NETPATH, WNetOpenEnumA(RESOURCE_GLOBALNET, RESOURCETYPE_DISK, 0, &server, &e));
  // A path below a share is a malformed request, unlike the unknown server above, which is a
  // well-formed name that is not found.
  server.lpRemoteName = const_cast<char*>("\\\\srv\\data\\x");
  EXPECT_EQ(ERROR_INVALID_PARAMETER, WNetOpenEnumA(RESOURCE_GLOBALNET, RESOURCETYPE_DISK, 0, &server, &e));
  emu_set_network_root(nullptr);
  EXPECT_EQ(ERROR_NO_NETWORK, WNetOpenEnumA(RESOURCE_CONTEXT, 0, 0, nullptr, &e));
}

// The module can be looked up by name only between LoadLibraryA and the matching FreeLibrary. The
// lookup ignores case and does not need the .dll ending. An export it does not have gives null and
// ERROR_PROC_NOT_FOUND.
TEST_F(DriveFacts, Netapi32IsBuiltInAndTellsAServersTime) {
  EXPECT_EQ(nullptr, GetModuleHandleA("NETAPI32"));
  EXPECT_EQ(ERROR_MOD_NOT_FOUND, GetLastError());
  HMODULE module = LoadLibraryA("netapi32.dll");
  ASSERT_NE(nullptr, module);
  EXPECT_EQ(module, GetModuleHandleA("NETAPI32"));
  EXPECT_EQ(module, GetModuleHandleW(u"Netapi32"));
  auto tod = reinterpret_cast<NetRemoteTOD_fn>(GetProcAddress(module, "NetRemoteTOD"));
  auto release = reinterpret_cast<NetApiBufferFree_fn>(GetProcAddress(module, "NetApiBufferFree"));
  ASSERT_NE(nullptr, tod);
  ASSERT_NE(nullptr, release);
  EXPECT_EQ(nullptr, GetProcAddress(module, "NetShareEnum"));
  EXPECT_EQ(ERROR_PROC_NOT_FOUND, GetLastError());

  // The offset is in seconds, so the server's clock runs one day behind.
  emu_net_set_server_offset(-86400);
  BYTE* buffer = nullptr;
  // The server's time is read from the clock itself; time() reads a
  // coarser copy of it, which may still show the second before.
  const auto seconds = [] {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec;
  };
  // Reading the clock on both sides of the call gives bounds that hold even when the second
  // changes during it.
  const time_t before = seconds();
  ASSERT_EQ(0u, tod(u"\\\\srv", &buffer));
  const time_t after = seconds();
  TIME_OF_DAY_INFO info;
  // The answer arrives as a plain byte buffer; copying it out gives an aligned record that stays
  // valid after the buffer is released.
  memcpy(&info, buffer, sizeof info);
  EXPECT_GE(static_cast<time_t>(info.tod_elapsedt), before - 86400);
  EXPECT_LE(static_cast<time_t>(info.tod_elapsedt), after - 86400);
  struct tm parts;
  // Year and hour are worked out again from the elapsed seconds, so the record must agree with
  // itself, in UTC. tm_year counts from 1900.
  const time_t server_now = info.tod_elapsedt;
  gmtime_r(&server_now, &parts);
  EXPECT_EQ(static_cast<DWORD>(parts.tm_year + 1900), info.tod_year);
  EXPECT_EQ(static_cast<DWORD>(parts.tm_hour), info.tod_hours);
  EXPECT_EQ(0u, release(buffer));
  // Set to null first, so the check after the failed call shows that no buffer was handed out.
  buffer = nullptr;
  EXPECT_EQ(ERROR_BAD_NETPATH, tod(u"\\\\nobody", &buffer));
  EXPECT_EQ(nullptr, buffer);
  emu_net_set_server_offset(0);

  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(nullptr, GetModuleHandleA("NETAPI32")) << "found only while loaded";
  EXPECT_EQ(nullptr, GetProcAddress(module, "NetRemoteTOD"));
  EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
  EXPECT_FALSE(FreeLibrary(module));
}

// Ticks are 100 ns counted from the start of 1601, and the parts run year, month, day of week
// (Sunday is 0), day, hour, minute, second, millisecond. One tick before 1970 gives 23:59:59.999,
// so fractions of a millisecond are cut off, not rounded.
TEST(FileTimeConversion, BrokenDownAndMovedIntoTheLocalZone) {
  struct Case {
    uint64_t ticks;
    SYSTEMTIME parts;
  } cases[] = {
      {0, {1601, 1, 1, 1, 0, 0, 0, 0}},
      {116444736000000000ull, {1970, 1, 4, 1, 0, 0, 0, 0}},
      {116444736000000000ull - 1, {1969, 12, 3, 31, 23, 59, 59, 999}},
      {125911584000000000ull + 9990000, {2000, 1, 6, 1, 0, 0, 0, 999}},
  };
  for (const Case& c : cases) {
    const FILETIME t{static_cast<DWORD>(c.ticks), static_cast<DWORD>(c.ticks >> 32)};
    SYSTEMTIME got{};
    ASSERT_TRUE(FileTimeToSystemTime(&t, &got)) << c.ticks;
    // SYSTEMTIME is eight 16-bit fields with no padding between them, so comparing bytes compares
    // values.
    EXPECT_EQ(0, memcmp(&c.parts, &got, sizeof got))
        << c.ticks << ": " << got.wYear << "-" << got.wMonth << "-" << got.wDay << " " << got.wHour << ":"
        << got.wMinute << ":" << got.wSecond << "." << got.wMilliseconds << " dow " << got.wDayOfWeek;
  }
  // A time with the top bit of its 64 bits set is refused.
  const FILETIME top{0, 0x80000000u};
  SYSTEMTIME got;
  EXPECT_FALSE(FileTimeToSystemTime(&top, &got));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());

  // In a POSIX TZ string the sign is reversed: JST-9 is nine hours ahead of UTC. tzset makes the
  // change take effect.
  setenv("TZ", "JST-9", 1);
  tzset();
  const FILETIME utc{0xD53E8000u, 0x019DB1DEu};  // 1970-01-01 00:00 UTC
  FILETIME local;
  ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
  // Each time is joined into 64 bits before subtracting, so a carry between the halves is counted.
  // Nine hours are 324,000,000,000 ticks.
  const uint64_t shift = ((static_cast<uint64_t>(local.dwHighDateTime) << 32) | local.dwLowDateTime) -
                         ((static_cast<uint64_t>(utc.dwHighDateTime) << 32) | utc.dwLowDateTime);
  EXPECT_EQ(9ull * 3600 * 10000000, shift);
  // The zone belongs to the whole process, so it is removed before other tests run.
  unsetenv("TZ");
  tzset();
}

}  // namespace
