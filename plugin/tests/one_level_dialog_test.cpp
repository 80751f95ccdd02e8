// The one-level dialog through its category callback (the bolts): what it
// shows at the start, clicks and arrow keys on the part list, Cancel, and
// Insert from the dialog.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "emu/afx/afx_script.h"
#include "plugin/category_callbacks.h"
#include "plugin/part_dialog_common.h"
#include "plugin/plugin_texts.h"
#include "plugin/resource_ids.h"
#include "plugin/tests/dialog_probe.h"
#include "plugin/tests/host_fixture.h"

namespace {

using emuafx::Script;
using fakehost::Calls;
using fakehost::host;
using Lines = std::vector<std::string>;

// Scripted clicks and keys drive the bolts dialog against a fake host, and the results are checked
// from three sides: the rows read while the dialog is open, the paths given to the viewer, and the
// host's log of calls. A script is queued first; the category callback then opens the dialog,
// which works through it. A script without a closing step ends in Cancel. Exact call lines are
// compared, results included, so a changed order or an extra host call fails a test even when the
// dialog looks right.
constexpr const char* kBolts = "\\GBLib\\joint_fasten\\Bolts\\";

// The list names three parts and the host holds a model for each: two with a family table, whose
// instances are the sizes, and STUD.PRT without one.
class BoltsDialogTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The first name has blanks, lower case and a version number, while the models below are
    // registered as the trimmed, upper-cased and cut name. A load therefore succeeds only if the
    // list was read correctly.
    WriteLibraryFile(std::string(kBolts) + "bolts.mnu",
                     "Bolts\r\nGB\r\nlist\r\n"
                     " bolt_m10.prt.3 \r\nHex bolt M10\r\n#\r\n"
                     "bolt_m12.prt\r\nHex bolt M12\r\n#\r\n"
                     "stud.prt\r\nStud without sizes\r\n#\r\n");
    AddModelFile(Part("BOLT_M10.PRT"), Family({u"M10X20", u"M10X30"}));
    AddModelFile(Part("BOLT_M12.PRT"), Family({u"M12X40"}));
    AddModelFile(Part("STUD.PRT"));
    // Insert assembles into this one; its name appears in the expected ProAsmcompAssemble lines.
    fakehost::AddCurrentAssembly(u"ASM0001.ASM");
  }

  static std::string Part(const std::string& name) { return kBolts + name; }
  static fakehost::ModelFile Family(std::vector<std::u16string> instances) {
    fakehost::ModelFile file;
    file.familyTable = true;
    file.instances = std::move(instances);
    return file;
  }
  // The viewer is given full wide paths, so the short names of a test go through the same folder
  // prefix and widening before they are compared.
  std::vector<std::u16string> Shown(std::vector<std::string> parts) const {
    std::vector<std::u16string> paths;
    for (const std::string& p : parts) paths.push_back(WideLibraryName(Part(p)));
    return paths;
  }
  // Runs the bolts category with the script; 1 when the dialog ran.
  int32_t RunBolts(Script script) {
    // The script has to be queued before the callback, which returns only after the dialog has
    // closed.
    emuafx::QueueScript(std::move(script));
    return OnLibBolts(nullptr, 200);
  }
};

TEST_F(BoltsDialogTest, OpensWithTheFirstPartShownAndItsSizesListed) {
  std::string caption;
  Lines parts, descriptions, specs;
  // -2 is no row number, so a script step that never ran can't pass for a selection.
  int part_row = -2, spec_row = -2;
  // The lists are copied out inside the script step, since the controls can be read only while the
  // dialog is open.
  EXPECT_EQ(RunBolts(Script().Run([&](CDialog& d) {
              caption = CaptionOf(d);
              parts = RowsOf(d, kIdFirstList);
              descriptions = RowsOf(d, kIdFirstList, 1);
              specs = RowsOf(d, kIdSpecList);
              part_row = SelectedOf(d, kIdFirstList);
              spec_row = SelectedOf(d, kIdSpecList);
            })),
            1);
  EXPECT_EQ(caption, "QEVLibs-BOLTS");
  EXPECT_EQ(parts, (Lines{"BOLT_M10.PRT", "BOLT_M12.PRT", "STUD.PRT"}));
  EXPECT_EQ(descriptions, (Lines{"Hex bolt M10", "Hex bolt M12", "Stud without sizes"}));
  EXPECT_EQ(specs, (Lines{"M10X20", "M10X30"}));
  EXPECT_EQ(part_row, 0);
  EXPECT_EQ(spec_row, 0);
  EXPECT_EQ(emuviewer::shown_paths(), Shown({"BOLT_M10.PRT"}));
  EXPECT_EQ(emuafx::LogCountPrefix("msgbox"), 0u);

  const std::string path = LibraryName(Part("BOLT_M10.PRT"));
  // The listing, then Cancel (the script's end) erases the shown model, then
  // the host's window is activated.
  EXPECT_EQ(Calls("ProMdl"), (Lines{"ProMdlLoad " + path + " -1 0 -> 0", "ProMdlDelete &BOLT_M10.PRT -> -2",
                                    "ProMdlInit BOLT_M10.PRT 2 -> 0", "ProMdlEraseAll BOLT_M10.PRT -> 0"}));
  // One add for each of the two sizes, and one free for the one allocation.
  EXPECT_EQ(Calls("ProArray"), (Lines{"ProArrayAlloc 0 80 1 -> 0", "ProArrayObjectAdd -1 1 -> 0",
                                      "ProArrayObjectAdd -1 1 -> 0", "ProArraySizeGet -> 0", "ProArrayFree -> 0"}));
  // Only the last two calls are compared: whatever was erased before, giving the focus back to the
  // host's window has to come last.
  const Lines tail(host().calls.end() - 2, host().calls.end());
  EXPECT_EQ(tail, (Lines{"ProWindowCurrentGet -> 0", "ProWindowActivate 5 -> 0"}));
  // Result 2 is IDCANCEL, and the tests of Insert expect 1, IDOK, in the same place.
  EXPECT_EQ(emuafx::LogCount("dialog.end 3013 result=2"), 1u);
}

TEST_F(BoltsDialogTest, EachClickShowsTheRowThenErasesThePreviousModel) {
  // The number of paths the viewer had been given when each model was erased.
  std::vector<std::pair<std::string, size_t>> erased;
  // The hook runs as each call is logged, so it can note how far the viewer had got at that
  // moment. The two logs on their own would not show which came first, the new preview or the
  // erasing of the old model.
  host().onCall = [&](const std::string& line) {
    if (line.rfind("ProMdlEraseAll", 0) == 0) erased.emplace_back(line, emuviewer::shown_paths().size());
  };
  Lines specs_after_m12, specs_after_empty, specs_after_stud;
  // Row 1 is clicked twice on purpose: the second click is not skipped as a repeat but loads,
  // shows and erases again.
  RunBolts(Script()
               .ClickRow(kIdFirstList, 1)
               .Run([&](CDialog& d) { specs_after_m12 = RowsOf(d, kIdSpecList); })
               .ClickRow(kIdFirstList, 1)
               .ClickEmpty(kIdFirstList)
               .Run([&](CDialog& d) { specs_after_empty = RowsOf(d, kIdSpecList); })
               .ClickRow(kIdFirstList, 2)
               .Run([&](CDialog& d) { specs_after_stud = RowsOf(d, kIdSpecList); }));
  EXPECT_EQ(emuviewer::shown_paths(), Shown({"BOLT_M10.PRT", "BOLT_M12.PRT", "BOLT_M12.PRT", "STUD.PRT"}));
  EXPECT_EQ(specs_after_m12, Lines{"M12X40"});
  EXPECT_EQ(specs_after_empty, Lines{"M12X40"}) << "a click on no row changes nothing";
  EXPECT_TRUE(specs_after_stud.empty()) << "a model without a family table has no sizes";
  // Opening shows path 1. The click on M12 shows path 2 and only then erases M10, hence the count
  // 2; the repeated click gives 3 and the stud 4. Cancel shows nothing new, so the count stays at
  // 4.
  EXPECT_EQ(erased, (std::vector<std::pair<std::string, size_t>>{{"ProMdlEraseAll BOLT_M10.PRT -> 0", 2},
                                                                 {"ProMdlEraseAll BOLT_M12.PRT -> 0", 3},
                                                                 {"ProMdlEraseAll BOLT_M12.PRT -> 0", 4},
                                                                 // Cancel: the last clicked row
                                                                 {"ProMdlEraseAll STUD.PRT -> 0", 4}}));
  // One load at the opening and one for each of the three clicks on a row; the click beside the
  // rows loads nothing.
  EXPECT_EQ(Calls("ProMdlLoad").size(), 4u);
  EXPECT_EQ(emuafx::LogCountPrefix("msgbox"), 0u);
}

TEST_F(BoltsDialogTest, ArrowKeysKeepThePreviewAndSizesWithTheSelectedRow) {
  std::vector<std::pair<int, Lines>> seen;
  // Takes the selected row and the listed sizes together, so that a selection that moved without
  // its sizes can be seen.
  auto look = [&](CDialog& d) { seen.emplace_back(SelectedOf(d, kIdFirstList), RowsOf(d, kIdSpecList)); };
  RunBolts(Script()
               .Key(kIdFirstList, VK_DOWN)
               .Run(look)
               .Key(kIdFirstList, VK_UP)
               .Run(look)
               .Key(kIdFirstList, VK_END)  // moves the selection, but is no arrow key
               .Run(look)
               .Key(kIdSpecList, VK_DOWN)
               .Press(IDOK));
  // Down and Up bring the sizes along. The third pair is row 2 with the sizes of row 0, because
  // End moved the selection only.
  EXPECT_EQ(seen, (std::vector<std::pair<int, Lines>>{
                      {1, {"M12X40"}}, {0, {"M10X20", "M10X30"}}, {2, {"M10X20", "M10X30"}}}));
  // Three paths for four keys: neither End nor the key in the size list shows a model.
  EXPECT_EQ(emuviewer::shown_paths(), Shown({"BOLT_M10.PRT", "BOLT_M12.PRT", "BOLT_M10.PRT"}));
  // End moved the part row without listing its sizes, so Insert asks
  // STUD.PRT for the size the key chose, M10X30: no such instance, nothing
  // is assembled.
  EXPECT_EQ(Calls("ProMdlLoad").back(), "ProMdlLoad " + LibraryName(Part("STUD.PRT")) + " -1 0 -> 0");
  EXPECT_EQ(Calls("ProFaminstanceCreate"), Lines{});
  EXPECT_EQ(Calls("ProAsmcompAssemble"), Lines{});
}

TEST_F(BoltsDialogTest, InsertFromTheDialog) {
  const struct {
    const char* what;
    Script script;
    Lines assembled;
    size_t erased;  // by the clicks; Insert erases nothing
  } cases[] = {
      {"the selected size",
       Script().ClickRow(kIdSpecList, 1).Press(IDOK),
       {"ProAsmcompAssemble ASM0001.ASM M10X30 identity -> 0"},
       0},
      {"a double click on a size",
       Script().ClickRow(kIdFirstList, 1).DblClickRow(kIdSpecList, 0),
       {"ProAsmcompAssemble ASM0001.ASM M12X40 identity -> 0"},
       1},
      {"Enter", Script().Enter(), {"ProAsmcompAssemble ASM0001.ASM M10X20 identity -> 0"}, 0},
      {"a part without sizes: the model itself",
       Script().ClickRow(kIdFirstList, 2).Press(IDOK),
       {"ProAsmcompAssemble ASM0001.ASM STUD.PRT identity -> 0"},
       1},
      {"no part row selected: nothing", Script().ClickEmpty(kIdFirstList).Press(IDOK), {}, 0},
  };
  for (const auto& c : cases) {
    // Reset drops the assembly and the models that SetUp registered, so each case adds them again.
    // The list file lies on disk and stays as SetUp wrote it.
    fakehost::Reset();
    fakehost::AddCurrentAssembly(u"ASM0001.ASM");
    AddModelFile(Part("BOLT_M10.PRT"), Family({u"M10X20", u"M10X30"}));
    AddModelFile(Part("BOLT_M12.PRT"), Family({u"M12X40"}));
    AddModelFile(Part("STUD.PRT"));
    emuafx::ClearLog();
    EXPECT_EQ(RunBolts(c.script), 1) << c.what;
    // Result 1 is IDOK. The case without a selected part expects it too: Insert closes the dialog
    // even when there is nothing to assemble.
    EXPECT_EQ(emuafx::LogCount("dialog.end 3013 result=1"), 1u) << c.what;
    EXPECT_EQ(Calls("ProAsmcompAssemble"), c.assembled) << c.what;
    EXPECT_EQ(Calls("ProMdlEraseAll").size(), c.erased) << c.what;
    EXPECT_EQ(host().calls.back(), "ProWindowActivate 5 -> 0") << c.what;
    // Every way through Insert, the one that assembles nothing included, has to free the arrays it
    // allocated.
    EXPECT_EQ(fakehost::LiveArrays(), 0u) << c.what;
  }
}

TEST_F(BoltsDialogTest, MovingTheDialogRedrawsTheHostWindow) {
  // The log is emptied while the dialog is open, so the calls made by the move come first in it.
  RunBolts(Script().Run([](CDialog&) { fakehost::host().calls.clear(); }).Move(40, 30));
  // Two calls are taken from the front; what follows them belongs to the Cancel at the script's
  // end.
  const Lines head(host().calls.begin(), host().calls.begin() + 2);
  EXPECT_EQ(head, (Lines{"ProWindowCurrentGet -> 0", "ProWindowRefresh 5 -> 0"}));
}

TEST_F(BoltsDialogTest, FailedLoadsShowTheMessageAndLeaveTheSizes) {
  // The list file still names the part, so its row is there to be clicked but the load fails.
  host().files.erase(WideLibraryName(Part("BOLT_M12.PRT")));
  Lines specs;
  RunBolts(Script().ClickRow(kIdFirstList, 1).Run([&](CDialog& d) { specs = RowsOf(d, kIdSpecList); }));
  EXPECT_EQ(emuafx::LogMatching("msgbox"),
            Lines{"msgbox \"plugin_tests\" "
                  "\"打开模型文件失败！请检查文件是否存在或者是否与mnu文件中描述一致！\" flags=0x00000000 -> 1"});
  // The sizes still belong to row 0 although row 1 was clicked: the list is left alone when the
  // load fails.
  EXPECT_EQ(specs, (Lines{"M10X20", "M10X30"}));
  // The click erased the first model; Cancel names the model that never
  // loaded, which the host does not hold.
  EXPECT_EQ(Calls("ProMdlInit"), (Lines{"ProMdlInit BOLT_M10.PRT 2 -> 0", "ProMdlInit BOLT_M12.PRT 2 -> -4"}));
  // ProMdlInit failed with -4 for the second model, so no erase call follows for it.
  EXPECT_EQ(Calls("ProMdlEraseAll"), Lines{"ProMdlEraseAll BOLT_M10.PRT -> 0"});
}

TEST_F(BoltsDialogTest, AnEmptyListOpensWithTheLoadMessage) {
  WriteLibraryFile(std::string(kBolts) + "bolts.mnu", "h1\nh2\nh3\n");
  // Starts with a row in it, so that an empty list afterwards proves the script step ran.
  Lines parts{"x"};
  RunBolts(Script().Run([&](CDialog& d) { parts = RowsOf(d, kIdFirstList); }).Press(IDOK));
  EXPECT_TRUE(parts.empty());
  EXPECT_EQ(emuafx::LogCountPrefix("msgbox"), 1u);
  EXPECT_TRUE(emuviewer::shown_paths().empty());
  // The two blanks after ProMdlLoad enclose an empty path: without a row the opening still tries
  // to load, and that failure raises the one message. Insert adds neither a second load nor a
  // second message.
  EXPECT_EQ(Calls("ProMdl"), (Lines{"ProMdlLoad  -1 0 -> -4"}));
  EXPECT_EQ(Calls("ProAsmcompAssemble"), Lines{});
}

TEST_F(BoltsDialogTest, TextsTooLongForTheHostAreRefusedBeforeTheyAreWidened) {
  // A root that makes every model path 260 units or more.
  library_ += "/" + std::string(200, 'r');
  // The root is assigned again after each change to library_, because growing a string can move
  // its characters.
  g_libraryRoot = library_.c_str();
  WriteLibraryFile(std::string(kBolts) + "bolts.mnu", "h1\nh2\nh3\nbolt_m10.prt\nbolt\n#\n");
  RunBolts(Script().Press(IDOK));
  EXPECT_EQ(emuafx::LogCountPrefix("msgbox"), 1u) << "the load-failure message";
  EXPECT_EQ(Calls("ProMdlLoad"), Lines{}) << "nothing reaches the host";
  // ASSERT and not EXPECT, since the next line reads element 0.
  ASSERT_EQ(emuviewer::shown_paths().size(), 1u) << "the viewer takes any path";
  EXPECT_GE(emuviewer::shown_paths()[0].size(), 260u);

  // A name of 32 units or more is never handed to the host to be erased.
  fakehost::Reset();
  emuafx::ClearLog();
  // Takes off the 201 characters added above, the slash and 200 times 'r', which leaves the
  // original root.
  library_.resize(library_.size() - 201);
  g_libraryRoot = library_.c_str();
  // 28 letters and ".PRT" make 32 units, the shortest name that is refused.
  const std::string long_name = std::string(28, 'L') + ".PRT";
  WriteLibraryFile(std::string(kBolts) + "bolts.mnu", "h1\nh2\nh3\n" + long_name + "\nlong\n#\n");
  AddModelFile(Part(long_name));
  RunBolts(Script());
  // The load takes the path, which is short enough again, so it goes through. Only the erase on
  // Cancel needs the bare name, and it is left out without a message.
  EXPECT_EQ(Calls("ProMdlLoad").size(), 1u);
  EXPECT_EQ(Calls("ProMdlInit"), Lines{});
  EXPECT_EQ(emuafx::LogCountPrefix("msgbox"), 0u);
}

TEST_F(BoltsDialogTest, SizeNamesComeBackThroughTheToolkitThenTheCodePage) {
  // 31 characters of 宋: 93 bytes in the toolkit's UTF-8, 62 in code page 936.
  std::u16string wide;
  std::string utf8, gbk;
  // Builds the same 31-character name three times over: one unit, three UTF-8 bytes and two
  // code-page bytes for each character.
  for (int i = 0; i < 31; ++i) {
    wide += u"宋";
    utf8 += "\xE5\xAE\x8B";
    gbk += "\xCB\xCE";
  }
  AddModelFile(Part("BOLT_M10.PRT"), Family({wide}));
  Lines at_start, after_click;
  RunBolts(Script()
               .Run([&](CDialog& d) { at_start = RowsOf(d, kIdSpecList); })
               .ClickRow(kIdFirstList, 0)
               .Run([&](CDialog& d) { after_click = RowsOf(d, kIdSpecList); }));
  // The listing at the opening shows the name as the toolkit narrowed it, while the listing after
  // a click shows it in the code page. Both are compared byte by byte, so a change to either path
  // shows up here.
  EXPECT_EQ(at_start, Lines{utf8});
  EXPECT_EQ(after_click, Lines{gbk});

  // The name the toolkit narrowed finds its instance again on Insert.
  fakehost::Reset();
  // The long name stands second, so that the click on row 1 has to pick it; row 0 is selected
  // without a click and would prove nothing.
  AddModelFile(Part("BOLT_M10.PRT"), Family({u"M10X20", wide}));
  fakehost::AddCurrentAssembly(u"ASM0001.ASM");
  RunBolts(Script().ClickRow(kIdSpecList, 1).Press(IDOK));
  EXPECT_EQ(Calls("ProFaminstanceCreate"), Lines{"ProFaminstanceCreate " + utf8 + " -> 0"});
}

// "a.b.mnu" is cut at its first point and gives A. "nopoint" has none and gives an empty name, the
// same as ".mnu", whose point is its first character.
TEST(PartDialogCaption, TheListFileUpToItsFirstPointInUpperCase) {
  const struct {
    const char* list_file;
    const char* caption;
  } cases[] = {
      {"bolts.mnu", "QEVLibs-BOLTS"}, {"Rolling_bearings.mnu", "QEVLibs-ROLLING_BEARINGS"},
      {"a.b.mnu", "QEVLibs-A"},       {"nopoint", "QEVLibs-"},
      {".mnu", "QEVLibs-"},
  };
  for (const auto& c : cases) EXPECT_STREQ(PartDialogCaption(c.list_file), c.caption) << c.list_file;
}

}  // namespace
