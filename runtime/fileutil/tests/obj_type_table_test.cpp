// The model file type table: its counts, every row through the lookups, the
// accessors and patterns on their edge cases, and the run-time change of a
// row (each such test starts and ends with the compiled rows).
#include <limits.h>
#include <string.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fileutil/obj_type.h"
#include "runtime/fileutil/obj_type_internal.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

// Reads go straight to the live table, so a test that has changed a row sees the change through
// kRows too.
const Obj_type_info* const kRows = obj_type_table;
// The last row stands in for ids the table does not hold: obj_type_get gives its address, not
// null, for an unknown id. A row added to the table must therefore go before it.
const Obj_type_info& AllFile() { return obj_type_table[OBJ_TYPE_ROWS - 1]; }

// The cast to unsigned char matters because tolower is undefined for negative values other than
// EOF, and char may be signed.
std::string Lower(std::string s) {
  for (char& c : s) c = (char)tolower((unsigned char)c);
  return s;
}

// Lowers the characters at even positions only, so "PRT" becomes "pRt": a spelling that is neither
// the table's nor plain lower case.
std::string Mixed(std::string s) {
  for (size_t i = 0; i < s.size(); i += 2) s[i] = (char)tolower((unsigned char)s[i]);
  return s;
}

// Each unit is cut down to one char, which keeps the text only for ASCII. The extensions and
// patterns compared through it here are ASCII.
std::string Narrow(const char16_t* w) { return std::string(w, w + std::char_traits<char16_t>::length(w)); }

// Every test starts from the compiled rows and leaves them so.
class ObjType : public ::testing::Test {
 protected:
  void SetUp() override { obj_type_reset_for_tests(); }
  void TearDown() override { obj_type_reset_for_tests(); }
};

// Pins the compiled table by exact totals, so adding, removing or reflagging a row means updating
// the numbers here. They also support one another: 334 ids less the 11 rows without an extension
// leave 323, and the index holds 324, one more; the empty text is itself a query that finds -1.
TEST_F(ObjType, TableCounts) {
  std::set<int32_t> ids;
  std::vector<int32_t> empty;
  std::map<std::string, int> per_extension;
  std::map<uint32_t, int> per_bit;
  int icons = 0, name_max = 0, class_code = 0, namelist = 0, ugc = 0, flags = 0;
  for (int32_t i = 0; i < OBJ_TYPE_ROWS; i++) {
    const Obj_type_info& r = kRows[i];
    ids.insert(r.id);
    if (r.extension[0] == '\0')
      empty.push_back(r.id);
    else
      per_extension[r.extension]++;
    // The sum is stored even when nothing is added, so a bit that no row sets still gets an entry.
    // That is why the expected map lists 0x10, 0x80 and 0x400 with 0.
    for (uint32_t bit = 1; bit <= 0x400; bit <<= 1) per_bit[bit] += (r.flags & bit) != 0;
    icons += r.icon_name != nullptr && r.icon_name[0] != '\0';
    name_max += r.name_max != 32;
    class_code += r.class_code != -1;
    namelist += r.namelist_id != -1;
    ugc += r.ugc_type != 0;
    flags += r.flags != 0;
    // Zero is the state before the extension types are worked out; the ExtensionTypes test sees
    // the field filled after its calls.
    EXPECT_EQ(r.ext_type_id, 0) << r.id;
  }
  EXPECT_EQ(ids.size(), 334u);
  // The ids stand in table order, so this also fixes which of these rows comes first and that -1
  // comes last.
  EXPECT_EQ(empty, (std::vector<int32_t>{821, 813, 814, 1002, 546, 1005, 1012, 1004, 555, 1001, -1}));
  std::map<std::string, int> shared;
  for (const auto& [ext, n] : per_extension)
    if (n > 1) shared[ext] = n;
  EXPECT_EQ(shared, (std::map<std::string, int>{{"PRT", 10}, {"IGS", 4}, {"XML", 4}, {"ASM", 3}, {"SEC", 3},
                                                {"CSV", 3},  {"PDF", 3}, {"DRW", 2}, {"INT", 2}, {"PIC", 2},
                                                {"EVS", 2},  {"MDB", 2}, {"IDX", 2}, {"DIR", 2}, {"NEU", 2},
                                                {"WPR", 2},  {"FRA", 2}, {"NTR", 2}, {"WRL", 2}, {"TIF", 2}}));
  int32_t index_count = 0;
  ASSERT_NE(obj_type_ext_index(&index_count), nullptr);
  EXPECT_EQ(index_count, 324);
  EXPECT_EQ(per_bit, (std::map<uint32_t, int>{{0x1, 29},
                                              {0x2, 102},
                                              {0x4, 64},
                                              {0x8, 4},
                                              {0x10, 0},
                                              {0x20, 10},
                                              {0x40, 4},
                                              {0x80, 0},
                                              {0x100, 7},
                                              {0x200, 16},
                                              {0x400, 0}}));
  EXPECT_EQ(icons, 107);
  EXPECT_EQ(name_max, 75);
  EXPECT_EQ(class_code, 19);
  EXPECT_EQ(namelist, 19);
  EXPECT_EQ(ugc, 30);
  EXPECT_EQ(flags, 166);
  // The two rows the lookups lean on.
  EXPECT_EQ(std::string(kRows[0].extension) + kRows[0].description + kRows[0].icon_name, "PRTPartprt_image");
  // 0x301 is 0x200 + 0x100 + 0x1. Bit 0x80 is clear here, which the tests of obj_type_set_ext rely
  // on when they expect it to appear.
  EXPECT_EQ(kRows[0].flags, 0x301u);
  EXPECT_EQ(AllFile().id, -1);
  EXPECT_STREQ(AllFile().description, "All File");
  EXPECT_STREQ(AllFile().icon_name, "");
}

TEST_F(ObjType, EveryRowThroughTheLookups) {
  for (int32_t i = 0; i < OBJ_TYPE_ROWS; i++) {
    const Obj_type_info& r = kRows[i];
    // Compares addresses, not contents: the lookup must give the table's own row. Two rows sharing
    // an id would fail here, since only one of them could be returned.
    EXPECT_EQ(obj_type_get(r.id), &r) << r.id;
    // The first row of the extension in table order, by a plain scan.
    int32_t first = 0;
    while (strcmp(kRows[first].extension, r.extension) != 0) first++;
    // An extension shared by several rows belongs to the first of them: ten rows have "PRT", and
    // each expects id 2, that of row 0. Rows without an extension do not follow this rule; the
    // empty text gives -1, not 821, the first such row.
    const int32_t expected = r.extension[0] != '\0' ? kRows[first].id : -1;
    for (const std::string& text : {std::string(r.extension), Lower(r.extension), Mixed(r.extension)}) {
      EXPECT_EQ(obj_type_from_ext(text.c_str()), expected) << text;
      std::u16string wide(text.begin(), text.end());
      EXPECT_EQ(obj_type_from_ext_w(wide.c_str()), expected) << text;
    }
  }
  // 0 and 3 lie among the ids in use but belong to no row, so a lookup that took the nearest id
  // would fail here as well as one that mishandles the extremes.
  for (int32_t unknown : {999999, 0, -2, -6, INT_MIN, INT_MAX, 3}) {
    EXPECT_EQ(obj_type_get(unknown), &AllFile()) << unknown;
    EXPECT_STREQ(obj_type_get_description(unknown), "All File");
  }
}

TEST_F(ObjType, ExtensionLookups) {
  struct Case {
    const char* text;
    int32_t id;
  } const cases[] = {{"prt", 2},  {"PrT", 2},      {"PRT", 2},   {"asm", 1},  {"x_t", 837}, {"", -1},
                     {"xyz", -2}, {"PRT ", -2},    {".prt", -2}, {"sec", 11}, {"xml", 639}, {"catanalysis", 1019},
                     {"dir", -5}, {"xmt_txt", 838}};
  for (const Case& c : cases) {
    EXPECT_EQ(obj_type_from_ext(c.text), c.id) << c.text;
    std::u16string wide(c.text, c.text + strlen(c.text));
    EXPECT_EQ(obj_type_from_ext_w(wide.c_str()), c.id) << c.text;
    // Negative ids can be real: "dir" gives -5 and counts as known. Only -1, for the empty text,
    // and -2, for no match, count as unknown, so a test for id >= 0 would be wrong.
    EXPECT_EQ(obj_type_is_known_ext_w(wide.c_str()), c.id >= 0 || c.id < -2 ? 1 : 0) << c.text;
  }
  EXPECT_EQ(obj_type_from_ext(nullptr), -2);
  EXPECT_EQ(obj_type_from_ext_w(nullptr), -2);
  EXPECT_EQ(obj_type_is_known_ext_w(nullptr), 0);
  // An unpaired surrogate has no narrow form.
  const char16_t lone[] = {u'p', 0xD800, u'r', 0};
  EXPECT_EQ(obj_type_from_ext_w(lone), -2);
}

// Queries longer than the working copies are refused before they are
// copied (AddressSanitizer sees any write past a copy).
TEST_F(ObjType, LongQueriesRefused) {
  // None of these texts is an extension of the table, so -2 would come back even from a lookup
  // that copied too much. The return value alone does not prove the bound; the run under
  // AddressSanitizer does.
  for (size_t n : {271u, 272u, 279u, 280u, 10000u}) {
    std::string narrow(n, 'p');
    EXPECT_EQ(obj_type_from_ext(narrow.c_str()), -2) << n;
    std::u16string wide(n, u'p');
    EXPECT_EQ(obj_type_from_ext_w(wide.c_str()), -2) << n;
    // Units of two and three UTF-8 bytes: short in units, long in bytes.
    EXPECT_EQ(obj_type_from_ext_w(std::u16string(n / 2, u'\u00e9').c_str()), -2) << n;
    // For n = 271 the text has 135 units, which take 270 bytes in the line above and 405 here. A
    // limit checked in units alone would miss the difference.
    EXPECT_EQ(obj_type_from_ext_w(std::u16string(n / 2, u'\u4e2d').c_str()), -2) << n;
  }
}

TEST_F(ObjType, Accessors) {
  // An unknown id is answered from the "All File" row, so these are that row's values and not
  // error codes. Only obj_type_is_known tells the two situations apart.
  EXPECT_STREQ(obj_type_get_ext(999999), "");
  EXPECT_EQ(obj_type_name_max(999999), 32);
  EXPECT_EQ(obj_type_is_known(999999), 0);
  EXPECT_EQ(obj_type_keeps_case(999999), 1);
  EXPECT_EQ(obj_type_class_code(999999), -1);
  EXPECT_EQ(obj_type_namelist_id(999999), -1);
  EXPECT_EQ(obj_type_ugc_type(999999), 0);
  struct Case {
    int32_t id;
    // The columns hold what the accessors return, and that is not uniformly 0 or 1: foreign gives
    // 2 and exchange gives 4, while keeps_case and instances give 1. Callers should test for
    // non-zero rather than compare with 1.
    int32_t keeps_case, foreign, instances, exchange, known;
  } const cases[] = {{4, 0, 0, 0, 0, 1},   {134, 1, 2, 0, 4, 1},   {146, 1, 2, 0, 0, 1},
                     {2, 0, 0, 1, 0, 1},   {1, 0, 0, 1, 0, 1},     {886, 1, 2, 1, 4, 1},
                     {925, 1, 2, 1, 0, 1}, {10030, 0, 0, 0, 0, 1}, {-1, 1, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(obj_type_keeps_case(c.id), c.keeps_case) << c.id;
    EXPECT_EQ(obj_type_is_foreign(c.id), c.foreign) << c.id;
    EXPECT_EQ(obj_type_has_instances(c.id), c.instances) << c.id;
    EXPECT_EQ(obj_type_is_exchange(c.id), c.exchange) << c.id;
    EXPECT_EQ(obj_type_is_known(c.id), c.known) << c.id;
  }
  EXPECT_EQ(obj_type_mark_08(821), 8);
  EXPECT_EQ(obj_type_mark_08(545), 8);
  EXPECT_EQ(obj_type_mark_40(1015), 0x40);
  // Unlike the marks 0x08 and 0x40 above, which come back as the bit itself, this one comes back
  // as 1.
  EXPECT_EQ(obj_type_mark_100(2), 1);
  EXPECT_EQ(obj_type_mark_100(4), 0);
  EXPECT_EQ(obj_type_keeps_own_id(887), 0x20);
  EXPECT_EQ(obj_type_mark_80(2), 0);
  EXPECT_EQ(obj_type_name_max(12913), 99);
  EXPECT_EQ(obj_type_ugc_type(721), 61);
  // Two separate runs of three ids count, 843 to 845 and 874 to 876; the next line tries the
  // neighbours on both sides of each run.
  for (int32_t id : {843, 844, 845, 874, 875, 876}) EXPECT_EQ(obj_type_is_app_file(id), 1) << id;
  for (int32_t id : {842, 846, 873, 877, -1, 999999}) EXPECT_EQ(obj_type_is_app_file(id), 0) << id;
}

TEST_F(ObjType, ExtensionTypes) {
  const std::pair<int32_t, int32_t> cases[] = {{10030, 2},   {10031, 2}, {887, 887}, {821, 821},  {16, 11},
                                               {7, 11},      {-1, -1},   {20323, 1}, {873, 639},  {905, 639},
                                               {74000, 639}, {2, 2},     {918, 918}, {999999, -1}};
  // A type resolves to the first row with its extension: 10030 has "PRT" and gives 2. Type 887
  // keeps its own id, 821 has no extension and stays itself, and an unknown id gives -1.
  for (const auto& [id, type] : cases) EXPECT_EQ(obj_type_ext_type_id(id), type) << id;
  // Must follow the calls above: after a reset the field is 0 in each row, as TableCounts checks.
  // The loop also covers rows not asked for by id, such as 813, so the calls must have filled more
  // than the rows they were given.
  for (const Obj_type_info& r : obj_type_table) {
    if ((r.flags & OTF_OWN_EXT_TYPE) || (r.extension[0] == '\0' && r.id != -1)) {
      EXPECT_EQ(r.ext_type_id, r.id);
    }
  }
}

TEST_F(ObjType, IconNames) {
  EXPECT_STREQ(obj_type_icon_name(134, 1), "generic_nonziv");
  EXPECT_STREQ(obj_type_icon_name(47, 1), "generic_ziv");
  EXPECT_STREQ(obj_type_icon_name(2, 1), "prt_image");
  // The generic icon replaces a missing name only. The "All File" row has an empty string, not
  // null, so an unknown id gets "" even with 1 as the second argument.
  EXPECT_STREQ(obj_type_icon_name(999999, 1), "");
  // With 0 there is no generic icon and the result is null for a type without one, so callers must
  // check it before use.
  EXPECT_EQ(obj_type_icon_name(134, 0), nullptr);
  EXPECT_STREQ(obj_type_icon_name(2, 0), "prt_image");
  struct Count {
    int32_t calls = 0;
    std::vector<int32_t> first;
  } count;
  // Captures nothing, so it converts to a plain function pointer; its state travels through data.
  // The visitor's results are added up, and a 0 does not end the walk: there are 107 calls, but
  // the sum is 105.
  auto visit = [](int32_t id, const char* icon, const char* description, void* data) -> int32_t {
    auto* c = static_cast<Count*>(data);
    if (c->calls++ < 3) c->first.push_back(id);
    return id > 0 ? 1 : 0;
  };
  // Every icon but those of -5 and -7 counts.
  EXPECT_EQ(obj_type_visit_icons(visit, &count), 105);
  EXPECT_EQ(count.calls, 107);
  EXPECT_EQ(count.first, (std::vector<int32_t>{2, 1, 4}));
}

TEST_F(ObjType, ScansByDescriptionAndClassCode) {
  const std::pair<const char*, int32_t> descriptions[] = {{"part", 2},      {"user symbol", 160}, {"tool param", -7},
                                                          {"ALL FILE", -1}, {"no such type", -1}, {"IGES", 134}};
  // Case is ignored. An answer of -1 is ambiguous: it is the id of "All File" and also the result
  // for a text that matches no description.
  for (const auto& [text, id] : descriptions) EXPECT_EQ(obj_type_from_description(text), id) << text;
  EXPECT_EQ(obj_type_from_description(nullptr), -1);
  // The code -1, which 315 of the 334 rows carry, is not refused but finds a row like other codes,
  // here 124. A caller holding -1 must check for it before asking. Code 42 is on no row and gives
  // -1.
  const std::pair<int32_t, int32_t> codes[] = {{3, 4}, {1, 2}, {-1, 124}, {0, 11}, {11, 116}, {42, -1}};
  for (const auto& [code, id] : codes) EXPECT_EQ(obj_type_from_class_code(code), id) << code;
}

TEST_F(ObjType, FilterPatterns) {
  const int32_t two[] = {2, 1};
  EXPECT_STREQ(obj_type_filter_pattern(two, 1), "*.PRT*");
  EXPECT_STREQ(obj_type_filter_pattern(two, 2), "*{.PRT,.ASM}*");
  EXPECT_STREQ(obj_type_filter_pattern(two, 0), "*{}*");
  // A null array is accepted when the count is 0, since nothing is read from it; with a positive
  // count it is refused below.
  EXPECT_STREQ(obj_type_filter_pattern(nullptr, 0), "*{}*");
  const int32_t unknown[] = {821, 999999, 4};
  // A type without an extension and an unknown id are not skipped: each leaves a bare dot in the
  // list.
  EXPECT_STREQ(obj_type_filter_pattern(unknown, 3), "*{.,.,.DRW}*");
  // Refused whole: a negative count, a missing array, a list that does not fit.
  EXPECT_STREQ(obj_type_filter_pattern(two, -1), "");
  EXPECT_STREQ(obj_type_filter_pattern(nullptr, 1), "");
  EXPECT_STREQ(obj_type_filter_pattern(nullptr, 5), "");
  // ".CATANALYSIS," takes 13 bytes: 157 fit the buffer with "*{" and "}*", 158 not.
  std::vector<int32_t> many(158, 1019);
  // The last entry has no comma after it, hence the - 1: 4 + 2041 - 1 = 2044 characters. One more
  // entry would make 2057.
  EXPECT_EQ(strlen(obj_type_filter_pattern(many.data(), 157)), 4 + 157 * 13 - 1);
  EXPECT_STREQ(obj_type_filter_pattern(many.data(), 158), "");
  // Every type of the table in one pattern fits.
  std::vector<int32_t> all;
  for (const Obj_type_info& r : obj_type_table) all.push_back(r.id);
  // A refused list gives "", so a first character is enough to show that the whole table was
  // accepted.
  EXPECT_NE(obj_type_filter_pattern(all.data(), (int32_t)all.size())[0], '\0');
}

TEST_F(ObjType, FileFilters) {
  // The 4 extra bytes are "*.", the closing "*" and the terminator. "*.catanalysis*" with its
  // 11-letter extension needs 15 bytes.
  char narrow[OBJ_TYPE_EXT_MAX + 4] = "x";
  EXPECT_EQ(obj_type_file_filter(2, narrow, 0), 1);
  EXPECT_STREQ(narrow, "*.prt*");
  EXPECT_EQ(obj_type_file_filter(1019, narrow, 0), 1);
  EXPECT_STREQ(narrow, "*.catanalysis*");
  // On failure the buffer is emptied, so the pattern of the previous call does not linger in it.
  EXPECT_EQ(obj_type_file_filter(821, narrow, 0), 0);
  EXPECT_STREQ(narrow, "");
  EXPECT_EQ(obj_type_file_filter(2, nullptr, 0), 0);
  // The own-id form: only for a type that keeps its own id.
  EXPECT_EQ(obj_type_file_filter(887, narrow, 1), 1);
  EXPECT_STREQ(narrow, "*.pr*");
  EXPECT_EQ(obj_type_file_filter(2, narrow, 1), 1);
  EXPECT_STREQ(narrow, "*.prt*");

  // The wide form differs from the narrow one for types without an extension: it returns 1 and
  // writes "/|/" where the narrow form returned 0 and wrote "". The result therefore does not tell
  // a caller that the type has no extension.
  const std::pair<int32_t, const char*> cases[] = {{2, "*.prt*"},   {-5, "*.dir*"}, {821, "/|/"},
                                                   {999999, "/|/"}, {-1, ""},       {1014, "*.catproduct*"}};
  for (const auto& [id, pattern] : cases) {
    char16_t wide[OBJ_TYPE_WIDE_BUFFER];
    EXPECT_EQ(obj_type_file_filter_w(id, wide, OBJ_TYPE_WIDE_BUFFER), 1) << id;
    EXPECT_EQ(Narrow(wide), pattern) << id;
  }
  // At most size units written, the last of them the terminator.
  for (int32_t size = 1; size <= OBJ_TYPE_WIDE_BUFFER; size++) {
    std::u16string buffer(OBJ_TYPE_WIDE_BUFFER + 8, u'#');
    // A pattern that does not fit is cut and the call still returns 1: with size 5 the buffer
    // holds "*.ca" and the terminator.
    ASSERT_EQ(obj_type_file_filter_w(1014, buffer.data(), size), 1);
    // The pattern has 13 characters, so for a size above 14 this unit lies past its own terminator
    // and must be zero all the same. The buffer must really have size units, not just room for the
    // text.
    EXPECT_EQ(buffer[size - 1], 0) << size;
    EXPECT_EQ(Narrow(buffer.data()), std::string("*.catproduct*").substr(0, size - 1)) << size;
    // The 8 units beyond the largest size keep their '#', so a write past size shows up here.
    EXPECT_EQ(buffer.find_first_not_of(u'#', size), std::u16string::npos) << size;
  }
  std::u16string untouched(8, u'#');
  // A size above the limit is refused, not lowered to it. The buffer has only 8 units, so the two
  // large sizes would overrun it if they were believed.
  for (int32_t size : {0, -1, OBJ_TYPE_WIDE_BUFFER + 1, INT_MAX}) {
    EXPECT_EQ(obj_type_file_filter_w(2, untouched.data(), size), 0) << size;
    EXPECT_EQ(untouched, std::u16string(8, u'#'));
  }
  EXPECT_EQ(obj_type_file_filter_w(2, nullptr, 10), 0);
}

TEST_F(ObjType, WideExtensions) {
  EXPECT_EQ(Narrow(obj_type_get_ext_w(837)), "X_T");
  EXPECT_EQ(Narrow(obj_type_get_ext_w(999999)), "");
  char16_t buffer[OBJ_TYPE_EXT_MAX + 1] = {u'#'};
  EXPECT_EQ(obj_type_copy_ext_w(1019, buffer), 1);
  EXPECT_EQ(Narrow(buffer), "CATANALYSIS");
  // An unknown id returns 0 but still empties the buffer, which held "CATANALYSIS" from the call
  // before.
  EXPECT_EQ(obj_type_copy_ext_w(999999, buffer), 0);
  EXPECT_EQ(Narrow(buffer), "");
  EXPECT_EQ(obj_type_copy_ext_w(2, nullptr), 0);
}

TEST_F(ObjType, ExchangeIds) {
  EXPECT_EQ(obj_type_exchange_ids(nullptr), -1);
  int32_t* first = nullptr;
  int32_t* second = nullptr;
  ASSERT_EQ(obj_type_exchange_ids(&first), 65);
  ASSERT_EQ(obj_type_exchange_ids(&second), 65);
  // Each call makes a new array that the caller owns and must give back with xar_free; changing
  // one does not touch the other.
  ASSERT_NE(first, second);
  EXPECT_EQ(std::vector<int32_t>(first, first + 65), std::vector<int32_t>(second, second + 65));
  EXPECT_EQ(first[0], 826);
  EXPECT_EQ(first[1], 134);
  EXPECT_EQ(first[64], 886);
  // Starts at 1 because 826 is put in front apart from the rest. The other 64 entries agree with
  // the 64 rows that TableCounts finds with flag 0x4, the bit obj_type_is_exchange returns.
  for (int32_t i = 1; i < 65; i++) EXPECT_NE(obj_type_is_exchange(first[i]), 0) << first[i];
  xar_free(&first);
  xar_free(&second);
}

// The host's numbering as the table has it but for two types: each
// difference asks the function a second time, and the walk goes on.
TEST_F(ObjType, ConsistencyTests) {
  // Static so that the lambdas can use it without a capture and still convert to function
  // pointers. It outlives the test body, hence the clear before each use.
  static std::map<int32_t, int> calls;
  calls.clear();
  auto namelist = [](int32_t id) -> int32_t {
    calls[id]++;
    return id == 4 || id == 303 ? 99 : obj_type_get(id)->namelist_id;
  };
  // The result is 1 although two types differ, the same as for the matching numbering below, so it
  // does not report differences.
  EXPECT_EQ(obj_type_verify_namelist_ids(namelist), 1);
  // The size is checked before calls is indexed, because operator[] on a map adds the missing key
  // and would raise the count.
  EXPECT_EQ(calls.size(), 334u);
  EXPECT_EQ(calls[4], 2);
  EXPECT_EQ(calls[303], 2);
  EXPECT_EQ(calls[2], 1);
  calls.clear();
  auto ugc = [](int32_t id) -> int32_t {
    calls[id]++;
    return obj_type_get(id)->ugc_type;
  };
  EXPECT_EQ(obj_type_verify_ugc_types(ugc), 1);
  EXPECT_EQ(calls.size(), 334u);
  EXPECT_EQ(calls[-1], 1);
}

// Heap copies that obj_type_set_ext gives back, watched through the
// release seam.
std::vector<void*> released;
// Notes the address and then really frees the block, so watching causes no leak. The noted
// pointers are dangling from then on and may only be compared.
void Record(void* block) {
  released.push_back(block);
  memmgr_freemem(block);
}

class SetExt : public ObjType {
 protected:
  // The base reset runs first, while the earlier release function is still in place, so blocks it
  // gives back are not counted as the test's own.
  void SetUp() override {
    ObjType::SetUp();
    released.clear();
    saved_ = obj_type_release;
    obj_type_release = Record;
  }
  // The release function is restored before the reset, so copies still held by changed rows do not
  // go through Record.
  void TearDown() override {
    obj_type_release = saved_;
    ObjType::TearDown();
  }
  void (*saved_)(void*) = nullptr;
};

TEST_F(SetExt, ReplacesExtensionAndDescription) {
  EXPECT_EQ(obj_type_from_ext("prt"), 2);  // the index exists before the change
  EXPECT_EQ(obj_type_get(2)->id, 2);
  // The text is stored in upper case. A last argument of 0 sets flag 0x80 along with the new
  // description, and 1 clears it, as the second change below shows.
  EXPECT_EQ(obj_type_set_ext(2, "part", "My part", 0), 0);
  EXPECT_STREQ(obj_type_get_ext(2), "PART");
  EXPECT_STREQ(obj_type_get_description(2), "My part");
  EXPECT_EQ(obj_type_get(2)->flags & (OTF_EXT_OWNED | OTF_DESC_OWNED | OTF_MARK_80),
            OTF_EXT_OWNED | OTF_DESC_OWNED | OTF_MARK_80);
  EXPECT_EQ(obj_type_from_ext("part"), 2);
  // With row 0 gone from the "PRT" rows, the next one in table order answers. The change must
  // therefore update the index, not only the row.
  EXPECT_EQ(obj_type_from_ext("prt"), 10030);
  EXPECT_TRUE(released.empty());  // compiled texts are never given back

  const char* first_ext = obj_type_get_ext(2);
  const char* first_desc = obj_type_get_description(2);
  EXPECT_EQ(obj_type_set_ext(2, "pa", "Other", 1), 0);
  // Both pointers were taken before the change and are no longer valid, so only their addresses
  // are compared. The extension is given back before the description.
  EXPECT_EQ(released, (std::vector<void*>{(void*)first_ext, (void*)first_desc}));
  EXPECT_EQ(obj_type_mark_80(2), 0);
  // Without a description the description and 0x80 stay.
  EXPECT_EQ(obj_type_set_ext(2, "pb", nullptr, 0), 0);
  EXPECT_STREQ(obj_type_get_description(2), "Other");
  EXPECT_EQ(obj_type_mark_80(2), 0);
  // Only the "PA" copy is added to the two earlier ones; the description was kept, so its copy
  // must not be freed.
  EXPECT_EQ(released.size(), 3u);
  EXPECT_EQ(obj_type_from_ext("PB"), 2);
  EXPECT_EQ(obj_type_from_ext("pa"), -2);

  // A row without extension when the index was built stays out of it.
  EXPECT_EQ(obj_type_set_ext(821, "zz", nullptr, 0), 0);
  EXPECT_STREQ(obj_type_get_ext(821), "ZZ");
  EXPECT_EQ(obj_type_from_ext("zz"), -2);
  char narrow[OBJ_TYPE_EXT_MAX + 4];
  // The filter reads the row itself, so it works with the new extension even though the lookup by
  // extension does not find it.
  EXPECT_EQ(obj_type_file_filter(821, narrow, 0), 1);
  EXPECT_STREQ(narrow, "*.zz*");
}

TEST_F(SetExt, RefusedChangesLeaveTheRowAlone) {
  const Obj_type_info before = *obj_type_get(2);
  // A refused change returns 0 just as an accepted one does, so callers have to read the row back
  // to know which happened.
  EXPECT_EQ(obj_type_set_ext(2, nullptr, "x", 0), 0);
  EXPECT_EQ(obj_type_set_ext(2, "ABCDEFGHIJKL", "x", 0), 0);  // 12 characters
  EXPECT_EQ(obj_type_set_ext(999999, "abc", "x", 0), 0);
  EXPECT_EQ(obj_type_set_ext(2, std::string(5000, 'a').c_str(), "x", 0), 0);
  const Obj_type_info& after = *obj_type_get(2);
  // These compare pointers, not text: a refused change may not even swap in an equal copy.
  EXPECT_EQ(after.extension, before.extension);
  EXPECT_EQ(after.description, before.description);
  EXPECT_EQ(after.flags, before.flags);
  // Unknown ids share the "All File" row, so a change written through the fallback would have
  // renamed it for each of them.
  EXPECT_STREQ(obj_type_get_description(999999), "All File");
  EXPECT_TRUE(released.empty());
  // Eleven characters are the most an extension may have.
  EXPECT_EQ(obj_type_set_ext(2, "abcdefghijk", nullptr, 0), 0);
  EXPECT_STREQ(obj_type_get_ext(2), "ABCDEFGHIJK");
  EXPECT_EQ(obj_type_from_ext("AbCdEfGhIjK"), 2);
}

}  // namespace
