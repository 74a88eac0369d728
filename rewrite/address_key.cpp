#include "rewrite/address_key.h"

#include <array>
#include <cstring>
#include <span>

namespace slimmk {

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsSchemeChar(char c) {
  return IsAlpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Where the authority ends: at the first "/", "?" or "#". Each search after the first looks only
// as far as the one before found (string_view::find_first_of would look for each byte in turn).
std::size_t AuthorityEnd(std::string_view rest) {
  std::size_t end = rest.size();
  if (end == 0) return 0;
  for (const char c : {'/', '?', '#'}) {
    if (const void* hit = std::memchr(rest.data(), c, end))
      end = static_cast<std::size_t>(static_cast<const char*>(hit) - rest.data());
  }
  return end;
}

bool Holds(std::string_view bytes, char c) {
  return !bytes.empty() && std::memchr(bytes.data(), c, bytes.size()) != nullptr;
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
    const std::size_t authority_end = AuthorityEnd(rest);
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

// Eight bytes with the ASCII capitals made small, all at once: a byte is a capital where adding
// 0x80 - 'A' to its low seven bits sets its top bit and adding 0x80 - 'Z' - 1 does not, and the
// byte's own top bit is clear.
std::uint64_t LowerWord(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  const std::uint64_t low = word & (kOnes * 0x7F);
  const std::uint64_t from_a = low + kOnes * (0x80 - 'A');
  const std::uint64_t past_z = low + kOnes * (0x80 - 'Z' - 1);
  const std::uint64_t capitals = from_a & ~past_z & ~word & (kOnes * 0x80);
  return word | (capitals >> 2);
}

// Up to eight bytes, the first lowest. A short tail is gathered in a register: copied through
// memory byte by byte it would be read back before the copy could be forwarded.
std::uint64_t Word(std::string_view bytes) {
  std::uint64_t word = 0;
  if (bytes.size() >= 8) {
    std::memcpy(&word, bytes.data(), 8);
    return word;
  }
  for (std::size_t i = bytes.size(); i-- > 0;)
    word = (word << 8) | static_cast<unsigned char>(bytes[i]);
  return word;
}

class AddressHashing {
 public:
  // Bytes eight at a time, the last few padded with zeros and marked by how many they are.
  void Add(std::string_view bytes, bool fold_case) {
    while (bytes.size() >= 8) {
      const std::uint64_t word = Word(bytes);
      Mix(fold_case ? LowerWord(word) : word);
      bytes.remove_prefix(8);
    }
    const std::uint64_t last = Word(bytes);
    Mix((fold_case ? LowerWord(last) : last) ^ (std::uint64_t{bytes.size()} << 56));
  }
  std::uint64_t Hash() const { return hash_; }

 private:
  void Mix(std::uint64_t word) {
    hash_ = (hash_ ^ word) * 0xFF51AFD7ED558CCDull;
    hash_ ^= hash_ >> 32;
  }
  std::uint64_t hash_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace

// Not the canonical form's bytes but what decides them most: the scheme and host without case,
// and the rest of the address as written (an http(s) path's first "/" aside). Addresses that
// differ only in their user's part or port hash alike and are told apart where the set compares
// them. The bytes are taken eight at a time.
std::uint64_t AddressHash(std::string_view address) {
  AddressHashing hashing;
  std::string_view rest = address;
  std::size_t colon = 0;
  while (colon < address.size() && IsSchemeChar(address[colon])) ++colon;
  if (colon != 0 && colon < address.size() && address[colon] == ':' && IsAlpha(address[0])) {
    const std::string_view scheme = address.substr(0, colon);
    hashing.Add(scheme, true);
    rest = address.substr(colon + 1);
    if (rest.size() >= 2 && rest[0] == '/' && rest[1] == '/') {
      rest.remove_prefix(2);
      // Most hosts have neither a user's part nor a port: each is looked for once, by memchr.
      const std::size_t end = AuthorityEnd(rest);
      std::string_view host = rest.substr(0, end);
      if (Holds(host, '@')) host.remove_prefix(host.rfind('@') + 1);
      if (Holds(host, ':')) {
        const std::size_t bracket = host.rfind(']');
        const std::size_t port_colon = host.rfind(':');
        if (bracket == std::string_view::npos || port_colon > bracket)
          host = host.substr(0, port_colon);
      }
      hashing.Add(host, true);
      rest.remove_prefix(end);
      if ((EqualsNoCase(scheme, "http") || EqualsNoCase(scheme, "https")) && !rest.empty() &&
          rest[0] == '/') {
        rest.remove_prefix(1);
      }
    }
  }
  hashing.Add(rest, false);
  return hashing.Hash();
}

}  // namespace slimmk
