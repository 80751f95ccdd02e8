// The test program's own resources, registered with its module state as a
// module registers its table, and the checks of that registration.
#include "emu/afx/tests/afx_test_support.h"

namespace afxtest {
namespace {

// Builds constant tables of dialogs, bitmaps and strings, registers them, and tests that lookups
// by number reach them. Item arrays feed the dialog templates, which join the bitmap and string
// arrays in one resource table. The tables link by pointer and count, so the arrays have to
// outlive the registration, as these namespace-scope constants do. Other tests run these dialogs
// by number and drive the controls by id.
const BYTE kViewerState[kViewerStateSize] = {0x21, 0x43, 0x34, 0x12};

const AfxDialogItem kSameItems[] = {
    {IDOK, "Button", BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 10, 10, 50, 14},
};

// The script tests type into edit 3006, read it back and end the dialog through IDOK or IDCANCEL,
// so these ids must stay in step with them.
const AfxDialogItem kLengthItems[] = {
    {-1, "Static", SS_LEFT, "Length (mm):", 10, 12, 60, 10},
    {3006, "Edit", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, nullptr, 70, 10, 80, 12},
    {IDOK, "Button", BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 20, 40, 50, 14},
    {IDCANCEL, "Button", BS_PUSHBUTTON | WS_TABSTOP, "Cancel", 90, 40, 50, 14},
};

// Item 3002 alone carries a state block, given as a pointer and its length; its 0 before them
// fills the field where 3005 names its bitmap.
const AfxDialogItem kListsItems[] = {
    {3003, "SysListView32", LVS_REPORT | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP, nullptr, 10, 10, 200, 150},
    {3004, "SysListView32", LVS_REPORT | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP, nullptr, 220, 10, 100, 150},
    {3005, "Static", SS_BITMAP | SS_CENTERIMAGE | SS_RIGHT, nullptr, 330, 100, 240, 78, kBitmapBanner},
    {3007, "Static", SS_LEFT, "plain", 330, 190, 60, 10},
    {3008, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, "option", 10, 170, 60, 10},
    {3002, "{1ED48504-8834-11D5-AC75-0008C73FD642}", WS_TABSTOP, nullptr, 330, 10, 200, 80, 0, kViewerState,
     kViewerStateSize},
    {IDOK, "Button", BS_DEFPUSHBUTTON | WS_TABSTOP, "Insert", 420, 200, 72, 16},
    {IDCANCEL, "Button", BS_PUSHBUTTON | WS_TABSTOP, "Cancel", 500, 200, 72, 16},
};

const AfxDialogItem kUnknownItems[] = {
    {3002, "{00000000-1111-2222-3333-444444444444}", 0, nullptr, 10, 10, 100, 100},
};

constexpr DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// std::size takes each item count from its array, so adding an item needs no second edit here.
const AfxDialogTemplate kDialogs[] = {
    {kDlgSame, "test", kDialogStyle, 0, 0, 100, 40, "MS Shell Dlg", 8, kSameItems, std::size(kSameItems)},
    {kDlgLength, "Length", kDialogStyle, 0, 0, 160, 60, "MS Shell Dlg", 8, kLengthItems, std::size(kLengthItems)},
    {kDlgLists, "Lists", kDialogStyle, 0, 0, 640, 359, "MS Shell Dlg", 9, kListsItems, std::size(kListsItems)},
    {kDlgUnknown, "Unknown", kDialogStyle, 0, 0, 120, 120, "MS Shell Dlg", 8, kUnknownItems, std::size(kUnknownItems)},
};

const AfxBitmapResource kBitmaps[] = {{kBitmapBanner, 340, 119, 32}};
const AfxStringResource kStrings[] = {{kStringHello, "hello"}};

const AfxResourceTable kResources = {kDialogs, std::size(kDialogs), kBitmaps, std::size(kBitmaps),
                                     kStrings, std::size(kStrings)};

AFX_REGISTER_RESOURCES(kResources);

// Numbers 999 and 2 are the misses: a lookup without a match yields null.
TEST(Resources, TheProgramsTableIsTheCurrentModulesAndFindsByNumber) {
  EXPECT_EQ(AfxGetModuleState(), AfxGetStaticModuleState());
  ASSERT_NE(AfxFindDialogTemplate(kDlgLists), nullptr);
  EXPECT_STREQ(AfxFindDialogTemplate(kDlgLists)->caption, "Lists");
  EXPECT_EQ(AfxFindDialogTemplate(999), nullptr);
  ASSERT_NE(AfxFindBitmapResource(kBitmapBanner), nullptr);
  EXPECT_EQ(AfxFindBitmapResource(kBitmapBanner)->height, 119);
  EXPECT_STREQ(AfxFindStringResource(kStringHello), "hello");
  EXPECT_EQ(AfxFindStringResource(2), nullptr);
}

}  // namespace
}  // namespace afxtest
