// The sortable list in the one-level dialog's template: columns, rows,
// heading clicks with the drawn arrow, the three kinds of order, and the
// column widths in the application profile.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "emu/afx/afx.h"
#include "emu/afx/afx_script.h"
#include "plugin/plugin_app.h"
#include "plugin/plugin_texts.h"
#include "plugin/resource_ids.h"
#include "plugin/sort_list_ctrl.h"
#include "plugin/tests/plugin_test_env.h"

namespace {

// A dialog of the one-level template whose two lists are sortable lists
// set up as the part dialogs set them up.
class ListDialog : public CDialog {
 public:
  std::function<void(ListDialog&)> fill;
  CSortListCtrl parts;
  CSortListCtrl specs;

  ListDialog() : CDialog(kIdOneLevelDialog) {}

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    parts.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    parts.SetColumns(kColumnsParts);
    parts.LoadColumnWidths();
    specs.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    specs.SetColumns(kColumnsSpecs);
    specs.LoadColumnWidths();
    if (fill) fill(*this);
    return FALSE;
  }

 protected:
  void DoDataExchange(CDataExchange* exchange) override {
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, kIdFirstList, parts);
    DDX_Control(exchange, kIdSpecList, specs);
  }
};

std::vector<std::string> Column(CListCtrl& list, int column) {
  std::vector<std::string> texts;
  for (int row = 0; row < list.GetItemCount(); ++row) texts.push_back(list.GetItemText(row, column).GetString());
  return texts;
}

ListDialog& Dialog(CDialog& dialog) { return static_cast<ListDialog&>(dialog); }

void WriteWidths(const char* entry, const std::vector<int32_t>& values) {
  std::vector<BYTE> bytes;
  for (int32_t v : values)
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<BYTE>(v >> shift));
  ASSERT_TRUE(emu_afx_profile_write_binary(AfxGetApp()->m_pszProfileName, "ListCtrls", entry, bytes.data(),
                                           static_cast<UINT>(bytes.size())));
}

using SortListTest = PluginTest;

TEST_F(SortListTest, ColumnsFromTheirTextsAndRowsThatOwnTheirTexts) {
  ListDialog dialog;
  dialog.fill = [](ListDialog& d) {
    d.parts.AddRow({"BOLT_M10.PRT", "hex bolt"});
    d.parts.AddRow({"NUT_M10.PRT"});                       // a missing text is empty
    d.parts.AddRow({"PIN.PRT", "pin", "ignored", "too"});  // extra texts are ignored
  };
  emuafx::QueueScript(emuafx::Script().Run([](CDialog& d) {
    CSortListCtrl& parts = Dialog(d).parts;
    CHeaderCtrl* header = parts.GetHeaderCtrl();
    ASSERT_EQ(header->GetItemCount(), 2);
    EXPECT_EQ(parts.GetColumnWidth(0), 90);
    EXPECT_EQ(parts.GetColumnWidth(1), 280);
    char heading[64] = {0};
    HDITEM item = {};
    item.mask = HDI_TEXT;
    item.pszText = heading;
    item.cchTextMax = sizeof heading;
    header->GetItem(1, &item);
    EXPECT_STREQ(heading, "\xCB\xB5\xC3\xF7");  // 说明
    EXPECT_EQ(Dialog(d).specs.GetHeaderCtrl()->GetItemCount(), 1);
    EXPECT_EQ(Dialog(d).specs.GetColumnWidth(0), 150);
    EXPECT_EQ(Column(parts, 1), (std::vector<std::string>{"hex bolt", "", "pin"}));
    EXPECT_STREQ(parts.GetRowTexts(2)[1], "pin");
    EXPECT_TRUE(parts.SetRowUserData(1, 7));
    EXPECT_EQ(parts.GetRowUserData(1), 7);
    EXPECT_FALSE(parts.SetRowUserData(3, 7));
    EXPECT_TRUE(parts.SetCellText(0, 1, "changed"));
    EXPECT_STREQ(parts.GetRowTexts(0)[1], "changed");
    EXPECT_TRUE(parts.DeleteRow(1));
    EXPECT_EQ(Column(parts, 0), (std::vector<std::string>{"BOLT_M10.PRT", "PIN.PRT"}));
  }));
  // The rows left are freed when the dialog closes (LeakSanitizer checks).
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(SortListTest, SetColumnsParsesNamesAndWidths) {
  const struct {
    const char* text;
    std::vector<int> widths;
  } cases[] = {
      {"A,10;B,20", {10, 20}},
      {"A,10;B,20;", {10, 20}},  // a trailing ';' adds nothing
      {"A,10;tail", {10}},       // nor does text after the last width
      {"no comma", {}},
      {"A,;B,x", {0, 0}},
      {"A,99999999999999999999", {INT32_MAX}},  // the C runtime's clamp
  };
  for (const auto& c : cases) {
    ListDialog dialog;
    std::vector<int> widths;
    emuafx::QueueScript(emuafx::Script().Run([&](CDialog& d) {
      CSortListCtrl fresh;
      CRect rect(0, 0, 100, 100);
      ASSERT_TRUE(fresh.Create(LVS_REPORT | LVS_SINGLESEL, rect, &d, 4000));
      EXPECT_TRUE(fresh.SetColumns(c.text));
      for (int i = 0; i < fresh.GetHeaderCtrl()->GetItemCount(); ++i) widths.push_back(fresh.GetColumnWidth(i));
      fresh.DestroyWindow();
    }));
    dialog.DoModal();
    EXPECT_EQ(widths, c.widths) << c.text;
  }
}

TEST_F(SortListTest, HeadingClicksSortAscendingDescendingAscendingWithTheArrow) {
  ListDialog dialog;
  dialog.fill = [](ListDialog& d) {
    d.parts.AddRow({"B", "beta"});
    d.parts.AddRow({"A", "alpha"});
    d.parts.AddRow({"C", "gamma"});
  };
  std::vector<std::vector<std::string>> orders;
  std::vector<size_t> lines;
  auto record = [&](CDialog& d) {
    orders.push_back(Column(Dialog(d).parts, 1));
    lines.push_back(emuafx::LogCountPrefix("dc.lineto"));
  };
  emuafx::QueueScript(emuafx::Script()
                          .ClickHeading(kIdFirstList, 1)
                          .Run(record)
                          .ClickHeading(kIdFirstList, 1)
                          .Run(record)
                          .ClickHeading(kIdFirstList, 1)
                          .Run(record));
  dialog.DoModal();
  ASSERT_EQ(orders.size(), 3u);
  EXPECT_EQ(orders[0], (std::vector<std::string>{"alpha", "beta", "gamma"}));
  EXPECT_EQ(orders[1], (std::vector<std::string>{"gamma", "beta", "alpha"}));
  EXPECT_EQ(orders[2], orders[0]);
  // Each sort repaints the heading with its arrow: three lines ascending,
  // three descending (with the pens' moves in between).
  EXPECT_GE(lines[0], 3u);
  EXPECT_GT(lines[1], lines[0]);
  EXPECT_GT(lines[2], lines[1]);
}

TEST_F(SortListTest, ArrowIsDrawnWhereTheHeadingsRectangleSaysAscendingAndDescending) {
  ListDialog dialog;
  dialog.fill = [](ListDialog& d) { d.parts.AddRow({"A", "x"}); };
  std::vector<std::string> ascending, descending;
  emuafx::QueueScript(emuafx::Script()
                          .Run([&](CDialog&) { emuafx::ClearLog(); })
                          .ClickHeading(kIdFirstList, 0)
                          .Run([&](CDialog&) {
                            ascending = emuafx::LogMatching("dc.lineto");
                            emuafx::ClearLog();
                          })
                          .ClickHeading(kIdFirstList, 0)
                          .Run([&](CDialog&) { descending = emuafx::LogMatching("dc.lineto"); }));
  dialog.DoModal();
  // Column 0 spans x 0..90 of a header 20 pixels high: o = 5, R = 90, B = 20.
  // The last paint after each click shows the new direction (the pressed
  // heading is painted before the click is reported).
  ASSERT_GE(ascending.size(), 3u);
  ascending.erase(ascending.begin(), ascending.end() - 3);
  EXPECT_NE(ascending[0].find("85,14"), std::string::npos) << ascending[0];  // R - o, B - o - 1
  EXPECT_NE(ascending[1].find("73,14"), std::string::npos) << ascending[1];  // R - 3o - 2
  EXPECT_NE(ascending[2].find("80,4"), std::string::npos) << ascending[2];   // R - 2o, o - 1
  ASSERT_GE(descending.size(), 3u);
  descending.erase(descending.begin(), descending.end() - 3);
  EXPECT_NE(descending[0].find("79,15"), std::string::npos) << descending[0];  // R - 2o - 1, B - o
  EXPECT_NE(descending[1].find("74,5"), std::string::npos) << descending[1];   // R - 3o - 1, o
  EXPECT_NE(descending[2].find("84,5"), std::string::npos) << descending[2];   // R - o - 1, o
}

TEST_F(SortListTest, OrdersFollowTheFirstRowsKind) {
  const struct {
    std::vector<std::string> texts;
    std::vector<std::string> ascending;
  } cases[] = {
      {{"10", "9", ""}, {"", "9", "10"}},                              // numbers; empty counts as 0
      {{"05/03/2010", "01/12/2009"}, {"01/12/2009", "05/03/2010"}},    // the year decides first
      {{"01/02/2010", "02/01/2010"}, {"02/01/2010", "01/02/2010"}},    // then the month
      {{"b", "A", "a"}, {"a", "A", "b"}},                              // text, case-sensitive word order
      {{"99999999999999999999", "1"}, {"1", "99999999999999999999"}},  // clamped, no overflow
  };
  for (const auto& c : cases) {
    ListDialog dialog;
    dialog.fill = [&](ListDialog& d) {
      for (const auto& t : c.texts) d.parts.AddRow({t.c_str(), t.c_str()});
    };
    std::vector<std::string> sorted;
    emuafx::QueueScript(
        emuafx::Script().ClickHeading(kIdFirstList, 1).Run([&](CDialog& d) { sorted = Column(Dialog(d).parts, 1); }));
    dialog.DoModal();
    EXPECT_EQ(sorted, c.ascending) << c.texts[0];
  }
}

TEST_F(SortListTest, SortsStayInsideTheRowsWhateverTheyHold) {
  ListDialog dialog;
  dialog.fill = [](ListDialog& d) {
    // A mixed column has no consistent order.
    for (const char* t : {"1", "b", "", "2", "a", "07/07/2007", "x", "3"}) d.parts.AddRow({t, t});
    d.parts.InsertItem(d.parts.GetItemCount(), "no record");                  // a row without its record
    d.parts.InsertColumn(2, std::string(300, 'H').c_str(), LVCFMT_LEFT, 40);  // a very long heading
  };
  int rows = 0;
  emuafx::QueueScript(emuafx::Script()
                          .ClickHeading(kIdFirstList, 0)
                          .ClickHeading(kIdFirstList, 0)
                          .ClickHeading(kIdFirstList, 2)  // past the columns the list knows
                          .Run([&](CDialog& d) {
                            Dialog(d).parts.SortByColumn(9, TRUE);
                            emuafx::RunPending();
                            rows = Dialog(d).parts.GetItemCount();
                          }));
  dialog.DoModal();
  EXPECT_EQ(rows, 9);
}

TEST_F(SortListTest, ProfileWidthsAreAppliedOnlyWhenTheCountMatches) {
  WriteWidths("3003", {2, 120, 200});
  WriteWidths("3004", {3, 10, 20, 30});  // three widths for one column
  ListDialog dialog;
  std::vector<int> widths;
  emuafx::QueueScript(emuafx::Script().Run([&](CDialog& d) {
    widths = {Dialog(d).parts.GetColumnWidth(0), Dialog(d).parts.GetColumnWidth(1), Dialog(d).specs.GetColumnWidth(0)};
  }));
  dialog.DoModal();
  EXPECT_EQ(widths, (std::vector<int>{120, 200, 150}));
}

TEST_F(SortListTest, ShortEmptyAndHugeProfileValuesAreHarmless) {
  const struct {
    std::vector<BYTE> bytes;
    int first_width;
  } cases[] = {
      {{}, 90},                                    // empty
      {{2, 0, 0}, 90},                             // short count
      {{2, 0, 0, 0, 55, 0, 0, 0}, 55},             // the second width is missing: the first stays
      {{0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0}, 90},  // a huge count
      {{0, 0, 0, 0}, 90},                          // no columns
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(emu_afx_profile_write_binary(AfxGetApp()->m_pszProfileName, "ListCtrls", "3003", c.bytes.data(),
                                             static_cast<UINT>(c.bytes.size())));
    ListDialog dialog;
    bool initialised = false;
    int first = 0, second = 0;
    dialog.fill = [&](ListDialog&) { initialised = true; };
    emuafx::QueueScript(emuafx::Script().Run([&](CDialog& d) {
      first = Dialog(d).parts.GetColumnWidth(0);
      second = Dialog(d).parts.GetColumnWidth(1);
    }));
    dialog.DoModal();
    EXPECT_TRUE(initialised);  // the dialog's own set-up still ran
    EXPECT_EQ(first, c.first_width) << c.bytes.size();
    EXPECT_EQ(second, 280) << c.bytes.size();
  }
}

TEST_F(SortListTest, SaveColumnWidthsWritesTheCountAndEachWidth) {
  ListDialog dialog;
  emuafx::QueueScript(emuafx::Script().Run([](CDialog& d) { Dialog(d).parts.SaveColumnWidths(); }));
  dialog.DoModal();
  BYTE* data = nullptr;
  UINT bytes = 0;
  ASSERT_TRUE(emu_afx_profile_get_binary(AfxGetApp()->m_pszProfileName, "ListCtrls", "3003", &data, &bytes));
  const std::vector<BYTE> expected = {2, 0, 0, 0, 90, 0, 0, 0, 0x18, 0x01, 0, 0};
  EXPECT_EQ(std::vector<BYTE>(data, data + bytes), expected);
  delete[] data;
}

TEST_F(SortListTest, RowsAreFreedOnceByEachWayOfRemovingThem) {
  ListDialog dialog;
  dialog.fill = [](ListDialog& d) {
    for (int i = 0; i < 5; ++i) d.parts.AddRow({"P", "Q"});
    for (int i = 0; i < 3; ++i) d.specs.AddRow({"S"});
  };
  emuafx::QueueScript(emuafx::Script().Run([](CDialog& d) {
    Dialog(d).parts.DeleteRow(0);
    Dialog(d).parts.DeleteAllRows();
    Dialog(d).parts.DeleteAllRows();
    Dialog(d).parts.AddRow({"again"});
  }));
  dialog.DoModal();  // the size rows and the new part row go with the window
}

}  // namespace
