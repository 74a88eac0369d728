// Finding the next of a few given bytes in a long text, sixteen bytes at a time. The loaded file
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
    // Sixteen bytes at a time with the compiler's vector types (SSE2 on x86, plain words
    // elsewhere): each lane that holds a byte sought becomes 0xFF.
    using Lanes = unsigned char __attribute__((vector_size(16)));
    for (; i + 16 <= size; i += 16) {
      Lanes chunk;
      std::memcpy(&chunk, data + i, 16);
      Lanes hits = Lanes{} != Lanes{};  // all lanes zero
      ((hits |= (chunk == static_cast<unsigned char>(Bytes))), ...);
      std::uint64_t low, high;
      std::memcpy(&low, &hits, 8);
      std::memcpy(&high, reinterpret_cast<const char*>(&hits) + 8, 8);
      if (low) return i + static_cast<std::size_t>(std::countr_zero(low)) / 8;
      if (high) return i + 8 + static_cast<std::size_t>(std::countr_zero(high)) / 8;
    }
  }
  for (; i < size; ++i) {
    if (((data[i] == Bytes) || ...)) return i;
  }
  return size;
}

// Calls on_hit(offset) for every byte of data[0, size) that is one of `Bytes`, in order, until
// on_hit returns false. Each block of sixteen bytes is compared once, however many hits it has.
template <char... Bytes, class OnHit>
void ForEachOf(const char* data, std::size_t size, OnHit on_hit) {
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    using Lanes = unsigned char __attribute__((vector_size(16)));
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    for (; i + 16 <= size; i += 16) {
      Lanes chunk;
      std::memcpy(&chunk, data + i, 16);
      Lanes hits = Lanes{} != Lanes{};
      ((hits |= (chunk == static_cast<unsigned char>(Bytes))), ...);
      std::uint64_t half[2];
      std::memcpy(half, &hits, 16);
      for (std::size_t h = 0; h < 2; ++h) {
        // One bit per lane that hit: the lane's top bit.
        for (std::uint64_t bits = half[h] & kHighs; bits; bits &= bits - 1) {
          if (!on_hit(i + 8 * h + static_cast<std::size_t>(std::countr_zero(bits)) / 8)) return;
        }
      }
    }
  }
  for (; i < size; ++i) {
    if (((data[i] == Bytes) || ...) && !on_hit(i)) return;
  }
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
