// When two links' addresses are the same for --no-duplicates: when a browser would open the same
// resource. Scheme and host are compared without case (ASCII only, whatever the locale); 80 for
// http and 443 for https are the same as no port; an empty path of an http(s) address is the
// same as "/"; everything else byte for byte, so a query or a fragment makes another address.
#ifndef SLIMMK_REWRITE_ADDRESS_KEY_H_
#define SLIMMK_REWRITE_ADDRESS_KEY_H_

#include <cstdint>
#include <string_view>

namespace slimmk {

bool SameAddress(std::string_view a, std::string_view b);

// Equal for addresses that are the same: a set can hold views into the loaded export, or the
// hashes alone with the bytes compared where two hashes match.
std::uint64_t AddressHash(std::string_view address);

struct AddressHasher {
  std::size_t operator()(std::string_view address) const {
    return static_cast<std::size_t>(AddressHash(address));
  }
};
struct AddressEqual {
  bool operator()(std::string_view a, std::string_view b) const { return SameAddress(a, b); }
};

}  // namespace slimmk

#endif  // SLIMMK_REWRITE_ADDRESS_KEY_H_
