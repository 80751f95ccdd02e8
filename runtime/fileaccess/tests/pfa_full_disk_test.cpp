// Writes that fail for want of room, provoked for real by a file-size
// limit (a write past it fails as on a full disk): the call that caused the
// failing write reports it, whether it is the formatted write, the flush
// behind it, a rewind, a seek, a change of direction, a position set or the
// close, on the C-stream form, the descriptor form and a stream whose
// converter holds text back. A short write is never taken for success.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emu/crt/crt_io.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/streams/pfa_print.h"
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/fileaccess/tests/pfa_transfer_fixture.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "tests/support/temp_dir.h"

using pfa_transfer_test::file_bytes;

namespace {

constexpr int32_t kIso2022Jp = 60;

// Files may grow to `limit` bytes while it lives; a write past that fails
// with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved_;
    limited.rlim_cur = limit;
    ok_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
  }
  bool ok() const { return ok_; }

 private:
  struct rlimit saved_ = {};
  void (*previous_)(int) = nullptr;
  bool ok_ = false;
};

enum class Form { kCStream, kUnbufferedCStream, kDescriptor };

pfa* open_form(const std::string& name, Form form, int32_t encoding) {
  pfa* h = pfa_new_from_name(name.c_str());
  if (h == nullptr) return nullptr;
  const int32_t opened = form == Form::kDescriptor
                             ? pfa_open(h, 0, _O_CREAT | _O_RDWR | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE)
                             : pfa_fopen(h, 0, "wb+");
  EXPECT_EQ(opened, PFA_E_NO_ERROR) << name;
  if (form == Form::kUnbufferedCStream) {
    EXPECT_EQ(pfa_unbuffer(h), PFA_E_NO_ERROR);
  }
  EXPECT_EQ(pfa_put_encode(h, encoding), PFA_E_NO_ERROR);
  return h;
}

int32_t write_text(pfa* h, const std::string& text) {
  return pfa_write_file(h, static_cast<int32_t>(text.size()), text.data());
}

// One call of a case, named in its answer.
struct Step {
  const char* name;
  std::function<int32_t(pfa*)> call;
};

// The answers of the steps, "name=status" each, the close last.
std::string run_steps(pfa* h, const std::vector<Step>& steps) {
  std::string out;
  for (const Step& step : steps) out += std::string(step.name) + "=" + std::to_string(step.call(h)) + " ";
  out += "close=" + std::to_string(pfa_close(h));
  pfa_dispose(&h);
  return out;
}

const std::string kJis = "\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82";  // three hiragana A, UTF-8
// The same in ISO-2022-JP without the shift back, which the converter
// holds until the writing ends.
const std::string kJisShifted = "\x1B$B$\"$\"$\"";

Step write_step(const std::string& text) {
  return {"write", [text](pfa* h) { return write_text(h, text); }};
}

const Step kRewind = {"rewind", [](pfa* h) { return pfa_rewind_file(h); }};
const Step kSeek = {"seek", [](pfa* h) { return pfa_fseek(h, nullptr, 0, 0, 0); }};
const Step kPosition = {"position", [](pfa* h) { return pfa_set_file_position(h, 0); }};
const Step kUnwind = {"unwind", [](pfa* h) { return pfa_unwind_file(h); }};
const Step kRead = {"read", [](pfa* h) {
                      char byte = 0;
                      int32_t count = 0;
                      return pfa_read_file(h, 1, &count, &byte);
                    }};

struct FullDiskCase {
  const char* what;
  Form form;
  int32_t encoding;
  rlim_t limit;
  std::vector<Step> steps;
  std::string answers;  // "name=status ... close=status"
  std::string bytes;    // the file afterwards
};

TEST(PfaFullDisk, TheCallThatCausedAFailedWriteReportsIt) {
  const std::string hundred(100, 'x');
  const std::string ten_thousand(10000, 'y');
  const FullDiskCase cases[] = {
      // The text waits in the C stream's buffer; the flush behind the
      // formatted write fails, and the C library drops what it held.
      {"formatted write, its flush fails",
       Form::kCStream,
       PFA_ENC_RAW,
       16,
       {{"fprintf", [&](pfa* h) { return pfa_fprintf(h, "%s", hundred.c_str()); }}},
       "fprintf=1 close=0 ",
       hundred.substr(0, 16)},
      {"formatted write within the room",
       Form::kCStream,
       PFA_ENC_RAW,
       200,
       {{"fprintf", [&](pfa* h) { return pfa_fprintf(h, "%s", hundred.c_str()); }}},
       "fprintf=0 close=0 ",
       hundred},
      // The rewind's seek flushes the buffer: its failure is the rewind's.
      {"buffered write, then a rewind",
       Form::kCStream,
       PFA_ENC_RAW,
       16,
       {write_step(hundred), kRewind},
       "write=0 rewind=1 close=0 ",
       hundred.substr(0, 16)},
      {"buffered write within the room, then a rewind",
       Form::kCStream,
       PFA_ENC_RAW,
       200,
       {write_step(hundred), kRewind},
       "write=0 rewind=0 close=0 ",
       hundred},
      // A descriptor takes 4096 bytes of 10,000, then refuses the rest.
      {"descriptor, a write past the room",
       Form::kDescriptor,
       PFA_ENC_RAW,
       4096,
       {write_step(ten_thousand)},
       "write=1 close=0 ",
       ten_thousand.substr(0, 4096)},
      {"descriptor, a write within the room",
       Form::kDescriptor,
       PFA_ENC_RAW,
       20000,
       {write_step(ten_thousand)},
       "write=0 close=0 ",
       ten_thousand},
      // The converter holds the shift back; there is room for the text
      // but not for the shift back written before the stream moves.
      {"held shift back, then a position set",
       Form::kUnbufferedCStream,
       kIso2022Jp,
       kJisShifted.size(),
       {write_step(kJis), kPosition},
       "write=0 position=1 close=0 ",
       kJisShifted},
      {"held shift back, then a rewind",
       Form::kUnbufferedCStream,
       kIso2022Jp,
       kJisShifted.size(),
       {write_step(kJis), kRewind},
       "write=0 rewind=1 close=0 ",
       kJisShifted},
      {"held shift back, then a seek",
       Form::kUnbufferedCStream,
       kIso2022Jp,
       kJisShifted.size(),
       {write_step(kJis), kSeek},
       "write=0 seek=1 close=0 ",
       kJisShifted},
      {"held shift back, then winding to the end",
       Form::kUnbufferedCStream,
       kIso2022Jp,
       kJisShifted.size(),
       {write_step(kJis), kUnwind},
       "write=0 unwind=1 close=0 ",
       kJisShifted},
      {"held shift back, then a read",
       Form::kUnbufferedCStream,
       kIso2022Jp,
       kJisShifted.size(),
       {write_step(kJis), kRead},
       "write=0 read=1 close=0 ",
       kJisShifted},
      {"held shift back, the close writes it",
       Form::kUnbufferedCStream,
       kIso2022Jp,
       kJisShifted.size(),
       {write_step(kJis)},
       "write=0 close=1 ",
       kJisShifted},
      {"held shift back with room, then a position set",
       Form::kUnbufferedCStream,
       kIso2022Jp,
       100,
       {write_step(kJis), kPosition},
       "write=0 position=0 close=0 ",
       kJisShifted + "\x1B(B"},
  };
  TempDir dir;
  for (const FullDiskCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = dir / "full.txt";
    pfa* h = open_form(name, c.form, c.encoding);
    ASSERT_NE(h, nullptr);
    std::string answers;
    {
      FileSizeLimit limit(c.limit);
      ASSERT_TRUE(limit.ok());
      answers = run_steps(h, c.steps) + " ";
    }
    EXPECT_EQ(answers, c.answers);
    EXPECT_EQ(file_bytes(name), c.bytes);
  }
}

}  // namespace
