// Folding ".." out of a location's path, and appending location pieces.
#include <string.h>

#include <vector>

#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/winfs/pfafs_fold.h"
#include "runtime/fileaccess/record/pfa.h"

bool pfafs_append(char* buf, int16_t* len, int16_t size, std::string_view piece) {
  if (piece.empty()) return true;
  int32_t at = *len;
  if (!pfa_splice_text(piece.data(), 0, static_cast<int32_t>(piece.size()), static_cast<int32_t>(piece.size()), buf, at,
                       0, &at, size))
    return false;
  *len = static_cast<int16_t>(at);
  return true;
}

std::string pfafs_fold_path(std::string_view path, char separator) {
  const size_t last = path.rfind('/');
  if (last == std::string_view::npos) return {};
  const std::string_view dir = path.substr(0, last + 1);
  const bool rooted = dir.front() == '/';
  std::vector<std::string_view> kept;
  size_t i = 0;
  while (i < dir.size()) {
    const size_t slash = dir.find('/', i);
    const std::string_view element = dir.substr(i, slash - i);
    i = slash + 1;
    if (element.empty() || element == ".") continue;
    if (element == "..") {
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
        continue;
      }
      // Above the root there is nothing to go to; a relative path keeps
      // the step for whoever resolves it.
      if (rooted) continue;
    }
    kept.push_back(element);
  }
  std::string out;
  if (rooted) out += separator;
  for (std::string_view element : kept) {
    out.append(element);
    out += separator;
  }
  return out;
}
