/* The common controls of the user-interface part of the Windows stand-in:
   their types, styles and messages, and their start-up (user.h). */
#ifndef EMU_WIN32_USER_COMMON_CONTROLS_H
#define EMU_WIN32_USER_COMMON_CONTROLS_H

#include "emu/win32/core/types.h"
#include "emu/win32/user/window_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Common controls ---- */
typedef struct tagINITCOMMONCONTROLSEX {
  DWORD dwSize;
  DWORD dwICC;
} INITCOMMONCONTROLSEX, *LPINITCOMMONCONTROLSEX;

#define ICC_LISTVIEW_CLASSES 0x00000001u
#define ICC_TREEVIEW_CLASSES 0x00000002u
#define ICC_BAR_CLASSES 0x00000004u
#define ICC_TAB_CLASSES 0x00000008u
#define ICC_UPDOWN_CLASS 0x00000010u
#define ICC_PROGRESS_CLASS 0x00000020u
#define ICC_HOTKEY_CLASS 0x00000040u
#define ICC_ANIMATE_CLASS 0x00000080u
#define ICC_WIN95_CLASSES 0x000000FFu

/* Notification header and the list-view notifications. */
typedef struct tagNMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
} NMHDR, *LPNMHDR;

#define NM_FIRST 0u
#define NM_CLICK ((UINT)(NM_FIRST - 2u))
#define NM_DBLCLK ((UINT)(NM_FIRST - 3u))
#define NM_RCLICK ((UINT)(NM_FIRST - 5u))
#define LVN_FIRST ((UINT)(0u - 100u))
#define LVN_ITEMCHANGED ((UINT)(LVN_FIRST - 1u))
#define LVN_COLUMNCLICK ((UINT)(LVN_FIRST - 8u))
#define LVN_KEYDOWN ((UINT)(LVN_FIRST - 55u))

typedef struct tagNMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
} NMLISTVIEW, *LPNMLISTVIEW;
typedef NMLISTVIEW NM_LISTVIEW;

typedef struct tagLVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
} NMLVKEYDOWN, *LPNMLVKEYDOWN;
typedef NMLVKEYDOWN LV_KEYDOWN;

typedef struct tagNMITEMACTIVATE {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
  UINT uKeyFlags;
} NMITEMACTIVATE, *LPNMITEMACTIVATE;

/* List-view styles, states and flags. */
#define LVS_ICON 0x0000u
#define LVS_REPORT 0x0001u
#define LVS_SMALLICON 0x0002u
#define LVS_LIST 0x0003u
#define LVS_TYPEMASK 0x0003u
#define LVS_SINGLESEL 0x0004u
#define LVS_SHOWSELALWAYS 0x0008u
#define LVS_NOSORTHEADER 0x8000u
#define LVS_EX_GRIDLINES 0x00000001u
#define LVS_EX_FULLROWSELECT 0x00000020u

/* The list's focus state is bit 8 here: the plug-in's lists set and clear
   selected and focused together with the mask 10. */
#define LVIS_SELECTED 0x0002u
#define LVIS_CUT 0x0004u
#define LVIS_FOCUSED 0x0008u

#define LVNI_ALL 0x0000u
#define LVNI_FOCUSED 0x0001u
#define LVNI_SELECTED 0x0002u

#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002
#define LVCFMT_JUSTIFYMASK 0x0003

typedef int (*PFNLVCOMPARE)(LPARAM item1, LPARAM item2, LPARAM sort_data);

/* Header items. */
typedef struct _HD_ITEMA {
  UINT mask;
  int cxy;
  LPSTR pszText;
  HBITMAP hbm;
  int cchTextMax;
  int fmt;
  LPARAM lParam;
  int iImage;
  int iOrder;
} HDITEMA, *LPHDITEMA;
typedef HDITEMA HDITEM;
typedef HDITEMA HD_ITEM;
typedef LPHDITEMA LPHDITEM;

#define HDI_WIDTH 0x0001u
#define HDI_TEXT 0x0002u
#define HDI_FORMAT 0x0004u
#define HDI_LPARAM 0x0008u

#define HDF_LEFT 0x0000
#define HDF_RIGHT 0x0001
#define HDF_CENTER 0x0002
#define HDF_JUSTIFYMASK 0x0003
#define HDF_STRING 0x4000
#define HDF_OWNERDRAW 0x8000

/* Tooltip styles. */
#define TTS_ALWAYSTIP 0x01u
#define TTS_NOPREFIX 0x02u

/* Records the structure's size and class mask (emu_ui_common_controls)
   and logs them; TRUE when the size is 8, FALSE otherwise. */
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

#ifdef __cplusplus
}
static_assert(sizeof(INITCOMMONCONTROLSEX) == 8, "INITCOMMONCONTROLSEX");
static_assert(sizeof(NMHDR) == 24, "NMHDR");
#endif

#endif
