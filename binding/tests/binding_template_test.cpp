// The binding template and its departures, through the probe module.
#include <stdint.h>

#include <stdio.h>

#include <cstring>
#include <functional>
#include <string>

#include "binding/api/tk_bindings.h"
#include "binding/tests/module_fixture.h"

namespace {

// Calls the probe module's bindings and checks what the simulated host's journal or the console
// then shows. A test first shapes the host's function table and the start-up arguments, then calls
// start(), which hands both to the module, and only then resolves a binding with sym<> under its
// declared type. Arguments are judged from the last journal entry, missing entries from the return
// value and the report on the console. Changes to the table or the arguments therefore belong
// before start(), and a test that needs a second state calls start() again on the same module.
size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  // The search resumes one character after the last hit, so overlapping matches count too: "aa" is
  // found three times in "aaaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class BindingTest : public ConsoleProbeTest {
 protected:
  // ASSERT_EQ needs a function that returns void. On failure it leaves start(), not the test body
  // that called it.
  void start() { ASSERT_EQ(module.initialize(host, args), 0); }
  void report_missing_entries() { enable_reports(); }
};

constexpr const char* kMissing = "couldn't find pointer to ZedI-side function";

TEST_F(BindingTest, MissingEntryFailsAtEveryCallAndLooksUpAgainEachTime) {
  // Removed before start(), so the table handed over lacks the entry from the beginning.
  host.remove_function("ProMdlLoad_v");
  host.startup.run_mode = 1;  // reports print their name only in a non-zero run mode
  start();
  report_missing_entries();
  // The pointer is fetched once and used again after the second start-up. Only what the binding
  // finds behind it changes.
  auto load = sym<decltype(&ProMdlLoad)>("ProMdlLoad");
  // Three calls, because a binding that remembered its first miss would still return -1 but would
  // report once, not three times.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(load(u"x.prt", -1, 0, nullptr), -1);
  EXPECT_EQ(occurrences(console, std::string("ProMdlLoad_v:  ") + kMissing), 3u);
  EXPECT_EQ(journal_count("ProMdlLoad_v"), 0u);

  // A second start-up hands over a table that has the entry: the next call finds it.
  int32_t seen = 0;
  // The replacement has to become a plain function pointer, so its lambda can capture nothing and
  // reaches the counter through this static. It is set anew on each run because seen is a local.
  static int32_t* seen_ptr;
  seen_ptr = &seen;
  // The replacement answers -4, which can't be confused with the -1 of a missing entry. Its first
  // parameter is the application id, followed by the four arguments of ProMdlLoad.
  host.set_function(
      "ProMdlLoad_v", (void*)+[](int32_t, const void*, int32_t, int32_t, const void*) -> int32_t {
        ++*seen_ptr;
        return -4;
      });
  start();
  EXPECT_EQ(load(u"x.prt", -1, 0, nullptr), -4);  // the host's status comes back unchanged
  EXPECT_EQ(seen, 1);
}

TEST_F(BindingTest, DeparturesOnAMissingEntry) {
  for (const char* e :
       {"ProValueAlloc_v", "ProIsZivModeler_v", "ProFeatinputFreeAllElems_v", "ProGraphicsCircleDraw_v"})
    host.remove_function(e);
  host.startup.run_mode = 1;
  start();
  report_missing_entries();
  // A missing entry gives -11 here, not the -1 that ProMdlLoad answers in the test above.
  EXPECT_EQ(sym<decltype(&ProValueAlloc)>("ProValueAlloc")(nullptr), -11);
  // The answer for a missing entry is 0, so the return value alone doesn't tell the caller that
  // the lookup failed.
  EXPECT_EQ(sym<decltype(&ProIsZivModeler)>("ProIsZivModeler")(), 0);
  // This binding and the next return nothing, which leaves the console as the only sign that the
  // entry is missing.
  sym<decltype(&ProFeatinputFreeAllElems)>("ProFeatinputFreeAllElems")(nullptr);
  sym<decltype(&ProGraphicsCircleDraw)>("ProGraphicsCircleDraw")(nullptr, 1.0);
  // Bindings without a result still make the report.
  EXPECT_EQ(occurrences(console, std::string("ProFeatinputFreeAllElems_v:  ") + kMissing), 1u);
  EXPECT_EQ(occurrences(console, std::string("ProGraphicsCircleDraw_v:  ") + kMissing), 1u);
}

TEST_F(BindingTest, ReportNamesThatDepartFromTheEntryName) {
  // Pairs the name looked up with the name printed. They differ in each row, so a report built
  // from the entry name would fail the comparison.
  struct Case {
    const char* entry;   // the host entry that is missing
    const char* report;  // the name the report gives
    // Kept as a callable so that the binding is resolved and run only after the entries are gone
    // and the module has started.
    std::function<int32_t()> call;
  };
  // The rows cover a leading blank, an added "_v", another spelling (Neighbours for Neighbors)
  // and, twice, a dropped "_v".
  const Case cases[] = {
      {"ProExpldstateActivate_v", " ProExpldstateActivate_v",
       [&] { return sym<decltype(&ProExpldstateActivate)>("ProExpldstateActivate")(nullptr, nullptr); }},
      {"ProAppfeatureTypeGet", "ProAppfeatureTypeGet_v",
       [&] { return sym<decltype(&ProAppfeatureTypeGet)>("ProAppfeatureTypeGet")(nullptr, nullptr); }},
      {"ProEdgeNeighborsGet_v", "ProEdgeNeighboursGet_v",
       [&] {
         return sym<decltype(&ProEdgeNeighborsGet)>("ProEdgeNeighborsGet")(nullptr, nullptr, nullptr, nullptr, nullptr);
       }},
      {"ProSecerrorAlloc_v", "ProSecerrorAlloc",
       [&] { return sym<decltype(&ProSecerrorAlloc)>("ProSecerrorAlloc")(nullptr); }},
      {"ProTextFontNameToId_v", "ProTextFontNameToId",
       [&] { return sym<decltype(&ProTextFontNameToId)>("ProTextFontNameToId")(nullptr, nullptr); }},
  };
  for (const Case& c : cases) {
    // Without this check a mistyped entry name would be removed without effect, and the row would
    // not test what it claims.
    ASSERT_TRUE(host.has_function(c.entry)) << c.entry;
    host.remove_function(c.entry);
  }
  host.startup.run_mode = 1;
  start();
  report_missing_entries();
  // Start-up may make host calls of its own, so the count is taken here and compared at the end
  // instead of expecting an empty journal.
  const size_t calls = host.journal().size();
  for (const Case& c : cases) {
    // Cleared for each case, so that the first console line belongs to the call just made.
    console.clear();
    EXPECT_EQ(c.call(), -1) << c.entry;
    // The report's line begins with its name, exactly.
    EXPECT_EQ(console.substr(0, console.find('\n')), std::string(c.report) + ":  " + kMissing) << c.entry;
  }
  // An unchanged count shows that none of the failing bindings reached the host, not even under
  // another entry name.
  EXPECT_EQ(host.journal().size(), calls) << host.journal_text();
}

// The counterpart of the missing entry, which is looked up at each call: a function once found
// stays in use.
TEST_F(BindingTest, FoundEntryIsCachedAcrossANewTable) {
  start();
  auto current = sym<decltype(&ProMdlCurrentGet)>("ProMdlCurrentGet");
  // -2 is the host's own answer to a null out-pointer; a missing entry gives -1.
  EXPECT_EQ(current(nullptr), -2);
  // The new table lacks the entry, but the cell keeps the function found first.
  host.remove_function("ProMdlCurrentGet_v");
  // The id changes together with the table, so one more call can show both that the function was
  // kept and that the id was not.
  args.app_id = 12;
  start();
  EXPECT_EQ(current(nullptr), -2);
  // Two journal entries prove that both calls reached the host, the second one through the kept
  // function.
  ASSERT_EQ(journal_count("ProMdlCurrentGet_v"), 2u);
  EXPECT_EQ(host.journal().back().app_id, 12);  // the id is read at each call
}

TEST_F(BindingTest, ApplicationIdFirstThenEachParameterAtItsWidth) {
  start();
  // Both pointers have bits set in their upper half, so passing either through 32 bits would
  // change it. INT32_MIN and -1 do the same for the sign of the int parameters.
  void* element = reinterpret_cast<void*>(uintptr_t{0xF00DCAFE12345678});
  sym<decltype(&ProArrayObjectAdd)>("ProArrayObjectAdd")(reinterpret_cast<const void*>(uintptr_t{0x8000000000000001}),
                                                         INT32_MIN, -1, element);
  const zozhost::Call& c = host.journal().back();
  EXPECT_EQ(c.entry, "ProArrayObjectAdd_v");
  EXPECT_EQ(c.app_id, 7);
  // The application id is journalled apart in app_id, so args holds just the four parameters of
  // the call.
  ASSERT_EQ(c.args.size(), 4u);
  EXPECT_EQ(c.args[0].p, reinterpret_cast<const void*>(uintptr_t{0x8000000000000001}));
  EXPECT_EQ(c.args[1].i, INT32_MIN);
  EXPECT_EQ(c.args[2].i, -1);
  EXPECT_EQ(c.args[3].p, element);
}

// Wide names and paths reach the host as the same 64-bit value; the journal
// shows their text in UTF-8, and a null one as null.
TEST_F(BindingTest, WideStringsAreJournalledAsUtf8) {
  start();
  const void* const out = reinterpret_cast<const void*>(uintptr_t{0x5000});
  // The journal names a pointer, whatever its value, the same each time.
  const std::string o = "OUT";
  // A path with a Latin, a CJK and a supplementary character (a surrogate pair).
  const char16_t* path = u"c:\\GBLib\\Bolt \u00e9\u87ba\U0001F529.prt";
  // The three characters in UTF-8: U+00E9 takes two bytes, U+87BA three and U+1F529 four. The last
  // is two units in the UTF-16 source but one character here.
  const std::string path8 = "\"c:\\GBLib\\Bolt \xC3\xA9\xE8\x9E\xBA\xF0\x9F\x94\xA9.prt\"";
  struct Case {
    std::function<void()> call;
    // The expected journal line, with OUT standing where the journal's own name for the pointer
    // will go.
    std::string line;
  };
  const Case cases[] = {
      {[&] { sym<decltype(&ProMdlLoad)>("ProMdlLoad")(path, -1, 0, out); },
       "ProMdlLoad_v(7, " + path8 + ", -1, 0, " + o + ")"},
      {[&] { sym<decltype(&ProMdlLoad)>("ProMdlLoad")(nullptr, -1, 0, out); },
       "ProMdlLoad_v(7, null, -1, 0, " + o + ")"},
      {[&] { sym<decltype(&ProMdlInit)>("ProMdlInit")(u"GB5782-M8X40", 2, out); },
       "ProMdlInit_v(7, \"GB5782-M8X40\", 2, " + o + ")"},
      {[&] { sym<decltype(&ProMdlCopy)>("ProMdlCopy")(out, u"", out); }, "ProMdlCopy_v(7, " + o + ", \"\", " + o + ")"},
      {[&] { sym<decltype(&ProParameterInit)>("ProParameterInit")(out, u"LENGTH", out); },
       "ProParameterInit_v(7, " + o + ", \"LENGTH\", " + o + ")"},
  };
  std::string out_name;
  for (const Case& c : cases) {
    c.call();
    // The name is learned from the first case. That works because out is the last argument of the
    // call in each row.
    if (out_name.empty()) out_name = host.journal().back().args.back().str();
    std::string line = c.line;
    // Replaces each OUT, two of them in the ProMdlCopy line. The loop ends because the name put in
    // does not contain OUT itself.
    for (size_t at; (at = line.find(o)) != std::string::npos;) line.replace(at, o.size(), out_name);
    EXPECT_EQ(host.journal().back().str(), line);
  }
  // rfind with position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(out_name.rfind("ptr#", 0), 0u) << out_name;
}

TEST_F(BindingTest, DoublesArriveBitExact) {
  start();
  auto circle = sym<decltype(&ProGraphicsCircleDraw)>("ProGraphicsCircleDraw");
  // The bit patterns are one third, negative zero, the smallest subnormal, a NaN with a payload
  // and the most negative finite double.
  for (uint64_t bits : {uint64_t{0x3FD5555555555555}, uint64_t{0x8000000000000000}, uint64_t{1},
                        uint64_t{0x7FF8DEADBEEF0001}, uint64_t{0xFFEFFFFFFFFFFFFF}}) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    circle(reinterpret_cast<const void*>(uintptr_t{0x10}), d);
    const zozhost::Call& c = host.journal().back();
    ASSERT_EQ(c.args.size(), 2u);
    uint64_t got;
    // Compared as integers: a NaN is unequal to itself and -0.0 equals 0.0, so comparing doubles
    // would fail on the one and miss a lost sign on the other.
    std::memcpy(&got, &c.args[1].d, sizeof got);
    EXPECT_EQ(got, bits);
  }
}

TEST_F(BindingTest, DirectoriesArriveWhereTheirBindingsPlaceThem) {
  args.text_root = "c:\\nowhere";
  start();
  // The three directories all derive from text_root: the root plus \text, and below that \menus
  // and \resource.
  const std::string text = "c:\\nowhere\\text", menus = "c:\\nowhere\\text\\menus",
                    resource = "c:\\nowhere\\text\\resource";
  const void* s[12];
  // Each argument gets its own value, 0x100 to 0x10B, so a swapped or shifted slot shows up.
  for (int k = 0; k < 12; ++k) s[k] = reinterpret_cast<const void*>(uintptr_t(0x100 + k));
  sym<decltype(&ProMessageDisplay)>("ProMessageDisplay")(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9],
                                                         s[10], s[11]);
  const zozhost::Call& msg = host.journal().back();
  // Twelve arguments from the caller plus the text directory that the binding appends.
  ASSERT_EQ(msg.args.size(), 13u);
  for (int k = 0; k < 12; ++k) EXPECT_EQ(msg.args[k].p, s[k]);
  EXPECT_EQ(msg.args[12].text, text);

  // ProMessageToBuffer has one named parameter more: 13 slots, then the text directory.
  const void* b[13];
  for (int k = 0; k < 13; ++k) b[k] = reinterpret_cast<const void*>(uintptr_t(0x200 + k));
  sym<decltype(&ProMessageToBuffer)>("ProMessageToBuffer")(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9],
                                                           b[10], b[11], b[12]);
  const zozhost::Call& buf = host.journal().back();
  EXPECT_EQ(buf.entry, "ProMessageToBuffer_v");
  ASSERT_EQ(buf.args.size(), 14u);
  for (int k = 0; k < 13; ++k) EXPECT_EQ(buf.args[k].p, b[k]);
  EXPECT_EQ(buf.args[13].text, text);

  // Three arguments from the caller, so the menu directory is the fourth, at index 3.
  sym<decltype(&ProMenuFileRegister)>("ProMenuFileRegister")("assembly", "assembly.mnu", nullptr);
  ASSERT_EQ(host.journal().back().args.size(), 4u);
  EXPECT_EQ(host.journal().back().args[3].text, menus);

  sym<decltype(&ProCmdIconSet)>("ProCmdIconSet")(s[0], s[1]);
  ASSERT_EQ(host.journal().back().args.size(), 3u);
  EXPECT_EQ(host.journal().back().args[2].text, resource);

  // Here the directory goes into the middle: it follows s[1] at index 2, which moves s[2] to index
  // 3 and makes five arguments out of four.
  sym<decltype(&ProUIDashboardpageoptionsAlloc)>("ProUIDashboardpageoptionsAlloc")(s[0], s[1], s[2], s[3]);
  const zozhost::Call& dash = host.journal().back();
  ASSERT_EQ(dash.args.size(), 5u);
  EXPECT_EQ(dash.args[1].p, s[1]);
  EXPECT_EQ(dash.args[2].text, resource);
  EXPECT_EQ(dash.args[3].p, s[2]);
}

TEST_F(BindingTest, LeadersFreeReleasesTheArrayOnlyAfterSuccess) {
  start();
  auto leaders_free = sym<decltype(&ProGtolleadersFree)>("ProGtolleadersFree");
  const void* leaders = reinterpret_cast<const void*>(uintptr_t{0xABC0});
  // The first step succeeds and the second gives -2, so the result shows which of the two statuses
  // is returned.
  host.set_answer("ProArrayFree_v", -2);
  EXPECT_EQ(leaders_free(leaders), -2);  // the follow-up's own status
  ASSERT_TRUE(journal_has_in_order({"ProGtolleadersFree_v", "ProArrayFree_v"}));
  // The pointer handed to ProArrayFree_v is the very value the caller gave.
  EXPECT_EQ(host.journal().back().args[0].p, leaders);

  // Emptied so that the count below covers the second call only.
  host.clear_journal();
  host.set_answer("ProGtolleadersFree_v", -1);
  // When the first step fails, its -1 is returned and the array is not released.
  EXPECT_EQ(leaders_free(leaders), -1);
  EXPECT_EQ(journal_count("ProArrayFree_v"), 0u);
}

TEST_F(BindingTest, OwnEntryNamesAndTheTerminationIdArgument) {
  // ProAppfeatureTypeGet looks for its name without "_v".
  ASSERT_TRUE(host.has_function("ProAppfeatureTypeGet"));
  ASSERT_FALSE(host.has_function("ProAppfeatureTypeGet_v"));
  start();
  EXPECT_EQ(sym<decltype(&ProAppfeatureTypeGet)>("ProAppfeatureTypeGet")(nullptr, nullptr), 0);
  EXPECT_EQ(host.journal().back().entry, "ProAppfeatureTypeGet");

  // pro_term_plus passes its int where the others pass the application id.
  EXPECT_EQ(sym<decltype(&pro_term_plus)>("pro_term_plus")(5), 0);
  const zozhost::Call& term = host.journal().back();
  EXPECT_EQ(term.entry, "pro_term_plus");
  // The caller's 5 stands in the place of the id, where the other bindings pass 7, and no further
  // argument follows.
  EXPECT_EQ(term.app_id, 5);
  EXPECT_TRUE(term.args.empty());
}

}  // namespace
