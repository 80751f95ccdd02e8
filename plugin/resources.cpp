// The plug-in's resources: its four dialog templates and the banner bitmap,
// registered with the module's state while the module loads.
#include <iterator>

#include "emu/afx/afx.h"
#include "plugin/plugin_texts.h"
#include "plugin/resource_ids.h"

namespace {

constexpr DWORD kDialogStyle = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kReportList = LVS_REPORT | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kBanner = SS_BITMAP | SS_CENTERIMAGE | SS_REALSIZEIMAGE;
constexpr DWORD kGroupBox = BS_GROUPBOX;
constexpr DWORD kCentredGroupBox = BS_GROUPBOX | BS_CENTER;
constexpr DWORD kLengthEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr const char* kViewerClass = "{1ED48504-8834-11D5-AC75-0008C73FD642}";
constexpr WORD kFontSize = 9;

// The viewer's persisted initial state in stream form: a version, the
// extent of its window in hundredths of a millimetre and its options.
constexpr BYTE kViewerState[42] = {
    0x00, 0x00, 0x01, 0x00, 0x2A, 0x00, 0x00, 0x00, 0x4B, 0x18, 0x00, 0x00, 0x14, 0x14,
    0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

// One-level part dialog.
const AfxDialogItem kOneLevelItems[] = {
    {kIdFirstList, "SysListView32", kReportList, nullptr, 19, 20, 239, 328, 0, nullptr, 0, 0},
    {kIdSpecList, "SysListView32", kReportList, nullptr, 264, 20, 102, 328, 0, nullptr, 0, 0},
    {IDOK, "Button", BS_DEFPUSHBUTTON | WS_TABSTOP, kTextInsert, 420, 324, 72, 16, 0, nullptr, 0, 0},
    {IDCANCEL, "Button", BS_PUSHBUTTON | WS_TABSTOP, kTextCancel, 522, 324, 72, 16, 0, nullptr, 0, 0},
    {kIdViewer, kViewerClass, WS_TABSTOP, nullptr, 385, 22, 236, 192, 0, kViewerState, sizeof kViewerState, 0},
    {-1, "Button", kGroupBox, kTextSelect, 10, 11, 362, 343, 0, nullptr, 0, 0},
    {-1, "Button", kGroupBox, kTextPreview, 377, 11, 253, 343, 0, nullptr, 0, 0},
    {-1, "Button", kGroupBox, nullptr, 384, 17, 240, 199, 0, nullptr, 0, 0},
    {kIdBanner, "Static", kBanner, nullptr, 384, 228, 240, 78, kIdBannerBitmap, nullptr, 0, 0},
};

// Two-level category dialog.
const AfxDialogItem kTwoLevelItems[] = {
    {kIdFirstList, "SysListView32", kReportList, nullptr, 18, 18, 246, 174, 0, nullptr, 0, 0},
    {kIdSpecList, "SysListView32", kReportList, nullptr, 270, 18, 102, 330, 0, nullptr, 0, 0},
    {IDOK, "Button", BS_DEFPUSHBUTTON | WS_TABSTOP, kTextInsert, 426, 330, 69, 16, 0, nullptr, 0, 0},
    {IDCANCEL, "Button", BS_PUSHBUTTON | WS_TABSTOP, kTextCancel, 528, 330, 69, 16, 0, nullptr, 0, 0},
    {kIdViewer, kViewerClass, WS_TABSTOP, nullptr, 391, 25, 237, 202, 0, kViewerState, sizeof kViewerState, 0},
    {-1, "Button", kGroupBox, kTextSelect, 10, 7, 368, 353, 0, nullptr, 0, 0},
    {-1, "Button", kGroupBox, kTextPreview, 384, 7, 251, 354, 0, nullptr, 0, 0},
    {-1, "Button", kGroupBox, nullptr, 390, 19, 240, 210, 0, nullptr, 0, 0},
    {kIdBanner, "Static", kBanner, nullptr, 390, 233, 240, 78, kIdBannerBitmap, nullptr, 0, 0},
    {kIdModelList, "SysListView32", kReportList, nullptr, 18, 198, 246, 150, 0, nullptr, 0, 0},
};

// Profile dialog with length.
const AfxDialogItem kProfileItems[] = {
    {kIdFirstList, "SysListView32", kReportList, nullptr, 19, 20, 239, 292, 0, nullptr, 0, 0},
    {kIdSpecList, "SysListView32", kReportList, nullptr, 264, 20, 102, 292, 0, nullptr, 0, 0},
    {IDOK, "Button", BS_DEFPUSHBUTTON | WS_TABSTOP, kTextInsert, 420, 324, 72, 16, 0, nullptr, 0, 0},
    {IDCANCEL, "Button", BS_PUSHBUTTON | WS_TABSTOP, kTextCancel, 522, 324, 72, 16, 0, nullptr, 0, 0},
    {kIdViewer, kViewerClass, WS_TABSTOP, nullptr, 385, 22, 236, 192, 0, kViewerState, sizeof kViewerState, 0},
    {-1, "Button", kGroupBox, kTextSelect, 10, 11, 362, 343, 0, nullptr, 0, 0},
    {-1, "Button", kGroupBox, kTextPreview, 377, 11, 253, 343, 0, nullptr, 0, 0},
    {-1, "Button", kGroupBox, nullptr, 384, 17, 240, 199, 0, nullptr, 0, 0},
    {kIdBanner, "Static", kBanner, nullptr, 384, 228, 240, 78, kIdBannerBitmap, nullptr, 0, 0},
    {-1, "Static", SS_LEFT, kTextProfileLength, 90, 324, 80, 10, 0, nullptr, 0, 0},
    {kIdLengthEdit, "Edit", kLengthEdit, nullptr, 168, 324, 80, 12, 0, nullptr, 0, 0},
};

// Settings dialog.
const AfxDialogItem kSettingsItems[] = {
    {IDOK, "Button", BS_DEFPUSHBUTTON | WS_TABSTOP, kTextOk, 78, 174, 50, 16, 0, nullptr, 0, 0},
    {IDCANCEL, "Button", BS_PUSHBUTTON | WS_TABSTOP, kTextCancel, 162, 174, 50, 16, 0, nullptr, 0, 0},
    {-1, "Button", kGroupBox, kTextSettings, 7, 7, 300, 191, 0, nullptr, 0, 0},
    {kIdBanner, "Static", kBanner, nullptr, 108, 78, 183, 78, kIdBannerBitmap, nullptr, 0, 0},
    {-1, "Button", kCentredGroupBox, kTextPathSettings, 18, 20, 276, 40, 0, nullptr, 0, 0},
    {kIdChooseLibraryPath, "Button", BS_PUSHBUTTON | WS_TABSTOP, kTextChooseLibraryPath, 36, 36, 66, 14, 0, nullptr, 0,
     0},
    {kIdLibraryPathEdit, "Edit", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, nullptr, 114, 36, 156, 14, 0, nullptr, 0, 0},
    {kIdShowToolMenu, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, kTextShowToolMenu, 24, 78, 96, 10, 0, nullptr, 0, 0},
    {-1, "Button", kCentredGroupBox, kTextOtherSettings, 18, 66, 276, 96, 0, nullptr, 0, 0},
};

template <size_t N>
constexpr AfxDialogTemplate Dialog(UINT id, const char* caption, short cx, short cy, const AfxDialogItem (&items)[N]) {
  return {id, caption, kDialogStyle, 0, 0, cx, cy, kFontSong, kFontSize, items, N};
}

const AfxDialogTemplate kDialogs[] = {
    Dialog(kIdTwoLevelDialog, "QEVLibs", 642, 367, kTwoLevelItems),
    Dialog(kIdProfileDialog, "QEVLibs", 640, 359, kProfileItems),
    Dialog(kIdSettingsDialog, kCaptionSettings, 317, 203, kSettingsItems),
    Dialog(kIdOneLevelDialog, "QEVLibs", 640, 359, kOneLevelItems),
};

// The banner picture: 340 x 119 pixels, 32 bits per pixel.
const AfxBitmapResource kBitmaps[] = {{kIdBannerBitmap, 340, 119, 32}};

const AfxResourceTable kResources = {kDialogs, std::size(kDialogs), kBitmaps, std::size(kBitmaps), nullptr, 0};

}  // namespace

AFX_REGISTER_RESOURCES(kResources);
