// The double-byte tables of the text decoder, generated once by tools/make_japanese_tables.py
// (which says where each mapping comes from) and checked in. 0 marks a pair that is no character.
#ifndef SLIMMK_REWRITE_JAPANESE_TABLES_H_
#define SLIMMK_REWRITE_JAPANESE_TABLES_H_

#include <cstdint>

namespace slimmk {

// Code page 932: the 60 lead bytes 81-9F and E0-FC in turn, each with its 189 trail bytes 40-FC.
inline constexpr int kCp932TrailCount = 0xFC - 0x40 + 1;
extern const std::uint16_t kCp932Pairs[60 * kCp932TrailCount];

// JIS X 0208 and JIS X 0212 in EUC-JP's bytes: 94 rows (A1-FE) of 94 cells (A1-FE).
extern const std::uint16_t kJisX0208[94 * 94];
extern const std::uint16_t kJisX0212[94 * 94];

}  // namespace slimmk

#endif  // SLIMMK_REWRITE_JAPANESE_TABLES_H_
