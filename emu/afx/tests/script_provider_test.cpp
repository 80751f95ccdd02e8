// The script provider: asked for steps when a dialog has no queued script,
// again after each batch while the dialog stays open, and told once when
// the dialog has ended.
#include <deque>

#include "emu/afx/tests/afx_test_support.h"

namespace afxtest {
namespace {

using AfxScriptProvider = AfxTest;

// Hands out one step per call from a list, counting the calls and noting
// the edit's text as each call finds it.
struct OneStepAtATime {
  std::deque<emuafx::Script> steps;
  int calls = 0;
  int ends = 0;
  std::vector<std::string> seen;

  emuafx::ScriptProvider provider() {
    return [this](CDialog& dialog, emuafx::Script* script) {
      if (script == nullptr) return ++ends, false;
      ++calls;
      CString text;
      if (CWnd* edit = dialog.GetDlgItem(3006)) edit->GetWindowText(text);
      seen.emplace_back(text.GetString());
      if (steps.empty()) return false;
      *script = std::move(steps.front());
      steps.pop_front();
      return true;
    };
  }
};

TEST_F(AfxScriptProvider, StepsComeOneBatchAtATimeUntilTheDialogEnds) {
  OneStepAtATime feed;
  feed.steps.push_back(emuafx::Script().Type(3006, "12"));
  feed.steps.push_back(emuafx::Script().Press(IDOK));
  feed.steps.push_back(emuafx::Script().Press(IDCANCEL));
  emuafx::SetScriptProvider(feed.provider());

  EXPECT_EQ(CDialog(kDlgLength).DoModal(), IDOK);
  // The second call saw the first step's text; the dialog ended before a third.
  EXPECT_EQ(feed.calls, 2);
  EXPECT_EQ(feed.ends, 1);
  EXPECT_EQ(feed.seen, (std::vector<std::string>{"", "12"}));
  EXPECT_EQ(feed.steps.size(), 1u);
  EXPECT_EQ(emuafx::LogCount("script.provided 200 steps=1"), 2u);
  EXPECT_EQ(emuafx::LogCountPrefix("script.cancel"), 0u);
}

TEST_F(AfxScriptProvider, AQueuedScriptComesFirstAndANoCancelsTheDialog) {
  OneStepAtATime feed;
  emuafx::SetScriptProvider(feed.provider());
  emuafx::QueueScript(emuafx::Script().Type(3006, "5"));
  EXPECT_EQ(CDialog(kDlgLength).DoModal(), IDCANCEL);
  EXPECT_EQ(feed.calls, 0);
  EXPECT_EQ(feed.ends, 0);

  // No steps left: the provider's no is asked once and cancels the dialog.
  EXPECT_EQ(CDialog(kDlgLength).DoModal(), IDCANCEL);
  EXPECT_EQ(feed.calls, 1);
  EXPECT_EQ(feed.ends, 1);
  EXPECT_EQ(emuafx::LogCount("script.none 200"), 1u);

  // A yes without steps is a no too, not a loop.
  int empty_calls = 0;
  emuafx::SetScriptProvider([&](CDialog&, emuafx::Script* script) { return script && ++empty_calls; });
  EXPECT_EQ(CDialog(kDlgLength).DoModal(), IDCANCEL);
  EXPECT_EQ(empty_calls, 1);

  // Reset removes the provider.
  emuafx::Reset();
  EXPECT_EQ(CDialog(kDlgLength).DoModal(), IDCANCEL);
  EXPECT_EQ(empty_calls, 1);
}

}  // namespace
}  // namespace afxtest
