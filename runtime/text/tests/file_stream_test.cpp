// btkFILEImpl over temporary files, and the stream-backed stdio record that
// reaches a FILE only through its stream object.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "emu/crt/crt_stdio.h"
#include "runtime/text/btk_stdio.h"
#include "runtime/text/btk_stream.h"

namespace {

// A binary temporary file holding bytes, positioned at its start.
FILE* FileWith(const std::string& bytes) {
  FILE* f = crt_tmpfile();
  if (f != nullptr) {
    crt_fwrite(bytes.data(), 1, bytes.size(), f);
    crt_rewind(f);
  }
  return f;
}

std::string Contents(FILE* f) {
  crt_fflush(f);
  crt_rewind(f);
  std::string out;
  for (int c; (c = crt_fgetc(f)) != EOF;) out += static_cast<char>(c);
  return out;
}

TEST(FileStreamTest, ReadReportsEndOfFile) {
  FILE* f = FileWith("abcdef");
  btkFILEImpl s(f);
  char buf[8];
  size_t got = 0;
  EXPECT_EQ(s.Read(buf, 4, &got), BTK_STREAM_OK);
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(s.Read(buf, 2, &got), BTK_STREAM_OK);  // exactly the rest, end not yet seen
  EXPECT_EQ(s.Read(buf, 2, &got), BTK_STREAM_EOF);
  EXPECT_EQ(got, 0u);
  crt_rewind(f);
  EXPECT_EQ(s.Read(buf, 8, &got), BTK_STREAM_EOF);  // short read at the end
  EXPECT_EQ(got, 6u);
  crt_fseek(f, 4, SEEK_SET);
  EXPECT_EQ(s.Read(buf, 0, &got), BTK_STREAM_OK);
  crt_fclose(f);

  // A text stream looks past a final CR for its LF, so the request is
  // filled exactly with the end already seen.
  f = FileWith("ab\r");
  FILE* text = _fdopen(dup(_fileno(f)), "rt");
  crt_fclose(f);
  btkFILEImpl t(text);
  EXPECT_EQ(t.Read(buf, 3, &got), BTK_STREAM_EOF);
  EXPECT_EQ(got, 3u);
  crt_fclose(text);
}

TEST(FileStreamTest, GetSStopsAfterTheDelimiterOrTheRoom) {
  FILE* f = FileWith("ab;cd;");
  btkFILEImpl s(f);
  char buf[8];
  int32_t n = -1;
  memset(buf, '#', sizeof buf);
  EXPECT_EQ(s.GetS(buf, 1, ';', &n), BTK_STREAM_OK);  // the terminator only
  EXPECT_EQ(n, 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(s.GetS(buf, 8, ';', &n), BTK_STREAM_OK);
  EXPECT_STREQ(buf, "ab;");
  EXPECT_EQ(n, 3);
  EXPECT_EQ(s.GetS(buf, 3, ';', &n), BTK_STREAM_OK);
  EXPECT_STREQ(buf, "cd");
  EXPECT_EQ(s.GetS(buf, 8, ';', &n), BTK_STREAM_OK);
  EXPECT_STREQ(buf, ";");
  EXPECT_EQ(s.GetS(buf, 8, ';', &n), BTK_STREAM_EOF);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(s.GetS(buf, 0, ';', &n), BTK_STREAM_ERROR);  // no room even for the terminator
  int32_t byte;
  EXPECT_EQ(s.GetC(&byte), BTK_STREAM_EOF);
  crt_fclose(f);
}

TEST(FileStreamTest, PutSAndPutWSCountWhatTheyWrite) {
  FILE* f = FileWith("");
  btkFILEImpl s(f);
  int32_t n = -1;
  EXPECT_EQ(s.PutS("ab\0cd", 5, 0, &n), BTK_STREAM_OK);  // stops at the zero byte
  EXPECT_EQ(n, 2);
  EXPECT_EQ(s.PutS("xyz", 0, 0, &n), BTK_STREAM_OK);  // count 0 writes nothing
  EXPECT_EQ(n, 0);
  EXPECT_EQ(s.PutS("k;l;m", -1, ';', &n), BTK_STREAM_OK);  // stops after the delimiter
  EXPECT_EQ(n, 2);
  EXPECT_EQ(s.PutS("uvw", 2, 0, &n), BTK_STREAM_OK);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(s.PutWS(u"abc", 5, u'b', &n), BTK_STREAM_OK);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(s.PutC(0x141), BTK_STREAM_OK);  // the low byte
  EXPECT_EQ(s.PutWC(u'Z'), BTK_STREAM_OK);
  EXPECT_EQ(s.Flush(), BTK_STREAM_OK);
  EXPECT_EQ(Contents(f), std::string("abk;uva\0b\0AZ\0", 13));
  crt_fclose(f);
}

TEST(FileStreamTest, WideReadsAndPositions) {
  FILE* f = FileWith(std::string("h\0i\0\n\0j\0", 8));
  btkFILEImpl s(f);
  char16_t buf[8];
  int32_t n = 0;
  EXPECT_EQ(s.GetWS(buf, 8, u'\n', &n), BTK_STREAM_OK);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(std::u16string(buf), u"hi\n");
  int32_t at = 0;
  EXPECT_EQ(s.Tell(&at), BTK_STREAM_OK);
  EXPECT_EQ(at, 6);
  char16_t unit = 0;
  EXPECT_EQ(s.GetWC(&unit), BTK_STREAM_OK);
  EXPECT_EQ(unit, u'j');
  EXPECT_EQ(s.GetWC(&unit), BTK_STREAM_EOF);
  int32_t result = 7;
  EXPECT_EQ(s.Seek(2, SEEK_SET, &result), BTK_STREAM_OK);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(s.Seek(0, 9, &result), BTK_STREAM_ERROR);
  EXPECT_EQ(result, -1);
  // Detached, the object has no FILE and refuses everything.
  EXPECT_EQ(s.Detach(), f);
  EXPECT_EQ(s.GetWC(&unit), BTK_STREAM_ERROR);
  EXPECT_EQ(s.Flush(), BTK_STREAM_ERROR);
  s.Attach(f);
  EXPECT_EQ(s.GetWC(&unit), BTK_STREAM_OK);
  EXPECT_EQ(unit, u'i');
  crt_fclose(f);
}

TEST(FileStreamTest, StreamBackedRecord) {
  FILE* f = FileWith("");
  btk_stdio_record record = btk_stream_stdio_record;
  record.stream = new btkFILEImpl(f);
  ASSERT_NE(record.stream, nullptr);
  EXPECT_EQ(record.fputs("one\ntwo", f, &record), 7);
  EXPECT_EQ(record.fputc(0x121, f, &record), 0x121);  // written as its low byte
  EXPECT_EQ(record.fputwc(u'x', f, &record), u'x');
  EXPECT_EQ(record.fflush(f, &record), 0);
  EXPECT_EQ(record.ftell(f, &record), 10);
  crt_fpos_t at = 0;
  EXPECT_EQ(record.fgetpos(f, &at, &record), 0);
  EXPECT_EQ(at, 10);
  errno = 5;
  record.rewind(f, &record);
  EXPECT_EQ(errno, 0);
  char line[16];
  EXPECT_EQ(record.fgets(line, sizeof line, f, &record), line);
  EXPECT_STREQ(line, "one\n");
  EXPECT_EQ(record.fgetc(f, &record), 't');
  EXPECT_EQ(record.fseek(f, 0, SEEK_END, &record), 0);
  errno = 0;
  EXPECT_EQ(record.fgets(line, sizeof line, f, &record), nullptr);  // nothing left
  EXPECT_EQ(errno, CRT_EFAULT);
  EXPECT_EQ(record.fgetwc(f, &record), CRT_WEOF);
  crt_fpos_t far = int64_t{1} << 33;  // beyond the stream's 32-bit seek
  errno = 0;
  EXPECT_EQ(record.fsetpos(f, &far, &record), -1);
  EXPECT_EQ(errno, CRT_EFAULT);
  delete record.stream;

  btk_stdio_record bare = btk_stream_stdio_record;  // no stream object
  errno = 0;
  EXPECT_EQ(bare.fflush(f, &bare), -1);
  EXPECT_EQ(errno, CRT_EFAULT);
  EXPECT_EQ(bare.fgets(line, sizeof line, f, &bare), nullptr);
  crt_fclose(f);
}

TEST(StringSinkTest, WritesStopAtTheWindowEnd) {
  char window[6] = "-----";
  btk_scan_source record = {nullptr, window, window, window + 4};
  EXPECT_EQ(btk_string_sink_ops.write(&record, "abc", 3), 3u);
  EXPECT_EQ(btk_string_sink_ops.write(&record, "xyz", 3), 1u);
  EXPECT_EQ(btk_string_sink_ops.write(&record, "q", 1), 0u);
  EXPECT_STREQ(window, "abcx-");
  EXPECT_EQ(record.cursor, window + 4);
  EXPECT_EQ(btk_string_sink_ops.flush(&record), 0);
  EXPECT_EQ(btk_string_sink_ops.unget('a', &record), -1);
  EXPECT_EQ(btk_string_sink_ops.refill(&record), -1);
}

}  // namespace
