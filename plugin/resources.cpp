// The plug-in's resources: its four dialog templates and the banner bitmap,
// registered with the module's state while the module loads.
#include <array>
#include <iterator>
#include <span>

#include "emu/afx/afx.h"
#include "plugin/plugin_texts.h"
#include "plugin/resource_ids.h"

namespace {

// Describes the plug-in's dialogs as constant tables and hands them to the framework in one
// resource table. Control makes a single item, PartDialog joins the shared items with a dialog's
// own, Dialog wraps an item array in a template, and kResources gathers the templates and the
// bitmap. Templates and tables keep pointers to the arrays, so those arrays must stay at namespace
// scope. DS_SETFONT is what makes the font name and size in each template count.
constexpr DWORD kDialogStyle = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// LVS_SINGLESEL matters to the handlers: SelectedRow returns the first selected row and takes it
// for the only one.
constexpr DWORD kReportList = LVS_REPORT | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP;
// SS_REALSIZEIMAGE keeps the control at the size of its Box when the bitmap is loaded, and
// SS_CENTERIMAGE centres the picture in it.
constexpr DWORD kBanner = SS_BITMAP | SS_CENTERIMAGE | SS_REALSIZEIMAGE;
constexpr DWORD kGroupBox = BS_GROUPBOX;
constexpr DWORD kCentredGroupBox = BS_GROUPBOX | BS_CENTER;
constexpr DWORD kLengthEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// An ActiveX control is named by its class id in place of a window class. The dialogs can host it
// because InitInstance calls AfxEnableControlContainer.
constexpr const char* kViewerClass = "{1ED48504-8834-11D5-AC75-0008C73FD642}";
constexpr WORD kFontSize = 9;

// The viewer's persisted initial state in stream form: a version, the
// extent of its window in hundredths of a millimetre and its options.
constexpr BYTE kViewerState[42] = {
    0x00, 0x00, 0x01, 0x00, 0x2A, 0x00, 0x00, 0x00, 0x4B, 0x18, 0x00, 0x00, 0x14, 0x14,
    0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

// Where a control stands, in dialog units.
struct Box {
  short x, y, cx, cy;
};

// The places of the controls every part dialog has.
struct PartLayout {
  // The designated initializers of the layouts must name these members in this order, or they do
  // not compile.
  Box first_list, spec_list, insert, cancel, viewer, select_group, preview_group, viewer_frame, banner;
};

// The image and the initial data stay empty here; PartDialog fills them in for the banner and the
// viewer.
constexpr AfxDialogItem Control(int id, const char* class_name, DWORD style, const char* text, Box at) {
  return {id, class_name, style, text, at.x, at.y, at.cx, at.cy, 0, nullptr, 0, 0};
}

// A part dialog's controls in tab order: the ones they all have, then its
// own.
template <typename... Own>
constexpr std::array<AfxDialogItem, 9 + sizeof...(Own)> PartDialog(const PartLayout& p, const Own&... own) {
  AfxDialogItem viewer = Control(kIdViewer, kViewerClass, WS_TABSTOP, nullptr, p.viewer);
  // Only the address is stored, which stays valid because kViewerState has static storage.
  viewer.init_data = kViewerState;
  viewer.init_size = sizeof kViewerState;
  AfxDialogItem banner = Control(kIdBanner, "Static", kBanner, nullptr, p.banner);
  // This is a bitmap id. The model list and the length box use the same number as a control id,
  // and the two kinds are looked up separately.
  banner.image = kIdBannerBitmap;
  // The 9 in the return type counts the shared items below and must change with them. The
  // two-level dialog adds one item and gets 10; the profile dialog adds two and gets 11.
  return {
      Control(kIdFirstList, "SysListView32", kReportList, nullptr, p.first_list),
      Control(kIdSpecList, "SysListView32", kReportList, nullptr, p.spec_list),
      Control(IDOK, "Button", BS_DEFPUSHBUTTON | WS_TABSTOP, kTextInsert, p.insert),
      Control(IDCANCEL, "Button", BS_PUSHBUTTON | WS_TABSTOP, kTextCancel, p.cancel),
      viewer,
      Control(-1, "Button", kGroupBox, kTextSelect, p.select_group),
      Control(-1, "Button", kGroupBox, kTextPreview, p.preview_group),
      Control(-1, "Button", kGroupBox, nullptr, p.viewer_frame),
      banner,
      own...,
  };
}

// One-level part dialog.
constexpr PartLayout kOneLevelLayout = {.first_list = {19, 20, 239, 328},
                                        .spec_list = {264, 20, 102, 328},
                                        .insert = {420, 324, 72, 16},
                                        .cancel = {522, 324, 72, 16},
                                        .viewer = {385, 22, 236, 192},
                                        .select_group = {10, 11, 362, 343},
                                        .preview_group = {377, 11, 253, 343},
                                        .viewer_frame = {384, 17, 240, 199},
                                        .banner = {384, 228, 240, 78}};
constexpr auto kOneLevelItems = PartDialog(kOneLevelLayout);

// Two-level category dialog.
constexpr auto kTwoLevelItems =
    PartDialog({.first_list = {18, 18, 246, 174},
                .spec_list = {270, 18, 102, 330},
                .insert = {426, 330, 69, 16},
                .cancel = {528, 330, 69, 16},
                .viewer = {391, 25, 237, 202},
                .select_group = {10, 7, 368, 353},
                .preview_group = {384, 7, 251, 354},
                .viewer_frame = {390, 19, 240, 210},
                .banner = {390, 233, 240, 78}},
               Control(kIdModelList, "SysListView32", kReportList, nullptr, {18, 198, 246, 150}));

// Profile dialog with length: the one-level layout with lists that end
// above the length field.
constexpr PartLayout ListsOf(PartLayout layout, short cy) {
  // The lists start at 20, so a height of 292 ends them at 312, above the length box at 324. The
  // one-level height of 328 would take them to 348, across the box.
  layout.first_list.cy = cy;
  layout.spec_list.cy = cy;
  // The layout came in by value, so kOneLevelLayout keeps its own heights.
  return layout;
}
constexpr auto kProfileItems =
    PartDialog(ListsOf(kOneLevelLayout, 292), Control(-1, "Static", SS_LEFT, kTextProfileLength, {90, 324, 80, 10}),
               Control(kIdLengthEdit, "Edit", kLengthEdit, nullptr, {168, 324, 80, 12}));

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

constexpr AfxDialogTemplate Dialog(UINT id, const char* caption, short cx, short cy,
                                   std::span<const AfxDialogItem> items) {
  // The span supplies both pointer and count, so a dialog's item count follows its array.
  return {id, caption, kDialogStyle, 0, 0, cx, cy, kFontSong, kFontSize, items.data(), items.size()};
}

// The ids must equal the IDD values the dialog classes pass to their base: 3013 for the one-level
// dialog, 3011 for the profile dialog. The captions of the part dialogs are replaced by
// SetUpPartDialog when they open.
const AfxDialogTemplate kDialogs[] = {
    Dialog(kIdTwoLevelDialog, "QEVLibs", 642, 367, kTwoLevelItems),
    Dialog(kIdProfileDialog, "QEVLibs", 640, 359, kProfileItems),
    Dialog(kIdSettingsDialog, kCaptionSettings, 317, 203, kSettingsItems),
    Dialog(kIdOneLevelDialog, "QEVLibs", 640, 359, kOneLevelItems),
};

// The banner picture: 340 x 119 pixels, 32 bits per pixel.
const AfxBitmapResource kBitmaps[] = {{kIdBannerBitmap, 340, 119, 32}};

// The counts come from the arrays, so a dialog or bitmap added above is registered without a
// change here.
const AfxResourceTable kResources = {kDialogs, std::size(kDialogs), kBitmaps, std::size(kBitmaps), nullptr, 0};

}  // namespace

AFX_REGISTER_RESOURCES(kResources);
