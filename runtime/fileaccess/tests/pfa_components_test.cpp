// Name components: splicing, replacing with and without dropping attached
// data, reading, comparing and the last element.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fileaccess/record/pfa_attach.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/tests/pfa_component_fixture.h"
#include "runtime/fileaccess/record/pfa.h"

namespace {

// Calls the component functions on handles whose parts are known and compares parts, status and
// attached data afterwards. Tables of cases carry the edge values, and where a successful call
// changes the handle each row builds a new one, so rows do not depend on each other. Refusals are
// checked for leaving things as they were as well as for their status. Tests of attached data
// share the counter freed, which must be back at zero before it is compared.
TEST(PfaSplice, Cases) {
  struct Case {
    const char* source;
    // -1 leaves a value unsaid, and with all three unsaid the whole source is used. start 1 and
    // end 2 of "XYZ" pick the single byte Y, as end is exclusive.
    int32_t start, end, source_len;
    const char* target;
    // count bytes of the target from position on give way to the source text, and a count of 0
    // only inserts. The capacity includes the NUL, so the new length has to stay below it.
    int32_t position, count, capacity;
    int32_t result;
    const char* after;
  } cases[] = {
      {"XY", -1, -1, -1, "abcd", 1, 2, 260, 1, "aXYd"},     // same length, in place
      {"XYZ", -1, -1, -1, "abcd", 1, 1, 260, 1, "aXYZcd"},  // grows, tail moves
      {"", -1, -1, -1, "abcd", 0, 4, 260, 1, ""},
      {"XYZ", 1, 2, -1, "abcd", 4, 0, 260, 1, "abcdY"},  // source range, at the end
      {"XYZ", -1, -1, 2, "ab", 2, 0, 260, 1, "abXY"},    // source length given
      {"XYZ", 2, 4, -1, "ab", 0, 0, 260, 0, "ab"},       // range beyond the source
      {"XYZ", 2, 1, -1, "ab", 0, 0, 260, 0, "ab"},
      {"X", -1, -1, -1, "ab", 3, 0, 260, 0, "ab"},  // position beyond the target
      {"X", -1, -1, -1, "ab", 1, 2, 260, 0, "ab"},  // replaced range beyond it
      {"XY", -1, -1, -1, "ab", 2, 0, 4, 0, "ab"},   // new length 4 is not below 4
      {"XY", -1, -1, -1, "ab", 2, 0, 5, 1, "abXY"},
  };
  for (const Case& c : cases) {
    // Smaller than the 260 most rows claim as capacity, so the function would not stop a longer
    // result from overrunning it. A new row must keep its result under 16 bytes.
    char buf[16] = {};
    strcpy(buf, c.target);
    int32_t len = -1;
    EXPECT_EQ(pfa_splice_text(c.source, c.start, c.end, c.source_len, buf, c.position, c.count, &len, c.capacity),
              c.result)
        << c.source << " into " << c.target;
    EXPECT_STREQ(buf, c.after) << c.source << " into " << c.target;
    // The length is only compared after a success; for a refused row the table promises nothing
    // about it.
    if (c.result == 1) {
      EXPECT_EQ(len, static_cast<int32_t>(strlen(c.after)));
    }
  }
  char buf[8] = "abc";
  EXPECT_EQ(pfa_splice_text(nullptr, -1, -1, -1, buf, 0, 0, nullptr, 8), 0);
  EXPECT_EQ(pfa_splice_text("x", -1, -1, -1, nullptr, 0, 0, nullptr, 8), 0);
  // A source inside the target is taken before the tail moves.
  char self[16] = "abcdef";
  // Replacing 'a' with "def" moves the tail "bcdef" up by two, over the place the source is read
  // from. Copying after that move would pick up "bcd" and give "bcdbcdef". The null length pointer
  // shows that the new length need not be asked for.
  EXPECT_EQ(pfa_splice_text(self + 3, 0, 3, -1, self, 0, 1, nullptr, 16), 1);
  EXPECT_STREQ(self, "defbcdef");
  int32_t len = 3;
  char text[PFA_NAME_SIZE] = "abc";
  EXPECT_EQ(pfa_text_append("de", text, &len), 1);
  EXPECT_EQ(len, 5);
  std::string long_text(255, 'x');
  // len is 5 from the append before, so 255 more bytes make 260 and leave no room for the NUL. The
  // text must then stay as it was.
  EXPECT_EQ(pfa_text_append(long_text.c_str(), text, &len), 0) << "260 bytes is one too many";
  EXPECT_STREQ(text, "abcde");
}

// Counted attached values, to see when a component change drops them.
int32_t freed = 0;
// The attached value is the address of freed itself, so there is nothing to release and counting
// the call is enough.
void count_free(void*) { ++freed; }

class PfaPutComponent : public ::testing::Test {
 protected:
  // The parts lie in the name without separators, as "c/dir/nametxt7", 14 bytes. The length sums
  // in the tests below rest on this text.
  HandleFixture f{{"", "c", "/dir/", "name", "txt", "7"}};
  int32_t key = attr_kind_register(count_free, nullptr, nullptr);
  // Puts one value under key into the handle's list, so a call that drops attached data raises
  // freed by one.
  void attach() { *attr_list_slot(&f.h->attrs, key, 1) = &freed; }
  void SetUp() override { freed = 0; }
};

TEST_F(PfaPutComponent, ReplacementsKeepTheRangesContiguous) {
  struct Case {
    int32_t index;
    const char* text;
    int32_t length;
    Components after;
  } cases[] = {
      {PFA_COMP_NAME, "longer_name", -1, {"", "c", "/dir/", "longer_name", "txt", "7"}},
      {PFA_COMP_NAME, "", -1, {"", "c", "/dir/", "", "txt", "7"}},
      {PFA_COMP_LOC1, "host", -1, {"host", "c", "/dir/", "name", "txt", "7"}},
      {PFA_COMP_PRIVATE, "private", -1, {"", "c", "/dir/", "name", "txt", "private"}},
      {PFA_COMP_EXT, "prtxyz", 3, {"", "c", "/dir/", "name", "prt", "7"}},
      {PFA_COMP_EXT, "a\0bc", 4, {"", "c", "/dir/", "name", "a", "7"}},  // a NUL ends the text
  };
  for (const Case& c : cases) {
    HandleFixture g{{"", "c", "/dir/", "name", "txt", "7"}};
    // -1 in a row stands for the whole text. A given length may cut it, as 3 does to "prtxyz", or
    // reach past a NUL, as 4 does in "a\0bc".
    int32_t length = c.length >= 0 ? c.length : static_cast<int32_t>(strlen(c.text));
    EXPECT_EQ(pfa_put_component_len(g.h, c.index, c.text, length, 0), PFA_E_NO_ERROR) << c.text;
    // One comparison covers ranges and texts, because broken ranges come back as a text that no
    // row expects. With "longer_name" the name's range grows from 6-10 to 6-17 and the extension's
    // moves from 10-13 to 17-20.
    EXPECT_EQ(components_of(g.h), c.after) << c.text;
  }
}

TEST_F(PfaPutComponent, RefusalsChangeNothing) {
  attach();
  std::string too_long(PFA_NAME_SIZE - 10, 'n');  // with the other 10 bytes: 260
  // 249 bytes and the other 10 make 259, the longest name that still has room for its NUL.
  std::string just_fits(PFA_NAME_SIZE - 11, 'n');
  Components before = components_of(f.h);
  struct Case {
    pfa* h;
    int32_t index;
    const char* text;
    int32_t length;
  } cases[] = {
      {f.h, PFA_COMP_NAME, too_long.c_str(), static_cast<int32_t>(too_long.size())},
      {f.h, PFA_COMP_NAME, nullptr, 0},
      {nullptr, PFA_COMP_NAME, "x", 1},
      {f.h, 6, "x", 1},
      {f.h, -1, "x", 1},
      {f.h, PFA_COMP_NAME, "x", -1},
  };
  for (const Case& c : cases) {
    // Dropping is asked for here, so the input has to be checked before the attached data is
    // touched. A drop made first would show in freed even though the call then refuses.
    EXPECT_EQ(pfa_put_component_len(c.h, c.index, c.text, c.length, 1), PFA_E_INVALID_INPUT) << c.index;
    EXPECT_EQ(components_of(f.h), before);
    EXPECT_EQ(freed, 0) << "the attached data stays when nothing is replaced";
    EXPECT_EQ(attr_list_find(f.h->attrs, key), 0);
  }
  // The accepted call shows that the counter does move once a replacement happens, which gives the
  // zeros above their meaning.
  EXPECT_EQ(pfa_put_component(f.h, PFA_COMP_NAME, just_fits.c_str()), PFA_E_NO_ERROR);
  EXPECT_EQ(strlen(f.h->name), static_cast<size_t>(PFA_NAME_SIZE - 1));
  EXPECT_EQ(freed, 1);
}

TEST_F(PfaPutComponent, DropFlagAndNameAsListed) {
  struct Case {
    int32_t index;
    const char* text;
    int32_t drop;
    int32_t frees;      // attached values freed
    bool keeps_listed;  // PFA_FLAG_NAME_AS_LISTED kept
  } cases[] = {
      {PFA_COMP_PRIVATE, "", 1, 0, true},  // empty into empty: no change at all
      {PFA_COMP_LOC1, "", 1, 0, true},       {PFA_COMP_NAME, "other", 0, 0, false},
      {PFA_COMP_NAME, "other", 1, 1, false}, {PFA_COMP_NAME, "name", 1, 1, false},  // same text is still a replacement
  };
  for (const Case& c : cases) {
    // The private part is empty here, unlike in the fixture's handle, so that a row can put an
    // empty text into an empty part.
    HandleFixture g{{"", "c", "/dir/", "name", "txt", ""}};
    freed = 0;
    *attr_list_slot(&g.h->attrs, key, 1) = &freed;
    g.h->flags |= PFA_FLAG_NAME_AS_LISTED;
    EXPECT_EQ(pfa_put_component_len(g.h, c.index, c.text, static_cast<int32_t>(strlen(c.text)), c.drop), 0);
    EXPECT_EQ(freed, c.frees) << c.index << " " << c.text;
    // The flag goes with any replacement, while the data goes only when drop is set as well. The
    // row with "other" and drop 0 tells the two apart: it loses the flag and keeps its value.
    EXPECT_EQ((g.h->flags & PFA_FLAG_NAME_AS_LISTED) != 0, c.keeps_listed) << c.index << " " << c.text;
    // When the one value is dropped the list goes with it, leaving a null pointer and not an empty
    // list.
    EXPECT_EQ(g.h->attrs == nullptr, c.frees == 1);
  }
  // The named setters always drop.
  freed = 0;
  attach();
  EXPECT_EQ(pfa_put_component(f.h, PFA_COMP_EXT, "asm"), PFA_E_NO_ERROR);
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(f.h->attrs, nullptr);
}

TEST_F(PfaPutComponent, AppendAndCopy) {
  EXPECT_EQ(pfa_append_to_component(f.h, PFA_COMP_LOC3, "sub/"), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_append_char_to_component(f.h, PFA_COMP_NAME, '2'), PFA_E_NO_ERROR);
  EXPECT_EQ(components_of(f.h), (Components{"", "c", "/dir/sub/", "name2", "txt", "7"}));
  // After the two appends the name has 1 + 9 + 5 + 3 + 1 = 19 bytes, so the filler brings it to
  // 259 and a single further character is too much.
  std::string filler(PFA_NAME_SIZE - 1 - 19, 'x');
  EXPECT_EQ(pfa_append_to_component(f.h, PFA_COMP_EXT, filler.c_str()), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_append_char_to_component(f.h, PFA_COMP_EXT, 'y'), PFA_E_ERROR) << "260 bytes do not fit";
  // The append and copy functions answer a null handle with PFA_E_NOT_VALID, where
  // pfa_put_component_len answers PFA_E_INVALID_INPUT.
  EXPECT_EQ(pfa_append_to_component(nullptr, 0, "x"), PFA_E_NOT_VALID);

  HandleFixture target{{"h", "d", "/p/", "t", "", ""}};
  HandleFixture source{{"srv", "e", "/other/", "s", "x", ""}};
  // "/other/" is four bytes longer than "/p/", so the target's later parts have to move while
  // keeping their texts.
  EXPECT_EQ(pfa_copy_component(source.h, target.h, PFA_COMP_LOC3), PFA_E_NO_ERROR);
  EXPECT_EQ(components_of(target.h), (Components{"h", "d", "/other/", "t", "", ""}));
  // Source and target text share one buffer here, so the copy must not read bytes it has already
  // moved.
  EXPECT_EQ(pfa_copy_component(target.h, target.h, PFA_COMP_LOC3), PFA_E_NO_ERROR) << "onto itself";
  EXPECT_EQ(components_of(target.h), (Components{"h", "d", "/other/", "t", "", ""}));
  EXPECT_EQ(pfa_copy_component(nullptr, target.h, 0), PFA_E_NOT_VALID);

  source.h->loc_type = 4;
  target.h->flags |= PFA_FLAG_OPEN;
  EXPECT_EQ(pfa_copy_location(source.h, target.h), PFA_E_ERROR) << "an open target";
  EXPECT_EQ(components_of(target.h), (Components{"h", "d", "/other/", "t", "", ""}));
  EXPECT_EQ(target.h->loc_type, PfaStdFilesystem);
  target.h->flags &= ~PFA_FLAG_OPEN;
  // The three location parts and the type come over together, while the target keeps its own name
  // "t".
  EXPECT_EQ(pfa_copy_location(source.h, target.h), PFA_E_NO_ERROR);
  EXPECT_EQ(components_of(target.h), (Components{"srv", "e", "/other/", "t", "", ""}));
  EXPECT_EQ(target.h->loc_type, 4);
}

TEST(PfaComponentRead, Cases) {
  HandleFixture f{{"", "C", "/Dir/", "Name", "TXT", ""}};
  struct Case {
    int32_t index;
    int32_t length;
    int32_t first_status;
    char first, last;
  } cases[] = {
      {PFA_COMP_LOC1, 0, PFA_E_NOT_FOUND, 0, 0},
      {PFA_COMP_LOC2, 1, 0, 'C', 'C'},
      {PFA_COMP_LOC3, 5, 0, '/', '/'},
      {PFA_COMP_NAME, 4, 0, 'N', 'e'},
      {PFA_COMP_PRIVATE, 0, PFA_E_NOT_FOUND, 0, 0},
      {6, 0, PFA_E_NOT_FOUND, 0, 0},
      {-1, 0, PFA_E_NOT_FOUND, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pfa_component_len(f.h, c.index), c.length) << c.index;
    // An index outside the six parts reads as an empty part: length 0 and nothing found, with no
    // separate error.
    EXPECT_EQ(pfa_has_component(f.h, c.index), c.length > 0 ? 1 : 0) << c.index;
    char first = 0, last = 0;
    EXPECT_EQ(pfa_component_first_char(f.h, c.index, &first), c.first_status) << c.index;
    EXPECT_EQ(pfa_component_last_char(f.h, c.index, &last), c.first_status) << c.index;
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
  }
  char c = 0;
  EXPECT_EQ(pfa_component_first_char(nullptr, 1, &c), PFA_E_NOT_VALID);
  EXPECT_EQ(pfa_component_len(nullptr, 1), 0);

  int32_t type = -1;
  EXPECT_EQ(pfa_has_location(f.h, &type), 1);
  EXPECT_EQ(type, PfaStdFilesystem);
  HandleFixture bare{{"", "", "", "n", "", ""}};
  EXPECT_EQ(pfa_has_location(bare.h, &type), 0);
  EXPECT_EQ(pfa_has_location(nullptr, &type), 0);
  EXPECT_EQ(type, 0);

  char buf[8] = "junk";
  EXPECT_EQ(pfa_get_component(f.h, PFA_COMP_NAME, buf, 5), PFA_E_NO_ERROR);
  EXPECT_STREQ(buf, "Name");
  EXPECT_EQ(pfa_get_component(f.h, PFA_COMP_LOC3, buf, 5), PFA_E_ERROR) << "5 bytes and a NUL";
  EXPECT_STREQ(buf, "") << "a refused component leaves the buffer empty";
  // An empty part is a success here and needs only the NUL, though asking for its first character
  // above answers PFA_E_NOT_FOUND.
  EXPECT_EQ(pfa_get_component(f.h, PFA_COMP_LOC1, buf, 1), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_get_component(nullptr, 0, buf, 8), PFA_E_NOT_VALID);

  char path[16] = "c:";
  int32_t len = 2;
  // len goes in as the place to write and comes back as the new length: 2 and "/dir/" make 7, then
  // "Name" makes 11. The last argument asks for lower case, so the second append, made without it,
  // keeps its capital.
  EXPECT_EQ(pfa_append_component_case(f.h, PFA_COMP_LOC3, path, &len, 16, 1), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_append_component(f.h, PFA_COMP_NAME, path, &len, 16), PFA_E_NO_ERROR);
  EXPECT_STREQ(path, "c:/dir/Name");
  EXPECT_EQ(len, 11);
  EXPECT_EQ(pfa_append_component(f.h, PFA_COMP_NAME, path, &len, 15), PFA_E_ERROR) << "15 bytes and a NUL";
  EXPECT_STREQ(path, "c:/dir/Name");
  EXPECT_EQ(pfa_append_component(f.h, PFA_COMP_NAME, nullptr, &len, 16), PFA_E_NOT_VALID);

  // Only name and extension change; the "C" and "/Dir/" before them keep their case. It runs last
  // because the checks above need the capitals.
  EXPECT_EQ(pfa_lowercase_file_name(f.h), PFA_E_NO_ERROR);
  EXPECT_EQ(components_of(f.h), (Components{"", "C", "/Dir/", "name", "txt", ""}));
  EXPECT_EQ(pfa_lowercase_file_name(nullptr), PFA_E_INVALID_INPUT);
}

TEST(PfaComponentCompare, Cases) {
  HandleFixture f{{"", "c", "/Dir/", "name", "", ""}};
  struct Case {
    int32_t index;
    const char* text;
    int32_t length;
    int sign_cmp, sign_icmp;
  } cases[] = {
      {PFA_COMP_NAME, "name", -1, 0, 0},    {PFA_COMP_NAME, "NAME", -1, 1, 0},  // 'n' > 'N'
      {PFA_COMP_NAME, "namex", 4, 0, 0},    {PFA_COMP_NAME, "nam", -1, 1, 1},   // longer component
      {PFA_COMP_NAME, "names", -1, -1, -1}, {PFA_COMP_NAME, "nbme", -1, -1, -1}, {PFA_COMP_EXT, "", -1, 0, 0},
      {PFA_COMP_EXT, nullptr, -1, 0, 0},    {PFA_COMP_LOC3, "/dir/", -1, -1, 0},
  };
  // The tables fix only which side is greater, so the results are cut down to -1, 0 or 1 before
  // they are compared.
  auto sign = [](int32_t v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
  for (const Case& c : cases) {
    EXPECT_EQ(sign(pfa_component_cmp(f.h, c.index, c.text, c.length)), c.sign_cmp) << c.text;
    EXPECT_EQ(sign(pfa_component_icmp(f.h, c.index, c.text, c.length)), c.sign_icmp) << c.text;
  }
  // The result is 4 - 2, not the 13 between 'n' and 'a': unequal lengths decide before the letters
  // do, so this is not alphabetical order.
  EXPECT_EQ(pfa_component_cmp(f.h, PFA_COMP_NAME, "ab", -1), 2) << "the length difference";

  HandleFixture g{{"", "C", "/dir/sub/", "name", "prt", ""}};
  EXPECT_NE(pfa_component_cmp_pfa(f.h, g.h, PFA_COMP_LOC2), 0);
  EXPECT_EQ(pfa_component_icmp_pfa(f.h, g.h, PFA_COMP_LOC2), 0);
  EXPECT_EQ(pfa_component_cmp_pfa(f.h, g.h, PFA_COMP_NAME), 0);
  EXPECT_LT(pfa_component_cmp_pfa(f.h, g.h, PFA_COMP_EXT), 0);
  // The first handle's part is tested as the prefix of the second's, so swapping the handles
  // changes the question.
  EXPECT_EQ(pfa_component_is_prefix(f.h, g.h, PFA_COMP_EXT), 1) << "empty is a prefix of anything";
  EXPECT_EQ(pfa_component_is_prefix(g.h, f.h, PFA_COMP_EXT), 0) << "nothing non-empty is a prefix of empty";
  EXPECT_EQ(pfa_component_is_prefix(f.h, g.h, PFA_COMP_LOC3), 0) << "case counts";
  HandleFixture lower{{"", "c", "/dir/", "", "", ""}};
  EXPECT_EQ(pfa_component_is_prefix(lower.h, g.h, PFA_COMP_LOC3), 1);
  EXPECT_EQ(pfa_component_is_prefix(g.h, lower.h, PFA_COMP_LOC3), 0);
}

TEST(PfaLastElement, Cases) {
  struct Case {
    const char* path;
    int32_t result;
    const char* element;
  } cases[] = {
      {"/a/bc/", 1, "bc"}, {"/a/bc", 1, "bc"}, {"bc", 1, "bc"}, {"/", 0, ""},
      {"//", 0, ""},       {"", 0, ""},        {"a//", 0, ""},  // an empty last element
  };
  for (const Case& c : cases) {
    HandleFixture f{{"h", "c", c.path, "n", "", ""}};
    int32_t start = -1, end = -1;
    // start and end count from the beginning of the whole name, not of the part. For "/a/bc/" the
    // name is "hc/a/bc/n" and the element lies at 5-7. One closing separator is skipped, so "a//"
    // still ends in an empty element.
    EXPECT_EQ(pfa_component_last_element(f.h, PFA_COMP_LOC3, '/', &start, &end), c.result) << c.path;
    EXPECT_EQ(std::string(f.h->name + start, end - start), c.element) << c.path;
    // The element is put in front of what the buffer holds, so the buffer must already be a valid
    // string; an empty element leaves "/tail" alone.
    char buf[PFA_NAME_SIZE] = "/tail";
    EXPECT_EQ(pfa_component_last_element_copy(f.h, PFA_COMP_LOC3, '/', buf), c.result) << c.path;
    EXPECT_EQ(std::string(buf), std::string(c.element) + "/tail") << c.path;
  }
}

}  // namespace
