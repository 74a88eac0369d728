// Looking for a few given bytes in a long text a block of bytes at a time. The loaded file is
// split and every line searched this way, so it runs over every byte of the document.
//
// Two widths: sixteen bytes (SSE2 where the compiler targets it, plain integer code elsewhere),
// which every build has, and 32 bytes with AVX2, built into x86 programs where the build allows
// it and taken at run time when the processor has it. Both give the same hits in the same order.
#ifndef SLIMMK_REWRITE_BYTE_SCAN_H_
#define SLIMMK_REWRITE_BYTE_SCAN_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Only the instruction sets are chosen here; the code is the same on every system. SLIMMK_WIDE_SCAN
// comes from the build (off where the compiler cannot keep 32-byte values on the stack aligned).
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(SLIMMK_WIDE_SCAN) && SLIMMK_WIDE_SCAN && defined(__GNUC__) && \
    (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define SLIMMK_HAS_WIDE_SCAN 1
// For one function: built for AVX2 and BMI whatever the rest of the program is built for, and
// called only once the processor is known to have them.
#define SLIMMK_WIDE_TARGET __attribute__((target("avx2,bmi")))
#else
#define SLIMMK_HAS_WIDE_SCAN 0
#endif

namespace slimmk {

// The widths of scan a program may take.
enum class ScanWidth {
  kBlock16,  // every build, every processor
  kAvx2,     // x86 with AVX2 and BMI1
};

// The widest scan this program and this processor have together.
ScanWidth WidestScan();

// The scan in use: the widest at start. A test or a benchmark may choose another that the
// processor has; gives false (and changes nothing) for one it lacks.
ScanWidth CurrentScan();
bool ChooseScan(ScanWidth width);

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

  // Bit k is set when byte k is a control byte (below 0x20).
  std::uint32_t Controls() const {
    const Lanes controls = lanes_ < static_cast<unsigned char>(0x20);
    return Bits(controls);
  }

  // Bit k is set when byte k is not ASCII (its top bit is set).
  std::uint32_t NotAscii() const { return Bits(lanes_); }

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

namespace byte_scan_internal {

// Sixteen bytes at a time; gives false when on_hit stopped the scan.
template <char... Bytes, class OnHit>
bool ForEachOf16(const char* data, std::size_t size, std::size_t offset, OnHit& on_hit) {
  std::size_t i = 0;
  for (; i + Block16::kSize <= size; i += Block16::kSize) {
    for (std::uint32_t hits = Block16(data + i).Matches<Bytes...>(); hits; hits &= hits - 1) {
      if (!on_hit(offset + i + static_cast<std::size_t>(std::countr_zero(hits)))) return false;
    }
  }
  for (; i < size; ++i) {
    if (((data[i] == Bytes) || ...) && !on_hit(offset + i)) return false;
  }
  return true;
}

#if SLIMMK_HAS_WIDE_SCAN
// Bit k is set when byte k of the 32 at `bytes` is one of `Bytes`.
template <char... Bytes>
SLIMMK_WIDE_TARGET inline std::uint32_t Matches32(const char* bytes) {
  const __m256i lanes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
  __m256i hits = _mm256_setzero_si256();
  ((hits = _mm256_or_si256(hits, _mm256_cmpeq_epi8(lanes, _mm256_set1_epi8(Bytes)))), ...);
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(hits));
}

// 32 bytes at a time, the rest sixteen at a time.
template <char... Bytes, class OnHit>
SLIMMK_WIDE_TARGET void ForEachOf32(const char* data, std::size_t size, OnHit& on_hit) {
  constexpr std::size_t kWide = 32;
  std::size_t i = 0;
  for (; i + kWide <= size; i += kWide) {
    for (std::uint32_t hits = Matches32<Bytes...>(data + i); hits; hits &= hits - 1) {
      if (!on_hit(i + static_cast<std::size_t>(std::countr_zero(hits)))) return;
    }
  }
  ForEachOf16<Bytes...>(data + i, size - i, i, on_hit);
}
#endif

}  // namespace byte_scan_internal

// Calls on_hit(offset) for every byte of data[0, size) that is one of `Bytes`, in order, until
// on_hit returns false. Each block of bytes is compared once, however many hits it has.
template <char... Bytes, class OnHit>
void ForEachOf(const char* data, std::size_t size, OnHit on_hit) {
#if SLIMMK_HAS_WIDE_SCAN
  if (CurrentScan() == ScanWidth::kAvx2) {
    byte_scan_internal::ForEachOf32<Bytes...>(data, size, on_hit);
    return;
  }
#endif
  byte_scan_internal::ForEachOf16<Bytes...>(data, size, 0, on_hit);
}

// How many of the bytes at `data` are ASCII before the first that is not (`size` when all
// are), sixteen at a time.
inline std::size_t AsciiPrefixLength(const char* data, std::size_t size) {
  std::size_t i = 0;
  for (; i + Block16::kSize <= size; i += Block16::kSize) {
    if (const std::uint32_t high = Block16(data + i).NotAscii()) {
      return i + static_cast<std::size_t>(std::countr_zero(high));
    }
  }
  while (i < size && static_cast<unsigned char>(data[i]) < 0x80) ++i;
  return i;
}

// How many of the bytes at `data` come before the first that is one of `Bytes` or a control
// byte (`size` when none is), sixteen at a time.
template <char... Bytes>
inline std::size_t PlainPrefixLength(const char* data, std::size_t size) {
  std::size_t i = 0;
  for (; i + Block16::kSize <= size; i += Block16::kSize) {
    const Block16 block(data + i);
    if (const std::uint32_t hits = block.Matches<Bytes...>() | block.Controls()) {
      return i + static_cast<std::size_t>(std::countr_zero(hits));
    }
  }
  if (i == size) return size;
  // The rest padded with a byte that is none of them: one block, not a loop over the bytes.
  char padded[Block16::kSize];
  std::memset(padded, 'x', sizeof padded);
  std::memcpy(padded, data + i, size - i);
  const Block16 block(padded);
  const std::uint32_t hits = (block.Matches<Bytes...>() | block.Controls()) | (1u << (size - i));
  return i + static_cast<std::size_t>(std::countr_zero(hits));
}

}  // namespace slimmk

#endif  // SLIMMK_REWRITE_BYTE_SCAN_H_
