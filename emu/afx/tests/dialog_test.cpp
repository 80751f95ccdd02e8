// Modal dialogs driven by scripts: data exchange and its checks keeping the
// dialog open, the ways a dialog fails to open, how a script ends a dialog,
// buttons through the message map, message-box answers, and the embedded
// viewer.
#include <cmath>

#include "emu/afx/tests/afx_test_support.h"
#include "emu/viewer/viewer.h"

namespace afxtest {
namespace {

using emuafx::LogCount;
using emuafx::QueueScript;
using emuafx::Script;

// Opens modal dialogs with nobody at the keyboard and checks what they return, what their members
// hold and what they log. A test queues a script first and then calls DoModal, which takes that
// script, runs its steps while the window exists and cancels the dialog if it is still open at the
// end. Small dialog classes each record one thing, such as cancels, handler events, moves or the
// moment controls are bound. Whatever needs a live window is read inside a Run step or a handler,
// because the windows are gone once DoModal returns.
class LengthDlg : public CDialog {
 public:
  LengthDlg() : CDialog(kDlgLength) {}
  // The table of typed lengths relies on this start value: text that is no number leaves 100 here.
  double m_dLength = 100.0;
  int missing_id = 0;  // a control the template lacks, bound when set

 protected:
  // Serves both directions, filling the edit when the dialog opens and reading it on OK. The range
  // check must follow DDX_Text because it judges the value just read, which is why 100000.5 is
  // already in the member when it is refused.
  void DoDataExchange(CDataExchange* dx) override {
    CDialog::DoDataExchange(dx);
    if (missing_id != 0) DDX_Control(dx, missing_id, extra_);
    DDX_Text(dx, 3006, m_dLength);
    DDV_MinMaxDouble(dx, m_dLength, 0.0, 100000.0);
  }
  CEdit extra_;
};

// The id must name a control of the dialog and its window must still exist, since the pointer from
// GetDlgItem is used directly.
std::string text_of(CDialog& dialog, int id) {
  CString text;
  dialog.GetDlgItem(id)->GetWindowText(text);
  return text.GetString();
}

using AfxDialogTest = AfxTest;

TEST_F(AfxDialogTest, ADoubleShowsInItsShortestForm) {
  // The expected texts are those of fifteen significant digits without trailing zeros: a third
  // shows fifteen threes, 1e20 switches to an exponent, and minus zero keeps its sign.
  const struct {
    double value;
    const char* shown;
  } kCases[] = {{100.0, "100"},  {12.5, "12.5"}, {0.1, "0.1"}, {1.0 / 3, "0.333333333333333"},
                {1e20, "1e+20"}, {-0.0, "-0"}};
  for (const auto& c : kCases) {
    LengthDlg dialog;
    dialog.m_dLength = c.value;
    std::string shown;
    // The edit is read while the dialog is open. The script has no closing step, so its end
    // cancels the dialog and DoModal gives IDCANCEL.
    QueueScript(Script().Run([&](CDialog& d) { shown = text_of(d, 3006); }));
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, c.shown) << c.value;
  }
}

// Typed text, then Enter: an accepted length ends the dialog with IDOK; a
// refused one shows the framework's message, puts the focus on the edit
// with its text selected, and keeps the dialog open (the script's end then
// cancels it).
TEST_F(AfxDialogTest, TheLengthIsCheckedAndARefusalKeepsTheDialogOpen) {
  const char* const kNotANumber = "Enter a number.";
  const char* const kOutOfRange = "Enter a number from 0 to 100000.";
  const std::string overlong = "1" + std::string(63, '0');  // 64 bytes: too long to be read
  // One byte shorter than the overlong text, this one is still read as a number, 1e62, and fails
  // on the range instead.
  const std::string longest = "1" + std::string(62, '0');   // 63 bytes
  // The member holds what was read, also when the range check refuses it;
  // text that is no number leaves it alone.
  const struct {
    std::string typed;
    double value;
    const char* message;  // null when accepted
  } kCases[] = {
      {"12.5", 12.5, nullptr},
      {"0", 0.0, nullptr},
      {"100000", 100000.0, nullptr},
      {"  7 ", 7.0, nullptr},
      {"1e3", 1000.0, nullptr},
      {"+.5", 0.5, nullptr},
      {"100000.5", 100000.5, kOutOfRange},
      {"-1", -1, kOutOfRange},
      {"-0.0000001", -1e-7, kOutOfRange},
      {"12abc", 100, kNotANumber},
      {"inf", 100, kNotANumber},
      {"nan", 100, kNotANumber},
      {"1e999", 100, kNotANumber},
      {"", 100, kNotANumber},
      {"0x10", 100, kNotANumber},
      {"1e", 100, kNotANumber},
      {".", 100, kNotANumber},
      {overlong, 100, kNotANumber},
      {longest, 1e62, kOutOfRange},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    emuafx::ClearLog();
    LengthDlg dialog;
    int focus = 0;
    // Starting at -1 tells a selection that was never read from the empty one of the \"\" case,
    // which is 0 to 0.
    int sel_first = -1, sel_last = -1;
    // The step after Enter runs only if the dialog stayed open. An accepted length leaves it over
    // as the one dropped step; a refused one lets it look at the focus and the selection.
    QueueScript(Script().Type(3006, c.typed.c_str()).Enter().Run([&](CDialog&) {
      CWnd* f = CWnd::GetFocus();
      // A failed assertion leaves just this lambda; focus then stays 0 and the checks after
      // DoModal fail too.
      ASSERT_NE(f, nullptr);
      focus = f->GetDlgCtrlID();
      static_cast<CEdit*>(f)->GetSel(sel_first, sel_last);
    }));
    INT_PTR result = dialog.DoModal();
    if (c.message == nullptr) {
      EXPECT_EQ(result, IDOK);
      EXPECT_EQ(dialog.m_dLength, c.value);
      EXPECT_EQ(emuafx::LogCountPrefix("msgbox"), 0u);
      EXPECT_EQ(LogCount("script.dropped 200 steps=1"), 1u);
    } else {
      EXPECT_EQ(result, IDCANCEL);
      EXPECT_EQ(dialog.m_dLength, c.value);
      // Flags 0x30 are an exclamation icon with a single OK button, and the answer 1 is IDOK.
      EXPECT_EQ(LogCount(std::string("msgbox \"emu_afx_tests\" \"") + c.message + "\" flags=0x00000030 -> 1"), 1u);
      EXPECT_EQ(focus, 3006);
      EXPECT_EQ(sel_first, 0);
      // The selection covers everything typed, so \"12abc\" gives 0 to 5.
      EXPECT_EQ(sel_last, static_cast<int>(c.typed.size()));
      EXPECT_EQ(LogCount("script.cancel 200"), 1u);
    }
  }
}

TEST_F(AfxDialogTest, ADialogThatCannotOpenReturnsMinusOneAndTheLogSaysWhy) {
  AFX_MODULE_STATE* state = AfxGetStaticModuleState();
  const struct {
    const char* name;
    std::function<INT_PTR()> run;
    std::string error;
  } kCases[] = {
      {"missing template", [] { return CDialog(999).DoModal(); },
       "error dialog 999: no template 999 in module emu_afx_tests"},
      {"unknown class id", [] { return CDialog(kDlgUnknown).DoModal(); },
       "error dialog 202: control 3002: unknown control class {00000000-1111-2222-3333-444444444444}"},
      {"DDX_Control for a missing id",
       [] {
         LengthDlg dialog;
         dialog.missing_id = 3099;
         return dialog.DoModal();
       },
       "error dialog 200: DDX_Control for id 3099, which the dialog lacks"},
      {"embedded control without a container",
       [state] {
         // The flag belongs to the whole module, so it is set back before the lambda returns;
         // otherwise later dialogs with an embedded control would fail to open as well.
         state->m_bControlContainer = FALSE;
         INT_PTR r = CDialog(kDlgLists).DoModal();
         state->m_bControlContainer = TRUE;
         return r;
       },
       "error dialog 201: control 3002: control {1ED48504-8834-11D5-AC75-0008C73FD642} needs "
       "AfxEnableControlContainer"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    emuafx::ClearLog();
    EXPECT_EQ(c.run(), -1);
    EXPECT_EQ(LogCount(c.error), 1u);
    std::vector<std::string> ends = emuafx::LogMatching("dialog.end ");
    ASSERT_EQ(ends.size(), 1u);
    // The substring starts at the last space of the line, which is why the expected text begins
    // with one.
    EXPECT_EQ(ends[0].substr(ends[0].rfind(' ')), " result=-1");
    EXPECT_EQ(emuafx::LogCountPrefix("script."), 0u);  // no script is taken
  }
}

class CountingDlg : public CDialog {
 public:
  explicit CountingDlg(UINT id = kDlgLength) : CDialog(id) {}
  int cancels = 0;

 protected:
  // Counts before passing on to the base, which ends the dialog. The tests use the count to see
  // that a cancel by the script's end goes through this virtual method exactly once.
  void OnCancel() override {
    ++cancels;
    CDialog::OnCancel();
  }
};

TEST_F(AfxDialogTest, ADialogNeverWaits) {
  {
    SCOPED_TRACE("no script: cancelled at once");
    CountingDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.cancels, 1);
    EXPECT_EQ(LogCount("script.none 200"), 1u);
  }
  {
    SCOPED_TRACE("a script that ends with the dialog open cancels it as Escape does");
    CountingDlg dialog;
    QueueScript(Script().Type(3006, "5"));
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.cancels, 1);
  }
  {
    SCOPED_TRACE("steps after the end are dropped; scripts go one per dialog");
    CountingDlg first, second;
    // The first dialog ends at IDOK, so its second step is dropped and not handed to the next
    // dialog. That dialog takes the second script, and the count of 0 cancels on the first shows
    // that the leftover press never ran.
    QueueScript(Script().Press(IDOK).Press(IDCANCEL));
    QueueScript(Script().Press(IDCANCEL));
    EXPECT_EQ(first.DoModal(), IDOK);
    EXPECT_EQ(first.cancels, 0);
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    EXPECT_EQ(second.cancels, 1);
    EXPECT_EQ(LogCount("script.dropped 200 steps=1"), 1u);
  }
}

// A dialog whose map takes both buttons: Enter, Escape and the close box
// reach its handlers, and the window still exists when a handler has
// called EndDialog.
class ButtonsDlg : public CDialog {
 public:
  ButtonsDlg() : CDialog(kDlgLength) {}
  std::vector<std::string> events;

 protected:
  // The edit is read after OnOK has asked for the end, so \"insert 42\" can be recorded only if
  // the window outlives that call.
  void OnInsert() {
    CDialog::OnOK();
    events.push_back("insert " + text_of(*this, 3006));
  }
  void OnQuit() {
    events.push_back("quit");
    CDialog::OnCancel();
  }
  DECLARE_MESSAGE_MAP()
};

// Entries here are found before those of CDialog, so both buttons come to these handlers, and the
// dialog ends only because each handler calls the base method itself.
BEGIN_MESSAGE_MAP(ButtonsDlg, CDialog)
ON_BN_CLICKED(IDOK, OnInsert)
ON_BN_CLICKED(IDCANCEL, OnQuit)
END_MESSAGE_MAP()

TEST_F(AfxDialogTest, ButtonsAndKeysGoThroughTheDialogsOwnMap) {
  // In the scripts press 1 is IDOK and press 2 is IDCANCEL. Every route must leave exactly one
  // event, so a handler that ran twice would fail the comparison.
  const struct {
    const char* script;
    INT_PTR result;
    const char* event;
  } kCases[] = {
      {"type 3006 42\nenter", IDOK, "insert 42"},
      {"type 3006 42\npress 1", IDOK, "insert 42"},
      {"escape", IDCANCEL, "quit"},
      {"close", IDCANCEL, "quit"},
      {"press 2", IDCANCEL, "quit"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.script);
    ButtonsDlg dialog;
    ASSERT_TRUE(emuafx::QueueScriptText(c.script));
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(dialog.events, std::vector<std::string>{c.event});
  }
}

TEST_F(AfxDialogTest, MessageBoxesTakeTheQueuedAnswerElseTheirDefaultButton) {
  std::vector<int> answers;
  // The first two boxes use up the two answers in order. The other three fall back to their
  // default button: Yes for MB_YESNO, Cancel where MB_DEFBUTTON2 picks the second button, and OK
  // for the plain box.
  QueueScript(Script().Answer(IDNO).Answer(IDRETRY).Run([&](CDialog& d) {
    answers.push_back(AfxMessageBox("Q?", MB_YESNO));
    answers.push_back(d.MessageBox("again", "Title", MB_RETRYCANCEL | MB_ICONQUESTION));
    answers.push_back(AfxMessageBox("Q?", MB_YESNO));
    answers.push_back(AfxMessageBox("Q?", MB_OKCANCEL | MB_DEFBUTTON2));
    answers.push_back(AfxMessageBox(kStringHello));
  }));
  CDialog(kDlgLength).DoModal();
  EXPECT_EQ(answers, (std::vector<int>{IDNO, IDRETRY, IDYES, IDCANCEL, IDOK}));
  // The flags are sums of the style bits, 0x5 + 0x20 = 0x25 for the retry box and 0x1 + 0x100 =
  // 0x101 for the last default.
  EXPECT_EQ(emuafx::LogMatching("msgbox"),
            (std::vector<std::string>{"msgbox \"emu_afx_tests\" \"Q?\" flags=0x00000004 -> 7",
                                      "msgbox \"Title\" \"again\" flags=0x00000025 -> 4",
                                      "msgbox \"emu_afx_tests\" \"Q?\" flags=0x00000004 -> 6",
                                      "msgbox \"emu_afx_tests\" \"Q?\" flags=0x00000101 -> 2",
                                      "msgbox \"emu_afx_tests\" \"hello\" flags=0x00000000 -> 1"}));
}

// Controls bound by DDX_Control hear WM_DESTROY while the dialog goes, with
// their window and rows still there.
class RowsAtDestroyList : public CListCtrl {
 public:
  // -1 means that OnDestroy never ran, which an empty list's 0 would not show.
  int rows_at_destroy = -1;

 protected:
  void OnDestroy() {
    // The rows are counted before the base handler gets the message.
    rows_at_destroy = GetItemCount();
    CListCtrl::OnDestroy();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RowsAtDestroyList, CListCtrl)
ON_WM_DESTROY()
END_MESSAGE_MAP()

class ViewerWnd : public CWnd {
 public:
  void Show(const char* path) {
    // The parameter bytes describe the arguments that follow and must match them in number and
    // type; here that is one string. VT_EMPTY with a null pointer asks for no result.
    static const BYTE kParams[] = VTS_BSTR;
    InvokeHelper(emuviewer::kDispatchShowModel, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, path);
  }
  void CallUnknown() {
    static const BYTE kParams[] = VTS_BSTR;
    // The viewer has no method 3, and the test expects the call to end as an error line in the
    // log.
    InvokeHelper(3, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, "x");
  }
};

class ListsDlg : public CDialog {
 public:
  ListsDlg() : CDialog(kDlgLists) {}
  RowsAtDestroyList m_list;
  ViewerWnd m_viewer;
  std::vector<std::string> order;

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, 3003, m_list);
    DDX_Control(dx, 3002, m_viewer);
  }
  BOOL OnInitDialog() override {
    order.push_back(m_list.m_hWnd != nullptr ? "bound" : "unbound");  // before the base: not yet
    // The base call runs DoDataExchange and so binds both controls; columns and rows can be added
    // only after it.
    CDialog::OnInitDialog();
    order.push_back(m_list.m_hWnd != nullptr ? "bound" : "unbound");
    m_list.InsertColumn(0, "name", LVCFMT_LEFT, 90);
    m_list.InsertItem(0, "a");
    m_list.InsertItem(1, "b");
    return TRUE;
  }
};

TEST_F(AfxDialogTest, TheBaseInitBindsControlsAndTheWindowsGoWithTheDialog) {
  ListsDlg dialog;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.order, (std::vector<std::string>{"unbound", "bound"}));
  // Both rows were still there when the list heard WM_DESTROY, while the handles checked next are
  // null once DoModal is back.
  EXPECT_EQ(dialog.m_list.rows_at_destroy, 2);
  EXPECT_EQ(dialog.m_list.m_hWnd, nullptr);
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  EXPECT_EQ(LogCount("viewer.create 3002 state=42"), 1u);
}

TEST_F(AfxDialogTest, TheViewerShowsThePathItIsGivenAsUtf16) {
  ListsDlg dialog;
  QueueScript(Script().Run([&](CDialog&) {
    // The viewer can be called only from inside the script, as it has a window only while the
    // dialog is open.
    dialog.m_viewer.Show("c:\\lib\\GBLib\\gear\\GEAR_Z20.PRT");
    dialog.m_viewer.CallUnknown();
  }));
  dialog.DoModal();
  ASSERT_EQ(emuviewer::shown_paths().size(), 1u);
  EXPECT_EQ(emuviewer::shown_paths()[0], u"c:\\lib\\GBLib\\gear\\GEAR_Z20.PRT");
  // The log doubles each backslash of the path, and the C++ literal doubles it again, hence four
  // in a row.
  EXPECT_EQ(LogCount("viewer.show 3002 \"c:\\\\lib\\\\GBLib\\\\gear\\\\GEAR_Z20.PRT\""), 1u);
  EXPECT_EQ(LogCount("error invoke 3002 3: no such method \"x\""), 1u);
}

class MovingDlg : public CDialog {
 public:
  MovingDlg() : CDialog(kDlgLength) {}
  std::vector<CPoint> moves;

 protected:
  // Records each WM_MOVE, so the number of entries shows how many moves were real.
  void OnMove(int x, int y) {
    CDialog::OnMove(x, y);
    moves.emplace_back(x, y);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MovingDlg, CDialog)
ON_WM_MOVE()
END_MESSAGE_MAP()

// Dialog units are 6 x 12 base units: 160 x 60 units give a client area of
// 240 x 90 pixels inside a frame of 3 and a caption of 19.
TEST_F(AfxDialogTest, DialogUnitsFramesAndMovesFollowTheFixedMetrics) {
  EXPECT_EQ(GetDialogBaseUnits(), MAKELONG(6, 12));
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
  MovingDlg dialog;
  CRect window, client, edit;
  // The second Move goes to the place where the window already is and must add neither a WM_MOVE
  // nor a position line.
  QueueScript(Script()
                  .Run([&](CDialog& d) {
                    d.GetWindowRect(&window);
                    d.GetClientRect(&client);
                    d.GetDlgItem(3006)->GetWindowRect(&edit);
                    // GetWindowRect gives screen coordinates, which include the frame and caption;
                    // the expected rectangle is relative to the client area.
                    d.ScreenToClient(&edit);
                  })
                  .Move(40, 30)
                  .Move(40, 30));
  dialog.DoModal();
  // A horizontal unit is 6 / 4 and a vertical one 12 / 8 pixels, so 160 x 60 gives 240 x 90. The
  // frame adds 3 on each side and the caption 19: 240 + 6 = 246 and 90 + 6 + 19 = 115.
  EXPECT_EQ(window, CRect(0, 0, 246, 115));
  EXPECT_EQ(client, CRect(0, 0, 240, 90));
  EXPECT_EQ(edit, CRect(105, 15, 225, 33));  // 70, 10, 80 x 12 units
  // WM_MOVE carries the new client-area origin, once per real move.
  EXPECT_EQ(dialog.moves, std::vector<CPoint>{CPoint(43, 52)});
  // The window keeps its size: 40 + 246 = 286 and 30 + 115 = 145.
  EXPECT_EQ(LogCount("wnd.pos dialog200 40,30,286,145"), 1u);
}

}  // namespace
}  // namespace afxtest
