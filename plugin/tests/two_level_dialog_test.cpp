// The two-level dialog through its category callback (rolling bearings):
// the category list, the model list of the selected category, clicks and
// arrow keys on both, missing sub-lists and models, Insert and Cancel.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "emu/afx/afx_script.h"
#include "plugin/category_callbacks.h"
#include "plugin/resource_ids.h"
#include "plugin/tests/dialog_probe.h"
#include "plugin/tests/host_fixture.h"

namespace {

using emuafx::Script;
using fakehost::Calls;
using fakehost::host;
using Lines = std::vector<std::string>;

// Begins and ends with a backslash, so a category or file name can be appended directly.
constexpr const char* kBearings = "\\GBLib\\rolling_bears\\";

// Sets up a small bearings library with three categories, one of them without a sub-list, and runs
// the category callback on it with a scripted dialog.
class BearingsDialogTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // Three heading lines come first, then three lines for each entry: name, description and a
    // third value. The list shows the names in upper case without the leading slash or backslash,
    // so "\Bearing_6000" becomes BEARING_6000.
    WriteLibraryFile(std::string(kBearings) + "Rolling_bearings.mnu",
                     "h\r\nh\r\nh\r\n"
                     "\\Bearing_6000\r\nDeep groove\r\n#\r\n"
                     "/angular.contact\r\nAngular contact\r\n#\r\n"
                     "empty_cat\r\nNo sub-list\r\n#\r\n");
    // The sub-folders are named in mixed case on disk; the file system
    // ignores case, as the library's users expect.
    WriteLibraryFile(std::string(kBearings) + "Bearing_6000\\Bearing_6000.mnu",
                     "h\r\nh\r\nh\r\nb6000.prt.2\r\n6000 series\r\n#\r\nb6200.prt\r\n6200 series\r\nextra\r\n");
    WriteLibraryFile(std::string(kBearings) + "angular.contact\\angular.contact.mnu",
                     "h\r\nh\r\nh\r\nac7000.prt\r\nac\r\n#\r\n");
    // The models are registered under upper-case names because the dialog builds their paths from
    // the row texts. The entry b6000.prt.2 is shown as B6000.PRT, without its version number.
    AddModelFile(Model("BEARING_6000", "B6000.PRT"), Family({u"6000", u"6001"}));
    AddModelFile(Model("BEARING_6000", "B6200.PRT"), Family({u"6200"}));
    AddModelFile(Model("ANGULAR.CONTACT", "AC7000.PRT"), Family({u"7000AC"}));
    // Insert needs a current assembly to place the part in; the assemble calls expected below name
    // this one.
    fakehost::AddCurrentAssembly(u"GEARBOX.ASM");
  }

  static std::string Model(const std::string& category, const std::string& model) {
    return kBearings + category + "\\" + model;
  }
  static fakehost::ModelFile Family(std::vector<std::u16string> instances) {
    fakehost::ModelFile file;
    file.familyTable = true;
    file.instances = std::move(instances);
    return file;
  }
  // The script must be queued first, because the callback returns only after the modal dialog has
  // closed.
  int32_t RunBearings(Script script) {
    emuafx::QueueScript(std::move(script));
    return OnLibRollingBears(nullptr, 290);
  }

 public:
  // What the dialog shows: the selected category and model rows, the model
  // list and the sizes.
  struct View {
    // -1 means that no row is selected, so -2 marks a view that was never filled in and cannot
    // match an expected one.
    int category = -2;
    int model = -2;
    Lines models;
    Lines specs;
    bool operator==(const View&) const = default;
  };

 protected:
  static View Look(CDialog& d) {
    return {SelectedOf(d, kIdFirstList), SelectedOf(d, kIdModelList), RowsOf(d, kIdModelList), RowsOf(d, kIdSpecList)};
  }
};

// GoogleTest finds this by argument-dependent lookup and prints it when two views differ. It
// stands outside the class, which is why View is public.
void PrintTo(const BearingsDialogTest::View& v, std::ostream* os) {
  *os << "{category " << v.category << ", model " << v.model << ", " << ::testing::PrintToString(v.models) << ", "
      << ::testing::PrintToString(v.specs) << "}";
}

TEST_F(BearingsDialogTest, OpensWithTheFirstCategoryAndItsFirstModel) {
  std::string caption;
  Lines categories;
  View view;
  // The script only looks and presses no button; the dialog then ends as cancelled, and the
  // callback still returns 1.
  EXPECT_EQ(RunBearings(Script().Run([&](CDialog& d) {
              caption = CaptionOf(d);
              categories = RowsOf(d, kIdFirstList);
              view = Look(d);
            })),
            1);
  EXPECT_EQ(caption, "QEVLibs-ROLLING_BEARINGS");
  EXPECT_EQ(categories, (Lines{"BEARING_6000", "ANGULAR.CONTACT", "EMPTY_CAT"}));
  EXPECT_EQ(view, (View{0, 0, {"B6000.PRT", "B6200.PRT"}, {"6000", "6001"}}));
  // A single path shows that opening loads the preview once, for the first model only.
  EXPECT_EQ(emuviewer::shown_paths(), std::vector<std::u16string>{WideLibraryName(Model("BEARING_6000", "B6000.PRT"))});
  EXPECT_EQ(emuafx::LogCountPrefix("msgbox"), 0u);
  // Cancel erases the shown model; the window is activated last.
  EXPECT_EQ(Calls("ProMdlEraseAll"), Lines{"ProMdlEraseAll B6000.PRT -> 0"});
  EXPECT_EQ(host().calls.back(), "ProWindowActivate 5 -> 0");
}

TEST_F(BearingsDialogTest, ACategoryClickShowsItsFirstModel) {
  std::vector<std::pair<std::string, size_t>> erased;
  // Notes how many files the viewer had been given at the moment of each erase, which puts the
  // host's calls and the viewer's loads in one order. A count of 2 means that the second model was
  // already showing.
  host().onCall = [&](const std::string& line) {
    if (line.rfind("ProMdlEraseAll", 0) == 0) erased.emplace_back(line, emuviewer::shown_paths().size());
  };
  std::vector<View> views;
  auto look = [&](CDialog& d) { views.push_back(Look(d)); };
  RunBearings(Script()
                  .ClickRow(kIdFirstList, 1)
                  .Run(look)
                  .ClickRow(kIdFirstList, 2)  // no sub-list
                  .Run(look)
                  .Press(IDOK));
  // In the second view the model list is empty and has no selection (-1), yet the size 7000AC is
  // still there: a failed load leaves the old sizes in place.
  EXPECT_EQ(views, (std::vector<View>{{1, 0, {"AC7000.PRT"}, {"7000AC"}}, {2, -1, {}, {"7000AC"}}}));
  EXPECT_EQ(emuviewer::shown_paths(),
            (std::vector<std::u16string>{WideLibraryName(Model("BEARING_6000", "B6000.PRT")),
                                         WideLibraryName(Model("ANGULAR.CONTACT", "AC7000.PRT"))}));
  // The first model was erased after the viewer had the new one.
  EXPECT_EQ(erased, (std::vector<std::pair<std::string, size_t>>{{"ProMdlEraseAll B6000.PRT -> 0", 2}}));
  // The category without a sub-list: the load-failure message, then Insert
  // without a model row inserts nothing.
  EXPECT_EQ(emuafx::LogCountPrefix("msgbox"), 1u);
  // The two spaces enclose an empty path: without a model row there is no file to name, and the
  // host answers -4.
  EXPECT_EQ(Calls("ProMdlLoad").back(), "ProMdlLoad  -1 0 -> -4");
  EXPECT_EQ(Calls("ProAsmcompAssemble"), Lines{});
  // Insert closes the dialog with IDOK even though nothing was inserted.
  EXPECT_EQ(emuafx::LogCount("dialog.end 3009 result=1"), 1u);
}

// Each erase looks its model up with ProMdlInit first. The first click erases B6000, the category
// click looks for B6200, which never loaded (-4), the click on the model already shown erases
// AC7000 after loading it again, and Cancel looks up AC7000 once more.
TEST_F(BearingsDialogTest, ModelClicksAndCancel) {
  // Only the file goes; the menu still lists the model, so its row can be clicked.
  host().files.erase(WideLibraryName(Model("BEARING_6000", "B6200.PRT")));
  View after_missing;
  RunBearings(Script()
                  .ClickRow(kIdModelList, 1)  // its model file is missing
                  .Run([&](CDialog& d) { after_missing = Look(d); })
                  .ClickRow(kIdFirstList, 1)
                  .ClickRow(kIdModelList, 0));
  // The selection moves to row 1 although the load fails, while the sizes remain those of B6000.
  EXPECT_EQ(after_missing, (View{0, 1, {"B6000.PRT", "B6200.PRT"}, {"6000", "6001"}}));
  EXPECT_EQ(emuafx::LogCountPrefix("msgbox"), 1u);
  // Cancel erases the model last clicked in the model list.
  EXPECT_EQ(Calls("ProMdlInit"), (Lines{"ProMdlInit B6000.PRT 2 -> 0", "ProMdlInit B6200.PRT 2 -> -4",
                                        "ProMdlInit AC7000.PRT 2 -> 0", "ProMdlInit AC7000.PRT 2 -> 0"}));
}

TEST_F(BearingsDialogTest, ArrowKeysFollowTheSelectionInEveryList) {
  std::vector<View> views;
  auto look = [&](CDialog& d) { views.push_back(Look(d)); };
  // Down in the model list selects B6200. Down and Up in the category list each start again at the
  // first model, so the sizes are those of B6000 when Down moves from 6000 to 6001.
  RunBearings(Script()
                  .Key(kIdModelList, VK_DOWN)
                  .Run(look)
                  .Key(kIdFirstList, VK_DOWN)
                  .Run(look)
                  .Key(kIdFirstList, VK_UP)
                  .Key(kIdSpecList, VK_DOWN)
                  .Run(look)
                  .Press(IDOK));
  // A view does not hold the selected size row; the instance created by Insert proves that the
  // last key moved it.
  EXPECT_EQ(views, (std::vector<View>{{0, 1, {"B6000.PRT", "B6200.PRT"}, {"6200"}},
                                      {1, 0, {"AC7000.PRT"}, {"7000AC"}},
                                      {0, 0, {"B6000.PRT", "B6200.PRT"}, {"6000", "6001"}}}));
  // Insert: the model and the size the keys selected.
  EXPECT_EQ(Calls("ProFaminstanceCreate"), Lines{"ProFaminstanceCreate 6001 -> 0"});
  EXPECT_EQ(Calls("ProAsmcompAssemble"), Lines{"ProAsmcompAssemble GEARBOX.ASM 6001 identity -> 0"});
}

TEST_F(BearingsDialogTest, InsertTakesTheModelOfTheSelectedCategory) {
  // A double click on a size inserts at once, with no need to press the button.
  RunBearings(Script().ClickRow(kIdModelList, 1).DblClickRow(kIdSpecList, 0));
  EXPECT_EQ(Calls("ProMdlLoad").back(), "ProMdlLoad " + LibraryName(Model("BEARING_6000", "B6200.PRT")) + " -1 0 -> 0");
  EXPECT_EQ(Calls("ProAsmcompAssemble"), Lines{"ProAsmcompAssemble GEARBOX.ASM 6200 identity -> 0"});
  // The one erase comes from the model click, which replaced the preview of B6000.
  EXPECT_EQ(Calls("ProMdlEraseAll"), Lines{"ProMdlEraseAll B6000.PRT -> 0"}) << "Insert erases nothing";
}

}  // namespace
