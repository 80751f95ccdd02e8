// The recording device context: an owner-drawn header item is painted
// through DrawItem with the fixed log form of every drawing operation, and
// saved states bring back their pen.
#include "emu/afx/tests/afx_test_support.h"

namespace afxtest {
namespace {

// Paints one header item by hand and compares the whole operation log with a fixed list, then
// checks save and restore on a context that belongs to no window. The fixture puts a list in a
// popup parent and subclasses the list's header with ArrowHeader, so the paint of an owner-drawn
// item arrives in DrawItem. Its setup lets the first paint happen and clears the log, and the
// comparison depends on that: the expected lines begin with the test's own Invalidate.
class ArrowHeader : public CHeaderCtrl {
 public:
  std::vector<UINT> states;

 protected:
  void DrawItem(LPDRAWITEMSTRUCT draw) override {
    states.push_back(draw->itemState);
    CDC dc;
    dc.Attach(draw->hDC);
    int saved = dc.SaveDC();
    CRgn region;
    region.CreateRectRgnIndirect(&draw->rcItem);
    dc.SelectClipRgn(&region);
    dc.FillSolidRect(&draw->rcItem, GetSysColor(COLOR_BTNFACE));
    CRect text(draw->rcItem);
    text.DeflateRect(5, 0);
    dc.DrawText("\xC3\xFB\xB3\xC6", -1,  // two characters of code page 936
                &text, DT_END_ELLIPSIS | DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE | DT_VCENTER);
    CPen light(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen* former = dc.SelectObject(&light);
    // For an item ending at 190 the strokes run 180,5 to 185,14 to 175,14; the second LineTo
    // starts where the first one ended, so no MoveTo lies between them.
    dc.MoveTo(draw->rcItem.right - 10, 5);
    dc.LineTo(draw->rcItem.right - 5, 14);
    EXPECT_EQ(dc.SelectObject(&shadow), &light);
    dc.LineTo(draw->rcItem.right - 15, 14);
    // The two pens are locals, so the earlier pen goes back in before they are destroyed.
    dc.SelectObject(former);
    dc.RestoreDC(saved);
    // The handle belongs to the caller that passed it in; detaching keeps the destructor of dc
    // from deleting it.
    dc.Detach();
  }
};

class AfxDcTest : public AfxTest {
 protected:
  void SetUp() override {
    AfxTest::SetUp();
    ASSERT_TRUE(parent.Create("#32770", "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    ASSERT_TRUE(list.Create(WS_CHILD | LVS_REPORT | WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 3003));
    // Widths of 90 and 100 place item 1 at 90 to 190, the rectangle in the expected log.
    list.InsertColumn(0, "a", LVCFMT_LEFT, 90);
    list.InsertColumn(1, "b", LVCFMT_LEFT, 100);
    ASSERT_TRUE(header.SubclassWindow(list.GetHeaderCtrl()->m_hWnd));
    emuafx::RunPending();  // the first paint
    emuafx::ClearLog();
  }
  void TearDown() override {
    parent.DestroyWindow();
    AfxTest::TearDown();
  }
  CWnd parent;
  CListCtrl list;
  ArrowHeader header;
};

TEST_F(AfxDcTest, AnOwnerDrawnItemIsPaintedWithEveryOperationLogged) {
  ScopedAcp acp("936");
  HDITEM item{};
  item.mask = HDI_FORMAT;
  ASSERT_TRUE(header.GetItem(1, &item));
  // Adding the bit to the format just read keeps the item's alignment and text bits.
  item.fmt |= HDF_OWNERDRAW;
  ASSERT_TRUE(header.SetItem(1, &item));
  header.Invalidate();
  header.UpdateWindow();
  header.UpdateWindow();  // nothing left to paint
  EXPECT_EQ(header.states, std::vector<UINT>{0});
  // The text flags add up as 0x8000 + 0x800 + 0x100 + 0x20 + 0x4 = 0x8924, and the second update
  // is logged without a paint.
  EXPECT_EQ(emuafx::LogLines(), (std::vector<std::string>{
                                    "wnd.invalidate 3003.header erase=1",
                                    "wnd.update 3003.header",
                                    "wnd.paint 3003.header",
                                    "dc.begin 3003.header",
                                    "dc.save 1",
                                    "dc.clip 90,0,190,20",
                                    "dc.fillsolidrect 90,0,190,20 color=0x00C8D0D4",
                                    "dc.drawtext 95,0,185,20 flags=0x00008924 \"名称\"",
                                    "dc.select pen=1,0x00FFFFFF",
                                    "dc.moveto 180,5",
                                    "dc.lineto 185,14 pen=1,0x00FFFFFF",
                                    "dc.select pen=1,0x00808080",
                                    "dc.lineto 175,14 pen=1,0x00808080",
                                    "dc.select pen=1,0x00000000",
                                    "dc.restore 1",
                                    "dc.end 3003.header",
                                    "wnd.update 3003.header",
                                }));
  EXPECT_EQ(emuafx::GetRedrawStats(header.m_hWnd).paints, 2);  // the first paint and this one
}

TEST(AfxDc, RestoringAStateBringsBackItsPenAndPosition) {
  emuafx::Reset();
  HDC handle = emuafx::CreateRecordingDC("probe");
  CDC dc;
  ASSERT_TRUE(dc.Attach(handle));
  CPen red(PS_SOLID, 2, RGB(255, 0, 0));
  dc.MoveTo(1, 2);
  int level = dc.SaveDC();
  dc.SelectObject(&red);
  EXPECT_EQ(dc.MoveTo(3, 4), CPoint(1, 2));
  // -1 names the latest saved state, here level 1, so that level is gone when it is asked for
  // again, and the failed call adds no log line.
  EXPECT_TRUE(dc.RestoreDC(-1));
  EXPECT_FALSE(dc.RestoreDC(level));  // already restored
  dc.LineTo(5, 6);
  // Three characters of 6 by 12 pixels give 18 by 12.
  EXPECT_EQ(dc.GetTextExtent("abc", -1), CSize(18, 12));
  dc.Detach();
  emuafx::DeleteRecordingDC(handle);
  EXPECT_EQ(emuafx::LogLines(), (std::vector<std::string>{"dc.begin probe", "dc.moveto 1,2", "dc.save 1",
                                                          "dc.select pen=2,0x000000FF", "dc.moveto 3,4", "dc.restore 1",
                                                          "dc.lineto 5,6 pen=1,0x00000000", "dc.end probe"}));
}

}  // namespace
}  // namespace afxtest
