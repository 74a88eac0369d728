#include "rewrite/address_key.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>

#include "rewrite/byte_scan.h"

namespace slimmk {

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsSchemeChar(char c) {
  return IsAlpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

struct Authority {
  std::size_t end = 0;     // its first byte past it: "/", "?", "#" or the address's end
  bool plain_host = true;  // no "@", ":" or "]": the host is all of it
};

// From `begin`, sixteen bytes at a time: the authority's end, and whether it holds a user's part,
// a port or an IPv6 address, which most hosts have not.
Authority ScanAuthority(std::string_view address, std::size_t begin) {
  const std::size_t size = address.size();
  Authority a;
  // Bit k of the marks stands for byte i + k; `shift` drops the bytes before i from a block that
  // ends at the address's end.
  const auto look = [&](std::size_t i, const char* block_at, unsigned shift, unsigned valid) {
    const Block16 block(block_at);
    const std::uint32_t lanes = (1u << valid) - 1;  // `valid` is at most sixteen
    const std::uint32_t ends = (block.Matches<'/', '?', '#'>() >> shift) & lanes;
    std::uint32_t odd = (block.Matches<'@', ':', ']'>() >> shift) & lanes;
    if (ends != 0) {
      const auto at = static_cast<unsigned>(std::countr_zero(ends));
      odd &= (1u << at) - 1;
      a.end = i + at;
    }
    a.plain_host = a.plain_host && odd == 0;
    return ends != 0;
  };
  std::size_t i = begin;
  for (; i + Block16::kSize <= size; i += Block16::kSize) {
    if (look(i, address.data() + i, 0, Block16::kSize)) return a;
  }
  if (i < size && size >= Block16::kSize) {
    const std::size_t block = size - Block16::kSize;
    if (look(i, address.data() + block, static_cast<unsigned>(i - block),
             static_cast<unsigned>(size - i)))
      return a;
  } else {
    for (; i < size; ++i) {
      const char c = address[i];
      if (c == '/' || c == '?' || c == '#') {
        a.end = i;
        return a;
      }
      if (c == '@' || c == ':' || c == ']') a.plain_host = false;
    }
  }
  a.end = size;
  return a;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// An address as the pieces that decide it, each compared as it says. Read as one stream of
// bytes, two addresses are the same exactly when their streams are.
struct Piece {
  std::string_view bytes;
  bool fold_case = false;
};

class CanonicalForm {
 public:
  explicit CanonicalForm(std::string_view address) {
    std::size_t colon = 0;
    while (colon < address.size() && IsSchemeChar(address[colon])) ++colon;
    if (colon == 0 || colon == address.size() || address[colon] != ':' || !IsAlpha(address[0])) {
      Add(address);  // no scheme: a relative or odd address is compared as written
      return;
    }
    const std::string_view scheme = address.substr(0, colon);
    Add(address.substr(0, colon + 1), true);
    std::string_view rest = address.substr(colon + 1);
    if (rest.substr(0, 2) != "//") {
      Add(rest);  // mailto:, javascript:, data: and their kind: no host to fold
      return;
    }
    Add(rest.substr(0, 2));
    rest.remove_prefix(2);
    const std::size_t authority_end = ScanAuthority(rest, 0).end;
    std::string_view authority = rest.substr(0, authority_end);
    rest.remove_prefix(authority_end);
    // The user's part is everything to the last "@", compared byte for byte.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
      Add(authority.substr(0, at + 1));
      authority.remove_prefix(at + 1);
    }
    // The port follows the last ":" after an IPv6 address's closing bracket.
    const std::size_t bracket = authority.rfind(']');
    std::size_t port_colon = authority.rfind(':');
    if (port_colon != std::string_view::npos && bracket != std::string_view::npos &&
        port_colon < bracket) {
      port_colon = std::string_view::npos;
    }
    std::string_view port;
    if (port_colon != std::string_view::npos) {
      port = authority.substr(port_colon + 1);
      authority = authority.substr(0, port_colon);
    }
    Add(authority, true);
    const bool http = EqualsNoCase(scheme, "http");
    const bool https = EqualsNoCase(scheme, "https");
    if (!port.empty() && !(http && port == "80") && !(https && port == "443")) {
      Add(":");
      Add(port);
    }
    if ((http || https) && (rest.empty() || rest[0] != '/')) Add("/");
    Add(rest);
  }

  std::span<const Piece> Pieces() const { return {pieces_.data(), count_}; }

 private:
  void Add(std::string_view bytes, bool fold_case = false) {
    if (!bytes.empty()) pieces_[count_++] = {bytes, fold_case};
  }

  std::array<Piece, 8> pieces_{};
  std::size_t count_ = 0;
};

// The bytes of a canonical form one after another, case folded where its piece says.
class Stream {
 public:
  explicit Stream(const CanonicalForm& form) : pieces_(form.Pieces()) { Skip(); }
  bool Done() const { return piece_ == pieces_.size(); }
  char Next() {
    const Piece& p = pieces_[piece_];
    const char c = p.fold_case ? AsciiLower(p.bytes[offset_]) : p.bytes[offset_];
    ++offset_;
    Skip();
    return c;
  }

 private:
  void Skip() {
    while (piece_ < pieces_.size() && offset_ == pieces_[piece_].bytes.size()) {
      ++piece_;
      offset_ = 0;
    }
  }
  std::span<const Piece> pieces_;
  std::size_t piece_ = 0;
  std::size_t offset_ = 0;
};

}  // namespace

bool SameAddress(std::string_view a, std::string_view b) {
  if (a == b) return true;
  const CanonicalForm form_a(a);
  const CanonicalForm form_b(b);
  Stream sa(form_a);
  Stream sb(form_b);
  while (!sa.Done() && !sb.Done()) {
    if (sa.Next() != sb.Next()) return false;
  }
  return sa.Done() && sb.Done();
}

namespace {

static_assert(std::endian::native == std::endian::little,
              "the address hash reads bytes as little-endian words");

constexpr std::uint64_t kOnes = 0x0101010101010101ull;

// Eight bytes with the ASCII capitals made small, all at once: a byte is a capital where adding
// 0x80 - 'A' to its low seven bits sets its top bit and adding 0x80 - 'Z' - 1 does not, and the
// byte's own top bit is clear.
std::uint64_t LowerWord(std::uint64_t word) {
  const std::uint64_t low = word & (kOnes * 0x7F);
  const std::uint64_t from_a = low + kOnes * (0x80 - 'A');
  const std::uint64_t past_z = low + kOnes * (0x80 - 'Z' - 1);
  const std::uint64_t capitals = from_a & ~past_z & ~word & (kOnes * 0x80);
  return word | (capitals >> 2);
}

// The word of up to eight bytes as they lie in memory, the first lowest.
constexpr std::uint64_t WordOf(std::string_view bytes) {
  std::uint64_t word = 0;
  for (std::size_t i = bytes.size(); i-- > 0;)
    word = (word << 8) | static_cast<unsigned char>(bytes[i]);
  return word;
}

std::uint64_t Load(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

// The bytes of `word` below byte `n`.
constexpr std::uint64_t Below(std::uint64_t word, std::size_t n) {
  return n >= 8 ? word : word & ((std::uint64_t{1} << (8 * n)) - 1);
}

// The `n` (below 8) bytes of `address` from `begin`, the first lowest, zeros above. Read as a
// whole word where the address holds one there (from `begin`, or up to the bytes' end):
// gathered byte by byte they would cost a branch mispredicted on nearly every address.
std::uint64_t Tail(std::string_view address, std::size_t begin, std::size_t n) {
  if (address.size() - begin >= 8) return Below(Load(address.data() + begin), n);
  if (begin + n >= 8) return n == 0 ? 0 : Load(address.data() + begin + n - 8) >> (8 * (8 - n));
  return WordOf(address.substr(begin, n));  // an address of under eight bytes
}

class AddressHashing {
 public:
  explicit AddressHashing(std::string_view address) : address_(address) {}

  // The bytes [begin, end) of the address, sixteen at a time, the last few padded with zeros and
  // marked by how many they are.
  template <bool kFoldCase>
  void Add(std::size_t begin, std::size_t end) {
    const auto fold = [](std::uint64_t word) { return kFoldCase ? LowerWord(word) : word; };
    const char* p = address_.data();
    for (; end - begin >= 16; begin += 16) {
      // The second word's product does not wait for the hash: two multiplies run at once.
      hash_ =
          (hash_ ^ fold(Load(p + begin))) * kK1 + std::rotl(fold(Load(p + begin + 8)) * kK2, 31);
    }
    if (end - begin >= 8) {
      hash_ = (hash_ ^ fold(Load(p + begin))) * kK1;
      begin += 8;
    }
    const std::size_t n = end - begin;
    hash_ = (hash_ ^ fold(Tail(address_, begin, n)) ^ (std::uint64_t{n} << 56)) * kK2;
    hash_ ^= hash_ >> 29;
  }

  std::uint64_t Hash() const {
    std::uint64_t h = hash_ ^ (hash_ >> 32);
    h *= kK1;
    return h ^ (h >> 29);
  }

 private:
  static constexpr std::uint64_t kK1 = 0xFF51AFD7ED558CCDull;
  static constexpr std::uint64_t kK2 = 0xC4CEB9FE1A85EC53ull;
  std::string_view address_;
  std::uint64_t hash_ = 0x9E3779B97F4A7C15ull;
};

bool IsHttpScheme(std::string_view scheme) {
  return EqualsNoCase(scheme, "http") || EqualsNoCase(scheme, "https");
}

}  // namespace

// Not the canonical form's bytes but what decides them most: the scheme and host without case,
// and the rest of the address as written (an http(s) path's first "/" aside). Addresses that
// differ only in their user's part or port hash alike and are told apart where their bytes are
// compared. Taken for every link while the reader has its bytes at hand, so it reads blocks and
// words, not bytes: the authority's end and its rare parts are found sixteen bytes at a time.
std::uint64_t AddressHash(std::string_view address) {
  AddressHashing hashing(address);
  const std::size_t size = address.size();
  std::size_t rest = 0;
  std::size_t colon = 0;
  bool http = true;
  // Nearly every address begins with one of the two schemes: known from one word.
  const std::uint64_t first = size >= 8 ? LowerWord(Load(address.data())) : 0;
  constexpr std::uint64_t kHttp = WordOf("http://");
  constexpr std::uint64_t kHttps = WordOf("https://");
  if (Below(first, 7) == kHttp) {
    colon = 4;
  } else if (first == kHttps) {
    colon = 5;
  } else {
    while (colon < size && IsSchemeChar(address[colon])) ++colon;
    http = IsHttpScheme(address.substr(0, colon));
  }
  if (colon != 0 && colon < size && address[colon] == ':' && IsAlpha(address[0])) {
    hashing.Add<true>(0, colon);
    rest = colon + 1;
    if (size - rest >= 2 && address[rest] == '/' && address[rest + 1] == '/') {
      const std::size_t host_begin = rest + 2;
      const Authority authority = ScanAuthority(address, host_begin);
      std::size_t host = host_begin;
      std::size_t host_end = authority.end;
      if (!authority.plain_host) {
        // The host follows the last "@" and ends at the first ":" after an IPv6 address's "]".
        // Not at the port's ":", the last: the comparison reads the host and the port as one
        // run of bytes, so "h:8080:" (a host "h:8080" and an empty port) is the same as
        // "h:8080", and both must hash as "h".
        std::string_view h = address.substr(host_begin, authority.end - host_begin);
        if (const std::size_t at = h.rfind('@'); at != std::string_view::npos) {
          host += at + 1;
          h.remove_prefix(at + 1);
        }
        const std::size_t bracket = h.rfind(']');
        const std::size_t colon = h.find(':', bracket == std::string_view::npos ? 0 : bracket + 1);
        if (colon != std::string_view::npos) host_end = host + colon;
      }
      hashing.Add<true>(host, host_end);
      rest = authority.end;
      if (http && rest < size && address[rest] == '/') ++rest;
    }
  }
  hashing.Add<false>(rest, size);
  return hashing.Hash();
}

}  // namespace slimmk
