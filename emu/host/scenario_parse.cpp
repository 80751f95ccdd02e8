// Reading a scenario file into steps (scenario_steps.h): the host's own
// step kinds over the framework's line form of scripted steps.
#include <stdint.h>

#include <string>

#include "emu/afx/afx_step_lines.h"
#include "emu/host/scenario_log.h"
#include "emu/host/scenario_steps.h"

namespace zozhost {
namespace {

using Kind = ScenarioStep::Kind;

const struct {
  const char* word;
  Kind kind;
} kBareSteps[] = {
    {"insert", Kind::kInsert}, {"cancel", Kind::kCancel}, {"ok", Kind::kOk},
    {"enter", Kind::kEnter},   {"escape", Kind::kEscape},
};

bool whole_number(const std::string& word, int32_t* value) { return emuafx::StepNumber(word, false, value); }

// A word of digits, a sign allowed first: a number, whether or not it is
// in range.
bool numeral(const std::string& word) {
  const size_t first = !word.empty() && (word[0] == '-' || word[0] == '+') ? 1 : 0;
  return word.size() > first && word.find_first_not_of("0123456789", first) == std::string::npos;
}

// A row: a number counts from 0 (one out of range is refused, not taken
// as a name), "none" is the empty area when allowed, anything else names
// the row by its first column.
bool row_of(const std::string& word, bool none_allowed, ScenarioStep::Row* row) {
  if (word == "none") return none_allowed;
  if (numeral(word)) return whole_number(word, &row->index) && row->index >= 0;
  row->index = -1;
  row->name = word;
  return true;
}

// White space of every kind separates words, as the stream that splits a
// line into words has it; a line of nothing else is blank, and a comment
// may follow any of it.
const char kBlanks[] = " \t\n\v\f\r";

// The text after the verb, without the blanks around it.
std::string rest_of(const std::string& line, const std::string& verb) {
  size_t start = line.find(verb) + verb.size();
  size_t first = line.find_first_not_of(kBlanks, start);
  if (first == std::string::npos) return "";
  size_t last = line.find_last_not_of(kBlanks);
  return line.substr(first, last - first + 1);
}

// line: the step's text; words: its words, at least one.
bool parse_line(const std::string& line, const std::vector<std::string>& words, ScenarioStep* step, std::string* why) {
  const std::string& verb = words[0];
  size_t args = words.size() - 1;
  auto want = [&](size_t n, const char* form) {
    if (args == n) return true;
    *why = std::string("expected \"") + form + "\"";
    return false;
  };

  for (const auto& bare : kBareSteps) {
    if (verb == bare.word) {
      step->kind = bare.kind;
      return want(0, bare.word);
    }
  }
  if (verb == "open") {
    step->kind = Kind::kOpen;
    step->text = rest_of(line, verb);
    if (!step->text.empty()) return true;
    *why = "expected \"open FILE\"";
    return false;
  }
  if (verb == "pick") {
    step->kind = Kind::kPick;
    if (!want(2, "pick MENU BUTTON")) return false;
    step->text = words[1];
    step->button = words[2];
    return true;
  }
  if (verb == "model" || verb == "size" || verb == "category") {
    step->kind = verb == "model" ? Kind::kModel : verb == "size" ? Kind::kSize : Kind::kCategory;
    bool none_allowed = step->kind != Kind::kCategory;
    const char* form = none_allowed ? "N, NAME or none" : "N or NAME";
    if (args == 1 && row_of(words[1], none_allowed, &step->row)) return true;
    *why = verb + " takes " + form;
    if (args == 1 && numeral(words[1])) *why += " (N from 0 to " + std::to_string(INT32_MAX) + ")";
    return false;
  }
  if (verb == "dblclick") {
    step->kind = Kind::kDblClickSize;
    if (args == 2 && words[1] == "size" && row_of(words[2], false, &step->row)) return true;
    *why = "expected \"dblclick size N|NAME\"";
    return false;
  }
  if (verb == "key") {
    step->kind = Kind::kKey;
    if (args == 2 && (words[1] == "up" || words[1] == "down") &&
        (words[2] == "category" || words[2] == "model" || words[2] == "size")) {
      step->button = words[1];
      step->text = words[2];
      return true;
    }
    *why = "expected \"key up|down category|model|size\"";
    return false;
  }
  if (verb == "length") {
    step->kind = Kind::kLength;
    step->text = rest_of(line, verb);
    return true;
  }
  if (verb == "answer") {
    step->kind = Kind::kAnswer;
    if (args == 1 && whole_number(words[1], &step->number)) return true;
    *why = "expected \"answer N\"";
    return false;
  }
  if (verb == "constraint") {
    step->kind = Kind::kConstraint;
    if (args == 1 && (words[1] == "accept" || words[1] == "abort" || words[1] == "error")) {
      step->text = words[1];
      return true;
    }
    *why = "expected \"constraint accept|abort|error\"";
    return false;
  }
  if (verb == "underconstrained") {
    step->kind = Kind::kUnderconstrained;
    if (args == 1 && (words[1] == "0" || words[1] == "1")) {
      step->number = words[1] == "1" ? 1 : 0;
      return true;
    }
    *why = "expected \"underconstrained 0|1\"";
    return false;
  }
  *why = "unknown step " + Quoted(verb);
  return false;
}

}  // namespace

bool ParseScenario(const std::string& text, std::vector<ScenarioStep>* steps, std::string* error) {
  std::vector<ScenarioStep> out;
  const bool ok = emuafx::ReadStepLines(
      text, kBlanks,
      [&out](const emuafx::StepLine& line, std::string* why) {
        ScenarioStep step;
        step.line = line.number;
        if (!parse_line(line.text, line.words, &step, why)) return false;
        out.push_back(std::move(step));
        return true;
      },
      error);
  if (ok) *steps = std::move(out);
  return ok;
}

}  // namespace zozhost
