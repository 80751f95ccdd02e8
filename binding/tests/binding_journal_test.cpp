// Binding rows written out by hand, each with the journal lines the host
// must record when its binding is called through a prototype written here.
// The bindings and the host's recording stubs are both generated from the
// tables, so a row the generator misreads would agree with itself on both
// sides; these rows and their lines do not come from the generator.
#include <stdint.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "binding/tests/binding_manifest.h"
#include "binding/tests/module_fixture.h"
#include "emu/host/stub_registry.h"

namespace {

constexpr int32_t kAppId = 4711;

// Calls a binding through the prototype its arguments give, the result
// type aside; a binding without a result answers 0.
using Invoke = std::function<int32_t(tk_manifest_fn)>;

template <typename R, typename... A>
Invoke call(A... a) {
  return [=](tk_manifest_fn f) -> int32_t {
    auto binding = reinterpret_cast<R (*)(A...)>(f);
    if constexpr (std::is_void_v<R>) {
      binding(a...);
      return 0;
    } else {
      return binding(a...);
    }
  };
}

// Distinct addresses; the journal names them ptr#1, ptr#2 ... in the order
// it first sees them.
char cells[8];
const void* P(int n) { return &cells[n]; }
const void* const kNull = nullptr;

struct Case {
  const char* row;  // the table row, blanks collapsed
  Invoke invoke;
  int32_t answer;  // the host entry's status
  int32_t result;
  std::vector<std::string> journal;
};

// The rows of every table, blanks collapsed and comments dropped.
std::set<std::string> table_rows() {
  std::set<std::string> rows;
  for (const auto& file : std::filesystem::directory_iterator(QEV_BINDING_TABLE_DIR)) {
    std::ifstream in(file.path());
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line.substr(0, line.find('#')));
      std::string word, row;
      while (words >> word) row += (row.empty() ? "" : " ") + word;
      if (!row.empty()) rows.insert(row);
    }
  }
  return rows;
}

class BindingJournalTest : public ConsoleProbeTest {
 protected:
  void SetUp() override {
    ConsoleProbeTest::SetUp();
    if (HasFatalFailure()) return;
    // Every entry answers through its recording stub, in place of the
    // simulated host's own functions.
    for (int32_t k = 0; k < tkhost_generated_stub_count; ++k)
      host.set_function(tkhost_generated_stubs[k].entry, tkhost_generated_stubs[k].func);
    host.set_answer("prodev_pass_version_info_v", 1);   // the version is accepted
    host.set_answer("ProZediDisplayversionGet_v", -1);  // no display version to release
    args.text_root = "c:\\nowhere";
    args.app_id = kAppId;
    ASSERT_EQ(module.initialize(host, args), 0);
  }

  tk_manifest_fn binding(const std::string& name) {
    const tk_manifest_row* m = sym<const tk_manifest_row*>("tk_binding_manifest");
    const int32_t n = *sym<const int32_t*>("tk_binding_manifest_count");
    for (int32_t k = 0; k < n; ++k)
      if (name == m[k].name) return m[k].address;
    return nullptr;
  }
};

TEST_F(BindingJournalTest, EachRowRecordsItsOwnLines) {
  const Case cases[] = {
      // Wide texts journal as UTF-8; ints keep their sign and both ends of
      // their range; a null pointer is null.
      {"ProMdlLoad w,i,i,p",
       call<int32_t>(u"c:\\GBLib\\\u87ba\u6813.prt", 3, -1, P(1)),
       -4,
       -4,
       {"ProMdlLoad_v(4711, \"c:\\GBLib\\\xe8\x9e\xba\xe6\xa0\x93.prt\", 3, -1, ptr#1)"}},
      {"ProMdlInit w,i,p",
       call<int32_t>(u"GB5782-M8X40", INT32_MIN, kNull),
       5,
       5,
       {"ProMdlInit_v(4711, \"GB5782-M8X40\", -2147483648, null)"}},
      {"ProParameterInit p,w,p",
       call<int32_t>(P(1), u"", P(2)),
       0,
       0,
       {"ProParameterInit_v(4711, ptr#1, \"\", ptr#2)"}},
      // Doubles between ints, and past the registers that carry arguments.
      {"ProRasterFileWrite i,i,d,d,i,i,p",
       call<int32_t>(1, 2, 0.5, -1024.125, INT32_MAX, 6, P(1)),
       -2,
       -2,
       {"ProRasterFileWrite_v(4711, 1, 2, 0.5, -1024.125, 2147483647, 6, ptr#1)"}},
      {"ProCavlayruleCircSet p,i,i,d,d,d",
       call<int32_t>(P(1), 4, 5, 2.5, -0.0, 3.75),
       1,
       1,
       {"ProCavlayruleCircSet_v(4711, ptr#1, 4, 5, 2.5, -0, 3.75)"}},
      {"ProGraphicsCircleDraw p,d void", call<void>(P(1), 12.5), 9, 0, {"ProGraphicsCircleDraw_v(4711, ptr#1, 12.5)"}},
      {"ProUndoclearBypassInitialize ()", call<int32_t>(), 3, 3, {"ProUndoclearBypassInitialize_v(4711)"}},
      // The directory, read at the call, at the end or after N parameters.
      {"ProMenuFileRegister p,p,p dir=menus@end",
       call<int32_t>(P(1), P(2), P(3)),
       0,
       0,
       {"ProMenuFileRegister_v(4711, ptr#1, ptr#2, ptr#3, \"c:\\nowhere\\text\\menus\")"}},
      {"ProUIDashboardpageoptionsAlloc p,p,p,p dir=resource@2",
       call<int32_t>(P(1), P(2), P(3), P(4)),
       -1,
       -1,
       {"ProUIDashboardpageoptionsAlloc_v(4711, ptr#1, ptr#2, \"c:\\nowhere\\text\\resource\", ptr#3, ptr#4)"}},
      {"ProMenubarmenuRadiogrpAdd p,p,i,p,p,p,p,i,p,p dir=text@end",
       call<int32_t>(P(1), P(2), 8, P(3), kNull, P(4), P(5), -9, P(6), P(7)),
       2,
       2,
       {"ProMenubarmenuRadiogrpAdd_v(4711, ptr#1, ptr#2, 8, ptr#3, null, ptr#4, ptr#5, -9, ptr#6, ptr#7, "
        "\"c:\\nowhere\\text\")"}},
      // The int takes the application id's place; the entry is named as written.
      {"pro_term_plus i entry=pro_term_plus idarg", call<int32_t>(-9), 4, 4, {"pro_term_plus(-9)"}},
      {"ProAppfeatureTypeGet p,p entry=ProAppfeatureTypeGet report=ProAppfeatureTypeGet_v",
       call<int32_t>(P(1), P(2)),
       6,
       6,
       {"ProAppfeatureTypeGet(4711, ptr#1, ptr#2)"}},
      // The follow-up runs on a 0 only, with the same argument.
      {"ProGtolleadersFree p then=ProArrayFree",
       call<int32_t>(P(1)),
       0,
       -2,
       {"ProGtolleadersFree_v(4711, ptr#1)", "ProArrayFree_v(4711, ptr#1)"}},
      {"ProGtolleadersFree p then=ProArrayFree", call<int32_t>(P(1)), 7, 7, {"ProGtolleadersFree_v(4711, ptr#1)"}},
  };
  host.set_answer("ProArrayFree_v", -2);
  const std::set<std::string> rows = table_rows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(rows.count(c.row), 1u) << "not a row of the tables";
    const std::string name(c.row, std::strcspn(c.row, " "));
    const tk_manifest_fn f = binding(name);
    ASSERT_NE(f, nullptr);
    const std::string entry = c.journal[0].substr(0, c.journal[0].find('('));
    host.set_answer(entry, c.answer);
    host.clear_journal();
    EXPECT_EQ(c.invoke(f), c.result);
    std::string expected;
    for (const std::string& line : c.journal) expected += line + "\n";
    EXPECT_EQ(host.journal_text(), expected);
  }
}

}  // namespace
