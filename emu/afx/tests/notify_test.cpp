// Notifications and input through the script: reflection to the sending
// control before its parent, the list's key-down before its selection
// moves and a posted message after it, the notify-style gate of statics,
// and the mouse over and off a control (cursor, capture, redraws, tips).
#include "emu/afx/tests/afx_test_support.h"
#include "emu/win32/process/library.h"

namespace afxtest {
namespace {

using emuafx::LogCount;
using emuafx::QueueScript;
using emuafx::Script;

// Records the order in which notifications and mouse input reach the controls and their dialog.
// AfxNotifyTest::Run points g_events at a local vector, queues a text script and opens EventsDlg,
// whose handlers and reflecting controls append a line through record. The pointer is set only
// during Run, so record must not be called outside it. The link test does not use the vector; it
// compares the emulator's own log instead.
std::vector<std::string>* g_events = nullptr;
void record(const std::string& event) { g_events->push_back(event); }

// A list that takes its own column clicks.
class SortingList : public CListCtrl {
 protected:
  // Runs on the reflected notification, before the parent. Having handled it, the list ends its
  // journey, so no \"parent 3003\" line follows. NMHDR is the first member of NMLISTVIEW, which
  // makes the cast to the larger structure possible.
  void OnColumnClick(NMHDR* header, LRESULT* result) {
    record("list " + std::to_string(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem));
    *result = 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SortingList, CListCtrl)
ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
END_MESSAGE_MAP()

// A static that reports its own clicks.
class ClickStatic : public CStatic {
 protected:
  void OnClicked() { record("clicked " + std::to_string(GetDlgCtrlID())); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ClickStatic, CStatic)
ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
END_MESSAGE_MAP()

constexpr UINT kAfterKey = WM_APP + 1;

// Holds two lists with the same rows, of which one takes its own column clicks, and two statics of
// the same class, of which one gets the notify style. The tests compare the halves of each pair.
class EventsDlg : public CDialog {
 public:
  EventsDlg() : CDialog(kDlgLists) {}
  SortingList m_sorting;  // 3003
  CListCtrl m_plain;      // 3004
  ClickStatic m_banner;   // 3005
  ClickStatic m_label;    // 3007

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, 3003, m_sorting);
    DDX_Control(dx, 3004, m_plain);
    DDX_Control(dx, 3005, m_banner);
    DDX_Control(dx, 3007, m_label);
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // Needs the window, so it follows the base call. The label 3007 is left without the style and
    // stays silent.
    m_banner.ModifyStyle(0, SS_NOTIFY);
    // The cast gives both pointers one type, without which the braced list could not be deduced.
    for (CListCtrl* list : {static_cast<CListCtrl*>(&m_sorting), &m_plain}) {
      list->InsertColumn(0, "name", LVCFMT_LEFT, 90);
      list->InsertColumn(1, "text", LVCFMT_LEFT, 200);
      for (int i = 0; i < 3; ++i) list->InsertItem(i, std::string(1, static_cast<char>('a' + i)).c_str());
    }
    return TRUE;
  }
  // Shared by both lists; idFrom tells which one sent the notification.
  void OnColumnClick(NMHDR* header, LRESULT*) {
    record("parent " + std::to_string(header->idFrom) + " " +
           std::to_string(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem));
  }
  // The list has not moved its selection yet, so this reads the old row. The message is posted,
  // not sent, so that OnAfterKey runs when the key is done: from row 1, down gives \"keydown 40 at
  // 1\" and then \"posted at 2\".
  void OnKeyDown(NMHDR* header, LRESULT*) {
    auto* key = reinterpret_cast<NMLVKEYDOWN*>(header);
    record("keydown " + std::to_string(key->wVKey) + " at " + std::to_string(m_sorting.GetNextItem(-1, LVNI_SELECTED)));
    PostMessage(kAfterKey);
  }
  LRESULT OnAfterKey(WPARAM, LPARAM) {
    record("posted at " + std::to_string(m_sorting.GetNextItem(-1, LVNI_SELECTED)));
    return 0;
  }
  void OnClick(NMHDR* header, LRESULT*) {
    // The click has already changed the selection here; on the empty area both numbers are -1.
    record("click " + std::to_string(reinterpret_cast<NMITEMACTIVATE*>(header)->iItem) + " selected " +
           std::to_string(m_sorting.GetNextItem(-1, LVNI_SELECTED)));
  }
  void OnDblClk(NMHDR* header, LRESULT*) {
    record("dblclk " + std::to_string(reinterpret_cast<NMITEMACTIVATE*>(header)->iItem));
  }
  // The button has toggled by now, so the state read is the new one.
  void OnOption() { record("option " + std::to_string(static_cast<CButton*>(GetDlgItem(3008))->GetCheck())); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(EventsDlg, CDialog)
ON_NOTIFY(LVN_COLUMNCLICK, 3003, OnColumnClick)
ON_NOTIFY(LVN_COLUMNCLICK, 3004, OnColumnClick)
ON_NOTIFY(LVN_KEYDOWN, 3003, OnKeyDown)
ON_NOTIFY(NM_CLICK, 3003, OnClick)
ON_NOTIFY(NM_DBLCLK, 3003, OnDblClk)
ON_MESSAGE(kAfterKey, OnAfterKey)
ON_BN_CLICKED(3008, OnOption)
END_MESSAGE_MAP()

class AfxNotifyTest : public AfxTest {
 protected:
  std::vector<std::string> Run(const char* script) {
    std::vector<std::string> events;
    g_events = &events;
    EXPECT_TRUE(emuafx::QueueScriptText(script));
    EventsDlg dialog;
    // Scripts for this dialog have no closing step and therefore end in a cancel.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The vector is a local of this call, so the pointer is cleared before it goes.
    g_events = nullptr;
    return events;
  }
};

TEST_F(AfxNotifyTest, AColumnClickReachesTheListFirstAndItsParentOnlyWhenTheListLetsItPass) {
  EXPECT_EQ(Run("click-heading 3003 1\nclick-heading 3004 0\nclick-heading 3003 0"),
            (std::vector<std::string>{"list 1", "parent 3004 0", "list 0"}));
}

TEST_F(AfxNotifyTest, KeyDownIsReportedBeforeTheSelectionMovesAndAPostedMessageRunsAfter) {
  // Code 40 is down and 38 is up. Down on the last row stays at 2, and up with nothing selected
  // goes to row 0.
  EXPECT_EQ(Run("click-row 3003 1\nkey 3003 down\nkey 3003 down\nkey 3003 up\nclick-empty 3003\nkey 3003 up"),
            (std::vector<std::string>{"click 1 selected 1", "keydown 40 at 1", "posted at 2", "keydown 40 at 2",
                                      "posted at 2", "keydown 38 at 2", "posted at 1", "click -1 selected -1",
                                      "keydown 38 at -1", "posted at 0"}));
}

TEST_F(AfxNotifyTest, ADoubleClickSelectsClicksThenDoubleClicks) {
  EXPECT_EQ(Run("dblclick-row 3003 2"), (std::vector<std::string>{"click 2 selected 2", "dblclk 2"}));
  // The first script touched only existing rows; the list has rows 0 to 2, so asking for row 3
  // afterwards adds the one error.
  EXPECT_EQ(LogCount("error script: list 3003 has no row 3"), 0u);
  Run("click-row 3003 3");
  EXPECT_EQ(LogCount("error script: list 3003 has no row 3"), 1u);
}

TEST_F(AfxNotifyTest, AStaticReportsClicksOnlyWithTheNotifyStyle) {
  EXPECT_EQ(Run("click 3007\nclick 3005\nclick 3007"), (std::vector<std::string>{"clicked 3005"}));
}

TEST_F(AfxNotifyTest, ACheckBoxTogglesBeforeItsParentHears) {
  // Check turns the box on and press turns it off again; the step aimed at the list changes
  // nothing and is logged as an error.
  EXPECT_EQ(Run("check 3008\npress 3008\ncheck 3003"), (std::vector<std::string>{"option 1", "option 0"}));
  EXPECT_EQ(LogCount("error script: control 3003 is not a button"), 1u);
}

// A banner as a link: a cursor of its own, a tip, capture while the mouse
// is over it and one redraw on the way in and one on the way out.
class LinkStatic : public CStatic {
 public:
  // The control only borrows this handle; the test destroys the copy after the dialog has gone.
  HCURSOR cursor = nullptr;
  CToolTipCtrl tip;

 protected:
  // DDX_Control attaches the window before this runs, so the style and the tip can use it.
  void PreSubclassWindow() override {
    ModifyStyle(0, SS_NOTIFY);
    tip.Create(this);
    tip.AddTool(this, "welcome", nullptr, 1);
    CStatic::PreSubclassWindow();
  }
  BOOL PreTranslateMessage(MSG* message) override {
    // The tip must see each message before it is dispatched; the base result is returned, so the
    // message still goes on to its handler.
    tip.RelayEvent(message);
    return CStatic::PreTranslateMessage(message);
  }
  BOOL OnSetCursor(CWnd*, UINT, UINT) {
    // FALSE leaves the choice of cursor to the default handling, while TRUE below stops it from
    // replacing the one just set.
    if (cursor == nullptr) return FALSE;
    ::SetCursor(cursor);
    return TRUE;
  }
  // The first move in sets the flag, redraws and takes the capture. Only with the capture do moves
  // beyond the edge still arrive here, and the first point outside the client area undoes all of
  // it. Moves in between change nothing, which gives one redraw each way.
  void OnMouseMove(UINT flags, CPoint point) {
    CStatic::OnMouseMove(flags, point);
    CRect client;
    GetClientRect(&client);
    if (hovering_) {
      if (!client.PtInRect(point)) {
        hovering_ = false;
        ReleaseCapture();
        // The three flags are 0x1 + 0x4 + 0x100 = 0x105, as the log shows; the last one paints
        // before the call returns.
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
      }
    } else {
      hovering_ = true;
      RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
      SetCapture();
    }
  }
  DECLARE_MESSAGE_MAP()

 private:
  bool hovering_ = false;
};

BEGIN_MESSAGE_MAP(LinkStatic, CStatic)
ON_WM_SETCURSOR()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

class LinkDlg : public CDialog {
 public:
  LinkDlg() : CDialog(kDlgLists) {}
  LinkStatic m_link;

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, 3005, m_link);
  }
};

TEST_F(AfxNotifyTest, TheMouseOverALinkSetsItsCursorCapturesAndRedrawsOnceEachWay) {
  // The cursor comes from a resource file served through LoadLibrary, as a
  // module loads a hand cursor from a system file.
  const char* const kFile = "C:\\WINDOWS\\cursors.dat";
  emu_ui_register_cursor_resource(kFile, 106);
  // Slashes and letter case differ from the registered name, and the file must still be found.
  HMODULE file = LoadLibraryA("c:/windows/CURSORS.DAT");
  ASSERT_NE(file, nullptr);
  HCURSOR shared = LoadCursorA(file, MAKEINTRESOURCE(106));
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(LoadCursorA(file, MAKEINTRESOURCE(107)), nullptr);
  LinkDlg dialog;
  // The copy does not depend on the file, which is freed before the dialog opens.
  dialog.m_link.cursor = CopyIcon(shared);
  EXPECT_TRUE(FreeLibrary(file));
  EXPECT_EQ(emu_ui_open_resource_files(), 0u);

  std::vector<std::string> tips;
  QueueScript(Script()
                  .Run([&](CDialog&) { emuafx::ClearLog(); })
                  .Hover(3005)
                  .Hover(3005)
                  .Run([&](CDialog&) {
                    EXPECT_EQ(CWnd::GetCapture(), &dialog.m_link);
                    CString text;
                    EXPECT_TRUE(emuafx::ToolTipText(dialog.m_link.m_hWnd, 1, &text));
                    tips.push_back(text.GetString());
                  })
                  .Leave(3005));
  dialog.DoModal();
  EXPECT_EQ(tips, std::vector<std::string>{"welcome"});
  EXPECT_EQ(GetCapture(), nullptr);
  // The cursor and tip lines stand before the redraw because both are dealt with before
  // OnMouseMove runs.
  std::vector<std::string> expected = {
      "script.step hover 3005",
      "cursor.set C:\\WINDOWS\\cursors.dat#106",
      "tooltip.show 3005 id=1 \"welcome\"",
      "wnd.redraw 3005 flags=0x0105",
      "wnd.paint 3005",
      "capture.set 3005",
      "script.step hover 3005",  // captured: no new cursor, no redraw
      "script.step run",
      "script.step leave 3005",
      "tooltip.hide 3005 id=1 \"welcome\"",
      "capture.release 3005",
      "wnd.redraw 3005 flags=0x0105",
      "wnd.paint 3005",
  };
  std::vector<std::string> got;
  for (const std::string& line : emuafx::LogLines()) {
    // Matches a line beginning with the prefix; what follows belongs to closing the dialog and is
    // not compared.
    if (line.rfind("script.cancel", 0) == 0) break;
    got.push_back(line);
  }
  EXPECT_EQ(got, expected);
  EXPECT_EQ(emu_ui_live_cursor_copies(), 1u);
  EXPECT_TRUE(DestroyCursor(dialog.m_link.cursor));
  EXPECT_FALSE(DestroyCursor(shared));  // shared cursors are not destroyed
  EXPECT_EQ(emu_ui_live_cursor_copies(), 0u);
}

}  // namespace
}  // namespace afxtest
