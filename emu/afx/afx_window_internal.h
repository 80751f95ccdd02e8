// Internal to the framework: the window records behind every HWND, and the
// operations the framework's sources share on them.
#pragma once
#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "emu/afx/afx_script.h"
#include "emu/afx/afx_wnd.h"
#include "emu/viewer/viewer.h"

class CDialog;
struct AfxDialogTemplate;

namespace emuafx::detail {

enum class Kind { kGeneric, kDialog, kList, kHeader, kStatic, kEdit, kButton, kToolTip, kViewer };

struct HeaderItem {
  std::string text;
  int width = 0;
  int format = HDF_STRING;
  LPARAM data = 0;
};

struct ListRow {
  std::vector<std::string> texts;  // column 0 first; missing ones are empty
  UINT state = 0;
  DWORD_PTR data = 0;
};

struct Tool {
  HWND window;
  UINT_PTR id;
  std::string text;
  RECT rect;
  bool whole_client;
};

struct Window {
  uint64_t serial = 0;
  HWND handle = nullptr;
  Kind kind = Kind::kGeneric;
  std::string class_name;
  DWORD style = 0;
  DWORD ex_style = 0;
  int id = 0;
  std::string text;
  RECT rect{};               // in the parent's client coordinates, or the screen's
  Window* parent = nullptr;  // WS_CHILD windows
  Window* owner = nullptr;   // owned pop-ups (tooltips): they go with the owner
  std::vector<Window*> children;
  std::vector<Window*> owned;
  CWnd* bound = nullptr;          // the permanent object
  std::unique_ptr<CWnd> wrapper;  // the framework's object for FromHandle
  bool invalid = false;
  bool destroying = false;
  RedrawStats stats;

  // Dialogs.
  UINT template_id = 0;
  // Lists.
  Window* header = nullptr;
  std::vector<ListRow> rows;
  DWORD list_ex_style = 0;
  // Headers.
  std::vector<HeaderItem> items;
  int pressed_item = -1;
  // Statics.
  HBITMAP bitmap = nullptr;
  bool owns_bitmap = false;
  // Buttons and edits.
  int check = BST_UNCHECKED;
  int sel_first = 0;
  int sel_last = 0;
  // Tooltips.
  std::vector<Tool> tools;
  int shown_tool = -1;
  // Embedded viewer.
  std::unique_ptr<emuviewer::ViewerControl> viewer;
};

// The record of a live window, or null.
Window* Find(HWND handle);
// A new record (not yet bound); parent is the parent of a WS_CHILD window,
// else the owner.
Window* CreateRecord(Kind kind, const char* class_name, DWORD style, const char* text, const RECT& rect, Window* parent,
                     int id);
// The kind of a class name ("Static", "SysListView32", ...); false if unknown.
bool KindOfClass(const char* class_name, Kind* kind);
// A window of a known class with the class's own parts (a list's header).
Window* CreateWindowOfClass(const char* class_name, DWORD style, const char* text, const RECT& rect, Window* parent,
                            int id, std::string* error);
// Sends WM_DESTROY to the window and then its children and owned windows,
// unbinds their objects and frees the records.
void DestroyTree(Window* w);
// Every live window, in creation order.
std::vector<Window*> AllWindows();
// The label of log lines.
std::string Label(const Window* w);
// Binds obj to w (no PreSubclassWindow).
void Bind(Window* w, CWnd* obj);

// Geometry: the frame insets and the client area.
RECT Insets(const Window* w);
// The client area's top-left corner in screen coordinates.
POINT ClientOrigin(const Window* w);
int ClientWidth(const Window* w);
int ClientHeight(const Window* w);
// Moves or sizes; WM_MOVE when the position changed.
void SetRect(Window* w, const RECT& rect);

// Messages.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The class's own processing.
LRESULT DefaultProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam);
// WM_NOTIFY from a control to its parent (code and ids filled in).
LRESULT Notify(Window* control, NMHDR* header, UINT code);
// WM_COMMAND with a notification code from a control to its parent.
LRESULT Command(Window* control, UINT code);
// PreTranslateMessage of the window's object and its parents'; true when
// one swallowed the message.
bool PreTranslate(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Posted messages and pending paints until none is left.
void RunPendingWork();
void ClearPosted();
// The window and all its parents have WS_VISIBLE.
bool Visible(const Window* w);
// The message being handled by a window's object (for Default()).
struct CurrentMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
void PushMessage(const CurrentMessage& m);
void PopMessage();
const CurrentMessage* TopMessage();

// Painting.
void MarkInvalid(Window* w);
void Paint(Window* w);

// Focus.
void SetFocusTo(Window* w);
HWND FocusWindow();

// List behaviour shared with the script.
void ListSelectOnly(Window* list, int row);  // -1 clears the selection
void ListKeyDown(Window* list, UINT key);

// Bitmaps of the resource table.
HBITMAP CreateBitmapHandle(UINT id, int width, int height, WORD bits_per_pixel);
bool BitmapSize(HBITMAP bitmap, SIZE* size);
void DeleteBitmapHandle(HBITMAP bitmap);

// Dialogs: builds the window and controls of a template for the dialog
// object; false (with the reason logged) when a control cannot be made.
bool BuildDialog(CDialog* dialog, const AfxDialogTemplate* tmpl);
bool DialogEnded(CDialog* dialog);
int DialogTemplateOf(CDialog* dialog);
// Runs the next queued script on the open dialog.
void RunScript(CDialog* dialog);
// What a failed data exchange throws (CDataExchange::Fail); UpdateData
// catches it.
struct DataExchangeFailure {};

// Recording device contexts.
HDC CreateDC(const std::string& label);
void DeleteDC(HDC dc);

// An embedded control by class id (only the viewer's is known), handed its
// initial state; null with the reason when it cannot be made.
Window* CreateEmbeddedControl(const char* class_id, DWORD style, const char* text, const RECT& rect, Window* parent,
                              int id, const BYTE* init_data, UINT init_size, std::string* error);

}  // namespace emuafx::detail
