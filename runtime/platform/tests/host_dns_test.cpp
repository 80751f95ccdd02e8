// The user name, the host names and the DNS configuration read from the
// TCP/IP keys of the registry.
#include <pwd.h>
#include <string.h>
#include <unistd.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "basictk/baselib/inc/btkxarray.h"
#include "emu/win32/net/host_name.h"
#include "emu/win32/registry/registry.h"
#include "tests/support/temp_dir.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/platform/baselib_host.h"

namespace {

// The registry of this program is a store in a fresh temporary folder,
// never the user's, and goes with the folder at the end.
class RegistryStoreEnvironment : public ::testing::Environment {
 public:
  // googletest runs this before the first test, so the variable already points to the temporary
  // folder when a test first touches the registry.
  void SetUp() override {
    store_ = std::make_unique<TempDir>();
    ASSERT_FALSE(store_->path().empty());
    setenv("EMU_REGISTRY_DIR", store_->path().c_str(), 1);
  }
  void TearDown() override {
    // The variable goes before the folder does, so that it never names a folder that has been
    // deleted.
    unsetenv("EMU_REGISTRY_DIR");
    store_.reset();
  }

 private:
  std::unique_ptr<TempDir> store_;
};

// Registration happens while the program's static objects are being set up. googletest takes
// ownership of the object, so it must not be deleted here.
const ::testing::Environment* const kRegistryStore = ::testing::AddGlobalTestEnvironment(new RegistryStoreEnvironment);

typedef btkClassXArray<btkString> ServerList;

const char kTcpip[] = "SYSTEM\\CurrentControlSet\\Services\\Tcpip";

// A registry value of the TCP/IP keys: key "" is Parameters, "Linkage" the
// linkage key, anything else a key below Parameters ("Interfaces\{A}").
struct RegValue {
  const char* key;
  const char* name;
  // A std::string rather than a plain pointer, because a list contains zero bytes that would end a
  // C string early.
  std::string text;  // ASCII; a list holds its own terminators
  DWORD type;
};

// The text must not be null, as a std::string is built from it; an absent value is expressed by
// not storing it.
RegValue Sz(const char* key, const char* name, const char* text) { return {key, name, text, REG_SZ}; }

// The "Bind" list of the linkage key.
RegValue Bind(std::initializer_list<const char*> bindings) {
  std::string list;
  // Each binding gets its own zero and the list one more at the end, so a and b become a, 0, b, 0,
  // 0, the layout of REG_MULTI_SZ.
  for (const char* b : bindings) list.append(b).push_back('\0');
  list.push_back('\0');
  return {"Linkage", "Bind", list, REG_MULTI_SZ};
}

// Linkage is a sibling of Parameters and not a key below it, so it returns early. Interfaces\{A}
// becomes the Tcpip path followed by \Parameters\Interfaces\{A}.
std::string KeyPath(const char* key) {
  std::string path = kTcpip;
  if (strcmp(key, "Linkage") == 0) return path + "\\Linkage";
  path += "\\Parameters";
  if (key[0] != '\0') path += std::string("\\") + key;
  return path;
}

void Store(const RegValue& v) {
  // Strings are stored as UTF-16LE with their terminator.
  std::u16string wide(v.text.begin(), v.text.end());
  // The size is in bytes. A REG_SZ of three characters counts its terminator and gives (3 + 1) * 2
  // = 8, while a list already carries its terminators in the text and gets none added.
  const DWORD bytes = static_cast<DWORD>((wide.size() + (v.type == REG_SZ ? 1 : 0)) * sizeof(char16_t));
  ASSERT_EQ(emu_registry_set_value(HKEY_LOCAL_MACHINE, KeyPath(v.key).c_str(), v.name, v.type, wide.c_str(), bytes), 0);
}

// A string without text shows as (null), so it cannot pass for an empty one in a comparison.
std::string TextOf(const btkString& s) { return s.Text() != nullptr ? s.Text() : "(null)"; }

std::string Joined(const ServerList& servers) {
  std::string joined;
  for (uint32_t i = 0; i < servers.Count(); ++i) joined += (i > 0 ? "|" : "") + TextOf(servers[i]);
  return joined;
}

// The registry store and the host name are shared by the tests of the process, so both are reset
// before and after each one.
class HostDnsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    emu_registry_clear();
    emu_set_host_name(nullptr);
  }
  void TearDown() override {
    emu_registry_clear();
    emu_set_host_name(nullptr);
    // One test switches the running mode, and a failed ASSERT could leave it switched; putting it
    // back here covers that way out too.
    btk_running_mode = "Unicode";
  }
  // This member hides the free function of the same name inside the fixture and its tests, which
  // is why they write ::Store for a single value.
  void Store(std::initializer_list<RegValue> values) {
    for (const RegValue& v : values) ::Store(v);
  }
};

TEST_F(HostDnsTest, UserNameIsCutToTheBuffer) {
  const passwd* account = getpwuid(geteuid());
  ASSERT_NE(account, nullptr);
  const std::string user = account->pw_name;
  // The case with a size of 3 expects two characters, so a shorter account name would not test the
  // cut.
  ASSERT_GE(user.size(), 2u);
  const struct {
    int32_t n;
    // The size counts the terminator: one more than the name's length still gives the whole name,
    // 3 gives two characters and 1 gives an empty string.
    std::string want;
  } cases[] = {{256, user}, {static_cast<int32_t>(user.size()) + 1, user}, {3, user.substr(0, 2)}, {1, ""}};
  for (const auto& c : cases) {
    // Larger than the greatest size passed, 256, so the byte just past the caller's size is still
    // inside the array.
    char buffer[300];
    memset(buffer, 'x', sizeof buffer);
    ASSERT_EQ(btk_get_user_name(buffer, c.n), 1) << c.n;
    EXPECT_EQ(std::string(buffer), c.want) << c.n;
    EXPECT_EQ(buffer[c.n], 'x') << "nothing past the caller's size";
  }
  char untouched[4] = "abc";
  // A size of zero or less is refused before anything is written, not even a terminator.
  EXPECT_EQ(btk_get_user_name(untouched, 0), 0);
  EXPECT_EQ(btk_get_user_name(untouched, -1), 0);
  EXPECT_STREQ(untouched, "abc");
  EXPECT_EQ(btk_get_user_name(nullptr, 16), 0);
}

TEST_F(HostDnsTest, ShortHostNameIsTheFirstFieldOfTheOfficialName) {
  // The name up to the first dot is taken, and a name without a dot is taken whole.
  for (const char* host : {"node7.lab.example", "node7"}) {
    ASSERT_EQ(emu_set_host_name(host), 0u);
    btkString name;
    ASSERT_TRUE(btk_get_short_host_name(&name)) << host;
    EXPECT_EQ(TextOf(name), "node7") << host;
  }
  EXPECT_FALSE(btk_get_short_host_name(nullptr));
}

TEST_F(HostDnsTest, OneKeyGivesItsDomainAndNameServers) {
  // Each value null when absent. The static value wins over the DHCP one
  // unless it is empty.
  const struct {
    const char* domain;
    const char* dhcp_domain;
    const char* servers;
    const char* dhcp_servers;
    const char* want_domain;
    const char* want_servers;
    // True needs both a domain and at least one name server. What was found is handed out even
    // when the answer is false, as in the rows with only one of the two.
    bool want;
  } cases[] = {
      {nullptr, "example.com.", nullptr, "10.0.0.1 10.0.0.2", "example.com", "10.0.0.1|10.0.0.2", true},
      {nullptr, "example.com.", nullptr, "10.0.0.1, 10.0.0.2", "example.com", "10.0.0.1|10.0.0.2", true},
      {"corp.example", "dhcp.example", "10.1.1.1", "10.9.9.9", "corp.example", "10.1.1.1", true},
      {"", "dhcp.example", "", "10.9.9.9", "dhcp.example", "10.9.9.9", true},
      {"..example.com..", nullptr, " 10.0.0.1 ,, 10.0.0.2, ", nullptr, "example.com", "10.0.0.1|10.0.0.2", true},
      {"example.com", nullptr, nullptr, nullptr, "example.com", "", false},
      // Without a domain value the domain is left as it was.
      {nullptr, nullptr, "10.0.0.1", nullptr, "before", "10.0.0.1", false},
      // Values that hold only separators give nothing, and the DHCP value
      // is not consulted for them.
      {"..", "dhcp.example", ", ", "10.9.9.9", "", "", false},
  };
  // The values read the same in both running modes.
  for (const char* mode : {"Unicode", "Legacy"}) {
    btk_running_mode = mode;
    for (const auto& c : cases) {
      // Cleared for each case, since a value left by the case before would stand in for one that
      // should be absent.
      emu_registry_clear();
      const std::pair<const char*, const char*> values[] = {{"Domain", c.domain},
                                                            {"DhcpDomain", c.dhcp_domain},
                                                            {"NameServer", c.servers},
                                                            {"DhcpNameServer", c.dhcp_servers}};
      ::Store({"", nullptr, "", REG_SZ});  // the key alone, so that it opens without values
      // Null leaves the value out, while an empty text is stored as an empty value. The two differ
      // for the domain: with no value at all it is not touched.
      for (const auto& v : values)
        if (v.second != nullptr) ::Store(Sz("", v.first, v.second));
      HKEY key = nullptr;
      ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, KeyPath("").c_str(), 0, KEY_READ, &key), 0);
      btkString domain;
      // The marker shows whether the call wrote the domain; it survives in the row that has no
      // domain value.
      domain.SetText("before");
      ServerList servers;
      EXPECT_EQ(btk_read_dns_key(key, &domain, &servers), c.want) << mode << " " << c.want_domain;
      EXPECT_EQ(TextOf(domain), c.want_domain) << mode;
      EXPECT_EQ(Joined(servers), c.want_servers) << mode << " " << c.want_domain;
      RegCloseKey(key);
    }
  }
}

TEST_F(HostDnsTest, InterfacesCompleteTheGlobalParameters) {
  const struct {
    const char* what;
    std::vector<RegValue> values;
    const char* want_domain;
    const char* want_servers;
    bool want;
  } cases[] = {
      {"the global parameters settle it",
       {Sz("", "DhcpDomain", "example.com."), Sz("", "DhcpNameServer", "10.0.0.1 10.0.0.2"), Bind({"\\Device\\{A}"}),
        Sz("Interfaces\\{A}", "Domain", "lab.example"), Sz("Interfaces\\{A}", "NameServer", "10.9.9.9")},
       "example.com",
       "10.0.0.1|10.0.0.2",
       true},
      {"the saved domain with the interface's name servers",
       {Sz("", "Domain", "corp.example"), Bind({"\\Device\\{A}", "\\Device\\{B}"}),
        Sz("Interfaces\\{B}", "NameServer", "10.0.0.5, 10.0.0.6")},
       "corp.example",
       "10.0.0.5|10.0.0.6",
       true},
      {"the saved name servers with the interface's domain",
       {Sz("", "NameServer", "10.0.0.1"), Bind({"\\Device\\{B}"}), Sz("Interfaces\\{B}", "DhcpDomain", "lab.example")},
       "lab.example",
       "10.0.0.1",
       true},
      {"a complete interface over partial parameters",
       {Sz("", "Domain", "corp.example"), Bind({"\\Device\\{B}"}), Sz("Interfaces\\{B}", "Domain", "lab.example"),
        Sz("Interfaces\\{B}", "NameServer", "10.0.0.7")},
       "lab.example",
       "10.0.0.7",
       true},
      {"the first interface that settles it ends the walk",
       {Bind({"\\Device\\{A}", "\\Device\\{B}"}), Sz("Interfaces\\{A}", "Domain", "a.example"),
        Sz("Interfaces\\{A}", "NameServer", "10.0.0.1"), Sz("Interfaces\\{B}", "Domain", "b.example"),
        Sz("Interfaces\\{B}", "NameServer", "10.0.0.2")},
       "a.example",
       "10.0.0.1",
       true},
      {"bindings without an interface name are passed over",
       {Bind({"\\\\", "{B}"}), Sz("Interfaces\\{B}", "Domain", "b.example"),
        Sz("Interfaces\\{B}", "NameServer", "10.0.0.2")},
       "b.example",
       "10.0.0.2",
       true},
      {"an unsettled interface keeps its own domain",
       {Sz("", "Domain", "corp.example"), Bind({"\\Device\\{B}"}), Sz("Interfaces\\{B}", "Domain", "lab.example")},
       "lab.example",
       "",
       false},
      {"a missing interface key keeps the saved domain",
       {Sz("", "Domain", "corp.example"), Bind({"\\Device\\{A}"})},
       "corp.example",
       "",
       false},
      {"a missing interface key keeps what the one before gave",
       {Bind({"\\Device\\{B}", "\\Device\\{C}"}), Sz("Interfaces\\{B}", "Domain", "lab.example")},
       "lab.example",
       "",
       false},
      {"the saved name servers come back when nothing settles",
       {Sz("", "NameServer", "10.0.0.1"), Bind({"\\Device\\{B}"}), Sz("Interfaces\\{B}", "Domain", "")},
       "",
       "10.0.0.1",
       false},
      {"no keys at all", {}, "", "", false},
  };
  for (const auto& c : cases) {
    emu_registry_clear();
    for (const RegValue& v : c.values) ::Store(v);
    btkString domain;
    // Both outputs start with old content, a domain and one list entry, so a call that only added
    // to them would show the leftovers in the comparison.
    domain.SetText("stale");
    ServerList servers;
    servers.Append(btkString());
    EXPECT_EQ(btk_get_dns_config(&domain, &servers), c.want) << c.what;
    EXPECT_EQ(TextOf(domain), c.want_domain) << c.what;
    EXPECT_EQ(Joined(servers), c.want_servers) << c.what;
  }
}

TEST_F(HostDnsTest, DomainFromTheRegistryElseFromTheHostName) {
  // The domain alone is enough here: corp.example without name servers still succeeds. Without
  // registry values the part of the host name after the first dot is used, so node7.lab.example
  // gives lab.example, and node7 has nothing to give.
  const struct {
    const char* host;
    std::vector<RegValue> values;
    const char* want_domain;
    bool want;
  } cases[] = {
      {"node7.lab.example", {Sz("", "Domain", "example.com"), Sz("", "NameServer", "10.0.0.1")}, "example.com", true},
      {"node7.lab.example", {Sz("", "Domain", "corp.example")}, "corp.example", true},
      {"node7.lab.example", {}, "lab.example", true},
      {"node7", {}, "", false},
  };
  for (const auto& c : cases) {
    emu_registry_clear();
    for (const RegValue& v : c.values) ::Store(v);
    ASSERT_EQ(emu_set_host_name(c.host), 0u);
    btkString domain;
    EXPECT_EQ(btk_get_dns_domain(&domain), c.want) << c.host << " " << c.want_domain;
    EXPECT_EQ(TextOf(domain), c.want_domain) << c.host;
  }
}

TEST_F(HostDnsTest, FullHostNameIsCutToTheBuffer) {
  Store({Sz("", "Domain", "example.com"), Sz("", "NameServer", "10.0.0.1")});
  ASSERT_EQ(emu_set_host_name("averyveryverylonghostname.lab"), 0u);
  // The short name has 25 characters and the dot with the domain 12, so 38 is the smallest size
  // that holds the whole with its terminator. The short name is cut first to leave room for the
  // dot and the terminator: size 10 keeps eight characters and the dot, size 2 the dot alone. The
  // domain takes what is left, as .exa does at size 30. The host's own .lab gives way to the
  // registry's domain.
  const struct {
    int32_t n;
    const char* want;
  } cases[] = {
      {64, "averyveryverylonghostname.example.com"},
      {38, "averyveryverylonghostname.example.com"},
      {30, "averyveryverylonghostname.exa"},
      {10, "averyver."},
      {2, "."},
  };
  for (const auto& c : cases) {
    char buffer[80];
    memset(buffer, 'x', sizeof buffer);
    ASSERT_EQ(btk_get_full_host_name(buffer, c.n), 1) << c.n;
    EXPECT_STREQ(buffer, c.want) << c.n;
    EXPECT_LE(strlen(buffer), static_cast<size_t>(c.n - 1));
    EXPECT_EQ(buffer[c.n], 'x') << "nothing past the caller's size";
  }
  char untouched[4] = "abc";
  // A size of 1 has no room for the dot beside the terminator, so it is refused like 0 and the
  // buffer is not touched.
  EXPECT_EQ(btk_get_full_host_name(untouched, 1), 0);
  EXPECT_EQ(btk_get_full_host_name(untouched, 0), 0);
  EXPECT_STREQ(untouched, "abc");
  EXPECT_EQ(btk_get_full_host_name(nullptr, 64), 0);
}

TEST_F(HostDnsTest, FullHostNameWithoutADomainFails) {
  ASSERT_EQ(emu_set_host_name("node7"), 0u);
  char buffer[64];
  // With no registry values and no dot in the host name there is no domain to add. The buffer has
  // been written by then, so a caller has to go by the return value and not by the text.
  EXPECT_EQ(btk_get_full_host_name(buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "node7.") << "the short name and the dot stay";
}

TEST(StringField, CutsOneField) {
  btkString source;
  // The leading dots do not count as empty fields: field 0 is node7, field 1 lab and field 2
  // example.
  source.SetText("..node7.lab.example");
  btkString out;
  EXPECT_EQ(btk_string_field(&source, &out, 0, ".", 0), &out);
  EXPECT_STREQ(out.Text(), "node7");
  btk_string_field(&source, &out, 2, ".", 0);
  EXPECT_STREQ(out.Text(), "example");
  btk_string_field(&source, &out, 3, ".", 0);
  EXPECT_STREQ(out.Text(), "") << "no such field";
  // The output string is returned even when there is no source, so the result can be used without
  // a null check.
  EXPECT_EQ(btk_string_field(nullptr, &out, 0, ".", 0), &out);
}

}  // namespace
