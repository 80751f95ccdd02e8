// The API functions the toolkit answers itself, through the probe module
// under the simulated host: value records and item sets in host arrays,
// wide text, formatted output and input against the C library, and the
// encoding converters against iconv.
#include <iconv.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "binding/startup/tk_local_api.h"
#include "binding/tests/module_fixture.h"
#include "tests/support/scoped_env.h"

namespace {

// Calls the module's own API functions by exported name and compares their answers with small
// tables of cases, with the C library's formatting and scanning, and with iconv. The fixture
// starts the module before each test and clears the console, and it frees the host arrays a test
// has made before the module goes away. Each signature is written out at the call to fn<>, where
// nothing ties it to the export, so a changed parameter list must be changed here too. Output
// buffers are mostly filled with a marker first, so that untouched bytes can be told from written
// ones. kBad is the status expected for refused arguments.
constexpr int32_t kBad = -2;

class LocalApiTest : public ConsoleProbeTest {
 protected:
  void SetUp() override {
    ConsoleProbeTest::SetUp();
    // A fatal failure in the base class leaves only its own SetUp, so it has to be asked for here
    // before the module is used.
    if (!HasFatalFailure()) {
      ASSERT_EQ(module.initialize(host, args), 0);
    }
    // Drops what start-up printed, since tests compare the whole console text.
    console.clear();
  }
  template <typename F>
  F fn(const char* name) {
    return sym<F>(name);
  }
  // A host array of n zeroed elements of the given size.
  void* host_array(int32_t n, int32_t size) {
    void* array = nullptr;
    // EXPECT_EQ and not ASSERT_EQ, because a function that returns a value can't hold a fatal
    // assertion.
    EXPECT_EQ(fn<int32_t (*)(int32_t, int32_t, int32_t, void**)>("ProArrayAlloc")(n, size, 1, &array), 0);
    // Remembered for TearDown, which frees it. A test must not free the array itself.
    arrays_.push_back(array);
    return array;
  }
  // Runs before the base class's TearDown because ProArrayFree is called in the module. The
  // loaded() check covers a SetUp that failed before there was a module to call.
  void TearDown() override {
    if (module.loaded())
      for (void* array : arrays_) fn<int32_t (*)(void**)>("ProArrayFree")(&array);
    ConsoleProbeTest::TearDown();
  }

 private:
  std::vector<void*> arrays_;
};

// Builds names of an exact length, for testing just below, at and above a limit.
std::u16string units(size_t n, char16_t c) { return std::u16string(n, c); }

TEST_F(LocalApiTest, ApplicationFactsAndEntriesNotServed) {
  char16_t buffer[300];
  ASSERT_EQ(fn<int32_t (*)(char16_t*)>("ProApplicationPathGet")(buffer), 0);
  const std::string app_path = zozhost::windows_name_of(path_);  // the host names the module's own file
  // The path is widened byte by byte, which matches the UTF-16 text as long as the path is plain
  // ASCII.
  EXPECT_EQ(std::u16string(buffer), std::u16string(app_path.begin(), app_path.end()));
  EXPECT_EQ(fn<int32_t (*)(char16_t*)>("ProApplicationPathGet")(nullptr), kBad);
  ASSERT_EQ(fn<int32_t (*)(char16_t*)>("ProApplicationTextdirGet")(buffer), 0);
  EXPECT_EQ(std::u16string(buffer), u"");  // the host gave an empty text root

  const std::string main_line = "function ProToolkitMain is not supported\n";
  // The result is the number of characters printed, as with printf: 41 for this line, its newline
  // included.
  EXPECT_EQ(fn<int32_t (*)(int32_t, char**)>("ProToolkitMain")(0, nullptr), (int32_t)main_line.size());
  // Prints the same kind of line as its neighbours but returns the fixed status -8 instead of the
  // length.
  EXPECT_EQ(fn<int32_t (*)(char*, char**)>("ProZediStart")(nullptr, nullptr), -8);
  EXPECT_EQ(fn<int32_t (*)()>("ProEventProcess")(), (int32_t)strlen("function ProEventProcess is not supported\n"));
  EXPECT_EQ(console, main_line +
                         "function ProZediStart is not supported\n"
                         "function ProEventProcess is not supported\n");

  // Removes the calls made since start-up, so that exactly one entry can be expected after the end
  // call.
  host.clear_journal();
  fn<int32_t (*)()>("ProApplicationEnd")();
  ASSERT_EQ(host.journal().size(), 1u);
  EXPECT_EQ(host.journal()[0].entry, "pro_term_plus");
  // The application id is handed to pro_term_plus as its int argument.
  EXPECT_EQ(host.journal()[0].app_id, 7);
}

TEST_F(LocalApiTest, TaggedValues) {
  // One byte more than the 128 a value holds, so the refused length 129 still lies within the
  // source. The bytes run from 1 to 129, none of them zero, so a copied byte differs from a
  // cleared one.
  unsigned char data[129];
  for (int i = 0; i < 129; ++i) data[i] = (unsigned char)(i + 1);
  tk_tagged_value v;
  auto init = fn<int32_t (*)(int32_t, const void*, tk_tagged_value*)>("ProTaggedvalueInit");
  EXPECT_EQ(init(7, data, nullptr), kBad);
  // Filled with 0xAB first, so reserved can be 0 only if the function wrote it.
  memset(&v, 0xAB, sizeof v);
  ASSERT_EQ(init(7, data, &v), 0);
  EXPECT_EQ(v.type, 7);
  EXPECT_EQ(v.reserved, 0);
  EXPECT_EQ(memcmp(v.data.bytes, data, 128), 0);
  // Null data is accepted and clears the payload. Its last byte held 128 from the call before.
  ASSERT_EQ(init(9, nullptr, &v), 0);
  EXPECT_EQ(v.data.bytes[127], 0);

  auto data_set = fn<int32_t (*)(int32_t, const void*, int32_t, tk_tagged_value*)>("ProTaggedvalueDataSet");
  // Lengths 1 to 128 are the range the cases mark out: 0, -1 and 129 are refused, 3 and 128 taken.
  const struct {
    const void* data;
    int32_t length;
    int32_t result;
  } cases[] = {{nullptr, 4, kBad}, {data, 0, kBad}, {data, -1, kBad}, {data, 129, kBad}, {data, 128, 0}, {data, 3, 0}};
  for (const auto& c : cases) {
    tk_tagged_value out;
    memset(&out, 0xEE, sizeof out);
    EXPECT_EQ(data_set(2, c.data, c.length, &out), c.result) << c.length;
    // A refused call must copy nothing, so the check for the first untouched byte then starts at
    // 0. With length 3, bytes 0 to 2 are copied and byte 3 is still 0xEE.
    const int32_t copied = c.result == 0 ? c.length : 0;
    // On refusal the type keeps the marker bytes as well.
    EXPECT_EQ(out.type, c.result == 0 ? 2 : (int32_t)0xEEEEEEEE);
    EXPECT_EQ(memcmp(out.data.bytes, data, copied), 0);
    // A full 128-byte copy leaves no byte in the payload to check.
    if (copied < 128) {
      EXPECT_EQ(out.data.bytes[copied], 0xEE) << "nothing beyond the length";
    }
  }
  // A null destination gives 0 here, whereas ProTaggedvalueInit refuses it.
  EXPECT_EQ(data_set(2, data, 5, nullptr), 0);

  auto wname = fn<int32_t (*)(const char16_t*, tk_tagged_value*)>("ProTaggedvalueWnameSet");
  // 31 units and a terminator fill a 32-unit name. One unit more is refused, not cut.
  const std::u16string n31 = units(31, u'n'), n32 = units(32, u'n');
  ASSERT_EQ(wname(n31.c_str(), &v), 0);
  EXPECT_EQ(v.type, 1);
  EXPECT_EQ(std::u16string(v.data.wname), n31);
  EXPECT_EQ(wname(n32.c_str(), &v), kBad);
  EXPECT_EQ(wname(nullptr, &v), kBad);

  // The value's own address serves as the pointer. The address itself is stored, not what it
  // points to.
  ASSERT_EQ(fn<int32_t (*)(void*, tk_tagged_value*)>("ProTaggedvaluePointerSet")(&v, &v), 0);
  EXPECT_EQ(v.type, 3);
  EXPECT_EQ(v.data.pointer, &v);
  ASSERT_EQ(fn<int32_t (*)(const void*, tk_tagged_value*)>("ProTaggedvalueData16Set")(data, &v), 0);
  EXPECT_EQ(v.type, 4);
  ASSERT_EQ(fn<int32_t (*)(const void*, tk_tagged_value*)>("ProTaggedvalueData32Set")(data, &v), 0);
  EXPECT_EQ(v.type, 5);
  // The 32 bytes are compared as well as the type tag.
  EXPECT_EQ(memcmp(v.data.bytes, data, 32), 0);
}

TEST_F(LocalApiTest, ItemEntries) {
  unsigned char item[100];
  memset(item, 0x5A, sizeof item);
  tk_tagged_value value = {};
  value.type = 11;
  auto init =
      fn<int32_t (*)(const void*, int32_t, int32_t, const tk_tagged_value*, tk_item_entry*)>("ProItementryInit");
  // Kind 25 is taken and 26 refused. Kind -1 passes with reference 5 but not with reference -1,
  // which kind 25 does accept. A null item turns kind 3 into a stored 0 but leaves -1 as it is. In
  // refused rows stored_kind is only a filler.
  const struct {
    const void* item;
    int32_t kind, reference;
    const tk_tagged_value* value;
    int32_t result, stored_kind;
  } cases[] = {
      {item, -1, 5, &value, 0, -1},    {item, -1, -1, &value, kBad, 0}, {item, 25, -1, &value, 0, 25},
      {item, 26, 0, &value, kBad, 0},  {item, 3, 0, nullptr, kBad, 0},  {nullptr, 3, 0, &value, 0, 0},
      {nullptr, -1, 2, &value, 0, -1}, {item, -30, 0, &value, 0, -30},
  };
  for (const auto& c : cases) {
    tk_item_entry out;
    memset(&out, 0x11, sizeof out);
    EXPECT_EQ(init(c.item, c.kind, c.reference, c.value, &out), c.result) << c.kind << "/" << c.reference;
    // After a refusal only the status is checked, so nothing is promised about the contents of
    // out.
    if (c.result != 0) continue;
    EXPECT_EQ(out.kind, c.stored_kind);
    // With a null item the item bytes are left alone and still show the 0x11 fill.
    EXPECT_EQ(out.item[99], c.item != nullptr ? 0x5A : 0x11);
    EXPECT_EQ(out.reference_id, c.reference);
    EXPECT_EQ(out.value.type, 11);
  }
  // A null destination is answered with 0, not with kBad.
  EXPECT_EQ(init(item, 1, 0, &value, nullptr), 0);
}

TEST_F(LocalApiTest, ItemSetNamesNeverTouchTheirLastUnit) {
  auto set_name = fn<int32_t (*)(tk_item_set*, const char16_t*)>("ProItemsetNameSet");
  auto get_name = fn<int32_t (*)(const tk_item_set*, char16_t*)>("ProItemsetNameGet");
  tk_item_set set;
  // Three lengths: shorter than the 31 usable units, exactly 31, and 40, which is cut to 31.
  for (const std::u16string& name : {std::u16string(u"BOLTS"), units(31, u'b'), units(40, u'c')}) {
    // Marks all 32 units, so that the last one shows whether the setter wrote to it.
    for (char16_t& u : set.name) u = 0x7777;
    ASSERT_EQ(set_name(&set, name.c_str()), 0);
    EXPECT_EQ(set.name[31], 0x7777);
    // Built from a range, so zeros inside the 31 units count and do not end the string.
    const std::u16string stored(set.name, set.name + 31);
    std::u16string expected = name.substr(0, 31);
    // Short names are padded with zeros: "BOLTS" is five letters and 26 zero units. A name of 31
    // or more leaves no terminator within these units.
    expected.resize(31, 0);
    EXPECT_EQ(stored, expected);
  }
  // A name that fills all 32 units is read as its first 31.
  for (char16_t& u : set.name) u = u'x';
  char16_t out[33];
  for (char16_t& u : out) u = 0x6666;
  ASSERT_EQ(get_name(&set, out), 0);
  EXPECT_EQ(std::u16string(out, out + 31), units(31, u'x'));
  // The getter writes 31 units and adds no terminator after them, so a caller has to end a full
  // name itself.
  EXPECT_EQ(out[31], 0x6666);
  EXPECT_EQ(get_name(nullptr, out), kBad);
  EXPECT_EQ(set_name(&set, nullptr), kBad);

  auto id_get = fn<int32_t (*)(const tk_item_set*, int32_t*)>("ProItemsetIdGet");
  auto flag_get = fn<int32_t (*)(const tk_item_set*, int32_t*)>("ProItemsetFlagGet");
  // Starts at 99 to show that a null set still writes a default to the output, -1 for the id and 0
  // for the flag, although the call itself returns kBad.
  int32_t got = 99;
  EXPECT_EQ(id_get(nullptr, &got), kBad);
  EXPECT_EQ(got, -1);
  EXPECT_EQ(flag_get(nullptr, &got), kBad);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(fn<int32_t (*)(tk_item_set*, int32_t)>("ProItemsetIdSet")(&set, 12), 0);
  EXPECT_EQ(fn<int32_t (*)(tk_item_set*, int32_t)>("ProItemsetFlagSet")(&set, 3), 0);
  EXPECT_EQ(id_get(&set, &got), 0);
  EXPECT_EQ(got, 12);
  EXPECT_EQ(flag_get(&set, &got), 0);
  EXPECT_EQ(got, 3);
  EXPECT_EQ(id_get(&set, nullptr), kBad);
  EXPECT_EQ(fn<int32_t (*)(tk_item_set*, int32_t)>("ProItemsetIdSet")(nullptr, 1), kBad);
}

// What the visit's callbacks were asked, and what they answer.
struct Visit {
  // filtered holds the kinds seen by the filter, acted holds ten times the kind plus the status
  // passed to the action.
  std::vector<int32_t> filtered, acted;
  int32_t skip = -1;     // the kind the filter skips (-2: every kind)
  int32_t fail_at = -1;  // the kind whose action answers -3
};
// Gives the callbacks access to the current test's record. It must be set before a visit, because
// both callbacks use it unchecked.
Visit* g_visit = nullptr;
int32_t visit_filter(tk_item_entry* e, void*) {
  // Noted before the answer is chosen, so skipped entries appear in the list too.
  g_visit->filtered.push_back(e->kind);
  // Any visit answer other than 0 from this filter is the -7 used here: it skips the entry, and
  // the visit goes on with the next.
  return g_visit->skip == -2 || e->kind == g_visit->skip ? -7 : 0;
}
int32_t visit_action(tk_item_entry* e, int32_t status, void* data) {
  // Packs two facts into one number: kind 2 with status 0 becomes 20, so an expected list of 10
  // and 30 also fixes the status at 0.
  g_visit->acted.push_back(e->kind * 10 + status);
  // The last argument of the visit must reach the action unchanged. The test passes the same
  // record that g_visit points to.
  EXPECT_EQ(data, g_visit);
  return e->kind == g_visit->fail_at ? -3 : 0;
}

TEST_F(LocalApiTest, ItemSetVisit) {
  auto visit = fn<int32_t (*)(tk_item_set*, tk_item_filter, tk_item_action, void*)>("ProItemsetItemsVisit");
  tk_item_set set = {};
  // The visit takes no count, so the entries are placed in a host array, whose length the host
  // knows.
  set.items = static_cast<tk_item_entry*>(host_array(3, sizeof(tk_item_entry)));
  for (int32_t i = 0; i < 3; ++i) set.items[i].kind = i + 1;
  // Skipping all entries still ends with 0. An action that answers -3 stops the visit with that
  // status: in the third row, entry 3 reaches neither the filter nor the action. Without a filter
  // the action sees each entry.
  const struct {
    bool filter;
    int32_t skip, fail_at, result;
    std::vector<int32_t> filtered, acted;
  } cases[] = {
      {true, -2, -1, 0, {1, 2, 3}, {}},
      {true, 2, -1, 0, {1, 2, 3}, {10, 30}},
      {true, -1, 2, -3, {1, 2}, {10, 20}},
      {false, -1, -1, 0, {}, {10, 20, 30}},
  };
  for (const auto& c : cases) {
    Visit v;
    v.skip = c.skip;
    v.fail_at = c.fail_at;
    g_visit = &v;
    EXPECT_EQ(visit(&set, c.filter ? visit_filter : nullptr, visit_action, &v), c.result);
    EXPECT_EQ(v.filtered, c.filtered);
    EXPECT_EQ(v.acted, c.acted);
  }
  // The records were locals of the loop, so the pointer must not outlive them.
  g_visit = nullptr;
  tk_item_set not_host = {};
  tk_item_entry local[1];
  // A plain array on the stack, not made by ProArrayAlloc.
  not_host.items = local;
  EXPECT_NE(visit(&not_host, nullptr, nullptr, nullptr), 0);  // the host's own refusal
  EXPECT_EQ(visit(nullptr, nullptr, nullptr, nullptr), kBad);
}

TEST_F(LocalApiTest, TypedValues) {
  auto set = fn<int32_t (*)(tk_typed_value*, const void*, int32_t)>("ProTypedvalueSet");
  auto init = fn<int32_t (*)(tk_typed_value*, const void*, int32_t)>("ProTypedvalueInit");
  auto get = fn<int32_t (*)(const tk_typed_value*, int32_t, void*)>("ProTypedvalueGet");
  auto valid = fn<int32_t (*)(int32_t)>("ProTypedvalueTypeIsValid");
  // In the range tried, 50 to 54 and 57 are valid. 55, 56 and the values at either end are not.
  for (int32_t t = 48; t <= 58; ++t) EXPECT_EQ(valid(t), (t >= 50 && t <= 54) || t == 57 ? 1 : 0) << t;

  tk_typed_value v = {};
  const double d = 40.5;
  ASSERT_EQ(set(&v, &d, 50), 0);
  double d_out = 0;
  EXPECT_EQ(get(&v, 50, &d_out), 0);
  EXPECT_EQ(d_out, 40.5);
  EXPECT_EQ(v.value.d_val, 40.5);  // where the host reads it
  const int32_t i = -77;
  ASSERT_EQ(init(&v, &i, 52), 0);
  int32_t i_out = 0;
  EXPECT_EQ(get(&v, 52, &i_out), 0);
  EXPECT_EQ(i_out, -77);
  // A fresh value, so that a refused read can be seen to leave it alone.
  d_out = 1.25;
  EXPECT_EQ(get(&v, 50, &d_out), kBad);  // another type: nothing written
  EXPECT_EQ(d_out, 1.25);
  const int16_t s = -3;
  ASSERT_EQ(set(&v, &s, 53), 0);
  // Two elements, though only one is read: the 99 behind the first shows that just 16 bits are
  // written.
  int16_t s_out[2] = {0, 99};
  EXPECT_EQ(get(&v, 53, s_out), 0);
  EXPECT_EQ(s_out[0], -3);
  EXPECT_EQ(s_out[1], 99);
  // Type 57 accepts a null value, which types 50 and 51 refuse further down.
  ASSERT_EQ(set(&v, nullptr, 57), 0);
  EXPECT_EQ(get(&v, 57, &i_out), 0);
  int32_t type = 0;
  EXPECT_EQ(fn<int32_t (*)(const tk_typed_value*, int32_t*)>("ProTypedvalueTypeGet")(&v, &type), 0);
  EXPECT_EQ(type, 57);

  // Wide strings up to 79 units and their terminator.
  const std::u16string w79 = units(79, u'w'), w80 = units(80, u'w');
  // 79 units and the terminator fill the 80 units that w_out offers as well.
  ASSERT_EQ(set(&v, w79.c_str(), 51), 0);
  char16_t w_out[80];
  EXPECT_EQ(get(&v, 51, w_out), 0);
  EXPECT_EQ(std::u16string(w_out), w79);
  // Reset first, so the check after the refused call proves that a string that is too long leaves
  // the type unwritten.
  v.type = 0;
  EXPECT_EQ(set(&v, w80.c_str(), 51), kBad);
  EXPECT_EQ(v.type, 0);
  // Bad inputs.
  EXPECT_EQ(set(&v, nullptr, 50), kBad);
  EXPECT_EQ(set(&v, nullptr, 51), kBad);
  // 55 is not a valid type, so a usable data pointer doesn't help.
  EXPECT_EQ(set(&v, &i, 55), kBad);
  EXPECT_EQ(set(nullptr, &i, 52), kBad);
  EXPECT_EQ(get(nullptr, 52, &i_out), kBad);
  EXPECT_EQ(get(&v, 51, nullptr), kBad);
}

TEST_F(LocalApiTest, NamedValuesCompareAtMost32Units) {
  auto find = fn<int32_t (*)(const tk_named_value*, const char16_t*, void*)>("ProNamedvalueFind");
  auto* values = static_cast<tk_named_value*>(host_array(3, sizeof(tk_named_value)));
  const std::u16string full = units(32, u'F');
  // Sizes are in bytes, two per unit, terminator included: 4 for "A" and 14 for the six letters of
  // "LENGTH".
  memcpy(values[0].name, u"A", 4);
  memcpy(values[1].name, u"LENGTH", 14);
  memcpy(values[2].name, full.data(), 64);  // no terminator: the last element of the array
  // Fills each value with its own byte, 0x10 to 0x12, so the copied value tells which element was
  // found.
  for (int k = 0; k < 3; ++k) memset(values[k].value, 0x10 + k, 16);
  unsigned char out[16] = {};
  EXPECT_EQ(find(values, u"LENGTH", out), 0);
  EXPECT_EQ(out[15], 0x11);
  // Both names run to 32 units. The stored one has no terminator, so the comparison has to stop
  // there by count.
  EXPECT_EQ(find(values, full.c_str(), out), 0);
  EXPECT_EQ(out[0], 0x12);
  // A prefix of a stored name is no match. -4 is the answer when no name fits.
  EXPECT_EQ(find(values, u"LEN", out), -4);
  tk_named_value local[1] = {};
  EXPECT_EQ(find(local, u"A", out), kBad);  // not a host array
  EXPECT_EQ(find(values, nullptr, out), kBad);
}

TEST_F(LocalApiTest, WideText) {
  int32_t n = -1;
  EXPECT_EQ(fn<int32_t (*)(const char16_t*, int32_t*)>("ProWtextLengthGet")(u"abc", &n), 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(fn<int32_t (*)(const char16_t*, int32_t*)>("ProWtextLengthGet")(nullptr, &n), kBad);

  auto compare = fn<int32_t (*)(const char16_t*, const char16_t*, int32_t, int32_t*)>("ProWtextCompare");
  // A count of -1 compares to the end, 2 looks at the first two units only, and 0 compares nothing
  // and so reports equality. -2 is refused.
  const struct {
    const char16_t *a, *b;
    int32_t count, result, sign;
  } compares[] = {{u"abc", u"abd", -1, 0, -1},
                  {u"abc", u"abd", 2, 0, 0},
                  {u"b", u"a", -1, 0, 1},
                  {u"abc", u"abc", 0, 0, 0},
                  {u"abc", u"abc", -2, kBad, 0}};
  for (const auto& c : compares) {
    n = 99;
    EXPECT_EQ(compare(c.a, c.b, c.count, &n), c.result);
    if (c.result == 0) {
      // Only the sign is checked, since the size of the difference is not part of what the test
      // asks for.
      EXPECT_EQ((n > 0) - (n < 0), c.sign) << c.count;
    }
  }

  auto copy = fn<int32_t (*)(const char16_t*, char16_t*, int32_t)>("ProWtextCopy");
  auto cat = fn<int32_t (*)(const char16_t*, char16_t*, int32_t)>("ProWtextConcatenate");
  // -1 copies the text with its terminator. A count from 0 up to the length copies that many units
  // and no terminator, as 3 and 2 show. A count beyond the three units of "abc" is refused, and
  // the destination stays as it was.
  const struct {
    int32_t count, result;
    std::u16string copied;  // the destination's first 6 units after the copy
  } copies[] = {
      {-1, 0, std::u16string(u"abc\0zz", 6)},
      {3, 0, u"abczzz"},
      {2, 0, u"abzzzz"},
      {4, kBad, u"zzzzzz"},
      {-2, kBad, u"zzzzzz"},
  };
  for (const auto& c : copies) {
    // Six marker units and a terminator. Six are compared by range, so the units behind a copied
    // terminator are checked too.
    char16_t out[7] = u"zzzzzz";
    EXPECT_EQ(copy(u"abc", out, c.count), c.result) << c.count;
    EXPECT_EQ(std::u16string(out, out + 6), c.copied) << c.count;
  }
  char16_t joined[16] = u"xy";
  EXPECT_EQ(cat(u"abc", joined, -1), 0);
  EXPECT_EQ(std::u16string(joined), u"xyabc");
  // Takes two units of the source and appends them at the end of the text already there.
  EXPECT_EQ(cat(u"def", joined, 2), 0);
  EXPECT_EQ(std::u16string(joined), u"xyabcde");
  // Four is more than the three units of "def", the same limit as for the copy.
  EXPECT_EQ(cat(u"def", joined, 4), kBad);
  EXPECT_EQ(cat(nullptr, joined, -1), kBad);

  // The session's case rules: ASCII and the Latin-1 letters in "Unicode" mode.
  char16_t cased[16];
  // U+00F7 must stay: it lies 0x20 above U+00D7, the same distance as between a small letter and
  // its capital, but neither is a letter. U+00DF has no capital in Latin-1 and stays as well.
  EXPECT_EQ(fn<int32_t (*)(const char16_t*, char16_t*)>("ProWtextToUpper")(u"ab\u00e9\u00f7\u00df1", cased), 0);
  EXPECT_EQ(std::u16string(cased), u"AB\u00c9\u00f7\u00df1");
  EXPECT_EQ(fn<int32_t (*)(const char16_t*, char16_t*)>("ProWtextToLower")(u"AB\u00c9\u00d7Z", cased), 0);
  EXPECT_EQ(std::u16string(cased), u"ab\u00e9\u00d7z");
  EXPECT_EQ(fn<int32_t (*)(const char16_t*, char16_t*)>("ProWtextToLower")(nullptr, cased), kBad);
}

// ------------------------------------------------ formatted output and input

std::string glibc(const char* format, ...) {
  char out[512];
  va_list va;
  va_start(va, format);
  vsnprintf(out, sizeof out, format, va);
  va_end(va);
  return out;
}

// Keeps the low byte of each unit, which is the right text only for ASCII.
std::string narrow(const char16_t* text) {
  std::string out;
  for (; *text != 0; ++text) out += static_cast<char>(*text);
  return out;
}

std::string file_text(FILE* f) {
  // Besides going back to the start, this is the repositioning call C requires between writing to
  // a stream and reading from it.
  rewind(f);
  std::string text;
  // c is an int, so that EOF stays distinct from the byte 0xFF.
  for (int c; (c = fgetc(f)) != EOF;) text += static_cast<char>(c);
  return text;
}

// Formats both engines share, with the same arguments; "l" is left out, as
// the toolkit's "l" is 32 bits.
#define FORMAT_CASES(X)                                                \
  X("%d|%i|%5d|%-5d|%05d|%+d", -42, 7, 3, 3, -3, 9)                    \
  X("%u|%x|%X|%#x|%o|%#o", 4000000000u, 255u, 255u, 255u, 8u, 8u)      \
  X("%lld|%llx", -9000000000000ll, 0x123456789abcll)                   \
  X("%s|%10s|%-10s|%.2s|%c%%", "text", "right", "left", "cut", 'q')    \
  X("%f|%.3f|%10.4f|%e|%.2E", 3.14159, 2.0, -1.5, 12345.678, 0.000123) \
  X("%g|%G|%g|%.3g", 0.0001, 1e20, 100.0, 3.14159)                     \
  X("%hd|%hhu|%zd", (short)-5, (unsigned char)200, (size_t)77)

TEST_F(LocalApiTest, FormattedOutputAgainstTheCLibrary) {
  auto sprintf_fn = fn<int32_t (*)(char*, const char*, ...)>("ProFmtSprintf");
  auto snprintf_fn = fn<int32_t (*)(char*, int32_t, const char*, ...)>("ProFmtSnprintf");
  auto swprintf_fn = fn<int32_t (*)(char16_t*, const char16_t*, ...)>("ProFmtSwprintf");
  auto fprintf_fn = fn<int32_t (*)(FILE*, const char*, ...)>("ProFmtFprintf");
  FILE* file = tmpfile();
  ASSERT_NE(file, nullptr);
  std::string all;
// Runs one format through four functions with the same arguments, so "%s" takes 8-bit text in the
// wide format too. The short buffer receives seven characters and a terminator while the result is
// still the full length: "-5|200|77" returns 9 and leaves "-5|200|". The macro collects the
// expected text in all, which is compared with the file once at the end.
#define CHECK_FORMAT(format, ...)                                                                 \
  {                                                                                               \
    const std::string want = glibc(format, __VA_ARGS__);                                          \
    char out[512];                                                                                \
    EXPECT_EQ(sprintf_fn(out, format, __VA_ARGS__), (int32_t)want.size()) << format;              \
    EXPECT_EQ(std::string(out), want) << format;                                                  \
    char cut[8];                                                                                  \
    EXPECT_EQ(snprintf_fn(cut, sizeof cut, format, __VA_ARGS__), (int32_t)want.size()) << format; \
    EXPECT_EQ(std::string(cut), want.substr(0, 7)) << format;                                     \
    char16_t wide[512];                                                                           \
    std::u16string wformat;                                                                       \
    for (const char* p = format; *p; ++p) wformat += static_cast<char16_t>(*p);                   \
    EXPECT_EQ(swprintf_fn(wide, wformat.c_str(), __VA_ARGS__), (int32_t)want.size()) << format;   \
    EXPECT_EQ(narrow(wide), want) << format;                                                      \
    EXPECT_EQ(fprintf_fn(file, format, __VA_ARGS__), (int32_t)want.size()) << format;             \
    all += want;                                                                                  \
  }
  // Expands to one checking block per format in the list. The arguments must be repeatable, since
  // each block evaluates them several times.
  FORMAT_CASES(CHECK_FORMAT)
#undef CHECK_FORMAT
  EXPECT_EQ(file_text(file), all);
  fclose(file);
  // The toolkit's own: 16-bit text arguments.
  char out[64];
  // Tested apart from the list because the C library's "%S" expects wchar_t text, which is 32 bits
  // wide on Linux. The result 8 is the length of "wide|too".
  EXPECT_EQ(sprintf_fn(out, "%ws|%S", u"wide", u"too"), 8);
  EXPECT_STREQ(out, "wide|too");
}

TEST_F(LocalApiTest, FormattedInputAgainstTheCLibrary) {
  auto sscanf_fn = fn<int32_t (*)(const char*, const char*, ...)>("ProFmtSscanf");
  auto swscanf_fn = fn<int32_t (*)(const char16_t*, const char16_t*, ...)>("ProFmtSwscanf");
  auto fscanf_fn = fn<int32_t (*)(FILE*, const char*, ...)>("ProFmtFscanf");
  // Read in order, this gives -42, 0xff as 255, octal 017 as 15, "word", 'x', 2.5 and 0x1A as 26.
  // "%[a-c]" then takes "abc" out of "abcdef", "%3s" takes the "def" left over, and "rest" is not
  // read.
  const char* text = "  -42 ff 017 word x 2.5 0x1A abcdef rest";
  const char* format = "%d %x %o %s %c %f %i %[a-c] %3s";
  struct Fields {
    int d = 0;
    unsigned x = 0, o = 0;
    char s[16] = "", c = 0;
    float f = 0;
    int i = 0;
    char set[16] = "", three[8] = "";
  };
  // One set of fields for the C library and one for each toolkit function. All start out zeroed,
  // so a field left unassigned differs from the expected value.
  Fields want, got, wgot, fgot;
  const int n =
      sscanf(text, format, &want.d, &want.x, &want.o, want.s, &want.c, &want.f, &want.i, want.set, want.three);
  // All nine conversions have to succeed in the C library first, otherwise the comparison would
  // cover less than the format lists.
  ASSERT_EQ(n, 9);
  EXPECT_EQ(sscanf_fn(text, format, &got.d, &got.x, &got.o, got.s, &got.c, &got.f, &got.i, got.set, got.three), n);
  std::u16string wtext, wformat;
  for (const char* p = text; *p; ++p) wtext += static_cast<char16_t>(*p);
  for (const char* p = format; *p; ++p) wformat += static_cast<char16_t>(*p);
  // Text and format are wide here, but "%s", "%c" and "%[" still store 8-bit characters, as the
  // same Fields type shows.
  EXPECT_EQ(swscanf_fn(wtext.c_str(), wformat.c_str(), &wgot.d, &wgot.x, &wgot.o, wgot.s, &wgot.c, &wgot.f, &wgot.i,
                       wgot.set, wgot.three),
            n);
  FILE* file = tmpfile();
  ASSERT_NE(file, nullptr);
  fputs(text, file);
  rewind(file);
  EXPECT_EQ(fscanf_fn(file, format, &fgot.d, &fgot.x, &fgot.o, fgot.s, &fgot.c, &fgot.f, &fgot.i, fgot.set, fgot.three),
            n);
  fclose(file);
  for (const Fields* g : {&got, &wgot, &fgot}) {
    EXPECT_EQ(g->d, want.d);
    EXPECT_EQ(g->x, want.x);
    EXPECT_EQ(g->o, want.o);
    EXPECT_STREQ(g->s, want.s);
    EXPECT_EQ(g->c, want.c);
    // Exact comparison is fine for this input, since 2.5 has an exact binary form.
    EXPECT_EQ(g->f, want.f);
    EXPECT_EQ(g->i, want.i);
    EXPECT_STREQ(g->set, want.set);
    EXPECT_STREQ(g->three, want.three);
  }
  // Input that ends before the first conversion.
  int unused = 0;
  // Blank input ends before anything is converted, where the C library returns EOF and not 0.
  EXPECT_EQ(sscanf_fn("   ", "%d", &unused), sscanf("   ", "%d", &unused));
  // The wide format was converted into the engines' process-wide buffer,
  // which has no tear-down step of its own yet: give it back before the
  // module goes, so that the leak check stays meaningful.
  char** buffer = static_cast<char**>(module.symbol("btk_vfwprintf_buffer"));
  ASSERT_NE(buffer, nullptr);
  // Released with the module's own function and then set to null, so that the module is not left
  // with a pointer to freed memory.
  fn<void (*)(void*)>("memmgr_freemem")(*buffer);
  *buffer = nullptr;
}

// ------------------------------------------------------ encoding converters

// The bytes iconv makes of the input, or "<fail>" when it refuses.
std::string iconv_bytes(const char* to, const char* from, const void* in, size_t in_bytes) {
  iconv_t cd = iconv_open(to, from);
  // Returned as text, so a missing converter shows up in the failed comparison of the calling
  // test.
  if (cd == (iconv_t)-1) return "<no converter>";
  // Room for four output bytes per input byte, more than the encodings used here need, plus a
  // small reserve.
  std::string out(in_bytes * 4 + 16, '\0');
  char* in_p = const_cast<char*>(static_cast<const char*>(in));
  char* out_p = out.data();
  size_t in_left = in_bytes, out_left = out.size();
  const size_t r = iconv(cd, &in_p, &in_left, &out_p, &out_left);
  iconv_close(cd);
  if (r == (size_t)-1) return "<fail>";
  // Cuts the string to the bytes actually written, since out_left counts what remained unused.
  out.resize(out.size() - out_left);
  return out;
}

std::string bytes_of(const std::u16string& s) {
  // Passes the length explicitly, because ASCII characters in UTF-16 contain zero bytes that would
  // otherwise end the string.
  return std::string(reinterpret_cast<const char*>(s.data()), s.size() * 2);
}

// The process language English: its legacy encoding is code page 1252,
// the native code page stays UTF-8. Read when the module loads.
class ConverterTest : public LocalApiTest {
 protected:
  // Fixture members are constructed before SetUp runs, so the environment is in place when the
  // module loads, and they are destroyed only after TearDown.
  ScopedEnv language_{"PRO_LANG", "english"};
  ScopedEnv code_page_{"EMU_ACP", nullptr};
};

using WcsToMbs = int32_t (*)(const char16_t*, int32_t, char*, int32_t, char, int32_t*);
using WcsToWcs = int32_t (*)(const char16_t*, int32_t, char16_t*, int32_t, char16_t, int32_t*);
using MbsToMbs = int32_t (*)(const char*, int32_t, char*, int32_t, char, int32_t*);
using MbsToWcs = int32_t (*)(const char*, int32_t, char16_t*, int32_t, char16_t, int32_t*);

TEST_F(ConverterTest, ConvertersAgainstIconv) {
  const std::u16string text = u"Bolt M10 \u00e9\u00fc\u20ac \u4e2d\u6587 \U0001F600";
  const std::string utf8 = iconv_bytes("UTF-8", "UTF-16LE", text.data(), text.size() * 2);
  // The length counts UTF-16 units, not characters: the last character is a surrogate pair, so the
  // text is 18 units long and 28 bytes in UTF-8.
  const int32_t n = (int32_t)text.size();

  // Wide text to the native code page (UTF-8 here) and back.
  char narrow_out[128];
  // Starts at 7, so the 0 expected afterwards must have been written by the converter.
  int32_t substituted = 7;
  ASSERT_EQ(fn<WcsToMbs>("ProCodeconvWcsToNative")(text.c_str(), n, narrow_out, sizeof narrow_out, '?', &substituted),
            0);
  EXPECT_EQ(std::string(narrow_out), utf8);
  EXPECT_EQ(substituted, 0);
  char16_t wide_out[64];
  using Back = int32_t (*)(const char*, int32_t, char16_t*, int32_t);
  ASSERT_EQ(fn<Back>("ProCodeconvNativeToWcs")(utf8.c_str(), (int32_t)utf8.size(), wide_out, 64), 0);
  EXPECT_EQ(std::u16string(wide_out), text);
  // Native wide characters are UTF-16 units in a UTF-8 locale.
  ASSERT_EQ(fn<WcsToWcs>("ProCodeconvWcsToOswcs")(text.c_str(), n, wide_out, 64, u'?', nullptr), 0);
  EXPECT_EQ(bytes_of(wide_out), iconv_bytes("UTF-16LE", "UTF-8", utf8.data(), utf8.size()));
  ASSERT_EQ(fn<MbsToWcs>("ProCodeconvMbsToOswcs")(utf8.c_str(), (int32_t)utf8.size(), wide_out, 64, 0, nullptr), 0);
  EXPECT_EQ(std::u16string(wide_out), text);
  ASSERT_EQ(fn<int32_t (*)(const char16_t*, int32_t, char*, int32_t)>("ProCodeconvOswcsToMbs")(text.c_str(), n,
                                                                                               narrow_out, 128),
            0);
  EXPECT_EQ(std::string(narrow_out), utf8);

  // The legacy encoding: code page 1252.
  const std::u16string latin = u"caf\u00e9 \u20ac5";
  const std::string cp1252 = iconv_bytes("CP1252", "UTF-16LE", latin.data(), latin.size() * 2);
  // No substitution character is given, which means the call would be refused if a character had
  // no code in the target.
  ASSERT_EQ(fn<WcsToMbs>("ProCodeconvWcsToLegacy")(latin.c_str(), (int32_t)latin.size(), narrow_out, 128, 0, nullptr),
            0);
  EXPECT_EQ(std::string(narrow_out), cp1252);
  ASSERT_EQ(fn<Back>("ProCodeconvLegacyToWcs")(cp1252.c_str(), (int32_t)cp1252.size(), wide_out, 64), 0);
  EXPECT_EQ(std::u16string(wide_out), latin);
  const std::string latin_utf8 = iconv_bytes("UTF-8", "UTF-16LE", latin.data(), latin.size() * 2);
  ASSERT_EQ(fn<MbsToMbs>("ProCodeconvMbsToLegacy")(latin_utf8.c_str(), (int32_t)latin_utf8.size(), narrow_out, 128, 0,
                                                   nullptr),
            0);
  EXPECT_EQ(std::string(narrow_out), cp1252);
  ASSERT_EQ(fn<int32_t (*)(const char*, int32_t, char*, int32_t)>("ProCodeconvLegacyToMbs")(
                cp1252.c_str(), (int32_t)cp1252.size(), narrow_out, 128),
            0);
  EXPECT_EQ(std::string(narrow_out), latin_utf8);
  // Both sides are UTF-8 in this setting, so the bytes have to come back unchanged.
  ASSERT_EQ(fn<MbsToMbs>("ProCodeconvMbsToNative")(latin_utf8.c_str(), (int32_t)latin_utf8.size(), narrow_out, 128, 0,
                                                   nullptr),
            0);
  EXPECT_EQ(std::string(narrow_out), latin_utf8);
  ASSERT_EQ(fn<int32_t (*)(const char*, int32_t, char*, int32_t)>("ProCodeconvNativeToMbs")(
                latin_utf8.c_str(), (int32_t)latin_utf8.size(), narrow_out, 128),
            0);
  EXPECT_EQ(std::string(narrow_out), latin_utf8);
  ASSERT_EQ(fn<int32_t (*)(const char16_t*, int32_t, char16_t*, int32_t)>("ProCodeconvOswcsToWcs")(
                latin.c_str(), (int32_t)latin.size(), wide_out, 64),
            0);
  EXPECT_EQ(std::u16string(wide_out), latin);
}

TEST_F(ConverterTest, ConverterArgumentsSubstitutionAndCapacity) {
  auto to_legacy = fn<WcsToMbs>("ProCodeconvWcsToLegacy");
  char out[16];
  int32_t substituted = 7;
  // A character the legacy encoding lacks: substituted and flagged, or
  // without a substitution refused.
  ASSERT_EQ(to_legacy(u"a\u4e2db", 3, out, sizeof out, '?', &substituted), 0);
  EXPECT_STREQ(out, "a?b");
  EXPECT_EQ(substituted, 1);
  // A substitute above 127 is written as the single byte given. The expected literal is split
  // because "\xA4b" would be read as one longer hex escape.
  ASSERT_EQ(to_legacy(u"a\u4e2db", 3, out, sizeof out, (char)0xA4, &substituted), 0);
  EXPECT_STREQ(out,
               "a\xA4"
               "b");
  // A substitute of 0 means there is none, and the whole conversion is refused.
  EXPECT_EQ(to_legacy(u"a\u4e2db", 3, out, sizeof out, 0, &substituted), kBad);

  // With a source, lengths 0 and -1 are refused, yet a null source of length 0 is accepted. The
  // capacity must include the terminator: three characters fit into 4, six give -6. Capacities 0
  // and -2 are refused outright.
  const struct {
    const char16_t* source;
    int32_t length;
    char* destination;
    int32_t capacity;
    int32_t result;
  } cases[] = {
      {u"abc", 3, out, sizeof out, 0}, {u"abc", 0, out, sizeof out, kBad}, {u"abc", -1, out, sizeof out, kBad},
      {u"abc", 3, nullptr, 16, kBad},  {u"abc", 3, out, -2, kBad},         {u"abc", 3, out, 0, kBad},
      {u"abcdef", 6, out, 4, -6},      {nullptr, 0, out, sizeof out, 0},   {u"abc", 3, out, 4, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(to_legacy(c.source, c.length, c.destination, c.capacity, '?', nullptr), c.result)
        << (c.source ? narrow(c.source) : "null") << " " << c.length << " " << c.capacity;

  // Capacity -1: no bound; the destination holds the whole text.
  const std::u16string long_text(2000, u'\u00e9');
  // Exactly 2000 bytes and a terminator. The '#' fill makes a missing terminator visible, as the
  // string would not end at 2000.
  std::vector<char> big(2001, '#');
  ASSERT_EQ(to_legacy(long_text.c_str(), 2000, big.data(), -1, 0, nullptr), 0);
  EXPECT_EQ(std::string(big.data()), std::string(2000, '\xE9'));
  // The same the other way round: one legacy byte becomes one unit, so 2001 units are enough.
  std::vector<char16_t> wide(2001, u'#');
  const std::string legacy(2000, '\xE9');
  ASSERT_EQ(fn<int32_t (*)(const char*, int32_t, char16_t*, int32_t)>("ProCodeconvLegacyToWcs")(legacy.c_str(), 2000,
                                                                                                wide.data(), -1),
            0);
  EXPECT_EQ(std::u16string(wide.data()), long_text);

  auto map = fn<int32_t (*)(int32_t)>("ProCodeconvStatusMap");
  // Three of the codes map to -2, and 68 maps to -6, the status a destination that is too small
  // gives above. The last two rows both end in -1.
  const int32_t statuses[][2] = {{0, 0}, {35, -2}, {66, -2}, {368, -2}, {68, -6}, {112, -1}, {1, -1}};
  for (const auto& s : statuses) EXPECT_EQ(map(s[0]), s[1]) << s[0];
}

}  // namespace

#undef FORMAT_CASES
