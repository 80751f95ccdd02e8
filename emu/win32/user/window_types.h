/* Window, message and drawing types of the user-interface part of the
   Windows stand-in, with their Windows values (user.h). */
#ifndef EMU_WIN32_USER_WINDOW_TYPES_H
#define EMU_WIN32_USER_WINDOW_TYPES_H

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Handles and scalar types ---- */
typedef struct HWND__* HWND;
/* Each handle points to its own incomplete struct, so the compiler refuses an HPEN where an HBRUSH
   is wanted. */
typedef struct HDC__* HDC;
typedef struct HPEN__* HPEN;
typedef struct HBRUSH__* HBRUSH;
typedef struct HRGN__* HRGN;
typedef struct HBITMAP__* HBITMAP;
typedef struct HFONT__* HFONT;
typedef struct HICON__* HICON;
/* The same type as HICON, so the result of CopyIcon can go to DestroyCursor without a cast. */
typedef HICON HCURSOR;
typedef struct HMENU__* HMENU;
/* Untyped, so a pen, brush, font or bitmap converts to it implicitly; in C++ the way back needs a
   cast. */
typedef void* HGDIOBJ;

/* Narrow text everywhere: the generic text types are the narrow ones. */
typedef char TCHAR;
typedef char* LPTSTR;
typedef const char* LPCTSTR;

/* Calling conventions mean nothing on this platform. */
#define CALLBACK
#define WINAPI

typedef DWORD COLORREF;
/* This and the two types below are as wide as a pointer, so a message can carry an address. */
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef BYTE* LPBYTE;

/* Red is the lowest byte: RGB(0xD4, 0xD0, 0xC8) is 0x00C8D0D4, the button face. The BYTE casts cut
   each part to 8 bits, so 256 becomes 0 and does not spill into the next colour. */
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)((c) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))

/* The argument is widened to pointer size before masking, so pointers and message parameters are
   accepted too; bits above the low 32 are ignored by both macros. */
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
/* Packs a into the low and b into the high 16 bits: MAKELONG(6, 12) is 0x000C0006. Masking keeps a
   negative low half out of the high one, so MAKELONG(-1, 2) is 0x0002FFFF. The high half becomes a
   DWORD before the shift, which keeps its top bit from reaching the sign of an int. */
#define MAKELONG(a, b) \
  ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff))) << 16))
/* The step through DWORD stops sign extension where pointers have 64 bits: halves 0 and 0x8000
   give 0x80000000, not 0xFFFFFFFF80000000. */
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
/* Coordinates are signed, which LOWORD alone would lose: a low half of 0xFFFB is 65531 as a WORD
   but -5 here. Positions left of or above the client area depend on this. */
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))

/* A resource id travels in a name pointer (values below 0x10000). */
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
/* Test a name with this before reading it as text, since an id is not a readable address. A null
   pointer also counts as an id, namely 0. */
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)

/* ---- Geometry ---- */
typedef struct tagRECT {
  LONG left;
  LONG top;
  /* Right and bottom lie just outside the rectangle, so the width is right - left and the height
     bottom - top. */
  LONG right;
  LONG bottom;
} RECT, *LPRECT;
typedef const RECT* LPCRECT;

typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT, *LPPOINT;

typedef struct tagSIZE {
  LONG cx;
  LONG cy;
} SIZE, *LPSIZE;

/* ---- Messages ---- */
typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  /* What wParam and lParam hold depends on the message; for WM_COMMAND the low word of wParam is
     the control id and the high word the notification code. */
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  /* The cursor position in screen coordinates, not in those of hwnd. */
  POINT pt;
} MSG, *LPMSG;

#define WM_NULL 0x0000u
#define WM_CREATE 0x0001u
#define WM_DESTROY 0x0002u
#define WM_MOVE 0x0003u
#define WM_SIZE 0x0005u
#define WM_SETFOCUS 0x0007u
#define WM_KILLFOCUS 0x0008u
#define WM_SETTEXT 0x000Cu
#define WM_GETTEXT 0x000Du
#define WM_PAINT 0x000Fu
#define WM_CLOSE 0x0010u
#define WM_ERASEBKGND 0x0014u
#define WM_SHOWWINDOW 0x0018u
#define WM_SETCURSOR 0x0020u
#define WM_DRAWITEM 0x002Bu
#define WM_NOTIFY 0x004Eu
#define WM_NCDESTROY 0x0082u
#define WM_KEYDOWN 0x0100u
#define WM_KEYUP 0x0101u
#define WM_CHAR 0x0102u
#define WM_INITDIALOG 0x0110u
#define WM_COMMAND 0x0111u
#define WM_SYSCOMMAND 0x0112u
#define WM_MOUSEMOVE 0x0200u
#define WM_LBUTTONDOWN 0x0201u
#define WM_LBUTTONUP 0x0202u
#define WM_LBUTTONDBLCLK 0x0203u
/* Values from here up to 0x7FFF are private to a window class; those from WM_APP up to 0xBFFF
   belong to the application. */
#define WM_USER 0x0400u
#define WM_APP 0x8000u

/* Mouse-message key flags and hit-test codes. */
#define MK_LBUTTON 0x0001u
#define HTCLIENT 1

/* Virtual keys. */
#define VK_BACK 0x08u
#define VK_TAB 0x09u
#define VK_RETURN 0x0Du
#define VK_ESCAPE 0x1Bu
#define VK_SPACE 0x20u
#define VK_PRIOR 0x21u
#define VK_NEXT 0x22u
#define VK_END 0x23u
#define VK_HOME 0x24u
#define VK_LEFT 0x25u
#define VK_UP 0x26u
#define VK_RIGHT 0x27u
#define VK_DOWN 0x28u
#define VK_DELETE 0x2Eu

/* ---- Window styles ---- */
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_MINIMIZE 0x20000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CLIPSIBLINGS 0x04000000u
#define WS_CLIPCHILDREN 0x02000000u
#define WS_MAXIMIZE 0x01000000u
/* Equals WS_BORDER | WS_DLGFRAME, so a test for a caption must compare both bits: (style &
   WS_CAPTION) == WS_CAPTION. A plain non-zero test also accepts a window with just a border. */
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_DLGFRAME 0x00400000u
#define WS_VSCROLL 0x00200000u
#define WS_HSCROLL 0x00100000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u
#define WS_EX_CLIENTEDGE 0x00000200u

/* Dialog styles. */
#define DS_SETFONT 0x0040u
#define DS_MODALFRAME 0x0080u
#define DS_CENTER 0x0800u

/* Static control styles and notifications. */
#define SS_LEFT 0x0000u
#define SS_CENTER 0x0001u
#define SS_RIGHT 0x0002u
#define SS_ICON 0x0003u
#define SS_BITMAP 0x000Eu
/* The low five bits hold a number, not flags: SS_ICON (3) has the bits of both SS_CENTER and
   SS_RIGHT. Mask first, then compare for equality. */
#define SS_TYPEMASK 0x001Fu
#define SS_NOTIFY 0x0100u
#define SS_CENTERIMAGE 0x0200u
#define SS_RIGHTJUST 0x0400u
#define SS_REALSIZEIMAGE 0x0800u
#define SS_SUNKEN 0x1000u
#define STN_CLICKED 0
#define STN_DBLCLK 1

/* Edit control styles and notifications. */
#define ES_LEFT 0x0000u
#define ES_CENTER 0x0001u
#define ES_RIGHT 0x0002u
#define ES_MULTILINE 0x0004u
#define ES_AUTOHSCROLL 0x0080u
#define ES_READONLY 0x0800u
#define ES_NUMBER 0x2000u
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300

/* Button styles, notifications and check states. */
#define BS_PUSHBUTTON 0x0000u
#define BS_DEFPUSHBUTTON 0x0001u
#define BS_CHECKBOX 0x0002u
#define BS_AUTOCHECKBOX 0x0003u
#define BS_RADIOBUTTON 0x0004u
#define BS_3STATE 0x0005u
#define BS_AUTO3STATE 0x0006u
#define BS_GROUPBOX 0x0007u
#define BS_AUTORADIOBUTTON 0x0009u
/* Button kinds are numbers as well: BS_AUTOCHECKBOX (3) contains the bit of BS_DEFPUSHBUTTON (1),
   so mask and compare. */
#define BS_TYPEMASK 0x000Fu
#define BS_CENTER 0x0300u
#define BN_CLICKED 0
#define BST_UNCHECKED 0x0000u
#define BST_CHECKED 0x0001u
#define BST_INDETERMINATE 0x0002u

/* Dialog command ids. */
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

/* ---- Showing and placing windows ---- */
#define SW_HIDE 0u
#ifndef SW_SHOWNORMAL
/* Guarded, as is SW_SHOW below, so that a definition from a header included earlier stands. */
#define SW_SHOWNORMAL 1u
#endif
#define SW_NORMAL 1u
#define SW_SHOWMINIMIZED 2u
#define SW_SHOWMAXIMIZED 3u
#define SW_SHOWNOACTIVATE 4u
#ifndef SW_SHOW
#define SW_SHOW 5u
#endif
#define SW_MINIMIZE 6u
#define SW_SHOWNA 8u
#define SW_RESTORE 9u

/* The SWP_NO... flags switch parts of SetWindowPos off, so passing none of them moves, sizes and
   reorders the window. */
#define SWP_NOSIZE 0x0001u
#define SWP_NOMOVE 0x0002u
#define SWP_NOZORDER 0x0004u
#define SWP_NOREDRAW 0x0008u
#define SWP_NOACTIVATE 0x0010u
#define SWP_FRAMECHANGED 0x0020u
#define SWP_SHOWWINDOW 0x0040u
#define SWP_HIDEWINDOW 0x0080u

/* RedrawWindow flags. */
#define RDW_INVALIDATE 0x0001u
#define RDW_INTERNALPAINT 0x0002u
#define RDW_ERASE 0x0004u
#define RDW_VALIDATE 0x0008u
#define RDW_NOERASE 0x0020u
#define RDW_NOCHILDREN 0x0040u
#define RDW_ALLCHILDREN 0x0080u
#define RDW_UPDATENOW 0x0100u
#define RDW_ERASENOW 0x0200u
#define RDW_FRAME 0x0400u

/* ---- Drawing ---- */
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_NULL 5

#define ERROR_REGION 0
#define NULLREGION 1
#define SIMPLEREGION 2

/* DT_TOP and DT_LEFT are zero, the defaults that hold when no other alignment bit is set; they
   cannot be tested with &. */
#define DT_TOP 0x00000000u
#define DT_LEFT 0x00000000u
#define DT_CENTER 0x00000001u
#define DT_RIGHT 0x00000002u
#define DT_VCENTER 0x00000004u
#define DT_BOTTOM 0x00000008u
#define DT_WORDBREAK 0x00000010u
#define DT_SINGLELINE 0x00000020u
#define DT_EXPANDTABS 0x00000040u
#define DT_NOCLIP 0x00000100u
/* Measures the text and adjusts the rectangle without drawing. */
#define DT_CALCRECT 0x00000400u
#define DT_NOPREFIX 0x00000800u
#define DT_END_ELLIPSIS 0x00008000u

/* System colour indexes. */
#define COLOR_WINDOW 5
#define COLOR_WINDOWTEXT 8
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_BTNSHADOW 16
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DDKSHADOW 21

/* System metric indexes. */
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXEDGE 45
#define SM_CYEDGE 46

/* ---- Owner drawing ---- */
#define ODT_BUTTON 4
#define ODT_STATIC 5
#define ODT_HEADER 100
#define ODT_LISTVIEW 102
/* ODA_ values tell why an item is drawn (itemAction), ODS_ values the state it is to show
   (itemState). */
#define ODA_DRAWENTIRE 0x0001u
#define ODA_SELECT 0x0002u
#define ODA_FOCUS 0x0004u
#define ODS_SELECTED 0x0001u
#define ODS_GRAYED 0x0002u
#define ODS_DISABLED 0x0004u
#define ODS_CHECKED 0x0008u
#define ODS_FOCUS 0x0010u

typedef struct tagDRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
} DRAWITEMSTRUCT, *LPDRAWITEMSTRUCT;

#ifdef __cplusplus
}
/* Fails the build if LONG is not 4 bytes: with an 8-byte long, RECT would take 32 bytes. Checked
   in C++ only. */
static_assert(sizeof(RECT) == 16 && sizeof(POINT) == 8 && sizeof(SIZE) == 8, "geometry");
#endif

#endif
