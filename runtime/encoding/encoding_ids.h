// Row numbers of the Unicode encoding forms in the encoding table. The
// byte-order-mark kinds are these same ids, and the file layer stores them
// in a handle's encoding.
#pragma once

enum {
  BTK_ENC_UTF8 = 1,
  BTK_ENC_UTF16LE = 2,
  BTK_ENC_UTF16BE = 3,
  BTK_ENC_UTF32LE = 4,
  BTK_ENC_UTF32BE = 5,
};
