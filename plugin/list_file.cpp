// The list-file reader. Lines are read into fixed buffers of 100 bytes, so a
// longer line arrives in pieces and each piece counts as a line; the reads
// after the name line are not checked, so an entry cut short by the end of
// the file keeps the previous entry's description and third line (or the
// header's).
#include "plugin/list_file.h"

#include "emu/crt/crt_stdio.h"

namespace {

constexpr int32_t kLineBytes = 100;

CString EntryName(const char* line, ListFileKind kind) {
  CString name(line);
  // Trim and MakeUpper treat a double-byte character as one: its second
  // byte is never trimmed or upper-cased on its own.
  name.Trim();
  name.MakeUpper();
  if (kind == ListFileKind::kModels) {
    const int32_t first = name.Find('.');
    const int32_t second = first >= 0 ? name.Find('.', first + 1) : -1;
    if (second > 0) name = name.Left(second);
  } else if (name.GetAt(0) == '/' || name.GetAt(0) == '\\') {
    name.Delete(0);
  }
  return name;
}

}  // namespace

void ReadListFile(const char* path, ListFileKind kind, const std::function<void(const ListFileEntry&)>& entry) {
  FILE* file = crt_fopen(path, "r");
  if (file == nullptr) return;
  // The header's three lines pass through the same buffers as each entry's.
  char lines[3][kLineBytes] = {};
  for (char* line : lines) crt_fgets(line, kLineBytes, file);
  while (crt_fgets(lines[0], kLineBytes, file) != nullptr) {
    crt_fgets(lines[1], kLineBytes, file);
    crt_fgets(lines[2], kLineBytes, file);
    ListFileEntry read;
    read.name = EntryName(lines[0], kind);
    read.description = lines[1];
    read.description.Trim();
    read.third = lines[2];
    read.third.Trim();
    if (read.third == "#") read.third.Empty();
    if (!read.name.IsEmpty()) entry(read);
  }
  crt_fclose(file);
}

void ReadListFileIntoList(const char* path, ListFileKind kind, CSortListCtrl& list, bool with_third) {
  ReadListFile(path, kind, [&](const ListFileEntry& e) {
    if (with_third)
      list.AddRow({e.name, e.description, e.third});
    else
      list.AddRow({e.name, e.description});
  });
}
