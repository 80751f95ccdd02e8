// The fopen family of the "Unicode" fill: narrow names, commands and modes
// are UTF-8 and reach the C runtime's wide functions; every FILE opened is
// registered, so that its descriptor's record carries a fresh stream object.
// A name or command that is not UTF-8 opens nothing: the result is null and
// errno is left alone.
#include "emu/crt/crt_stdio.h"
#include "runtime/text/btk_stdio.h"
#include "runtime/text/btk_stream.h"
#include "runtime/text/btk_utf8_args.h"
#include "runtime/text/btk_utf8_rtl.h"

namespace {

// Stack room for converted names and modes; longer ones go to the heap.
constexpr int kNameUnits = 512;
constexpr int kModeUnits = 32;

// Registers a newly opened FILE; when that fails the FILE is closed again.
FILE* register_new(FILE* file, bool command) {
  if (file == nullptr) return nullptr;
  if (btk_register_file(file) != nullptr) return file;
  if (command)
    _pclose(file);
  else
    crt_fclose(file);
  return nullptr;
}

// Before a reopen: the FILE's stream object is destroyed and its record
// reset to the default.
void reset_record(FILE* file) {
  btk_stdio_record* record = file != nullptr ? btk_stdio_record_of(file) : nullptr;
  if (record == nullptr) return;
  btkFILEImpl* old = record->stream;
  *record = btk_default_stdio_record;
  record->stream = nullptr;
  delete old;
}

}  // namespace

extern "C" FILE* btk_utf8_fopen(const char* name, const char* mode) {
  btk_wide_arg<kNameUnits> wname(name);
  btk_wide_arg<kModeUnits> wmode(mode);
  if (!wname.ok() || !wmode.ok()) return nullptr;
  return register_new(_wfopen(wname.text(), wmode.text()), false);
}

extern "C" FILE* btk_utf8_fsopen(const char* name, const char* mode, int32_t share) {
  btk_wide_arg<kNameUnits> wname(name);
  btk_wide_arg<kModeUnits> wmode(mode);
  if (!wname.ok() || !wmode.ok()) return nullptr;
  return register_new(_wfsopen(wname.text(), wmode.text(), share), false);
}

extern "C" FILE* btk_utf8_popen(const char* command, const char* mode) {
  btk_wide_arg<kNameUnits> wcommand(command);
  btk_wide_arg<kModeUnits> wmode(mode);
  if (!wcommand.ok() || !wmode.ok()) return nullptr;
  return register_new(_wpopen(wcommand.text(), wmode.text()), true);
}

extern "C" FILE* btk_utf8_freopen(const char* name, const char* mode, FILE* file) {
  btk_wide_arg<kNameUnits> wname(name);
  btk_wide_arg<kModeUnits> wmode(mode);
  if (!wname.ok() || !wmode.ok()) return nullptr;
  reset_record(file);
  return register_new(_wfreopen(wname.text(), wmode.text(), file), false);
}

extern "C" FILE* btk_utf8_fdopen(int32_t fd, const char* mode) { return register_new(_fdopen(fd, mode), false); }

extern "C" FILE* btk_utf8_wfopen(const char16_t* name, const char16_t* mode) {
  return register_new(_wfopen(name, mode), false);
}

extern "C" FILE* btk_utf8_wfsopen(const char16_t* name, const char16_t* mode, int32_t share) {
  return register_new(_wfsopen(name, mode, share), false);
}

extern "C" FILE* btk_utf8_wfreopen(const char16_t* name, const char16_t* mode, FILE* file) {
  reset_record(file);
  return register_new(_wfreopen(name, mode, file), false);
}

extern "C" FILE* btk_utf8_wfdopen(int32_t fd, const char16_t* mode) { return register_new(_wfdopen(fd, mode), false); }

extern "C" FILE* btk_utf8_wpopen(const char16_t* command, const char16_t* mode) {
  return register_new(_wpopen(command, mode), true);
}

extern "C" FILE* btk_utf8_tmpfile(void) { return register_new(crt_tmpfile(), false); }
