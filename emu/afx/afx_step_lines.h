// The line form that scripted steps are written in, shared by the
// framework's scripts and the host's scenarios: one step per line, blank
// lines and comments ('#' first) skipped, an error naming its line. Each
// format reads the words of its own steps.
#pragma once
#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

namespace emuafx {

// One line that holds a step.
struct StepLine {
  int32_t number = 0;              // from 1
  std::string text;                // without its trailing '\r' and leading blanks
  std::vector<std::string> words;  // split at white space; at least one
};

// Reads text line by line. A line of nothing but blanks (the characters of
// `blanks`) or whose first other character is '#' is skipped; every other
// line goes to step, which returns false with why it is wrong. Then false,
// and *error (when error is not null) reads "line N: why". A line holding
// a NUL byte, comment or not, is refused so ("line N: NUL byte").
bool ReadStepLines(const std::string& text, const char* blanks,
                   const std::function<bool(const StepLine& line, std::string* why)>& step, std::string* error);

// A whole decimal number of int32 range (with plus_allowed, '+' may lead);
// *value is set only when the word is one.
bool StepNumber(const std::string& word, bool plus_allowed, int32_t* value);

}  // namespace emuafx
