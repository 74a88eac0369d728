// Finding the next of a few given bytes in a long text, eight bytes at a time. The loaded file
// is split and every line searched with it, so it runs over every byte of the document.
#ifndef SLIMMK_REWRITE_BYTE_SCAN_H_
#define SLIMMK_REWRITE_BYTE_SCAN_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The offset of the first byte at or after `from` that is one of `Bytes`, or `size` when there
// is none.
template <char... Bytes>
std::size_t FindAnyOf(const char* data, std::size_t from, std::size_t size) {
  std::size_t i = from;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    for (; i + 8 <= size; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, data + i, 8);
      // A zero byte of x sets its high bit in (x - 1) & ~x. Bits above the first zero byte can
      // be wrong, so only the lowest set bit counts; it is right for each of the bytes sought,
      // hence for all of them together.
      std::uint64_t hits = 0;
      ((hits |= ((word ^ (kOnes * static_cast<unsigned char>(Bytes))) - kOnes) &
                ~(word ^ (kOnes * static_cast<unsigned char>(Bytes)))),
       ...);
      hits &= kHighs;
      if (hits) return i + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
    }
  }
  for (; i < size; ++i) {
    if (((data[i] == Bytes) || ...)) return i;
  }
  return size;
}

// ASCII lower case of one byte; every other byte stays as it is.
constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// True when the `n` bytes at `text` equal the lower-case ASCII `lowered` apart from case.
inline bool EqualsNoCase(const char* text, const char* lowered, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (LowerAscii(text[i]) != lowered[i]) return false;
  }
  return true;
}

#endif  // SLIMMK_REWRITE_BYTE_SCAN_H_
