// Message boxes and beeps: logged, answered from the script's queue or by
// the box's default button.
#include <deque>
#include <mutex>

#include "emu/win32/user/user.h"
#include "emu/win32/user/user_internal.h"

namespace {

std::mutex g_lock;

std::deque<int>& answers() {
  static std::deque<int>* queue = new std::deque<int>;
  return *queue;
}

// The buttons of each box type, in order.
int default_answer(UINT type) {
  static const int kButtons[][3] = {
      {IDOK, IDOK, IDOK},             // MB_OK
      {IDOK, IDCANCEL, IDCANCEL},     // MB_OKCANCEL
      {IDABORT, IDRETRY, IDIGNORE},   // MB_ABORTRETRYIGNORE
      {IDYES, IDNO, IDCANCEL},        // MB_YESNOCANCEL
      {IDYES, IDNO, IDNO},            // MB_YESNO
      {IDRETRY, IDCANCEL, IDCANCEL},  // MB_RETRYCANCEL
  };
  UINT kind = type & MB_TYPEMASK;
  if (kind >= sizeof kButtons / sizeof kButtons[0]) kind = 0;
  UINT button = (type & MB_DEFMASK) >> 8;
  if (button > 2) button = 0;
  return kButtons[kind][button];
}

}  // namespace

extern "C" void emu_ui_queue_message_box_answer(int answer) {
  std::lock_guard<std::mutex> hold(g_lock);
  answers().push_back(answer);
}

// Drops the message-box answers; the shell's results are dropped by the
// shell's own source.
void emu_ui_clear_message_box_answers() {
  std::lock_guard<std::mutex> hold(g_lock);
  answers().clear();
}

extern "C" int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  int answer;
  bool queued = false;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    if (!answers().empty()) {
      answer = answers().front();
      answers().pop_front();
      queued = true;
    }
  }
  if (!queued) answer = default_answer(type);
  char quoted_caption[512];
  char quoted_text[2048];
  emu_ui_quote(caption != nullptr ? caption : "Error", quoted_caption, sizeof quoted_caption);
  emu_ui_quote(text, quoted_text, sizeof quoted_text);
  emu_ui_logf("msgbox %s %s flags=0x%08X -> %d", quoted_caption, quoted_text, type, answer);
  return answer;
}

extern "C" BOOL MessageBeep(UINT type) {
  emu_ui_logf("beep 0x%08X", type);
  return TRUE;
}
