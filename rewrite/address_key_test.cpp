// Which addresses --no-duplicates takes for one: those a browser opens as the same resource.
#include "rewrite/address_key.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace slimmk {

namespace {

TEST(AddressKey, SameWhereABrowserOpensTheSameResource) {
  struct Case {
    const char* name;
    std::string_view a;
    std::string_view b;
    bool same;
  };
  const Case cases[] = {
      {"identical", "https://example.com/a", "https://example.com/a", true},
      {"scheme and host case, default port, empty path", "HTTP://Example.COM:80",
       "http://example.com/", true},
      {"https default port", "https://example.com:443/x", "https://EXAMPLE.com/x", true},
      {"http's port on https is not its default", "https://example.com:80/", "https://example.com/",
       false},
      {"another port", "http://example.com:8080/", "http://example.com/", false},
      {"path case matters", "http://example.com/A", "http://example.com/a", false},
      {"a query makes another address", "http://example.com/?a", "http://example.com/", false},
      {"empty path before a query", "http://example.com?a", "http://example.com/?a", true},
      {"a fragment makes another address", "http://example.com/#top", "http://example.com/", false},
      {"empty path before a fragment", "http://example.com#top", "http://example.com/#top", true},
      {"userinfo byte for byte", "http://User@example.com/", "http://user@example.com/", false},
      {"userinfo kept, host folded", "http://u:p@EXAMPLE.com:80", "http://u:p@example.com/", true},
      {"@ in the path is no userinfo", "http://example.com/@x", "http://EXAMPLE.com/@x", true},
      {"IPv6 with default port", "http://[::1]:80/", "http://[::1]/", true},
      {"IPv6 without port keeps its colons", "http://[::1]", "http://[::1]/", true},
      {"IPv6 hex case", "http://[FE80::1]/", "http://[fe80::1]/", true},
      {"IPv6 other port", "http://[::1]:81/", "http://[::1]/", false},
      {"no scheme: byte for byte", "Example.com/a", "example.com/a", false},
      {"no scheme, same", "folder/page.htm", "folder/page.htm", true},
      {"mailto scheme folded, rest kept", "MAILTO:Ann@Example.com", "mailto:Ann@Example.com", true},
      {"mailto rest byte for byte", "mailto:ann@example.com", "mailto:Ann@example.com", false},
      {"javascript", "JavaScript:alert(1)", "javascript:alert(1)", true},
      {"javascript body", "javascript:alert(1)", "javascript:alert(2)", false},
      {"ftp keeps an empty path apart", "ftp://example.com", "ftp://example.com/", false},
      {"ftp host folded", "FTP://Example.com/", "ftp://example.com/", true},
      {"non-ASCII host bytes are not folded", "http://\xC3\x89.com/", "http://\xC3\xA9.com/",
       false},
      {"Turkish I folds to i alone", "http://I.com/", "http://i.com/", true},
      {"a long host folds in every byte", "HTTP://WWW.SHOP.EXAMPLE.CO.JP/Z",
       "http://www.shop.example.co.jp/Z", true},
      {"bytes beside the capitals are not folded", "http://a[b/", "http://a{b/", false},
      {"empty and empty", "", "", true},
      {"empty and a slash", "", "/", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameAddress(c.a, c.b), c.same) << c.name;
    EXPECT_EQ(SameAddress(c.b, c.a), c.same) << c.name;
    if (c.same) {
      EXPECT_EQ(AddressHash(c.a), AddressHash(c.b)) << c.name;
    }
  }
}

// The host's case is folded eight bytes at a time: bytes that only look like capitals in part of
// their bits stay apart, wherever they stand in a word or in the tail after the last word.
TEST(AddressKey, HashesKeepApartHostBytesThatAreNoCapitals) {
  const std::string_view hosts[] = {"[", "{", "`", "\xC1", "\xE1", "\xDA", "\xFA"};
  for (const std::string_view prefix : {"", "abcdefg", "abcdefgh"}) {
    std::unordered_set<std::uint64_t> hashes;
    for (const std::string_view host : hosts) {
      const std::string address = "http://" + std::string(prefix) + std::string(host) + "x/";
      EXPECT_TRUE(hashes.insert(AddressHash(address)).second) << address;
    }
  }
}

// The hash reads an address a word at a time: the same address in other dress hashes alike
// wherever the host's end, its port, its user's part and the tail fall within a word, and the
// bytes are never read past the address's end (the sanitizers see each address in its own
// allocation).
TEST(AddressKey, SameAddressesHashAlikeWhereverTheirPartsFallInAWord) {
  const std::string letters = "www.Example.co.jp.shop";
  for (std::size_t k = 1; k <= letters.size(); ++k) {
    const std::string host = letters.substr(0, k);
    std::string upper = host;
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    const std::pair<std::string, std::string> pairs[] = {
        {"http://" + host, "HTTP://" + upper + "/"},
        {"http://" + host + "?q", "Http://" + upper + ":80/?q"},
        {"https://" + host + "#f", "https://" + upper + ":443/#f"},
        {"http://u:p@" + host + "/x", "http://u:p@" + upper + ":80/x"},
        {"http://" + host + "@" + host + "/", "http://" + host + "@" + upper},
        {"ftp://" + host + "/x", "FTP://" + upper + "/x"},
        {"http://[::1]:80/" + host, "http://[::1]/" + host},
        {"news:" + host, "NEWS:" + host},
    };
    for (const auto& [a, b] : pairs) {
      const auto own = [](const std::string& s) { return std::make_unique<std::string>(s); };
      const auto held_a = own(a);
      const auto held_b = own(b);
      ASSERT_TRUE(SameAddress(*held_a, *held_b)) << a << " " << b;
      EXPECT_EQ(AddressHash(*held_a), AddressHash(*held_b)) << a << " " << b;
    }
    // And what differs in the path, the query or the scheme is seen by the hash.
    EXPECT_NE(AddressHash("http://" + host + "/a"), AddressHash("http://" + host + "/b"));
    EXPECT_NE(AddressHash("http://" + host + "?a"), AddressHash("http://" + host + "?b"));
    EXPECT_NE(AddressHash("http://" + host), AddressHash("ftp://" + host));
  }
}

// The comparison reads host and port as one run of bytes, so an authority with a ":" too many
// can be the same as one without it; the hash must then agree, or --no-duplicates keeps both.
TEST(AddressKey, TheHashFollowsTheComparisonWhereAnAuthorityHasSeveralColons) {
  const std::pair<std::string_view, std::string_view> pairs[] = {
      {"http://example.com:8080:/", "http://example.com:8080/"},
      {"http://:a:", "http://:a"},
      {"https://:B:", "Https://:b"},
      {"http://u:p@h:1:/x", "http://u:p@H:1/x"},
  };
  for (const auto& [a, b] : pairs) {
    ASSERT_TRUE(SameAddress(a, b)) << a << " " << b;
    EXPECT_EQ(AddressHash(a), AddressHash(b)) << a << " " << b;
  }
}

TEST(AddressKey, ASetHoldsViewsAndFindsTheSameAddress) {
  const std::string loaded = "http://a.com/ https://B.com:443";
  const std::string_view text = loaded;
  std::unordered_set<std::string_view, AddressHasher, AddressEqual> seen;
  EXPECT_TRUE(seen.insert(text.substr(0, 13)).second);
  EXPECT_TRUE(seen.insert(text.substr(14)).second);
  EXPECT_FALSE(seen.insert("HTTP://A.COM").second);
  EXPECT_FALSE(seen.insert("https://b.com/").second);
  EXPECT_TRUE(seen.insert("https://b.com/?").second);
  EXPECT_EQ(seen.find("http://a.com:80")->data(), text.data());
}

}  // namespace

}  // namespace slimmk
