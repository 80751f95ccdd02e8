// The line form of scripted steps: lines, comments, words and numbers.
#include "emu/afx/afx_step_lines.h"

#include <charconv>
#include <sstream>

namespace emuafx {

bool ReadStepLines(const std::string& text, const char* blanks,
                   const std::function<bool(const StepLine& line, std::string* why)>& step, std::string* error) {
  std::istringstream in(text);
  std::string line;
  for (int32_t number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A NUL would end the line's text wherever it is handed on as a C
    // string: the rest would be lost without a word.
    if (line.find('\0') != std::string::npos) {
      if (error != nullptr) *error = "line " + std::to_string(number) + ": NUL byte";
      return false;
    }
    const size_t first = line.find_first_not_of(blanks);
    if (first == std::string::npos || line[first] == '#') continue;
    StepLine step_line;
    step_line.number = number;
    step_line.text = line.substr(first);
    std::istringstream split(step_line.text);
    for (std::string word; split >> word;) step_line.words.push_back(word);
    // A line of white space that is not among the blanks has no word, and
    // is no step of any kind.
    if (step_line.words.empty()) step_line.words.push_back("");
    std::string why;
    if (!step(step_line, &why)) {
      if (error != nullptr) *error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
  }
  return true;
}

bool StepNumber(const std::string& word, bool plus_allowed, int32_t* value) {
  const char* first = word.data();
  const char* last = word.data() + word.size();
  if (plus_allowed && first != last && *first == '+') ++first;  // from_chars takes no '+'
  int32_t v = 0;
  auto [end, ec] = std::from_chars(first, last, v);
  if (word.empty() || ec != std::errc() || end != last) return false;
  *value = v;
  return true;
}

}  // namespace emuafx
