// The print spooler's fake: printers are folders, jobs are files in them.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <set>
#include <string>

#include "emu/win32/core/lasterror.h"
#include "emu/win32/services/printer.h"
#include "emu/win32/core/sys_seam.h"

namespace {

// Acts as a print spooler whose printers are folders and whose jobs are files. OpenPrinterA hands
// out the address of a new Printer as the handle; StartDocPrinterA creates its .part file,
// WritePrinter appends to it, and EndDocPrinter closes and renames it. The set of open printers
// decides which handles are valid. One mutex guards all shared state: the exported functions take
// it, and the helpers rely on it being held.
struct Printer {
  std::string folder;
  DWORD job = 0;  // 0: no document
  int fd = -1;
  bool page = false;
};

std::mutex g_lock;
std::string g_folder;
std::string g_fail_function;
DWORD g_fail_error = 0;
// Shared by all printers, so two jobs never get the same file name within a run of ids. It starts
// at 1 because 0 means no document.
DWORD g_next_job = 1;
std::set<Printer*> g_open;

// Needs a current job: for job 7 and ".part" it gives the folder followed by "/job7.part".
std::string job_path(const Printer* p, const char* ext) { return p->folder + "/job" + std::to_string(p->job) + ext; }

// Under the lock: FALSE (with the error set) when the injected failure is
// for this function, which uses it up.
bool injected(const char* function) {
  if (g_fail_function != function) return false;
  g_fail_function.clear();
  SetLastError(g_fail_error);
  return true;
}

Printer* live(HANDLE h) {
  Printer* p = static_cast<Printer*>(h);
  // The address is looked up before it is ever dereferenced, so a closed or made-up handle is
  // refused without touching its memory.
  if (g_open.count(p) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return p;
}

void end_doc(Printer* p, bool finished) {
  if (p->job == 0) return;
  emu_sys_close(p->fd);
  // The rename must come before job is reset, as both names are built from it. An unfinished
  // document keeps its .part name.
  if (finished) emu_sys_rename(job_path(p, ".part").c_str(), job_path(p, ".raw").c_str());
  p->fd = -1;
  p->job = 0;
  p->page = false;
}

}  // namespace

extern "C" BOOL OpenPrinterA(LPSTR name, HANDLE* printer, LPVOID) {
  std::lock_guard<std::mutex> hold(g_lock);
  // Cleared first, so a failed open leaves a null handle behind.
  if (printer != nullptr) *printer = nullptr;
  if (injected("OpenPrinterA")) return FALSE;
  struct stat st;
  // The name must be one plain path component; a slash or ".." would lead out of the fixture
  // folder.
  const bool plain = name != nullptr && name[0] != '\0' && strchr(name, '/') == nullptr && strcmp(name, ".") != 0 &&
                     strcmp(name, "..") != 0;
  if (printer == nullptr || g_folder.empty() || !plain || stat((g_folder + "/" + name).c_str(), &st) != 0 ||
      !S_ISDIR(st.st_mode)) {
    SetLastError(printer == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_PRINTER_NAME);
    return FALSE;
  }
  Printer* p = new Printer;
  p->folder = g_folder + "/" + name;
  g_open.insert(p);
  *printer = p;
  return TRUE;
}

extern "C" DWORD StartDocPrinterA(HANDLE printer, DWORD level, BYTE* doc_info) {
  std::lock_guard<std::mutex> hold(g_lock);
  Printer* p = live(printer);
  // The handle is checked first, so a call with a bad one does not use up the injected failure.
  if (p == nullptr || injected("StartDocPrinterA")) return 0;
  const DOC_INFO_1A* info = reinterpret_cast<const DOC_INFO_1A*>(doc_info);
  if (level != 1 || info == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (info->pDatatype != nullptr && strcmp(info->pDatatype, "RAW") != 0) {
    SetLastError(ERROR_INVALID_DATATYPE);
    return 0;
  }
  if (p->job != 0) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return 0;
  }
  // Set before the open because the file name contains it, and taken back if the open fails. That
  // number is then skipped.
  p->job = g_next_job++;
  p->fd = emu_sys_open(job_path(p, ".part").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (p->fd < 0) {
    p->job = 0;
    SetLastError(emu_win32_error_from_errno(errno));
    return 0;
  }
  return p->job;
}

extern "C" BOOL StartPagePrinter(HANDLE printer) {
  std::lock_guard<std::mutex> hold(g_lock);
  Printer* p = live(printer);
  if (p == nullptr || injected("StartPagePrinter")) return FALSE;
  if (p->job == 0 || p->page) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return FALSE;
  }
  p->page = true;
  return TRUE;
}

extern "C" BOOL WritePrinter(HANDLE printer, LPVOID bytes, DWORD count, LPDWORD written) {
  std::lock_guard<std::mutex> hold(g_lock);
  // Stays 0 on failure, even if some bytes had already reached the file.
  if (written != nullptr) *written = 0;
  Printer* p = live(printer);
  if (p == nullptr || injected("WritePrinter")) return FALSE;
  if (p->job == 0) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return FALSE;
  }
  if (bytes == nullptr && count > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const char* at = static_cast<const char*>(bytes);
  DWORD done = 0;
  while (done < count) {
    // A write may take only part of the bytes, so the loop goes on from where it stopped and
    // repeats a call that a signal interrupted.
    ssize_t n = emu_sys_write(p->fd, at + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 also ends the call; retrying it could loop forever.
    if (n <= 0) {
      SetLastError(emu_win32_error_from_errno(errno));
      return FALSE;
    }
    done += static_cast<DWORD>(n);
  }
  if (written != nullptr) *written = done;
  return TRUE;
}

extern "C" BOOL EndPagePrinter(HANDLE printer) {
  std::lock_guard<std::mutex> hold(g_lock);
  Printer* p = live(printer);
  if (p == nullptr || injected("EndPagePrinter")) return FALSE;
  if (!p->page) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return FALSE;
  }
  p->page = false;
  return TRUE;
}

extern "C" BOOL EndDocPrinter(HANDLE printer) {
  std::lock_guard<std::mutex> hold(g_lock);
  Printer* p = live(printer);
  if (p == nullptr || injected("EndDocPrinter")) return FALSE;
  if (p->job == 0) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return FALSE;
  }
  end_doc(p, true);
  return TRUE;
}

extern "C" BOOL ClosePrinter(HANDLE printer) {
  std::lock_guard<std::mutex> hold(g_lock);
  Printer* p = live(printer);
  // An injected failure returns before anything is released, so the handle stays open and can be
  // closed again.
  if (p == nullptr || injected("ClosePrinter")) return FALSE;
  // Closes the file of a document still open, which deleting the Printer would not do.
  end_doc(p, false);
  g_open.erase(p);
  delete p;
  return TRUE;
}

extern "C" void emu_printers_set_folder(const char* folder) {
  std::lock_guard<std::mutex> hold(g_lock);
  // Printers already open keep the path they were given, and go on writing there.
  g_folder = folder != nullptr ? folder : "";
  g_fail_function.clear();
}

extern "C" void emu_printers_fail_next(const char* function, DWORD error) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_fail_function = function != nullptr ? function : "";
  g_fail_error = error;
}

extern "C" DWORD emu_printers_open_count(void) {
  std::lock_guard<std::mutex> hold(g_lock);
  return static_cast<DWORD>(g_open.size());
}
