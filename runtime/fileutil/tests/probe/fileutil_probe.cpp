// A second process for the registry tests of the file utilities.
//
//   fileutil_probe register N...   runs reg_register_file_versions for each
//                                  N in turn in this fresh process and
//                                  prints "register.N=result"
//   fileutil_probe dump ROOT KEY...
//                                  prints every value of each ROOT\KEY
//                                  (ROOT is HKCU or HKCR) read raw with the
//                                  wide calls, one line each:
//                                  "KEY|name|type|hex of the bytes"
//                                  ("(default)" for the unnamed value), or
//                                  "KEY|missing" when the key is not there
//   fileutil_probe log-fails DIR N  with the serious-error report on and DIR
//                                  (a Windows name) the current directory,
//                                  appends N messages to the error log and
//                                  prints "append.i=result" for each,
//                                  "logged=flag" and the console's text
//                                  after "console:"
//   fileutil_probe ctreg OP...     runs the redirected registry calls and
//                                  desktop settings in this fresh process,
//                                  one line per OP:
//                                    mode=N, debug=N   set the run mode, add
//                                                      a debug mode
//                                    cd=DIR            change directory
//                                    curdir            "curdir=NAME|none"
//                                    set=SUB,NAME,TEXT "set=R"
//                                    get=SUB,NAME,SIZE "get=R|TEXT" (the
//                                                      buffer starts "-")
//                                    del=SUB,NAME      "del=R"
//                                    subkey            "subkey=R|KEY" (the
//                                                      pointer starts "-")
//                                    hidden            "hidden=R"
//                                    sethidden=N       stores N as the
//                                                      browser's "Hidden"
//                                    platform          "platform=R|TEXT"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report_state/run_modes.h"
#include "emu/win32/console/console.h"
#include "emu/win32/files/path.h"
#include "emu/win32/registry/registry.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/memory/statics/toolkit_statics.h"
#include "runtime/fileutil/files/ctreg.h"
#include "runtime/fileutil/files/search_path.h"
#include "runtime/fileutil/reg_values.h"

namespace {

std::u16string widen(const char* ascii) {
  std::u16string out;
  for (const char* p = ascii; *p != '\0'; p++) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
  return out;
}

std::string narrow(const char16_t* units, DWORD length) {
  std::string out;
  for (DWORD i = 0; i < length; i++) out.push_back(units[i] < 0x80 ? static_cast<char>(units[i]) : '?');
  return out;
}

void dump(HKEY root, const char* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, widen(path).c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    printf("%s|missing\n", path);
    return;
  }
  for (DWORD index = 0;; index++) {
    char16_t name[256];
    DWORD name_size = 256;
    DWORD type = 0;
    BYTE data[2048];
    DWORD data_size = sizeof data;
    if (RegEnumValueW(key, index, name, &name_size, nullptr, &type, data, &data_size) != ERROR_SUCCESS) break;
    std::string hex;
    for (DWORD i = 0; i < data_size; i++) {
      char byte[3];
      snprintf(byte, sizeof byte, "%02x", data[i]);
      hex += byte;
    }
    printf("%s|%s|%u|%s\n", path, name_size == 0 ? "(default)" : narrow(name, name_size).c_str(), type, hex.c_str());
  }
  RegCloseKey(key);
}

int collect(void* ctx, int, const char* bytes, size_t n) {
  static_cast<std::string*>(ctx)->append(bytes, n);
  return static_cast<int>(n);
}

// The error log's report of a log that cannot be opened, once per process.
void log_fails(const char* directory, int messages) {
  std::string console;
  emu_console_set_sink(collect, &console);
  dbg_err_crash_enable(1);
  set_run_mode(1);
  SetCurrentDirectoryA(directory);
  for (int i = 0; i < messages; i++) {
    const std::u16string message = widen(("message " + std::to_string(i) + "\n").c_str());
    printf("append.%d=%d\n", i, msg_append_error(message.c_str()));
  }
  emu_console_set_sink(nullptr, nullptr);
  printf("logged=%d\nconsole:%s", msg_error_logged(), console.c_str());
}

// The comma-separated fields of an operation's argument.
std::string field(const std::string& text, int index) {
  size_t start = 0;
  for (int i = 0; i < index; i++) start = text.find(',', start) + 1;
  const size_t end = text.find(',', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void ctreg(const std::string& op) {
  const size_t eq = op.find('=');
  const std::string name = op.substr(0, eq), arg = eq == std::string::npos ? "" : op.substr(eq + 1);
  if (name == "mode") {
    set_run_mode(atoi(arg.c_str()));
  } else if (name == "debug") {
    add_debug_mode(atoi(arg.c_str()));
  } else if (name == "cd") {
    SetCurrentDirectoryA(arg.c_str());
  } else if (name == "curdir") {
    char full[300] = "";
    pfa* dir = pfa_get_cur_dir();
    printf("curdir=%s\n", dir != nullptr && pfa_get_full_name(dir, full) == 0 ? full : "none");
  } else if (name == "set") {
    printf("set=%d\n", ctreg_set_string(field(arg, 0).c_str(), field(arg, 1).c_str(), field(arg, 2).c_str()));
  } else if (name == "get") {
    char buffer[1100] = "-";
    const int32_t result =
        ctreg_get_string(field(arg, 0).c_str(), field(arg, 1).c_str(), buffer, atoi(field(arg, 2).c_str()));
    printf("get=%d|%s\n", result, buffer);
  } else if (name == "del") {
    printf("del=%d\n", ctreg_delete_value(field(arg, 0).c_str(), field(arg, 1).c_str()));
  } else if (name == "subkey") {
    const char* key = "-";
    const int32_t result = ctreg_test_subkey(&key);
    printf("subkey=%d|%s\n", result, key);
  } else if (name == "sethidden") {
    const DWORD value = static_cast<DWORD>(atoi(arg.c_str()));
    emu_registry_set_value(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced",
                           "Hidden", REG_DWORD, &value, sizeof value);
  } else if (name == "hidden") {
    printf("hidden=%d\n", ctreg_get_display_hidden());
  } else if (name == "platform") {
    char16_t text[CTREG_PLATFORM_TEXT_SIZE];
    const int32_t result = get_platform_text_w(text);
    std::string ascii;
    for (const char16_t* p = text; *p != 0; p++) ascii.push_back(*p < 0x80 ? static_cast<char>(*p) : '?');
    printf("platform=%d|%s\n", result, ascii.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The toolkit's statics as the module's load sets them up: the running
  // mode comes from BTK_UNICODE_DISABLED there.
  btk_static_setup(&btk_toolkit_statics);
  if (argc >= 2 && strcmp(argv[1], "register") == 0) {
    for (int i = 2; i < argc; i++) printf("register.%s=%d\n", argv[i], reg_register_file_versions(atoi(argv[i])));
    return 0;
  }
  if (argc >= 3 && strcmp(argv[1], "dump") == 0) {
    const HKEY root = strcmp(argv[2], "HKCR") == 0 ? HKEY_CLASSES_ROOT : HKEY_CURRENT_USER;
    for (int i = 3; i < argc; i++) dump(root, argv[i]);
    return 0;
  }
  if (argc == 4 && strcmp(argv[1], "log-fails") == 0) {
    log_fails(argv[2], atoi(argv[3]));
    return 0;
  }
  if (argc >= 2 && strcmp(argv[1], "ctreg") == 0) {
    for (int i = 2; i < argc; i++) ctreg(argv[i]);
    return 0;
  }
  fprintf(stderr, "usage: fileutil_probe register N... | dump HKCU|HKCR KEY... | log-fails DIR N | ctreg OP...\n");
  return 2;
}
