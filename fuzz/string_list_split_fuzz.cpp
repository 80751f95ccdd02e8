// Fuzz target of pro_string_list_split and pro_wstring_list_split, the
// splitting of a narrow text into a narrow or a wide list of its words.
//
// Input: one byte r, then the text (up to its first zero byte), repeated
// r % 8 + 1 times so that words pass the 10,000-element word buffer.
//
// Checked: neither split is null; no word is empty, holds ASCII white space
// or passes 9,999 bytes or units; the narrow words are the text's runs of
// non-white-space bytes, each cut into pieces of 9,999 bytes; for an ASCII
// text the wide words are the narrow ones widened.
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/text/pro_string_list.h"

using qev_fuzz::fail;

namespace {

bool is_space(unsigned c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The runs of non-white-space bytes, cut to the word buffer.
std::vector<std::string> expected_words(const std::string& text) {
  std::vector<std::string> out;
  std::string run;
  auto flush = [&] {
    for (size_t at = 0; at < run.size(); at += PRO_STRING_LIST_LINE - 1)
      out.push_back(run.substr(at, PRO_STRING_LIST_LINE - 1));
    run.clear();
  };
  for (char c : text) {
    if (is_space((unsigned char)c))
      flush();
    else
      run += c;
  }
  flush();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  const int repeat = input.byte() % 8 + 1;
  const std::string piece = input.text();
  std::string text;
  for (int i = 0; i < repeat; ++i) text += piece;
  auto copy = qev_fuzz::exact_copy(text);

  char** narrow = pro_string_list_split(copy.get());
  char16_t** wide = pro_wstring_list_split(copy.get());
  if (narrow == nullptr || wide == nullptr) fail("split: a null list");
  std::vector<std::string> words;
  for (int32_t i = 0; i < xar_count(&narrow); ++i) words.emplace_back(narrow[i]);
  if (words != expected_words(text)) fail("pro_string_list_split: words", text.substr(0, 64));

  bool ascii = true;
  for (char c : text) ascii = ascii && (unsigned char)c < 0x80;
  const int32_t n = xar_count(&wide);
  if (ascii && n != (int32_t)words.size()) fail("pro_wstring_list_split: count of an ASCII text");
  for (int32_t i = 0; i < n; ++i) {
    const std::u16string word(wide[i]);
    if (word.empty() || word.size() > PRO_STRING_LIST_LINE - 1) fail("pro_wstring_list_split: word length");
    for (char16_t c : word)
      if (is_space(c)) fail("pro_wstring_list_split: white space in a word");
    if (ascii && word != std::u16string(words[i].begin(), words[i].end()))
      fail("pro_wstring_list_split: an ASCII word");
  }
  xar_free_with_items(&narrow);
  xar_free_with_items(&wide);
  return 0;
}
