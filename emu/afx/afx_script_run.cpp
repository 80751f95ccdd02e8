// Running a script on an open modal dialog: each step acts as the user
// would (input messages pass PreTranslateMessage first, controls notify
// their parent), then the posted messages and pending paints run.
#include "emu/afx/afx_dialog.h"
#include "emu/afx/afx_script_internal.h"
#include "emu/afx/afx_window_internal.h"

namespace emuafx::detail {
namespace {

using StepKind = Script::Kind;

// Plays the user on an open modal dialog until the dialog ends. RunScript takes a queued script or
// asks the provider for steps; run_steps logs each one, lets step find the control and act on it,
// then runs the pending work. Handlers called on the way may destroy windows or end the dialog,
// which is why handles are kept and looked up again with Find between messages, and why open is
// asked before each step. A dialog still open when its steps run out goes to cancel.
constexpr int kRowHeight = 16;

// What the steps of one dialog share. The window is kept as a handle and looked up on each use,
// since it can go while a step runs; the CDialog itself must outlive the run. template_id serves
// the log lines only.
struct Run {
  CDialog* dialog;
  HWND handle;
  UINT template_id;

  // Searches the direct children only, and the first one with the id wins. A dialog that is gone
  // gives the same null and the same log line as a missing id.
  Window* control(int id) {
    Window* d = Find(handle);
    if (d != nullptr)
      for (Window* c : d->children)
        if (c->id == id) return c;
    emu_ui_logf("error script: dialog%u has no control %d", template_id, id);
    return nullptr;
  }

  Window* control_of(int id, Kind kind, const char* what) {
    Window* c = control(id);
    // A null has already been logged by control, so it passes through without a second line.
    if (c != nullptr && c->kind != kind) {
      emu_ui_logf("error script: control %d is not %s", id, what);
      return nullptr;
    }
    return c;
  }
};

// Mouse messages carry x in the low 16 bits and y in the high 16, so a negative coordinate, which
// leave can produce, has to be read back as a signed 16-bit value.
LPARAM point_param(POINT p) { return MAKELPARAM(p.x, p.y); }

// A point of a list's row, in the list's client area.
POINT row_point(const Window* list, int row) {
  // Rows start below the header, if there is one, and no scroll offset is counted. With a header
  // 20 high, row 2 is hit at y = 20 + 2 * 16 + 8 = 60.
  int header = list->header != nullptr ? list->header->rect.bottom - list->header->rect.top : 0;
  return POINT{4, header + row * kRowHeight + kRowHeight / 2};
}

// A button press as the mouse makes it; false when a PreTranslateMessage
// swallowed it.
bool mouse_click(HWND window, POINT p) {
  // The press and the release are only offered to PreTranslate, not sent to the window; the
  // callers do the control's part themselves, such as the check state, the focus and the
  // notification.
  if (PreTranslate(window, WM_LBUTTONDOWN, MK_LBUTTON, point_param(p))) return false;
  return !PreTranslate(window, WM_LBUTTONUP, 0, point_param(p));
}

void click_row(Window* list, int row, bool twice) {
  if (row < 0 || row >= static_cast<int>(list->rows.size())) {
    emu_ui_logf("error script: list %d has no row %d", list->id, row);
    return;
  }
  HWND h = list->handle;
  POINT p = row_point(list, row);
  // A swallowed press ends the step before the selection changes. Otherwise the list is looked up
  // again, as the code that saw the message may have destroyed it.
  if (PreTranslate(h, WM_LBUTTONDOWN, MK_LBUTTON, point_param(p)) || (list = Find(h)) == nullptr) return;
  SetFocusTo(list);
  // Selected before NM_CLICK goes out, so a handler that reads the selection finds the clicked
  // row.
  ListSelectOnly(list, row);
  if (PreTranslate(h, WM_LBUTTONUP, 0, point_param(p)) || (list = Find(h)) == nullptr) return;
  NMITEMACTIVATE click{};
  click.iItem = row;
  click.ptAction = p;
  Notify(list, &click.hdr, NM_CLICK);
  // A double click is a whole single click first, NM_CLICK included, and goes on only if that
  // handler left the list alive.
  if (!twice || (list = Find(h)) == nullptr) return;
  if (PreTranslate(h, WM_LBUTTONDBLCLK, MK_LBUTTON, point_param(p)) || (list = Find(h)) == nullptr) return;
  NMITEMACTIVATE dbl{};
  dbl.iItem = row;
  dbl.ptAction = p;
  Notify(list, &dbl.hdr, NM_DBLCLK);
}

void click_empty(Window* list) {
  HWND h = list->handle;
  // One row past the last: with 3 rows this is index 3, the first empty strip below them.
  POINT p = row_point(list, static_cast<int>(list->rows.size()));
  if (PreTranslate(h, WM_LBUTTONDOWN, MK_LBUTTON, point_param(p)) || (list = Find(h)) == nullptr) return;
  SetFocusTo(list);
  ListSelectOnly(list, -1);
  if (PreTranslate(h, WM_LBUTTONUP, 0, point_param(p)) || (list = Find(h)) == nullptr) return;
  NMITEMACTIVATE click{};
  click.iItem = -1;
  click.ptAction = p;
  Notify(list, &click.hdr, NM_CLICK);
}

void key(Window* list, UINT vk) {
  HWND h = list->handle;
  // A list that already has the focus is not given it again, so a run of key steps causes one
  // focus change at most.
  if (FocusWindow() != h) SetFocusTo(list);
  if (PreTranslate(h, WM_KEYDOWN, vk, 1)) return;
  Send(h, WM_KEYDOWN, vk, 1);
}

// The header shows the heading pressed while the button is down, then the
// list reports the click (to itself first, by reflection).
void click_heading(Window* list, int column) {
  Window* header = list->header;
  if (header == nullptr || column < 0 || column >= static_cast<int>(header->items.size())) {
    emu_ui_logf("error script: list %d has no column %d", list->id, column);
    return;
  }
  HWND lh = list->handle;
  HWND hh = header->handle;
  // Headings lie side by side, so the left edge is the sum of the widths before it. With widths
  // 50, 80 and 60, column 2 runs from 130 to 190 and is pressed at x = 160.
  int left = 0;
  for (int i = 0; i < column; ++i) left += header->items[i].width;
  RECT item = RECT{left, 0, left + header->items[column].width, header->rect.bottom - header->rect.top};
  POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  if (PreTranslate(hh, WM_LBUTTONDOWN, MK_LBUTTON, point_param(p)) || (header = Find(hh)) == nullptr) return;
  if ((list->style & LVS_NOSORTHEADER) != 0) return;
  header->pressed_item = column;
  // Painted at once and not just marked invalid: pressed_item goes back to -1 right after, so a
  // paint left pending would never show the pressed state.
  if (Visible(header)) Paint(header);
  if ((header = Find(hh)) == nullptr) return;
  header->pressed_item = -1;
  MarkInvalid(header);
  if (PreTranslate(hh, WM_LBUTTONUP, 0, point_param(p)) || (list = Find(lh)) == nullptr) return;
  NMLISTVIEW click{};
  click.iItem = -1;
  click.iSubItem = column;
  click.ptAction = p;
  Notify(list, &click.hdr, LVN_COLUMNCLICK);
}

// BS_CHECKBOX and BS_3STATE count as check boxes too, although press leaves their state to the
// handler.
bool is_check_box(const Window* b) {
  switch (b->style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: return true;
    default: return false;
  }
}

void press(Window* button) {
  // A group box or a disabled button takes the step without any effect and without an error line.
  if ((button->style & BS_TYPEMASK) == BS_GROUPBOX || (button->style & WS_DISABLED) != 0) return;
  HWND h = button->handle;
  POINT p{ClientWidth(button) / 2, ClientHeight(button) / 2};
  if (!mouse_click(h, p) || (button = Find(h)) == nullptr) return;
  // The auto kinds change state before BN_CLICKED, so the handler reads the new one. A three-state
  // box goes round 0, 1, 2, 0.
  switch (button->style & BS_TYPEMASK) {
    case BS_AUTOCHECKBOX: button->check = button->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED; break;
    case BS_AUTO3STATE: button->check = (button->check + 1) % 3; break;
    case BS_AUTORADIOBUTTON: button->check = BST_CHECKED; break;
    default: break;
  }
  MarkInvalid(button);
  SetFocusTo(button);
  Command(button, BN_CLICKED);
}

// Enter and Escape: the dialog's buttons 1 and 2, unless a
// PreTranslateMessage takes the key.
void dialog_key(Run& run, UINT vk, int id) {
  Window* d = Find(run.handle);
  Window* focus = Find(FocusWindow());
  // The key goes to the window with the focus, as from a keyboard, or to the dialog when there is
  // none.
  HWND target = focus != nullptr ? focus->handle : run.handle;
  if (PreTranslate(target, WM_KEYDOWN, vk, 1) || (d = Find(run.handle)) == nullptr) return;
  HWND button = nullptr;
  for (Window* c : d->children)
    if (c->id == id) button = c->handle;
  // Sent even when no child has the id; button is then null, so Escape still reaches a dialog that
  // has no Cancel button.
  Send(run.handle, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// A static without SS_NOTIFY lets the mouse through to its parent.
Window* mouse_receiver(Window* w) {
  if (w->kind == Kind::kStatic && (w->style & SS_NOTIFY) == 0 && w->parent != nullptr) return w->parent;
  return w;
}

void mouse_move(Window* over, POINT screen) {
  HWND receiver = over->handle;
  HWND capture = GetCapture();
  // A capture whose window can no longer be found counts as none, and WM_SETCURSOR goes out only
  // in that case.
  if (Find(capture) == nullptr) {
    capture = nullptr;
    Send(receiver, WM_SETCURSOR, reinterpret_cast<WPARAM>(receiver), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  }
  HWND target = capture != nullptr ? capture : receiver;
  // Looked up only after WM_SETCURSOR, whose handler may have destroyed the target.
  Window* t = Find(target);
  if (t == nullptr) return;
  POINT origin = ClientOrigin(t);
  // Screen to client coordinates of the target: with its origin at (100, 50), screen point (130,
  // 60) becomes (30, 10). Under capture the point may lie outside the target.
  POINT p{screen.x - origin.x, screen.y - origin.y};
  if (PreTranslate(target, WM_MOUSEMOVE, 0, point_param(p))) return;
  Send(target, WM_MOUSEMOVE, 0, point_param(p));
}

void hover(Window* c) {
  POINT o = ClientOrigin(c);
  // The centre is that of the control even if its parent receives the mouse, so the parent sees
  // the point where the static lies.
  POINT screen{o.x + ClientWidth(c) / 2, o.y + ClientHeight(c) / 2};
  mouse_move(mouse_receiver(c), screen);
}

void leave(Window* c) {
  POINT o = ClientOrigin(c);
  // Taking the insets off the client origin gives the window's own corner, and 5 more pixels lie
  // outside it: origin (100, 50) with insets of 2 gives (93, 43).
  RECT in = Insets(c);
  // Just above and left of the control's window.
  POINT screen{o.x - in.left - 5, o.y - in.top - 5};
  mouse_move(c->parent != nullptr ? c->parent : c, screen);
}

void click(Window* c) {
  switch (c->kind) {
    case Kind::kButton: press(c); return;
    case Kind::kStatic: {
      Window* receiver = mouse_receiver(c);
      HWND h = c->handle;
      POINT o = ClientOrigin(c);
      POINT ro = ClientOrigin(receiver);
      POINT p{o.x - ro.x + ClientWidth(c) / 2, o.y - ro.y + ClientHeight(c) / 2};
      // When the parent is the receiver, it gets the press and release and the step ends here;
      // STN_CLICKED needs a static that took the mouse itself.
      if (!mouse_click(receiver->handle, p) || receiver != c || (c = Find(h)) == nullptr) return;
      Command(c, STN_CLICKED);
      return;
    }
    case Kind::kEdit: SetFocusTo(c); return;
    default: emu_ui_logf("error script: a click on control %d does nothing here", c->id); return;
  }
}

void type(Window* edit, const std::string& text) {
  HWND h = edit->handle;
  SetFocusTo(edit);
  // The whole text is replaced in one message, so one EN_CHANGE follows and not one for each
  // letter.
  Send(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if ((edit = Find(h)) != nullptr) Command(edit, EN_CHANGE);
}

void move(Run& run, int x, int y) {
  Window* d = Find(run.handle);
  if (d == nullptr) return;
  LONG w = d->rect.right - d->rect.left;
  LONG h = d->rect.bottom - d->rect.top;
  // Right and bottom move with the corner to keep the size: a 200 by 100 dialog moved to 10, 20
  // gets 10, 20, 210, 120.
  SetRect(d, RECT{x, y, x + w, y + h});
}

void step(Run& run, const Script::Step& s) {
  Window* c = nullptr;
  switch (s.kind) {
    case StepKind::kClickRow:
    case StepKind::kDblClickRow:
      if ((c = run.control_of(s.id, Kind::kList, "a list")) != nullptr)
        click_row(c, s.value, s.kind == StepKind::kDblClickRow);
      return;
    case StepKind::kClickEmpty:
      if ((c = run.control_of(s.id, Kind::kList, "a list")) != nullptr) click_empty(c);
      return;
    case StepKind::kKey:
      if ((c = run.control_of(s.id, Kind::kList, "a list")) != nullptr) key(c, static_cast<UINT>(s.value));
      return;
    case StepKind::kClickHeading:
      if ((c = run.control_of(s.id, Kind::kList, "a list")) != nullptr) click_heading(c, s.value);
      return;
    case StepKind::kPress:
      if ((c = run.control_of(s.id, Kind::kButton, "a button")) != nullptr) press(c);
      return;
    case StepKind::kCheck:
      if ((c = run.control_of(s.id, Kind::kButton, "a button")) == nullptr) return;
      if (!is_check_box(c)) {
        emu_ui_logf("error script: control %d is not a check box", s.id);
        return;
      }
      press(c);
      return;
    case StepKind::kEnter: dialog_key(run, VK_RETURN, IDOK); return;
    case StepKind::kEscape: dialog_key(run, VK_ESCAPE, IDCANCEL); return;
    case StepKind::kClose: Send(run.handle, WM_CLOSE, 0, 0); return;
    case StepKind::kType:
      if ((c = run.control_of(s.id, Kind::kEdit, "an edit box")) != nullptr) type(c, s.text);
      return;
    case StepKind::kMove: move(run, s.id, s.value); return;
    case StepKind::kHover:
      if ((c = run.control(s.id)) != nullptr) hover(c);
      return;
    case StepKind::kLeave:
      if ((c = run.control(s.id)) != nullptr) leave(c);
      return;
    case StepKind::kClick:
      if ((c = run.control(s.id)) != nullptr) click(c);
      return;
    // This only queues the number, so the step has to stand before the one whose handler shows the
    // message box.
    case StepKind::kAnswer: emu_ui_queue_message_box_answer(s.id); return;
    case StepKind::kShellResult: emu_ui_queue_shell_result(s.id); return;
    case StepKind::kRun:
      if (s.run) s.run(*run.dialog);
      return;
  }
}

// Both tests are needed, because a dialog that has ended can still have its window.
bool open(Run& run) { return Find(run.handle) != nullptr && !DialogEnded(run.dialog); }

// Escape, and if even that leaves the dialog open, the end with IDCANCEL:
// a script never leaves a dialog waiting.
void cancel(Run& run) {
  dialog_key(run, VK_ESCAPE, IDCANCEL);
  // Runs before the test, since a handler may have answered Escape by posting the message that
  // closes the dialog.
  RunPendingWork();
  if (open(run)) {
    emu_ui_logf("script.forced %u", run.template_id);
    run.dialog->EndDialog(IDCANCEL);
  }
}

// Runs the steps while the dialog is open; false when it ended first (the
// steps left are dropped).
bool run_steps(Run& run, const Script& script) {
  const std::vector<Script::Step>& steps = script.steps();
  for (size_t i = 0; i < steps.size(); ++i) {
    // Asked before a step and not after it: if step 2 of 5 ends the dialog, the log says steps=3,
    // but if the last step ends it, nothing is dropped and the result is true. Callers therefore
    // ask open again.
    if (!open(run)) {
      emu_ui_logf("script.dropped %u steps=%zu", run.template_id, steps.size() - i);
      return false;
    }
    emu_ui_logf("script.step %s", StepText(steps[i]).c_str());
    step(run, steps[i]);
    RunPendingWork();
  }
  return true;
}

// The steps of a provider, batch after batch while the dialog stays open.
void run_provided(Run& run, Script& script) {
  do {
    emu_ui_logf("script.provided %u steps=%zu", run.template_id, script.steps().size());
    if (!run_steps(run, script)) return;
  } while (open(run) && ProvideScript(*run.dialog, &script));
  if (open(run)) {
    emu_ui_logf("script.cancel %u", run.template_id);
    cancel(run);
  }
}

}  // namespace

void RunScript(CDialog* dialog) {
  Run run{dialog, dialog->m_hWnd, static_cast<UINT>(DialogTemplateOf(dialog))};
  Script script;
  if (TakeScript(&script)) {
    emu_ui_logf("script.begin %u steps=%zu", run.template_id, script.steps().size());
    RunPendingWork();
    if (run_steps(run, script) && open(run)) {
      emu_ui_logf("script.cancel %u", run.template_id);
      cancel(run);
    }
    return;
  }
  if (ProvideScript(*dialog, &script)) {
    // The provider has been asked already, so its first look at the dialog comes before the posted
    // messages and paints have run.
    RunPendingWork();
    run_provided(run, script);
  } else {
    emu_ui_logf("script.none %u", run.template_id);
    RunPendingWork();
    if (open(run)) cancel(run);
  }
  // Reached on both paths that asked the provider, even if it gave no steps; a queued script
  // returns above, so the provider hears nothing of that dialog.
  EndProvidedScript(*dialog);
}

}  // namespace emuafx::detail
