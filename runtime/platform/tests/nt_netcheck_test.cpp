// The network check on loop-back, with the host and computer names, the
// services and the network keys of the registry set by fixtures.
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "emu/win32/net/host_name.h"
#include "emu/win32/system/machine_fixture.h"
#include "emu/win32/registry/registry.h"
#include "emu/win32/services/service.h"
#include "emu/win32/system/sysinfo.h"
#include "runtime/platform/netcheck/nt_netcheck.h"
#include "runtime/platform/netcheck/nt_netcheck_probes.h"
#include "runtime/platform/registry/nt_registry.h"
#include "tests/support/scoped_env.h"

namespace {

const char* const kServices[] = {"LanmanWorkstation", "LanmanServer", "LmHosts"};

// Puts a service of the services fake in the running (4) or stopped (1)
// state.
void set_running(const char* name, bool running) { ASSERT_TRUE(emu_services_set_state(name, running ? 4 : 1)); }

void all_running() {
  for (const char* name : kServices) set_running(name, true);
}

class NetworkCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getenv("EMU_REGISTRY_DIR"), nullptr) << "the program's tests use a store of their own";
    emu_registry_clear();
    emu_services_reset();
    emu_services_set_available(TRUE);
    for (const char* name : kServices) ASSERT_EQ(nt_service_create(name, "C:\\service.exe"), 1);
    all_running();
    ASSERT_EQ(emu_set_host_name("station"), 0u);
  }
  void TearDown() override {
    emu_services_reset();
    emu_set_computer_name(nullptr);
    emu_set_host_name(nullptr);
    emu_registry_clear();
  }
  // The flag word after a check, with the check's result in its own bit 512.
  static uint32_t check() {
    const uint32_t passed = nt_network_check() == 1 ? 512u : 0u;
    uint32_t flags = 0;
    for (uint32_t bit = 1; bit <= 256; bit <<= 1)
      if (nt_network_flag_test(bit)) flags |= bit;
    return flags | passed;
  }
  static void healthy_adapter() {
    ASSERT_EQ(emu_fixture_tcpip_bind("\\Device\\NetCard1"), 0);
    ASSERT_EQ(emu_fixture_adapter_gateway("NetCard1", "10.0.0.1"), 0);
    const BYTE map[] = {1, 0};
    ASSERT_EQ(emu_fixture_lana_map(map, sizeof map), 0);
  }
};

TEST_F(NetworkCheck, NamesAndServices) {
  EXPECT_EQ(check(), 512u) << "a clean machine passes";

  struct Case {
    const char* host;
    const char* computer;  // null: the one the host name gives
    uint32_t flags;
  };
  const Case cases[] = {
      {"host_1", nullptr, 512},
      {"Mixed-Case", nullptr, 512},
      {"station", "STATION", 512},
      {"host!", nullptr, 16},
      {"station", "desk", 8},
      // 31 characters fit, but the computer name keeps only 15 of them.
      {"a-host-name-of-thirty-two-chars", nullptr, 8},
      {"a-host-name-of-thirty-two-chars!", nullptr, 4},
      {"a-much-longer-host-name-than-the-check-can-take", nullptr, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    ASSERT_EQ(emu_set_host_name(c.host), 0u);
    emu_set_computer_name(c.computer);
    EXPECT_EQ(check(), c.flags);
  }
  emu_set_computer_name(nullptr);
  ASSERT_EQ(emu_set_host_name("station"), 0u);

  set_running("LanmanWorkstation", false);
  EXPECT_EQ(check(), 32u);
  set_running("LanmanWorkstation", true);
  set_running("LanmanServer", false);
  set_running("LmHosts", false);
  EXPECT_EQ(check(), 512u) << "the other services count only for the old checks";

  nt_network_flag_set(0);
  EXPECT_EQ(nt_network_flag_test(8), 0);
  nt_network_flag_set(8 | 64);
  EXPECT_EQ(nt_network_flag_test(8), 1);
  EXPECT_EQ(nt_network_flag_test(8 | 64), 1);
  EXPECT_EQ(nt_network_flag_test(8 | 2), 0);
}

TEST_F(NetworkCheck, OldChecksAddTheirBits) {
  ScopedEnv old("OLD_NETWORK_CHECKS", "");
  healthy_adapter();
  EXPECT_EQ(check(), 512u);

  ASSERT_EQ(emu_fixture_adapter_gateway("NetCard1", ""), 0);
  EXPECT_EQ(check(), 2u);
  healthy_adapter();
  const BYTE other_map[] = {0, 1};
  ASSERT_EQ(emu_fixture_lana_map(other_map, sizeof other_map), 0);
  EXPECT_EQ(check(), 64u);
  healthy_adapter();
  set_running("LmHosts", false);
  EXPECT_EQ(check(), 128u);
  set_running("LanmanServer", false);
  EXPECT_EQ(check(), 128u | 32u);
  all_running();

  // "0.0.0.0" is cut to "0", which names the all-zeros address.
  ASSERT_EQ(emu_set_host_name("0.0.0.0"), 0u);
  EXPECT_EQ(check() & 1u, 1u);
  ASSERT_EQ(emu_set_host_name("station"), 0u);

  // Without the network keys nothing is read and nothing is set.
  emu_registry_clear();
  EXPECT_EQ(check(), 512u);
}

TEST_F(NetworkCheck, BindValuesAreReadOnlyAsFarAsTheyGo) {
  ScopedEnv old("OLD_NETWORK_CHECKS", "1");
  // An adapter whose gateway is empty: only a "Bind" naming it sets 2.
  ASSERT_EQ(emu_fixture_adapter_gateway("Card", ""), 0);
  ASSERT_EQ(emu_fixture_adapter_gateway("Device", ""), 0);
  struct Case {
    std::string bind;
    uint32_t flags;
  };
  const Case cases[] = {
      {"\\Card", 512},                             // no second backslash
      {"Card", 512},                               //
      {"x\\Card", 2},                              // the first character is skipped, whatever it is
      {"\\\\Card", 2},                             //
      {"\\Device\\Card", 2},                       //
      {"\\Device\\Card\\Extra", 512},              // "Card\Extra" is no adapter
      {"\\Device\\" + std::string(40, 'C'), 512},  // cut to the check's 32 bytes
      {"", 512},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bind);
    ASSERT_EQ(emu_fixture_tcpip_bind(c.bind.c_str()), 0);
    EXPECT_EQ(check(), c.flags);
  }
}

TEST(NetworkCheckText, AdapterNameNeverReadsPastTheValue) {
  struct Case {
    std::string value;  // exactly these bytes, without a terminator
    int32_t found;
    const char* name;
  };
  const Case cases[] = {
      {"\\Device\\NetCard1", 1, "NetCard1"},
      {"\\Device", 0, ""},
      {"\\", 0, ""},
      {"", 0, ""},
      {"\\Device\\", 1, ""},
      {std::string("\\Dev\0ice\\X", 10), 0, ""},  // the terminator ends the value
      {"\\Device\\" + std::string(60, 'A'), 1, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // A heap copy of exactly the value's size, so a read past it is caught.
    std::unique_ptr<char[]> value(new char[c.value.size() + 1]);
    memcpy(value.get(), c.value.data(), c.value.size());
    char out[32];
    EXPECT_EQ(nt_netcheck_adapter_name(value.get(), c.value.size(), out, sizeof out), c.found);
    EXPECT_STREQ(out, c.name);
  }
}

TEST(NetworkCheckText, BitWords) {
  int32_t word = 0x0F;
  EXPECT_EQ(pro_set_bits(&word, 0x30, 1), 0x0F);
  EXPECT_EQ(word, 0x3F);
  EXPECT_EQ(pro_set_bits(&word, 0x03, 0), 0x3F);
  EXPECT_EQ(word, 0x3C);
  EXPECT_EQ(pro_set_bits(nullptr, 1, 1), 0);
  EXPECT_EQ(pro_bits_overlap(6, 3), 1);
  EXPECT_EQ(pro_bits_overlap(4, 3), 0);
  EXPECT_EQ(pro_bits_overlap(INT32_MIN | 1, INT32_MIN | 2), 0) << "only the sign bit in common";
  EXPECT_EQ(pro_bits_overlap(INT32_MIN | 1, INT32_MIN | 1), 0) << "negative as a signed number";
}

}  // namespace
