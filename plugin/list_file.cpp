// The list-file reader. Lines are read into fixed buffers of 100 bytes: a
// longer line keeps its first 99 bytes and the rest of it is passed over,
// so it still counts as one line. The reads after the name line are not
// checked, so an entry cut short by the end of the file keeps the previous
// entry's description and third line (or the header's).
#include "plugin/list_file.h"

#include <string.h>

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

// Reads one line into line (its first kLineBytes - 1 bytes when longer) and
// passes over the rest of it. At the end of the file line keeps what it had.
char* ReadLine(char* line, FILE* file) {
  if (crt_fgets(line, kLineBytes, file) == nullptr) return nullptr;
  const size_t length = strlen(line);
  if (length > 0 && line[length - 1] == '\n') return line;
  for (int32_t c = crt_fgetc(file); c != '\n' && c != EOF; c = crt_fgetc(file)) {
  }
  return line;
}

}  // namespace

void ReadListFile(const char* path, ListFileKind kind, const std::function<void(const ListFileEntry&)>& entry) {
  FILE* file = crt_fopen(path, "r");
  if (file == nullptr) return;
  // The header's three lines pass through the same buffers as each entry's.
  char lines[3][kLineBytes] = {};
  for (char* line : lines) ReadLine(line, file);
  while (ReadLine(lines[0], file) != nullptr) {
    ReadLine(lines[1], file);
    ReadLine(lines[2], file);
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
