// Narrow and wide string lists: sorted work against std::sort and
// std::lower_bound, splitting and joining against Python, the bounded
// buffers (line, word, join, append, ellipsis) with guard cells behind the
// size, failed inserts, and the numbered dump.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/text/pro_string_list.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/text/pro_wstring_internal.h"
#include "runtime/text/tests/fail_allocations.h"
#include "tests/support/child_run.h"
#include "tests/support/message_capture.h"

namespace {

// Owns a list for one test.
template <typename T>
struct List {
  // Null stands for no list at all. Whatever pointer a test stores here belongs to this object
  // from then on: the destructor hands the field's address to xar_free_with_items, so a test does
  // not free the list by hand.
  T** items = nullptr;
  ~List() { xar_free_with_items(&items); }
  int32_t count() const { return items == nullptr ? 0 : xar_count(&items); }
  std::vector<std::basic_string<T>> values() const {
    std::vector<std::basic_string<T>> out;
    for (int32_t i = 0; i < count(); ++i) out.emplace_back(items[i]);
    return out;
  }
};
using NarrowList = List<char>;
using WideList = List<char16_t>;

// Words over a small alphabet, so that equal words and shared prefixes are
// common; bytes above 0x7F and units above 0x7FFF check the unsigned order.
std::string RandomNarrow(std::mt19937& rng) {
  // A braced array rather than a string literal, so there is no zero at its end: sizeof is exactly
  // the 11 bytes shown, and no word gets an embedded zero that would shorten it when passed as
  // c_str().
  static const char alphabet[] = {'a', 'b', 'c', 'A', 'Z', '0', '_', '\x7F', '\x80', '\xE9', '\xFF'};
  std::string s(rng() % 5, ' ');
  for (char& c : s) c = alphabet[rng() % sizeof alphabet];
  return s;
}
std::u16string RandomWide(std::mt19937& rng) {
  static const char16_t alphabet[] = {u'a', u'b', u'c', u'A', u'Z', u'0', u'_', 0x7F, 0xE9, 0x4E2D, 0xFF21, 0xFFFF};
  std::u16string s(rng() % 5, u' ');
  for (char16_t& c : s) c = alphabet[rng() % (sizeof alphabet / sizeof alphabet[0])];
  return s;
}

// T cannot be deduced from the arguments, so callers name it. A std::set takes the same words as
// the list and supplies the expected result of each insert, and later the expected content and
// search positions.
template <typename T, typename Make, typename InsertSorted, typename Search>
void CheckSortedWork(Make make, InsertSorted insert_sorted, Search search) {
  std::mt19937 rng(25);
  List<T> list;
  std::set<std::basic_string<T>> peer;
  for (int i = 0; i < 3000; ++i) {
    const auto word = make(rng);
    const bool inserted = peer.insert(word).second;
    ASSERT_EQ(insert_sorted(&list.items, word.c_str()), inserted ? 1 : 0) << i;
  }
  const std::vector<std::basic_string<T>> sorted(peer.begin(), peer.end());
  ASSERT_EQ(list.values(), sorted);
  for (int i = 0; i < 3000; ++i) {
    const auto probe = make(rng);
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), probe);
    const bool present = at != sorted.end() && *at == probe;
    int32_t position = -7;
    ASSERT_EQ(search(list.items, probe.c_str(), &position), present ? 1 : 0);
    // The position is checked for misses too. It is then the place where the word would keep the
    // order, for example 1 for "b" in {"a", "c"}.
    ASSERT_EQ(position, at - sorted.begin());
  }
}

TEST(StringLists, SortedInsertAndSearchAgreeWithTheStandardLibrary) {
  CheckSortedWork<char>(RandomNarrow, pro_string_list_insert_sorted, pro_string_list_search);
  CheckSortedWork<char16_t>(RandomWide, pro_wstring_list_insert_sorted, pro_wstring_list_search);
  // An empty list: not found, insert position 0.
  int32_t position = -1;
  EXPECT_EQ(pro_string_list_search(nullptr, "a", &position), 0);
  EXPECT_EQ(position, 0);
  NarrowList abc;
  std::vector<int32_t> results;
  for (const char* s : {"b", "a", "c", "a"}) results.push_back(pro_string_list_insert_sorted(&abc.items, s));
  EXPECT_EQ(results, (std::vector<int32_t>{1, 1, 1, 0}));
  EXPECT_EQ(abc.values(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(StringLists, SortsAgreeWithStdSort) {
  std::mt19937 rng(4139);
  for (int round = 0; round < 20; ++round) {
    const int n = (int)(rng() % 400);
    NarrowList narrow;
    WideList wide, nocase;
    std::vector<std::string> narrow_peer;
    std::vector<std::u16string> wide_peer, nocase_peer;
    for (int i = 0; i < n; ++i) {
      narrow_peer.push_back(RandomNarrow(rng));
      wide_peer.push_back(RandomWide(rng));
      ASSERT_EQ(pro_string_list_insert(&narrow.items, -1, narrow_peer.back().c_str()), 1);
      ASSERT_EQ(pro_wstring_list_insert(&wide.items, -1, wide_peer.back().c_str()), 1);
      // ASCII only for the case-free order, whose peer upper-cases first.
      std::u16string ascii;
      // Where char is signed, 0x80, 0xE9 and 0xFF are negative and would pass a plain comparison
      // with 0x7F; the cast makes the test drop them. 0x7F itself is dropped as well.
      for (char c : RandomNarrow(rng))
        if ((unsigned char)c < 0x7F) ascii += (char16_t)c;
      nocase_peer.push_back(ascii);
      ASSERT_EQ(pro_wstring_list_insert(&nocase.items, -1, ascii.c_str()), 1);
    }
    pro_string_list_sort(narrow.items);
    pro_wstring_list_sort(wide.items);
    pro_wstring_list_sort_nocase(nocase.items);
    std::sort(narrow_peer.begin(), narrow_peer.end());
    std::sort(wide_peer.begin(), wide_peer.end());
    EXPECT_EQ(narrow.values(), narrow_peer);
    EXPECT_EQ(wide.values(), wide_peer);
    // 'a' is 97 and 'A' is 65, hence the 32. Folding upwards matters for '_' (0x5F), which lies
    // between 'Z' and 'a': it sorts after the letters here and would sort before them if both
    // sides were lowered.
    auto upper = [](std::u16string s) {
      for (char16_t& c : s) c = (c >= u'a' && c <= u'z') ? (char16_t)(c - 32) : c;
      return s;
    };
    // Words that differ only in case, such as "ab" and "AB", may come out in either order, so both
    // sides are folded before they are compared. got is not sorted again, since its order is what
    // is being checked.
    std::vector<std::u16string> got;
    for (const auto& s : nocase.values()) got.push_back(upper(s));
    for (auto& s : nocase_peer) s = upper(s);
    std::sort(nocase_peer.begin(), nocase_peer.end());
    EXPECT_EQ(got, nocase_peer);
  }
}

TEST(StringLists, InsertFindAndCopy) {
  NarrowList list;
  struct Step {
    int32_t index;
    const char* text;
    int32_t result;
  } steps[] = {{5, "x", 0},  {-1, "b", 1}, {0, "a", 1}, {2, "d", 1},     {2, "c", 1},
               {-2, "z", 0}, {5, "z", 0},  {4, "e", 1}, {-1, nullptr, 0}};
  // The list goes b, a b, a b d, a b c d, and last a b c d e. An index has to be -1 or from 0 to
  // the current count: 5 is refused with no items and again with four, while 4 then appends. A
  // null text is refused too.
  for (const Step& s : steps) EXPECT_EQ(pro_string_list_insert(&list.items, s.index, s.text), s.result) << s.index;
  EXPECT_EQ(list.values(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(pro_string_list_insert(nullptr, -1, "a"), 0);
  EXPECT_EQ(pro_string_list_find(list.items, "c"), 2);
  EXPECT_EQ(pro_string_list_find(list.items, "q"), -1);
  EXPECT_EQ(pro_string_list_find(nullptr, "a"), -1);
  const char* plain[] = {"x", "y", "x"};
  EXPECT_EQ(pro_str_array_index(const_cast<char* const*>(plain), 3, "x"), 0);
  EXPECT_EQ(pro_str_array_index(const_cast<char* const*>(plain), 2, "z"), -1);

  NarrowList copy;
  copy.items = pro_string_list_copy(list.items);
  EXPECT_EQ(copy.values(), list.values());
  // The copy has to own its texts, not just its pointer array: the addresses differ, and a write
  // through one list must not show in the other.
  EXPECT_NE(copy.items[0], list.items[0]);
  copy.items[0][0] = 'Q';
  EXPECT_STREQ(list.items[0], "a");
  EXPECT_EQ(pro_string_list_copy(nullptr), nullptr);

  WideList wide;
  EXPECT_EQ(pro_wstring_list_insert(&wide.items, -1, u"old"), 1);
  // The target already holds "old". The result of five items without it shows that the conversion
  // replaces the content instead of appending to it.
  EXPECT_EQ(pro_string_list_to_wide(list.items, &wide.items), 5);
  EXPECT_EQ(wide.values(), (std::vector<std::u16string>{u"a", u"b", u"c", u"d", u"e"}));
  EXPECT_EQ(pro_wstring_list_find(wide.items, u"e"), 4);
  WideList made;
  NarrowList accented;
  pro_string_list_insert(&accented.items, -1, "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(pro_string_list_to_wide(accented.items, &made.items), 1);
  EXPECT_EQ(made.values(), (std::vector<std::u16string>{u"\u00E9t\u00E9"}));
  WideList copied;
  copied.items = pro_wstring_list_copy(made.items);
  EXPECT_EQ(copied.values(), made.values());
}

TEST(StringLists, AFailedInsertLeavesTheListAsItWas) {
  NarrowList list;
  WideList wide;
  ASSERT_EQ(pro_string_list_insert(&list.items, -1, "kept"), 1);
  ASSERT_EQ(pro_wstring_list_insert(&wide.items, -1, u"kept"), 1);
  char** before = list.items;
  {
    // The inserts are expected to fail while this object lives. It goes out of scope at the
    // closing brace, and the content checks come after that.
    FailAllocations fail;
    EXPECT_EQ(pro_string_list_insert(&list.items, 0, "lost"), 0);
    // The sorted insert needs a third result: 0 already means that the word is present, so a
    // failure is -1, whereas the plain insert reports failure as 0.
    EXPECT_EQ(pro_string_list_insert_sorted(&list.items, "a"), -1);
    EXPECT_EQ(pro_wstring_list_insert_sorted(&wide.items, u"a"), -1);
    NarrowList fresh;
    EXPECT_EQ(pro_string_list_insert(&fresh.items, -1, "lost"), 0);
    EXPECT_EQ(fresh.items, nullptr);
  }
  EXPECT_EQ(list.items, before);
  EXPECT_EQ(list.values(), (std::vector<std::string>{"kept"}));
  EXPECT_EQ(wide.values(), (std::vector<std::u16string>{u"kept"}));
  // A bad index on a list that the call would have created leaves none.
  NarrowList none;
  EXPECT_EQ(pro_string_list_insert(&none.items, 1, "x"), 0);
  EXPECT_EQ(none.items, nullptr);
}

// ------------------------------------------------------------ Python peer

// What python3 prints for the script.
std::string RunPython(const std::string& script) {
  // mkstemp replaces the six X characters in place, so this has to be a writable array; afterwards
  // it holds the real name for the command and for unlink.
  char path[] = "/tmp/string_list_peer_XXXXXX";
  const int fd = mkstemp(path);
  // EXPECT and not ASSERT throughout, because gtest's ASSERT macros return without a value and do
  // not compile in a function that returns a string. The file is therefore also removed after a
  // failure.
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, script.data(), script.size()), (ssize_t)script.size());
  close(fd);
  const ChildResult run = RunShell("python3 " + std::string(path));
  EXPECT_TRUE(run.started);
  if (run.started) {
    EXPECT_EQ(run.status, 0);
  }
  unlink(path);
  return run.out;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    // At the last field tab is npos, and npos - start is still at least the length that remains,
    // so substr takes everything up to the end.
    out.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return out;
    start = tab + 1;
  }
}

std::string Unhex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += (char)strtol(hex.substr(i, 2).c_str(), nullptr, 16);
  return out;
}

std::u16string Utf16le(const std::string& bytes) {
  std::u16string out;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    out += (char16_t)((unsigned char)bytes[i] | (unsigned char)bytes[i + 1] << 8);
  return out;
}

// Random texts of words and white space: every byte that the scan takes as
// white space, and beyond ASCII a no-break space, an ideographic space and
// letters of two and three bytes and one of four. Python's str.split is the
// peer of the wide split, bytes.split (ASCII white space only) that of the
// narrow one. The one departure: a character beyond U+FFFF has no single
// unit and becomes U+FFFD in a wide word.
const char kSplitPeer[] = R"(
import random
random.seed(4139)
alphabet = ['a', 'b', 'Z', '0', '.', ' ', '\t', '\n', '\v', '\f', '\r', '  ',
            '\u00e9', '\u4e2d', '\u00a0', '\u3000', '\U0001F600']
for n in range(400):
    text = ''.join(random.choice(alphabet) for _ in range(random.randrange(0, 40)))
    raw = text.encode('utf-8')
    narrow = [w.hex() for w in raw.split()]
    wide = [''.join(c if ord(c) < 0x10000 else '\ufffd' for c in w).encode('utf-16-le').hex()
            for w in text.split()]
    print(raw.hex() + '\t' + ','.join(narrow) + '\t' + ','.join(wide))
)";

// Unlike Fields, gives no piece at all for an empty text: Python joins an empty list to '', and
// that has to read back as no words and not as one empty word.
std::vector<std::string> Split(const std::string& list, char separator) {
  std::vector<std::string> out;
  if (list.empty()) return out;
  size_t start = 0;
  for (;;) {
    const size_t at = list.find(separator, start);
    out.push_back(list.substr(start, at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

TEST(StringLists, SplitAgreesWithPython) {
  const std::string out = RunPython(kSplitPeer);
  int cases = 0;
  size_t start = 0;
  for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1, ++cases) {
    const std::vector<std::string> f = Fields(out.substr(start, end - start));
    ASSERT_EQ(f.size(), 3u);
    // The texts contain tabs and newlines themselves, so they travel as hex and cannot disturb the
    // field and line separators.
    const std::string text = Unhex(f[0]);
    std::vector<std::string> narrow_peer;
    for (const auto& w : Split(f[1], ',')) narrow_peer.push_back(Unhex(w));
    std::vector<std::u16string> wide_peer;
    for (const auto& w : Split(f[2], ',')) wide_peer.push_back(Utf16le(Unhex(w)));
    NarrowList narrow;
    WideList wide;
    narrow.items = pro_string_list_split(text.c_str());
    wide.items = pro_wstring_list_split(text.c_str());
    // A text with no words has to give an empty list. count() reads null as 0, so without these
    // checks a null result would pass the comparisons below.
    ASSERT_NE(narrow.items, nullptr) << f[0];
    ASSERT_NE(wide.items, nullptr) << f[0];
    ASSERT_EQ(narrow.values(), narrow_peer) << f[0];
    ASSERT_EQ(wide.values(), wide_peer) << f[0];
  }
  EXPECT_EQ(cases, 400);
}

TEST(StringLists, SplitEdgeCasesAndWordsLongerThanTheBuffer) {
  NarrowList three, none;
  three.items = pro_string_list_split("  one two\tthree ");
  EXPECT_EQ(three.values(), (std::vector<std::string>{"one", "two", "three"}));
  none.items = pro_string_list_split("");
  ASSERT_NE(none.items, nullptr);
  EXPECT_EQ(none.count(), 0);
  EXPECT_EQ(pro_string_list_split(nullptr), nullptr);
  // A word past the buffer is taken in pieces of the buffer's size less one.
  const std::string word(25000, 'w');
  NarrowList pieces;
  pieces.items = pro_string_list_split((" " + word + " tail").c_str());
  ASSERT_EQ(pieces.count(), 4);
  EXPECT_EQ(strlen(pieces.items[0]), 9999u);
  EXPECT_EQ(strlen(pieces.items[1]), 9999u);
  EXPECT_EQ(strlen(pieces.items[2]), 5002u);
  EXPECT_STREQ(pieces.items[3], "tail");
  std::string accented;
  for (int i = 0; i < 12000; ++i) accented += "\xC3\xA9";
  WideList units;
  units.items = pro_wstring_list_split(accented.c_str());
  // The limit counts units here, not bytes: 24000 bytes are 12000 units and give 9999 + 2001.
  // Counted in bytes there would be three pieces.
  ASSERT_EQ(units.count(), 2);
  EXPECT_EQ(units.values()[0], std::u16string(9999, u'\u00E9'));
  EXPECT_EQ(units.values()[1], std::u16string(2001, u'\u00E9'));
  // An invalid sequence ends the wide split; the narrow one takes bytes.
  WideList cut;
  // The literal is in two parts because a hex escape takes every hex digit that follows, and d, e
  // and f are such digits. The "c" before the bad byte is dropped along with the rest; only the
  // finished word "ab" stays.
  cut.items = pro_wstring_list_split(
      "ab c\xFF"
      "d ef");
  EXPECT_EQ(cut.values(), (std::vector<std::u16string>{u"ab"}));
}

// Random lists joined into random sizes; Python joins the longest run of
// items whose lengths and separators stay below the size.
const char kJoinPeer[] = R"(
import random
random.seed(25)
for n in range(300):
    items = [''.join(random.choice('abcxyz') for _ in range(random.randrange(0, 6)))
             for _ in range(random.randrange(0, 8))]
    sep = random.choice(['', ',', ', ', ' - '])
    start = random.randrange(0, len(items) + 2)
    size = random.randrange(1, 40)
    joined, total, last = [], 0, start - 1
    for i in range(start, len(items)):
        total += len(items[i]) + len(sep)
        if total >= size:
            break
        joined.append(items[i])
        last = i
    done = 1 if last == len(items) - 1 or start >= len(items) else 0
    print('\t'.join([','.join('|' + x for x in items), sep, str(start), str(size), sep.join(joined), str(last), str(done)]))
)";

TEST(StringLists, JoinAgreesWithPythonAndStaysInsideTheSize) {
  const std::string out = RunPython(kJoinPeer);
  int cases = 0;
  size_t start = 0;
  for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1, ++cases) {
    const std::vector<std::string> f = Fields(out.substr(start, end - start));
    ASSERT_EQ(f.size(), 7u);
    NarrowList list;
    // Each item follows a '|', so that an empty item shows.
    for (const auto& item : Split(f[0], ',')) pro_string_list_insert(&list.items, -1, item.c_str() + 1);
    const int32_t size = atoi(f[3].c_str());
    std::string buffer(size + 16, '#');
    int32_t last = -99;
    // The rule on the Python side charges each item its own length plus one separator, the last
    // item included, and stops as soon as the sum reaches the size.
    const int32_t result =
        pro_string_list_join(list.items, atoi(f[2].c_str()), f[1].c_str(), size, buffer.data(), &last);
    const std::string where = out.substr(start, end - start);
    ASSERT_EQ(std::string(buffer.c_str()), f[4]) << where;
    // When nothing was joined, last is start - 1, so the next item to take is at last + 1 in
    // either case.
    ASSERT_EQ(last, atoi(f[5].c_str())) << where;
    ASSERT_EQ(result, atoi(f[6].c_str())) << where;
    ASSERT_EQ(buffer.substr(size), std::string(16, '#')) << where;
  }
  EXPECT_EQ(cases, 300);

  NarrowList abc;
  for (const char* s : {"a", "bb", "c"}) pro_string_list_insert(&abc.items, -1, s);
  char out20[20], out8[8 + 1] = "########";
  int32_t last = 0;
  EXPECT_EQ(pro_string_list_join(abc.items, 0, ", ", 20, out20, &last), 1);
  EXPECT_STREQ(out20, "a, bb, c");
  EXPECT_EQ(last, 2);
  // The items cost 3, 4 and 3 with the two-character separator. 3 + 4 = 7 is below 8, but 10 is
  // not, so "c" stays out, last is 1 and the result is 0 for an unfinished join.
  EXPECT_EQ(pro_string_list_join(abc.items, 0, ", ", 8, out8, &last), 0);
  EXPECT_STREQ(out8, "a, bb");
  EXPECT_EQ(last, 1);
  char untouched = 'u';
  EXPECT_EQ(pro_string_list_join(abc.items, 0, ", ", 0, &untouched, nullptr), 0);
  EXPECT_EQ(untouched, 'u');
}

// ------------------------------------------------------ bounded buffers

TEST(StringLists, WcscatBoundedNeverWritesAtOrPastTheSize) {
  struct Case {
    const char16_t* destination;
    const char16_t* tail;
    // size is the whole destination in units, terminator included: "abc" and "def" need 7, and 6
    // gives "abcde" with status 1. A destination that is already too long gets cut as well:
    // "abcdef" at 4 becomes "abc".
    int32_t size;
    const char16_t* result;
    int32_t status;
  } cases[] = {
      {u"abc", u"def", 7, u"abcdef", 0}, {u"abc", u"def", 8, u"abcdef", 0}, {u"abc", u"def", 6, u"abcde", 1},
      {u"abc", u"def", 5, u"abcd", 1},   {u"abc", u"def", 4, u"abc", 1},    {u"abc", u"", 4, u"abc", 0},
      {u"abc", u"def", 3, u"ab", 1},     {u"abcdef", u"x", 4, u"abc", 1},   {u"abc", u"d", 1, u"", 1},
      {u"", u"xyz", 2, u"x", 1},
  };
  for (const Case& c : cases) {
    std::u16string buffer(64, u'#');
    std::copy(c.destination, c.destination + pro_wcslen(c.destination) + 1, buffer.begin());
    EXPECT_EQ(pro_wcscat_bounded(buffer.data(), c.tail, c.size), c.status) << c.size;
    EXPECT_EQ(std::u16string(buffer.c_str()), c.result) << c.size;
    // Nothing at or past the size, except the untouched old text itself.
    const size_t old_end = pro_wcslen(c.destination) + 1;
    for (size_t i = std::max<size_t>(c.size, old_end); i < buffer.size(); ++i) ASSERT_EQ(buffer[i], u'#') << i;
  }
  char16_t guard[2] = {u'a', u'#'};
  EXPECT_EQ(pro_wcscat_bounded(guard, u"b", 0), 1);
  EXPECT_EQ(guard[0], u'a');
}

TEST(StringLists, EllipsisAtTheStartStaysInsideTheDestination) {
  struct Case {
    int32_t size;
    const char16_t* result;
  } cases[] = {{0, u"####"}, {1, u""},        {2, u"."},        {3, u".."},       {4, u"..."},
               {5, u"...h"}, {8, u"...efgh"}, {9, u"abcdefgh"}, {20, u"abcdefgh"}};
  for (const Case& c : cases) {
    std::u16string buffer(32, u'#');
    // With size 0 the call writes nothing, so the test puts in the terminator that the comparison
    // below needs. The guard check starts at cell 5 or later for the same reason.
    if (c.size == 0) buffer[4] = 0;
    // The end of the text is kept: size 8 leaves seven units, three dots and "efgh"; at 9 the
    // eight units and the terminator fit and no dots are needed.
    const int32_t written = pro_wcs_ellipsis_start(u"abcdefgh", buffer.data(), c.size);
    EXPECT_EQ(std::u16string(buffer.c_str()), c.result) << c.size;
    EXPECT_EQ(written, (int32_t)pro_wcslen(c.result) * (c.size > 0)) << c.size;
    for (size_t i = std::max<int32_t>(c.size, 5); i < buffer.size(); ++i) ASSERT_EQ(buffer[i], u'#') << c.size;
  }
  char16_t ab[] = u"ab", abcdef[] = u"abcdef";
  EXPECT_EQ(std::u16string(pro_wcs_ellipsis_end(ab)), u"..");
  EXPECT_EQ(std::u16string(pro_wcs_ellipsis_end(abcdef)), u"abc...");
  EXPECT_EQ(pro_wcs_ellipsis_end(nullptr), nullptr);
}

TEST(StringLists, ContainsAndTheBoundedConversions) {
  struct Case {
    const char16_t* text;
    const char16_t* pattern;
    int32_t result;
  } cases[] = {{u"abc", u"b", 1}, {u"abc", u"cd", 1}, {u"abc", u"bcd", 1},  {u"abc", u"ac", 0},   {u"abc", u"", 1},
               {u"", u"", 0},     {u"", u"a", 0},     {u"abc", u"abcd", 1}, {u"abc", u"xabc", 0}, {u"aab", u"ab", 1}};
  // A pattern that runs past the end of the text counts as found if everything up to the end
  // agreed: "cd" in "abc" gives 1 through the final "c". An empty pattern is found in "abc" but
  // not in an empty text.
  for (const Case& c : cases)
    EXPECT_EQ(pro_wcs_contains(c.text, c.pattern), c.result) << (int)pro_wcslen(c.text) << " " << (int)c.pattern[0];

  char narrow[8];
  EXPECT_EQ(pro_wcs_to_str_bounded(u"\u00E9t\u00E9", 6, narrow), 0);
  EXPECT_STREQ(narrow, "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(pro_wcs_to_str_bounded(u"\u00E9t\u00E9", 5, narrow), 1);
  EXPECT_STREQ(narrow, "");
  char16_t wide[4];
  EXPECT_EQ(pro_str_to_wcs_bounded("abc", 4, wide), 0);
  EXPECT_EQ(std::u16string(wide), u"abc");
  EXPECT_EQ(pro_str_to_wcs_bounded("abcd", 4, wide), 1);
  EXPECT_EQ(wide[0], 0);
  // Past the 10,000-element work buffer nothing converts, whatever the size.
  const std::u16string huge(PRO_STRING_LIST_LINE, u'x');
  std::vector<char> big(3 * PRO_STRING_LIST_LINE, '#');
  EXPECT_EQ(pro_wcs_to_str_bounded(huge.c_str(), (int32_t)big.size(), big.data()), 1);
  EXPECT_EQ(big[0], 0);
  // One unit less leaves room for the terminator in the work buffer. The destination is three
  // times as large, so it is not the limit in either call.
  EXPECT_EQ(pro_wcs_to_str_bounded(huge.substr(1).c_str(), (int32_t)big.size(), big.data()), 0);
  EXPECT_EQ(strlen(big.data()), (size_t)PRO_STRING_LIST_LINE - 1);
}

TEST(StringLists, PrintNumbersTheItemsAndRefusesANullList) {
  MessageCapture capture;
  WideList wide;
  pro_wstring_list_insert(&wide.items, -1, u"\u00E9");
  pro_wstring_list_insert(&wide.items, -1, u"b");
  pro_wstring_list_print(wide.items);
  NarrowList narrow;
  pro_string_list_insert(&narrow.items, -1, "n");
  pro_string_list_print(narrow.items);
  pro_string_list_print(nullptr);
  EXPECT_EQ(capture.console.out + capture.console.err, "0::\xC3\xA9\n1::b\n0::n\nBad xarray.\n\n");
  int32_t cmp_items = pro_wcscmp_items(u"a", u"b");
  const char16_t *left = u"ABC", *right = u"abd";
  EXPECT_LT(cmp_items, 0);
  // pro_wcscmp_items takes the texts, while the _ptrs form takes the addresses of text pointers,
  // which is what qsort hands to a comparator.
  EXPECT_LT(pro_wcsicmp_ptrs(&left, &right), 0);
  const char16_t* same = u"abc";
  EXPECT_EQ(pro_wcsicmp_ptrs(&left, &same), 0);
}

}  // namespace
