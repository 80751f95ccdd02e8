// The profile dialog through its category callback: the length box, its
// checks, and the length handed to the host with the inserted profile.
#include <gtest/gtest.h>

#include <string>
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

// The dialog for profiles is run by script against a fake host, as the bolts dialog is, with one
// more input: a length that is checked when Insert is pressed. A valid length goes to the host as
// a parameter of the model about to be assembled; a refused one keeps the dialog open and the host
// untouched. The fixture holds one profile with sizes and one without, because the length goes to
// the chosen instance in the first case and to the part itself in the second.
class ProfileDialogTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    WriteLibraryFile("\\GBLib\\xingcai\\xingcai.mnu", "h\nh\nh\nangle.prt\nEqual angle\n#\nflat.prt\nFlat bar\n#\n");
    fakehost::ModelFile angle;
    angle.familyTable = true;
    angle.instances = {u"L50X5", u"L63X6"};
    // Gives the model the length parameter that Insert sets.
    angle.length = true;
    AddModelFile("\\GBLib\\xingcai\\ANGLE.PRT", angle);
    fakehost::ModelFile flat;
    flat.length = true;
    AddModelFile("\\GBLib\\xingcai\\FLAT.PRT", flat);
    fakehost::AddCurrentAssembly(u"FRAME.ASM");
  }
  int32_t RunProfiles(Script script) {
    emuafx::QueueScript(std::move(script));
    return OnLibXingcai(nullptr, 340);
  }
};

TEST_F(ProfileDialogTest, OpensAsTheOneLevelDialogWithALengthOf100) {
  std::string caption, length;
  Lines parts, specs;
  RunProfiles(Script().Run([&](CDialog& d) {
    caption = CaptionOf(d);
    CString text;
    d.GetDlgItem(kIdLengthEdit)->GetWindowText(text);
    length = text.GetString();
    parts = RowsOf(d, kIdFirstList);
    specs = RowsOf(d, kIdSpecList);
  }));
  EXPECT_EQ(caption, "QEVLibs-XINGCAI");
  EXPECT_EQ(length, "100");
  EXPECT_EQ(parts, (Lines{"ANGLE.PRT", "FLAT.PRT"}));
  EXPECT_EQ(specs, (Lines{"L50X5", "L63X6"}));
  // Cancel ignores the length and erases the shown profile.
  EXPECT_EQ(Calls("ProMdlEraseAll"), Lines{"ProMdlEraseAll ANGLE.PRT -> 0"});
  // No parameter call at all, so a length in the box has no effect until Insert.
  EXPECT_EQ(Calls("ProParameter"), Lines{});
}

TEST_F(ProfileDialogTest, LengthsInsideTheRangeAreHandedToTheHost) {
  // Both ends of the range, 0 and 100000, are allowed, and blanks around a number are dropped: "
  // 2500.5 " reaches the host as 2500.5.
  const struct {
    const char* typed;  // null: the default
    const char* value;
  } cases[] = {{nullptr, "100"}, {"0", "0"}, {"100000", "100000"}, {" 2500.5 ", "2500.5"}};
  for (const auto& c : cases) {
    // Only the logs are cleared between cases; the models and the assembly from SetUp are needed
    // by each of them.
    host().calls.clear();
    emuafx::ClearLog();
    Script script;
    if (c.typed != nullptr) script.Type(kIdLengthEdit, c.typed);
    RunProfiles(script.ClickRow(kIdSpecList, 1).Press(IDOK));
    EXPECT_EQ(emuafx::LogCountPrefix("msgbox"), 0u) << c.value;
    EXPECT_EQ(emuafx::LogCount("dialog.end 3011 result=1"), 1u) << c.value;
    // The length is set on the chosen size L63X6, not on ANGLE.PRT, and that same instance is
    // regenerated and assembled.
    EXPECT_EQ(Calls("ProParameterValueSet"), Lines{std::string("ProParameterValueSet L63X6 50 ") + c.value + " -> 0"});
    EXPECT_EQ(Calls("ProSolidRegenerate"), Lines{"ProSolidRegenerate L63X6 0 -> 0"});
    EXPECT_EQ(Calls("ProAsmcompAssemble"), Lines{"ProAsmcompAssemble FRAME.ASM L63X6 identity -> 0"});
  }
}

TEST_F(ProfileDialogTest, LengthsOutsideTheRangeKeepTheDialogOpen) {
  // -1 and 100000.5 are numbers just outside the range, while "abc" and the empty box are no
  // numbers and get the other message.
  const struct {
    const char* typed;
    const char* message;
  } cases[] = {
      {"-1", "Enter a number from 0 to 100000."},
      {"100000.5", "Enter a number from 0 to 100000."},
      {"abc", "Enter a number."},
      {"", "Enter a number."},
  };
  for (const auto& c : cases) {
    host().calls.clear();
    emuafx::ClearLog();
    bool open_after_refusal = false;
    RunProfiles(Script()
                    .Type(kIdLengthEdit, c.typed)
                    .Press(IDOK)
                    .Run([&](CDialog& d) {
                      // Read after the refusal: the window must still exist, and the focus must be
                      // back in the length box for a new try.
                      open_after_refusal =
                          d.GetSafeHwnd() != nullptr && CWnd::GetFocus() == d.GetDlgItem(kIdLengthEdit);
                    })
                    .Escape());
    // Exactly one box for each refusal; the flags 0x30 are MB_ICONEXCLAMATION.
    EXPECT_EQ(emuafx::LogMatching("msgbox"),
              Lines{std::string("msgbox \"plugin_tests\" \"") + c.message + "\" flags=0x00000030 -> 1"})
        << c.typed;
    EXPECT_TRUE(open_after_refusal) << c.typed;
    // Result 2 comes from the Escape that ends the script, so the refused Insert did not close the
    // dialog.
    EXPECT_EQ(emuafx::LogCount("dialog.end 3011 result=2"), 1u) << c.typed;
    // Insert didn't even ask for the current model, so the length is checked before any of its
    // work with the host.
    EXPECT_EQ(Calls("ProMdlCurrentGet"), Lines{}) << c.typed;
    EXPECT_EQ(Calls("ProAsmcompAssemble"), Lines{}) << c.typed;
  }
}

TEST_F(ProfileDialogTest, ACorrectedLengthIsInsertedAndADoubleClickInsertsToo) {
  // The first Insert is refused and leaves the dialog open for the second text. Typing replaces
  // what the box holds: the host gets 1250, without the "x". The double click passes through the
  // same check as the button.
  RunProfiles(Script().Type(kIdLengthEdit, "x").Press(IDOK).Type(kIdLengthEdit, "1250").DblClickRow(kIdSpecList, 0));
  EXPECT_EQ(emuafx::LogCountPrefix("msgbox"), 1u);
  EXPECT_EQ(Calls("ProParameterValueSet"), Lines{"ProParameterValueSet L50X5 50 1250 -> 0"});

  // A profile without sizes gets the length itself.
  host().calls.clear();
  RunProfiles(Script().ClickRow(kIdFirstList, 1).Press(IDOK));
  // The new dialog starts at 100 again and doesn't keep the 1250 of the previous run.
  EXPECT_EQ(Calls("ProParameterValueSet"), Lines{"ProParameterValueSet FLAT.PRT 50 100 -> 0"});
  EXPECT_EQ(Calls("ProAsmcompAssemble"), Lines{"ProAsmcompAssemble FRAME.ASM FLAT.PRT identity -> 0"});
}

}  // namespace
