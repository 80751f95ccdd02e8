// The steps of scripts in the shared line form (afx_step_lines.h): reading
// them, and writing a step back in it for the log.
#include <stdint.h>

#include <sstream>

#include "emu/afx/afx_script_internal.h"
#include "emu/afx/afx_step_lines.h"

namespace emuafx {
namespace {

using Kind = Script::Kind;

// Turns script text into steps, and a step back into the text the log shows. Both directions use
// one table, in which a row pairs a verb with its kind and with the count of numbers that follow
// it. ParseScript hands each line to parse_line, then adds the step to a local script through the
// builder methods; StepText searches the same table by kind. A new verb therefore needs a row in
// the table and a case in ParseScript. The last argument of the key and type verbs is not in the
// count, and both directions handle it separately.
struct Verb {
  const char* name;
  Kind kind;
  int numbers;  // numeric arguments after the verb
};

// kRun has no row: script text cannot name it, and StepText has to answer it before the lookup.
const Verb kVerbs[] = {
    {"click-row", Kind::kClickRow, 2},
    {"click-empty", Kind::kClickEmpty, 1},
    {"dblclick-row", Kind::kDblClickRow, 2},
    {"key", Kind::kKey, 1},
    {"click-heading", Kind::kClickHeading, 2},
    {"press", Kind::kPress, 1},
    {"check", Kind::kCheck, 1},
    {"enter", Kind::kEnter, 0},
    {"escape", Kind::kEscape, 0},
    {"close", Kind::kClose, 0},
    {"type", Kind::kType, 1},
    {"move", Kind::kMove, 2},
    {"hover", Kind::kHover, 1},
    {"leave", Kind::kLeave, 1},
    {"click", Kind::kClick, 1},
    {"answer", Kind::kAnswer, 1},
    {"shell-result", Kind::kShellResult, 1},
};

bool number(const std::string& word, int* value) { return StepNumber(word, true, value); }

// The names are tried first and the rest must be a number, so "key 5 down" and "key 5 40" give the
// same step, VK_DOWN being 40.
bool key_code(const std::string& word, int* value) {
  static const struct {
    const char* name;
    UINT key;
  } kKeys[] = {{"up", VK_UP}, {"down", VK_DOWN}, {"home", VK_HOME}, {"end", VK_END}};
  for (const auto& k : kKeys) {
    if (word == k.name) {
      *value = static_cast<int>(k.key);
      return true;
    }
  }
  return number(word, value);
}

// Parses one non-empty line into a step; the error names what is wrong.
bool parse_line(const std::string& line, Script::Step* step, std::string* error) {
  std::istringstream in(line);
  std::string verb;
  in >> verb;
  const Verb* v = nullptr;
  for (const Verb& candidate : kVerbs)
    if (verb == candidate.name) v = &candidate;
  if (v == nullptr) {
    *error = "unknown step \"" + verb + "\"";
    return false;
  }
  step->kind = v->kind;
  // The first number lands in id and the second in value, whatever they mean to the verb: "move 10
  // 20" gives id 10 and value 20. With two slots, no row of kVerbs may ask for more than two
  // numbers.
  int* slots[2] = {&step->id, &step->value};
  for (int i = 0; i < v->numbers; ++i) {
    std::string word;
    if (!(in >> word)) {
      *error = verb + " needs " + std::to_string(v->numbers) + " number(s)";
      return false;
    }
    bool ok = v->kind == Kind::kKey ? (i == 0 ? number(word, slots[0]) : false) : number(word, slots[i]);
    if (!ok) {
      *error = "\"" + word + "\" is not a number";
      return false;
    }
  }
  if (v->kind == Kind::kKey) {
    std::string word;
    if (!(in >> word) || !key_code(word, &step->value)) {
      *error = "key needs a list and up, down, home, end or a key code";
      return false;
    }
  }
  std::string rest;
  std::getline(in, rest);
  // Only one blank is taken off, so "type 7  ab" with two blanks types a blank before ab.
  if (v->kind == Kind::kType) {
    // The text is the rest of the line after one blank.
    if (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) rest.erase(0, 1);
    step->text = rest;
    return true;
  }
  // Leftover words are an error and are not ignored: "click-row 5 2 9" fails because of the 9.
  if (rest.find_first_not_of(" \t") != std::string::npos) {
    *error = "unexpected text after " + verb;
    return false;
  }
  return true;
}

}  // namespace

bool ParseScript(const std::string& text, Script* script, std::string* error) {
  Script parsed;
  const bool ok = ReadStepLines(
      text, " \t",
      [&parsed](const StepLine& line, std::string* why) {
        Script::Step step;
        if (!parse_line(line.text, &step, why)) return false;
        switch (step.kind) {
          case Kind::kClickRow: parsed.ClickRow(step.id, step.value); break;
          case Kind::kClickEmpty: parsed.ClickEmpty(step.id); break;
          case Kind::kDblClickRow: parsed.DblClickRow(step.id, step.value); break;
          case Kind::kKey: parsed.Key(step.id, static_cast<UINT>(step.value)); break;
          case Kind::kClickHeading: parsed.ClickHeading(step.id, step.value); break;
          case Kind::kPress: parsed.Press(step.id); break;
          case Kind::kCheck: parsed.Check(step.id); break;
          case Kind::kEnter: parsed.Enter(); break;
          case Kind::kEscape: parsed.Escape(); break;
          case Kind::kClose: parsed.Close(); break;
          case Kind::kType: parsed.Type(step.id, step.text.c_str()); break;
          case Kind::kMove: parsed.Move(step.id, step.value); break;
          case Kind::kHover: parsed.Hover(step.id); break;
          case Kind::kLeave: parsed.Leave(step.id); break;
          case Kind::kClick: parsed.Click(step.id); break;
          case Kind::kAnswer: parsed.Answer(step.id); break;
          case Kind::kShellResult: parsed.ShellResult(step.id); break;
          // parse_line never yields this kind; the case only completes the switch.
          case Kind::kRun: break;
        }
        return true;
      },
      error);
  // Moved only on success, so a bad line in the middle leaves the caller's script as it was, not
  // half filled.
  if (ok) *script = std::move(parsed);
  return ok;
}

namespace detail {

// Every kind but kRun needs a row in kVerbs, because v is used below without a null test. A key
// step with id 5 and value 40 becomes "key 5 down".
std::string StepText(const Script::Step& step) {
  if (step.kind == Kind::kRun) return "run";
  const Verb* v = nullptr;
  for (const Verb& candidate : kVerbs)
    if (candidate.kind == step.kind) v = &candidate;
  std::string text = v->name;
  if (v->numbers >= 1) text += " " + std::to_string(step.id);
  if (v->numbers >= 2) text += " " + std::to_string(step.value);
  if (step.kind == Kind::kKey) {
    switch (static_cast<UINT>(step.value)) {
      case VK_UP: text += " up"; break;
      case VK_DOWN: text += " down"; break;
      case VK_HOME: text += " home"; break;
      case VK_END: text += " end"; break;
      // A key without a name is written as its number, which key_code reads back.
      default: text += " " + std::to_string(step.value);
    }
  }
  if (step.kind == Kind::kType) {
    // The log is UTF-8: the typed text (in the ANSI code page) without the
    // quotes of its log form.
    char quoted[1024];
    std::string typed = emu_ui_quote(step.text.c_str(), quoted, sizeof quoted);
    // Keeps what lies between the two quotes: for ab the quoted form has 4 characters, and
    // substr(1, 2) gives ab again.
    text += " " + typed.substr(1, typed.size() - 2);
  }
  return text;
}

}  // namespace detail
}  // namespace emuafx
