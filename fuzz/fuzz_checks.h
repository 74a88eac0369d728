// What the fuzz targets check beside the sanitizers, shared by the three of them.
#ifndef SLIMMK_FUZZ_FUZZ_CHECKS_H_
#define SLIMMK_FUZZ_FUZZ_CHECKS_H_

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "rewrite/page_encoding.h"

namespace slimmk {

class TStringList;

#define CHECK(condition)                                                                 \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)

void CheckSameLines(const TStringList& a, const TStringList& b);

// No line holds a CR, an LF or a NUL.
void CheckLinesAreClean(const TStringList& document);

// Every byte of `bytes` is part of a character that is valid in `charset`.
void CheckValidIn(std::string_view bytes, PageCharset charset);

// One answer to the new-window question for an input: libFuzzer's changes of the input's
// length try both, and each run pays for one conversion instead of two.
inline bool NewWindowFor(std::size_t size) { return size % 2 == 1; }

}  // namespace slimmk

#endif  // SLIMMK_FUZZ_FUZZ_CHECKS_H_
