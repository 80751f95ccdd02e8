// The host lookup cache, each case in a process of its own (the cache lives
// as long as the process): eviction by last use on the toolkit's clock,
// the matched-last path, hits by alias, official and short name, the
// record handed out on a miss and on a hit, names too long to keep, and
// the stop when Windows Sockets will not start.
#include <arpa/inet.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "binding/startup/report/tk_runmode.h"
#include "binding/startup/clock/tk_time.h"
#include "emu/win32/net/host_name.h"
#include "emu/win32/net/winsock.h"
#include "emu/win32/files/path.h"
#include "tests/support/temp_dir.h"
#include "runtime/memory/debugmem/debugmem.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/platform/hostinfo/pro_host_info.h"
#include "runtime/platform/nt_exit.h"
#include "runtime/platform/tests/test_files.h"
#include "tests/support/console_capture.h"
#include "tests/support/fresh_process.h"

namespace {

// The time the cache sees as now. Tests set it before a lookup to choose the last use that the row
// is stamped with.
int64_t g_now = 0;
int64_t fixed_clock() { return g_now; }

// Looks the name up with the cache's trace on: what the trace said after
// the name ("cache HIT\n", "cache HIT (matched last)\n", "cache MISS\n").
std::string traced(const char* name, HOSTENT** record = nullptr) {
  // The capture has to exist before the lookup, because the trace is written while the name is
  // being searched.
  ConsoleCapture capture;
  const int32_t mode = tk_run_mode;
  tk_run_mode = 3985241;
  HOSTENT* found = pro_gethostbyname(name);
  // The caller's run mode comes back right after the lookup, so plain calls of pro_gethostbyname
  // in the same test run without the trace.
  tk_run_mode = mode;
  if (record != nullptr) *record = found;
  const std::string head = std::string("pro_gethostbyname( ") + name + " ): ";
  // Output that does not begin with the expected head comes back whole in angle brackets. It then
  // equals none of the expected texts, and the failure message shows what was printed.
  return capture.out.rfind(head, 0) == 0 ? capture.out.substr(head.size()) : "<" + capture.out + ">";
}

std::string host(int i) { return "h" + std::to_string(i) + ".example.test"; }

// An ASSERT in a helper leaves only the helper; the test is marked as failed but its body goes on.
void add_hosts(int count) {
  const char* address[] = {"10.0.0.1", nullptr};
  for (int i = 0; i < count; ++i) ASSERT_EQ(emu_add_host(host(i).c_str(), nullptr, address), 0u);
}

struct EvictionCase {
  const char* what;
  std::vector<int64_t> times;  // the clock at the lookup of names 0 to 29
  // The number of the name that must be gone. Names are looked up from 0 to 29 in an empty cache,
  // so it is also the number of the row.
  int evicted;
};

TEST(HostCache, TheThirtyFirstNameEvictsTheRowUsedLongestAgo) {
  // The rising times run from 1000 to 1029. Setting row 7 to 10 makes it the oldest, and setting
  // rows 5 and 9 both to 10 makes a tie, which row 5 wins as the lower one.
  std::vector<int64_t> rising, same(30, 500), middle, tied;
  for (int i = 0; i < 30; ++i) rising.push_back(1000 + i);
  middle = rising;
  middle[7] = 10;
  tied = rising;
  tied[5] = tied[9] = 10;
  const EvictionCase cases[] = {{"one per second", rising, 0},
                                {"all in one second: the lowest row", same, 0},
                                {"an older one in the middle", middle, 7},
                                {"a tie in the middle: the lower row", tied, 5}};
  for (const EvictionCase& c : cases) {
    SCOPED_TRACE(c.what);
    in_fresh_process([&] {
      add_hosts(31);
      tk_time64_set_clock(&fixed_clock);
      // Thirty different names fill the cache, each stamped with its own time from the case.
      for (int i = 0; i < 30; ++i) {
        g_now = c.times[static_cast<size_t>(i)];
        EXPECT_EQ(traced(host(i).c_str()), "cache MISS\n");
      }
      // Later than any time in the cases, so the row of the thirty-first name is the newest and
      // the choice falls among the first thirty.
      g_now = 5000;
      EXPECT_EQ(traced(host(30).c_str()), "cache MISS\n");
      g_now = 6000;
      // The names that stayed are asked first and the evicted one last, because its miss takes a
      // row again and would push out another name before it was checked.
      for (int i = 0; i <= 30; ++i)
        if (i != c.evicted) {
          EXPECT_EQ(traced(host(i).c_str()), "cache HIT\n") << host(i);
        }
      EXPECT_EQ(traced(host(c.evicted).c_str()), "cache MISS\n");
    });
  }
}

// The blocks the memory tracker lists as live in the clump.
int live_blocks(clump* c) {
  // An old listing is removed first, so that a listing left from the previous call can never be
  // counted.
  unlink("memmgr3.dat");
  if (debugmem_write_clump_file(c) != 0) return -1;
  const std::string text = slurp("memmgr3.dat");
  int lines = 0;
  for (char ch : text) lines += ch == '\n';
  return lines;
}

TEST(HostCache, EvictionGivesBackEveryCopiedNameAliasAndAddress) {
  in_fresh_process([&] {
    TempDir dir;
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    // The process's own directory and the emulated Windows one are both moved to the temporary
    // folder, so that the relative file name means the same file to the code that writes the
    // listing and to the code that reads it.
    ASSERT_TRUE(SetCurrentDirectoryA(("c:" + dir.path()).c_str()));
    const char* aliases[] = {"first-alias", "second-alias", "third-alias", nullptr};
    const char* addresses[] = {"10.0.0.1", "10.0.0.2", nullptr};
    for (int i = 0; i < 60; ++i) ASSERT_EQ(emu_add_host(host(i).c_str(), aliases, addresses), 0u);
    // The clump that the memory manager's plain allocations come from.
    void* probe = memmgr_getmem(8);
    // The probe block is there just to find the clump that owns it, and it is freed before
    // tracking starts so that it does not count as live.
    clump* c = memmgr_clump_owner(probe);
    memmgr_freemem(probe);
    memmgr_debug_tracking_start(c, 3, nullptr);
    tk_time64_set_clock(&fixed_clock);
    // The counter is the clock and the host number at once: host 0 is stamped 0 and host 29 is
    // stamped 29, so later evictions go in the same order.
    for (g_now = 0; g_now < 30; ++g_now) ASSERT_NE(pro_gethostbyname(host(static_cast<int>(g_now)).c_str()), nullptr);
    const int full = live_blocks(c);
    // A loose lower limit of 210. The parts named in the message make nine blocks a row, or 270
    // for thirty rows; the check proves that the tracker sees the copies at all, without which the
    // equal counts below would mean nothing.
    ASSERT_GT(full, 30 * 7) << "each row: the record, its name, three aliases, two addresses, two arrays";
    for (g_now = 30; g_now < 60; ++g_now) {
      ASSERT_NE(pro_gethostbyname(host(static_cast<int>(g_now)).c_str()), nullptr);
      // Each host has the same number of aliases and addresses, so an eviction must free as many
      // blocks as the new row takes. One forgotten alias would raise the count by one.
      EXPECT_EQ(live_blocks(c), full) << "after evicting for " << host(static_cast<int>(g_now));
    }
    debugmem_stop(c);
  });
}

TEST(HostCache, HitsByLastNameAliasOfficialAndShortName) {
  in_fresh_process([&] {
    const char* aliases[] = {"www", "web.example.test", nullptr};
    const char* addresses[] = {"10.1.2.3", "10.1.2.4", nullptr};
    ASSERT_EQ(emu_add_host("srv.example.test", aliases, addresses), 0u);
    const char* one[] = {"10.7.7.7", nullptr};
    ASSERT_EQ(emu_add_host("canon.example.test", nullptr, one), 0u);
    const char* canon_alias[] = {"nick", nullptr};
    ASSERT_EQ(emu_add_host("canon.example.test", canon_alias, one), 0u);

    // The first lookup of an empty name searches the rows, though the last
    // name starts empty.
    ASSERT_EQ(emu_set_host_name("selfhost"), 0u);
    // The machine has been given a name because Windows Sockets resolves an empty name to the
    // local host. The answer must be a plain miss, not a match with the still empty last name.
    EXPECT_EQ(traced(""), "cache MISS\n");

    HOSTENT* missed = nullptr;
    HOSTENT* cached = nullptr;
    EXPECT_EQ(traced("srv.example.test", &missed), "cache MISS\n");
    ASSERT_NE(missed, nullptr);
    EXPECT_EQ(missed, emu_gethostbyname("srv.example.test")) << "a miss gives the record of Windows Sockets";
    EXPECT_EQ(traced("srv.example.test", &cached), "cache HIT (matched last)\n");
    ASSERT_NE(cached, nullptr);
    EXPECT_NE(cached, missed) << "a hit gives the cache's own copy";
    EXPECT_STREQ(cached->h_name, "srv.example.test");
    EXPECT_STREQ(cached->h_aliases[0], "www");
    EXPECT_STREQ(cached->h_aliases[1], "web.example.test");
    EXPECT_EQ(cached->h_aliases[2], nullptr);
    EXPECT_EQ(cached->h_addrtype, 2);
    ASSERT_EQ(cached->h_length, 4);
    EXPECT_EQ(memcmp(cached->h_addr_list[1], "\x0a\x01\x02\x04", 4), 0);
    EXPECT_EQ(cached->h_addr_list[2], nullptr);

    HOSTENT* hit = nullptr;
    EXPECT_EQ(traced("web.example.test", &hit), "cache HIT\n") << "an alias";
    // The alias and the official name lead to the same copy, so one row serves both.
    EXPECT_EQ(hit, cached);
    // Kept under the alias that was asked, found again by the official name.
    EXPECT_EQ(traced("nick"), "cache MISS\n");
    EXPECT_EQ(traced("canon.example.test"), "cache HIT\n");

    // Short names only once switched on, then in any letter case.
    EXPECT_EQ(pro_gethostbyname("SRV"), nullptr);
    hostcache_enable_short_names();
    // SRV matches the part of srv.example.test before the first dot. The same name found nothing
    // just before the switch.
    EXPECT_EQ(traced("SRV", &hit), "cache HIT\n");
    EXPECT_EQ(hit, cached);
    EXPECT_EQ(traced("Srv.Example.Test"), "cache HIT\n");
  });
}

TEST(HostCache, LongNamesAreLookedUpEveryTimeAndNeverKeptCut) {
  in_fresh_process([&] {
    const char* one[] = {"10.0.0.9", nullptr};
    const std::string long_name = std::string(60, 'a') + ".example.test";  // 73 bytes
    // These 63 bytes are what would remain if the long name were cut to fit. The cut name is
    // registered as a host of its own, so its lookup succeeds and the trace alone tells whether
    // the cache already held it.
    const std::string cut = long_name.substr(0, 63);
    const char* alias[] = {"shortalias", nullptr};
    ASSERT_EQ(emu_add_host(long_name.c_str(), alias, one), 0u);
    ASSERT_EQ(emu_add_host(cut.c_str(), nullptr, one), 0u);
    HOSTENT* found = nullptr;
    EXPECT_EQ(traced(long_name.c_str(), &found), "cache MISS\n");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::string(found->h_name), long_name);
    // Had the long name been remembered, whole or cut, this second lookup could have been a hit.
    EXPECT_EQ(traced(long_name.c_str()), "cache MISS\n") << "never remembered as the last name";
    EXPECT_EQ(traced(cut.c_str()), "cache MISS\n") << "nor kept under its first 63 bytes";
    // A name of 63 bytes is still short enough to be remembered, while the one of 73 is not.
    EXPECT_EQ(traced(cut.c_str()), "cache HIT (matched last)\n");
    // Kept under a short alias, the long official name then hits.
    EXPECT_EQ(traced("shortalias"), "cache MISS\n");
    // The limit concerns the name that was asked for. The copied record holds the official name in
    // full, and the search compares with that too.
    EXPECT_EQ(traced(long_name.c_str(), &found), "cache HIT\n");
    EXPECT_EQ(std::string(found->h_name), long_name);
  });
}

TEST(HostCache, UnresolvedNamesLeaveTheCacheAlone) {
  in_fresh_process([&] {
    add_hosts(1);
    EXPECT_EQ(traced(host(0).c_str()), "cache MISS\n");
    // If the failed lookup replaced the last name, the next one would be a plain hit found by
    // searching the rows.
    EXPECT_EQ(pro_gethostbyname("nohost.invalid"), nullptr);
    EXPECT_EQ(traced(host(0).c_str()), "cache HIT (matched last)\n") << "the last name is unchanged";
  });
}

TEST(HostCache, LocalHostAddressAndName) {
  in_fresh_process([&] {
    ASSERT_EQ(emu_set_host_name("node7"), 0u);
    const char* address = pro_local_host_address();
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(memcmp(address, "\x7f\x00\x00\x01", 4), 0);
    char16_t name[64];
    // The name was set as node7 and comes back in capitals, as a Windows computer name does.
    EXPECT_NE(pro_get_host_name_w(name, 64), 0);
    EXPECT_EQ(std::u16string(name), u"NODE7");
    EXPECT_EQ(std::u16string(pro_host_name_w()), u"NODE7");
    char16_t small[3] = {u'x', u'x', u'x'};
    // Three places hold two characters and the terminator. The array starts full of x, so the zero
    // in the last place must have been written by the call.
    pro_get_host_name_w(small, 3);
    EXPECT_EQ(small[2], u'\0') << "cut to the caller's size";
    EXPECT_EQ(pro_get_host_name_w(small, 0), 0);
  });
}

TEST(HostCacheDeathTest, SocketsThatWillNotStartEndTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The armed failure makes the first lookup end the process with status 1. The error number in
  // the message, 10091, is WSASYSNOTREADY, and the pattern has no anchors, so other text around it
  // does no harm.
  EXPECT_EXIT(
      {
        emu_wsa_fail_next_startup(WSASYSNOTREADY);
        pro_gethostbyname("localhost");
      },
      ::testing::ExitedWithCode(1), "Failed to startup socket communications\nWSA ERROR = 10091\n");
}

// A value of -1 means that the exit function has not been called since the last reset.
int32_t g_kept_exit_status = -1;
void keep_exit_status(int32_t status) { g_kept_exit_status = status; }

TEST(HostCache, AnExitFunctionThatReturnsLetsTheLookupGoOnAndNoStartIsTriedAgain) {
  in_fresh_process([] {
    set_ziv_exit_func(&keep_exit_status);
    const char* one[] = {"10.0.0.5", nullptr};
    ASSERT_EQ(emu_add_host("after.example.test", nullptr, one), 0u);
    // The first lookup takes this failure and calls the exit function with 1. Since that function
    // returns, the lookup carries on and still finds the host.
    emu_wsa_fail_next_startup(WSASYSNOTREADY);
    EXPECT_NE(pro_gethostbyname("after.example.test"), nullptr);
    EXPECT_EQ(g_kept_exit_status, 1);
    g_kept_exit_status = -1;
    // A second failure is armed to show that the next lookup makes no new start. It stays armed
    // until the direct WSAStartup call below picks it up.
    emu_wsa_fail_next_startup(WSASYSNOTREADY);
    EXPECT_NE(pro_gethostbyname("localhost"), nullptr);
    EXPECT_EQ(g_kept_exit_status, -1) << "started once only";
    WSADATA data;
    EXPECT_EQ(WSAStartup(MAKEWORD(1, 1), &data), WSASYSNOTREADY) << "the armed failure was never taken";
    set_ziv_exit_func(nullptr);
  });
}

}  // namespace
