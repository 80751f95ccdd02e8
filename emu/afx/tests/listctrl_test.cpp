// The list control on its own window: rows, states, columns, and the sort,
// which must stay stable and inside the rows whatever its comparison says.
#include <algorithm>
#include <random>

#include "emu/afx/tests/afx_test_support.h"

namespace afxtest {
namespace {

// Checks a list control that stands alone, without parent or dialog, and also one that has no
// window. The fixture creates the list for each test; Fill gives every row a key as its item data
// and its first index as its text, and Keys reads the keys back in row order. Because the text
// remembers where a row began, the sort tests can tell equal keys apart and notice a lost or
// doubled row.
class AfxListTest : public AfxTest {
 protected:
  void SetUp() override {
    AfxTest::SetUp();
    ASSERT_TRUE(list.Create(LVS_REPORT | LVS_SINGLESEL | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 3003));
  }
  void TearDown() override {
    list.DestroyWindow();
    AfxTest::TearDown();
  }
  // Rows whose item data is their key, with their first text naming them.
  void Fill(const std::vector<int>& keys) {
    list.DeleteAllItems();
    for (size_t i = 0; i < keys.size(); ++i) {
      int row = list.InsertItem(static_cast<int>(i), std::to_string(i).c_str());
      // The data is set on the row InsertItem returned, which ties key and text to the same row.
      list.SetItemData(row, static_cast<DWORD_PTR>(keys[i]));
    }
  }
  std::vector<int> Keys() {
    std::vector<int> keys;
    for (int i = 0; i < list.GetItemCount(); ++i) keys.push_back(static_cast<int>(list.GetItemData(i)));
    return keys;
  }
  CListCtrl list;
};

// Compares instead of subtracting, since a difference of two LPARAM values need not fit an int.
int by_key(LPARAM a, LPARAM b, LPARAM) { return a < b ? -1 : a > b ? 1 : 0; }

TEST_F(AfxListTest, SortIsStableAndMatchesTheStandardStableSort) {
  // The fixed seed gives the same keys on every run, so a failure can be repeated.
  std::mt19937 random(7);
  // Covers the empty list, a single row, a power of two and odd sizes.
  for (int size : {0, 1, 2, 3, 7, 64, 257}) {
    std::vector<int> keys(size);
    for (int& k : keys) k = static_cast<int>(random() % 5);  // many equal keys
    Fill(keys);
    // Marks the middle row, for example row 3 of 7. With size 0 there is no such row, and the loop
    // below does not run either.
    list.SetItemState(size / 2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    std::vector<std::pair<int, std::string>> expected;
    for (int i = 0; i < size; ++i) expected.emplace_back(keys[i], std::to_string(i));
    // Only the key is compared, so rows of equal key keep their first order and the second member
    // shows where each one came from.
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    ASSERT_TRUE(list.SortItems(by_key, 0));
    for (int i = 0; i < size; ++i) {
      EXPECT_EQ(static_cast<int>(list.GetItemData(i)), expected[i].first);
      // Texts and states travel with their rows.
      EXPECT_EQ(std::string(list.GetItemText(i, 0)), expected[i].second);
      EXPECT_EQ(list.GetItemState(i, LVIS_SELECTED) != 0, expected[i].second == std::to_string(size / 2));
    }
  }
}

TEST_F(AfxListTest, AnInconsistentComparisonOnlyReordersTheRows) {
  // Static, because a lambda that captures nothing, as a plain function pointer requires, can
  // still use it.
  static std::mt19937 random(11);
  // The first three comparisons contradict themselves, for instance by calling each of two rows
  // the greater. The sort must then still end and merely permute the rows, in whatever order.
  const PFNLVCOMPARE kComparisons[] = {
      [](LPARAM, LPARAM, LPARAM) { return 1; }, [](LPARAM, LPARAM, LPARAM) { return -1; },
      [](LPARAM, LPARAM, LPARAM) { return static_cast<int>(random() % 3) - 1; },
      [](LPARAM a, LPARAM b, LPARAM) { return a < b ? 1 : -1; },  // never equal, both ways "less"
  };
  // All keys differ, so sorting them afterwards gives this same vector only if no row was lost or
  // doubled.
  std::vector<int> keys(100);
  for (int i = 0; i < 100; ++i) keys[i] = i;
  for (PFNLVCOMPARE compare : kComparisons) {
    Fill(keys);
    ASSERT_TRUE(list.SortItems(compare, 0));
    std::vector<int> after = Keys();
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, keys);
  }
}

TEST_F(AfxListTest, SingleSelectionAndOneFocusAndTheSelectedPositions) {
  Fill({0, 0, 0, 0});
  list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // Row 3 takes both the selection and the focus away from row 1.
  list.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED | LVIS_FOCUSED), 0u);
  EXPECT_EQ(list.GetItemState(3, 0xFF), LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 3);
  // The search begins after the given row, so row 3 does not find itself, and -1 as a start means
  // before the first row.
  EXPECT_EQ(list.GetNextItem(3, LVNI_SELECTED), -1);
  POSITION position = list.GetFirstSelectedItemPosition();
  // The call returns the row and moves the position on; null marks the end.
  EXPECT_EQ(list.GetNextSelectedItem(position), 3);
  EXPECT_EQ(position, nullptr);
  list.SetItemState(3, 0, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(list.GetFirstSelectedItemPosition(), nullptr);
  // Four rows are numbered 0 to 3, so 4 is refused.
  EXPECT_FALSE(list.SetItemState(4, LVIS_SELECTED, LVIS_SELECTED));
  // Without single selection, -1 selects every row.
  list.ModifyStyle(LVS_SINGLESEL, 0);
  EXPECT_TRUE(list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED));
  EXPECT_EQ(list.GetSelectedCount(), 4u);
  position = list.GetFirstSelectedItemPosition();
  std::vector<int> rows;
  while (position != nullptr) rows.push_back(list.GetNextSelectedItem(position));
  EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(AfxListTest, ColumnsAreTheHeadersItems) {
  EXPECT_EQ(list.InsertColumn(5, "b", LVCFMT_LEFT, 150), 0);  // past the end appends
  // Inserting at 0 pushes \"b\" to index 1, where the header is asked for it below.
  EXPECT_EQ(list.InsertColumn(0, "a", LVCFMT_RIGHT, 90), 0);
  CHeaderCtrl* header = list.GetHeaderCtrl();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->GetItemCount(), 2);
  char text[8];
  HDITEM item{};
  item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
  // GetItem copies the text into this buffer and needs its size in cchTextMax.
  item.pszText = text;
  item.cchTextMax = sizeof text;
  ASSERT_TRUE(header->GetItem(1, &item));
  EXPECT_EQ(item.cxy, 150);
  EXPECT_STREQ(text, "b");
  EXPECT_EQ(item.fmt, HDF_STRING | HDF_LEFT);
  EXPECT_TRUE(list.SetColumnWidth(0, 60));
  EXPECT_EQ(list.GetColumnWidth(0), 60);
  CRect r;
  EXPECT_TRUE(header->GetItemRect(1, &r));
  // The second item starts at the new width 60 and ends at 60 + 150 = 210.
  EXPECT_EQ(r, CRect(60, 0, 210, 20));
  int row = list.InsertItem(0, "x");
  EXPECT_TRUE(list.SetItemText(row, 1, "y"));
  EXPECT_FALSE(list.SetItemText(row, 2, "no such column"));
  EXPECT_EQ(std::string(list.GetItemText(row, 1)), "y");
}

TEST(AfxUnboundControls, FailSoftlyWithoutAWindow) {
  CListCtrl list;
  CHeaderCtrl header;
  EXPECT_EQ(list.InsertColumn(0, "a"), -1);
  EXPECT_EQ(list.InsertItem(0, "a"), -1);
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_EQ(list.GetHeaderCtrl(), nullptr);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
  EXPECT_FALSE(list.SortItems(by_key, 0));
  // The two controls report a missing window differently: the list counts 0 rows, the header gives
  // -1.
  EXPECT_EQ(header.GetItemCount(), -1);
  EXPECT_EQ(std::string(list.GetItemText(0, 0)), "");
}

}  // namespace
}  // namespace afxtest
