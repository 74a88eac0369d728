// Looking for a few given bytes in a long text sixteen bytes at a time. The loaded file is split
// and every line searched this way, so it runs over every byte of the document.
#ifndef SLIMMK_REWRITE_BYTE_SCAN_H_
#define SLIMMK_REWRITE_BYTE_SCAN_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Only the instruction set is chosen here (SSE2 gathers a block's lane bits in one
// instruction); the code is the same on every system.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace slimmk {

// Sixteen bytes of a text, compared at once with the compiler's vector types.
class Block16 {
 public:
  static constexpr std::size_t kSize = 16;
  explicit Block16(const char* bytes) { std::memcpy(&lanes_, bytes, kSize); }

  // Bit k is set when byte k is one of `Bytes`.
  template <char... Bytes>
  std::uint32_t Matches() const {
    Lanes hits = {};
    ((hits |= (lanes_ == static_cast<unsigned char>(Bytes))), ...);
    return Bits(hits);
  }

 private:
  using Lanes = unsigned char __attribute__((vector_size(16)));

  // The top bit of each lane (all lanes are 0x00 or 0xFF), as a 16-bit mask.
  static std::uint32_t Bits(Lanes lanes) {
#if defined(__SSE2__)
    __m128i v;
    std::memcpy(&v, &lanes, sizeof v);
    return static_cast<std::uint32_t>(_mm_movemask_epi8(v));
#else
    return PortableBits(lanes);
#endif
  }

 public:
  // The same without SSE2 (a 32-bit x86 build, say); public for its test.
  static std::uint32_t PortableBits(Lanes lanes) {
    static_assert(std::endian::native == std::endian::little, "lane j is byte j of a word");
    std::uint64_t half[2];
    std::memcpy(half, &lanes, sizeof half);
    std::uint32_t bits = 0;
    for (int h = 0; h < 2; ++h) {
      const std::uint64_t tops = half[h] & 0x8080808080808080ull;
      // Moves the top bit of byte j to bit 56 + j: the products land on distinct bits.
      bits |= static_cast<std::uint32_t>((tops * 0x0002040810204081ull) >> 56) << (8 * h);
    }
    return bits;
  }
  template <char... Bytes>
  std::uint32_t PortableMatches() const {
    Lanes hits = {};
    ((hits |= (lanes_ == static_cast<unsigned char>(Bytes))), ...);
    return PortableBits(hits);
  }

 private:
  Lanes lanes_;
};

// Calls on_hit(offset) for every byte of data[0, size) that is one of `Bytes`, in order, until
// on_hit returns false. Each block of sixteen bytes is compared once, however many hits it has.
template <char... Bytes, class OnHit>
void ForEachOf(const char* data, std::size_t size, OnHit on_hit) {
  std::size_t i = 0;
  for (; i + Block16::kSize <= size; i += Block16::kSize) {
    for (std::uint32_t hits = Block16(data + i).Matches<Bytes...>(); hits; hits &= hits - 1) {
      if (!on_hit(i + static_cast<std::size_t>(std::countr_zero(hits)))) return;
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

}  // namespace slimmk

#endif  // SLIMMK_REWRITE_BYTE_SCAN_H_
