// Every generated binding against its own table row, through the probe
// module's manifest and the simulated host's recording stubs: the missing
// entry, the cell, the application id, every argument at its width, and
// each departure.
#include <stdint.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "binding/tests/binding_manifest.h"
#include "binding/tests/module_fixture.h"
#include "emu/host/stub_registry.h"

namespace {

constexpr const char* kTextRoot = "c:\\nowhere";

// The directories that start-up builds below kTextRoot (no language folder there).
std::string directory(const std::string& kind) {
  return std::string(kTextRoot) + "\\text" + (kind == "text" ? "" : "\\" + kind);
}

std::string report_of(const tk_manifest_row& r) {
  return std::string(r.report) + ":  couldn't find pointer to ZedI-side function\n" +
         "dbg_err_crash() -- continuing from serious error (ORDER_DEBUG).\n";
}

uint64_t bits_of(double d) {
  uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

double double_of(uint64_t b) {
  double d;
  std::memcpy(&d, &b, sizeof d);
  return d;
}

// A quiet NaN with a payload, -0.0 and the smallest subnormal: each must
// reach the host bit for bit.
const uint64_t kDoubles[] = {0x7FF8DEADBEEF0001, 0x8000000000000000, 0x0000000000000001};
const char16_t* const kWide[] = {u"GB5782-M8X40", u"c:\\GBLib\\\u87ba\u6813.prt", u""};

// The arguments of call `c` of row `k`: ints near both ends of their range,
// 64-bit values with their high bits set, distinct at every position.
struct Arguments {
  tk_manifest_arg a[13] = {};
  Arguments(const tk_manifest_row& r, uint64_t k, int c) {
    for (size_t j = 0; r.letters[j] != 0; ++j) {
      uint64_t p = 0xF00D000000000000 | (k << 8) | j;
      switch (r.letters[j]) {
        case 'i': a[j].i = c == 0 ? INT32_MIN + (int32_t)j : INT32_MAX - (int32_t)j; break;
        case 'd': a[j].d = double_of(kDoubles[(j + c) % 3]); break;
        case 'w': a[j].p = kWide[(j + c) % 3]; break;
        default: a[j].p = reinterpret_cast<const void*>(c == 1 ? ~p : p); break;
      }
    }
  }
};

// What the host must have received: the application id (or the int of an
// idarg row), then each argument, with the directory at its place.
void expect_received(const zozhost::Call& got, const tk_manifest_row& r, const Arguments& call, int32_t app_id) {
  SCOPED_TRACE(got.str());
  EXPECT_EQ(got.entry, r.entry);
  const size_t n = std::strlen(r.letters);
  size_t first = 0;
  if (r.idarg) {
    EXPECT_EQ(got.app_id, call.a[0].i);
    first = 1;
  } else {
    EXPECT_EQ(got.app_id, app_id);
  }
  ASSERT_EQ(got.args.size(), n - first + (r.dir_kind != nullptr ? 1 : 0));
  size_t at = 0;
  for (size_t j = first; j <= n; ++j) {
    if (r.dir_kind != nullptr && (int32_t)j == r.dir_pos) {
      EXPECT_EQ(got.args[at].kind, 't');
      EXPECT_EQ(got.args[at].text, directory(r.dir_kind)) << "directory at " << j;
      ++at;
    }
    if (j == n) break;
    const zozhost::Arg& a = got.args[at++];
    EXPECT_EQ(a.kind, r.letters[j]) << "argument " << j;
    switch (r.letters[j]) {
      case 'i': EXPECT_EQ(a.i, call.a[j].i) << "argument " << j; break;
      case 'd': EXPECT_EQ(bits_of(a.d), bits_of(call.a[j].d)) << "argument " << j; break;
      case 'w':
        EXPECT_EQ(a.p, call.a[j].p) << "argument " << j;
        EXPECT_EQ(a.text, zozhost::utf8_of(static_cast<const char16_t*>(call.a[j].p)));
        break;
      default: EXPECT_EQ(a.p, call.a[j].p) << "argument " << j; break;
    }
  }
}

// A table of every entry with the case of each letter turned, each row
// pointing to the entry's own recording stub: none is found, since names
// are compared exactly, and a wrong match would show in the journal.
class TurnedTable {
 public:
  TurnedTable() {
    for (int32_t k = 0; k < tkhost_generated_stub_count; ++k) {
      std::string name = tkhost_generated_stubs[k].entry;
      for (char& ch : name)
        ch = (char)(islower((unsigned char)ch) ? toupper((unsigned char)ch) : tolower((unsigned char)ch));
      entries_.emplace_back(name, tkhost_generated_stubs[k].func);
    }
    std::sort(entries_.begin(), entries_.end());
    for (const auto& [name, func] : entries_) rows_.push_back({func, name.c_str()});
  }
  const zozhost::HostFuncRow* rows() const { return rows_.data(); }
  int32_t count() const { return (int32_t)rows_.size(); }

 private:
  std::vector<std::pair<std::string, void*>> entries_;
  std::vector<zozhost::HostFuncRow> rows_;
};

class BindingTableTest : public ConsoleProbeTest {
 protected:
  void SetUp() override {
    ConsoleProbeTest::SetUp();
    if (HasFatalFailure()) return;
    const tk_manifest_row* m = sym<const tk_manifest_row*>("tk_binding_manifest");
    const int32_t n = *sym<const int32_t*>("tk_binding_manifest_count");
    for (int32_t k = 0; k < n; ++k) rows.push_back(&m[k]);
    // The stubs come from the same tables: one per binding. They answer in
    // place of the simulated host's own functions, so that every call is
    // journaled as it arrives.
    ASSERT_EQ(n, tkhost_generated_stub_count);
    for (int32_t k = 0; k < tkhost_generated_stub_count; ++k) {
      host.set_function(tkhost_generated_stubs[k].entry, tkhost_generated_stubs[k].func);
      stub_letters[tkhost_generated_stubs[k].entry] = tkhost_generated_stubs[k].letters;
    }
    args.text_root = kTextRoot;
  }

  // A start-up whose table holds every entry: every step answers through a
  // stub, which writes nothing back.
  void start_with_entries(int32_t app_id) {
    host.set_answer("prodev_pass_version_info_v", 1);   // the version is accepted
    host.set_answer("ProZediDisplayversionGet_v", -1);  // no display version to release
    args.app_id = app_id;
    ASSERT_EQ(module.initialize(host, args), 0);
    host.clear_journal();
  }

  int32_t call(const tk_manifest_row& r, const Arguments& c) { return r.invoke(r.address, c.a); }

  const tk_manifest_row* row_named(const char* name) {
    for (const tk_manifest_row* r : rows)
      if (std::strcmp(r->name, name) == 0) return r;
    return nullptr;
  }

  std::vector<const tk_manifest_row*> rows;
  std::map<std::string, std::string> stub_letters;
};

TEST_F(BindingTableTest, MissingEntriesFailUntilAStartUpHasThemThenTheCellKeepsThem) {
  // The first lookup, the encoding query's, fails: start-up stops there, with
  // the application id and the table stored and no cell filled.
  TurnedTable turned;
  EXPECT_EQ(module.initialize_with(args, turned.rows(), turned.count()), -1);
  sym<int32_t (*)(int32_t)>("set_run_mode")(1);  // reports name their binding only in a non-zero run mode
  enable_reports();
  host.clear_journal();
  for (const tk_manifest_row* r : rows) {
    SCOPED_TRACE(r->name);
    console.clear();
    // Each call looks up again, fails again and reports again.
    for (int k = 0; k < 2; ++k) {
      int32_t result = call(*r, Arguments(*r, 0, 0));
      if (!r->is_void) {
        EXPECT_EQ(result, r->fail);
      }
    }
    EXPECT_EQ(console, report_of(*r) + report_of(*r));
  }
  EXPECT_TRUE(host.journal().empty()) << host.journal_text();
  sym<int32_t (*)(int32_t)>("set_run_mode")(0);

  // A start-up with every entry: the next call of each binding reaches it.
  start_with_entries(21);
  for (const tk_manifest_row* r : rows) {
    host.clear_journal();
    call(*r, Arguments(*r, 0, 0));
    ASSERT_FALSE(host.journal().empty()) << r->name;
    EXPECT_EQ(host.journal().front().entry, r->entry);
  }

  // A start-up without them: the cells keep what they found, and the
  // bindings pass the new application id.
  args.app_id = 22;
  EXPECT_EQ(module.initialize_with(args, turned.rows(), turned.count()), 0);
  for (const tk_manifest_row* r : rows) {
    host.clear_journal();
    call(*r, Arguments(*r, 0, 0));
    ASSERT_FALSE(host.journal().empty()) << r->name;
    EXPECT_EQ(host.journal().front().entry, r->entry);
    if (!r->idarg) {
      EXPECT_EQ(host.journal().front().app_id, 22) << r->name;
    }
  }
}

TEST_F(BindingTableTest, EveryArgumentArrivesAtItsWidthAndEachDepartureHolds) {
  start_with_entries(0x7654321);
  for (size_t k = 0; k < rows.size(); ++k) {
    const tk_manifest_row& r = *rows[k];
    SCOPED_TRACE(r.name);
    // The stub that records the host's side was made from the same row.
    std::string host_side = r.idarg ? "" : "i";
    for (size_t j = 0; j <= std::strlen(r.letters); ++j) {
      if (r.dir_kind != nullptr && (int32_t)j == r.dir_pos) host_side += 't';
      if (r.letters[j] != 0) host_side += r.letters[j];
    }
    EXPECT_EQ(stub_letters[r.entry], host_side);

    // The host's status comes back unchanged; a follow-up waits for a 0.
    const int32_t status = 1000 + (int32_t)k;
    host.set_answer(r.entry, status);
    const int calls = std::strchr(r.letters, 'd') != nullptr ? 3 : 2;
    for (int c = 0; c < calls; ++c) {
      Arguments args_of_call(r, k, c);
      host.clear_journal();
      const int32_t result = call(r, args_of_call);
      EXPECT_EQ(result, r.is_void ? 0 : status);
      ASSERT_EQ(host.journal().size(), 1u) << host.journal_text();
      expect_received(host.journal()[0], r, args_of_call, 0x7654321);
    }
    if (r.then == nullptr) continue;

    // After a 0 from the host, the follow-up binding gets the same argument
    // and its status is the result.
    const tk_manifest_row* then = row_named(r.then);
    ASSERT_NE(then, nullptr);
    host.set_answer(r.entry, 0);
    host.set_answer(then->entry, -2);
    Arguments args_of_call(r, k, 0);
    host.clear_journal();
    EXPECT_EQ(call(r, args_of_call), -2);
    ASSERT_EQ(host.journal().size(), 2u) << host.journal_text();
    EXPECT_EQ(host.journal()[0].entry, r.entry);
    expect_received(host.journal()[1], *then, args_of_call, 0x7654321);
  }
}

}  // namespace
