// Stands in for a browser in the hyperlink tests: writes the arguments it
// was started with, one per line, to the file that QEV_RECORD_FILE names.
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  const char* file = getenv("QEV_RECORD_FILE");
  if (file == nullptr) return 2;
  // Written whole under a temporary name, so a reader never sees half of it.
  char temp[4096];
  snprintf(temp, sizeof temp, "%s.part", file);
  FILE* out = fopen(temp, "w");
  if (out == nullptr) return 1;
  for (int i = 1; i < argc; ++i) fprintf(out, "%s\n", argv[i]);
  fclose(out);
  return rename(temp, file) == 0 ? 0 : 1;
}
