// The framework's file classes: a file on disk opened by a Windows name, a
// growable memory file, the archive that reads and writes little-endian
// values through a buffer, and the exceptions they throw. As in the
// framework, errors are thrown as heap pointers (`throw new
// CArchiveException(...)`) and the catcher calls Delete() on them.
#pragma once
#include <stdint.h>

#include "emu/afx/afx_string.h"
#include "emu/win32/core/types.h"

class CException {
 public:
  virtual ~CException();
  void Delete();  // frees the exception (thrown ones live on the heap)
};

class CArchiveException : public CException {
 public:
  enum {
    none = 0,
    genericException = 1,
    readOnly = 2,
    endOfFile = 3,
    writeOnly = 4,
    badIndex = 5,
    badClass = 6,
    badSchema = 7
  };
  explicit CArchiveException(int32_t cause = none) : m_cause(cause) {}
  int32_t m_cause;
};

class CFileException : public CException {
 public:
  enum { none = 0, genericException = 1, fileNotFound = 2, badPath = 3, accessDenied = 5, endOfFile = 14 };
  explicit CFileException(int32_t cause = none, int32_t os_error = 0) : m_cause(cause), m_lOsError(os_error) {}
  int32_t m_cause;
  int32_t m_lOsError;
};

class CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareDenyNone = 0x0040,
    modeCreate = 0x1000,
    typeBinary = 0x8000
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

  CFile();
  virtual ~CFile();  // closes an open file
  // Opens a file by its Windows name (translated by emu/win32). FALSE on
  // failure, with the cause stored in *error when given.
  virtual BOOL Open(const char* name, UINT flags, CFileException* error = nullptr);
  virtual UINT Read(void* buffer, UINT count);         // bytes read, 0 at the end
  virtual void Write(const void* buffer, UINT count);  // throws CFileException on failure
  virtual uint64_t Seek(int64_t offset, UINT from);
  virtual uint64_t GetLength() const;
  virtual void Close();  // throws CFileException when the close fails (the file is closed all the same)
  virtual BOOL IsOpen() const;

 private:
  int fd_;
};

class CMemFile : public CFile {
 public:
  // Owns a malloc'd block that grows in multiples of grow_bytes (0 means
  // 1024).
  explicit CMemFile(UINT grow_bytes = 1024);
  // Reads an existing buffer (not owned); writes may overwrite it but not
  // grow it (CFileException with ERROR_NOT_ENOUGH_MEMORY).
  CMemFile(BYTE* buffer, UINT size);
  ~CMemFile() override;
  UINT Read(void* buffer, UINT count) override;
  void Write(const void* buffer, UINT count) override;
  uint64_t Seek(int64_t offset, UINT from) override;
  uint64_t GetLength() const override;
  void Close() override;         // frees the bytes it owns; the file is empty and usable again
  BOOL IsOpen() const override;  // always TRUE: a memory file needs no opening
  // Hands the written bytes to the caller (free them with free()); the file
  // is empty afterwards. A file over an outside buffer gives that buffer
  // back (it stays the caller's); an empty file gives null.
  BYTE* Detach();

 private:
  BYTE* data_;
  UINT size_;
  UINT capacity_;
  UINT position_;
  UINT grow_;
  bool owned_;
};

class CArchive {
 public:
  enum Mode { store = 0, load = 1 };
  CArchive(CFile* file, UINT mode, int32_t buffer_size = 4096);
  ~CArchive();  // flushes a storing archive that was not closed
  BOOL IsLoading() const;
  BOOL IsStoring() const;
  // Reads: a value that the file cannot supply in full throws
  // CArchiveException(endOfFile).
  CArchive& operator>>(int32_t& value);
  CArchive& operator>>(uint32_t& value);
  CArchive& operator>>(uint16_t& value);
  CArchive& operator>>(uint8_t& value);
  CArchive& operator>>(double& value);
  CArchive& operator<<(int32_t value);
  CArchive& operator<<(uint32_t value);
  CArchive& operator<<(uint16_t value);
  CArchive& operator<<(uint8_t value);
  CArchive& operator<<(double value);
  UINT Read(void* buffer, UINT count);  // as many as there are
  void Write(const void* buffer, UINT count);
  void Flush();
  void Close();  // flushes; the archive is unusable afterwards

 private:
  void FillExactly(void* out, UINT count);
  CFile* file_;
  UINT mode_;
  BYTE* buffer_;
  UINT buffer_size_;
  UINT cursor_;
  UINT filled_;
  bool closed_;
};

// The application profile on the registry store: HKEY_CURRENT_USER
// "Software\<application>\<section>", one REG_BINARY value per entry.
// GetProfileBinary hands out a new[] copy (the caller delete[]s it) and its
// size; FALSE when the value is missing, not binary or unreadable (*data is
// then null and *bytes 0). An empty value gives TRUE, size 0 and a non-null
// one-byte allocation, so a non-null pointer always means success.
BOOL emu_afx_profile_get_binary(const char* application, const char* section, const char* entry, BYTE** data,
                                UINT* bytes);
BOOL emu_afx_profile_write_binary(const char* application, const char* section, const char* entry, const BYTE* data,
                                  UINT bytes);
