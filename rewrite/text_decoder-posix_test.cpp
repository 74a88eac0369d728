// The core's decoder against glibc's iconv (CP932 and EUC-JP) over every code that either one
// reads as a character. They differ only where the decoder chooses to, listed here with why.
#include <iconv.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "rewrite/text_decoder.h"

namespace slimmk {

namespace {

// The bytes as UTF-8 through iconv; empty where iconv reads them as no character.
std::string IconvToUtf8(const char* from, const std::string& bytes) {
  iconv_t cd = iconv_open("UTF-8", from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string in = bytes;
  char out[16];
  char* in_ptr = in.data();
  std::size_t in_left = in.size();
  char* out_ptr = out;
  std::size_t out_left = sizeof out;
  const std::size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1) || in_left != 0) return {};
  return std::string(out, out_ptr);
}

// Every code of the encoding's form, from `codes`, where the decoder and iconv differ.
std::set<std::string> Differences(const char* iconv_name, TextEncoding encoding,
                                  const std::vector<std::string>& codes) {
  std::set<std::string> differ;
  for (const std::string& bytes : codes) {
    std::string ours = DecodeToUtf8(bytes, encoding);
    if (ours.find("\xEF\xBF\xBD") != std::string::npos) ours.clear();
    const std::string theirs = IconvToUtf8(iconv_name, bytes);
    if (ours != theirs) {
      std::string hex;
      for (const char c : bytes) {
        static const char kDigits[] = "0123456789ABCDEF";
        hex += kDigits[static_cast<unsigned char>(c) >> 4];
        hex += kDigits[static_cast<unsigned char>(c) & 15];
      }
      differ.insert(hex);
    }
  }
  return differ;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (const int v : values) s += static_cast<char>(v);
  return s;
}

TEST(TextDecoderAgainstIconv, Cp932) {
  std::vector<std::string> codes;
  for (int b = 0; b < 0x100; ++b) codes.push_back(Bytes({b}));
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead >= 0xA0 && lead < 0xE0) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) codes.push_back(Bytes({lead, trail}));
  }
  const std::set<std::string> differ = Differences("CP932", TextEncoding::kShiftJis, codes);
  // 80 is U+0080, as Windows and browsers read it; glibc takes it for no character. The bytes
  // 5C and 7E are the backslash and tilde in both (never the yen sign and overline), and 8160
  // is U+FF5E (full-width tilde) in both, where JIS's wave dash would be U+301C.
  const std::set<std::string> expected = {"80"};
  EXPECT_EQ(differ, expected);
}

TEST(TextDecoderAgainstIconv, EucJp) {
  std::vector<std::string> codes;
  for (int b = 0; b < 0x80; ++b) codes.push_back(Bytes({b}));
  for (int b = 0xA1; b <= 0xDF; ++b) codes.push_back(Bytes({0x8E, b}));
  for (int row = 0xA1; row <= 0xFE; ++row) {
    for (int cell = 0xA1; cell <= 0xFE; ++cell) {
      codes.push_back(Bytes({row, cell}));
      codes.push_back(Bytes({0x8F, row, cell}));
    }
  }
  const std::set<std::string> differ = Differences("EUC-JP", TextEncoding::kEucJp, codes);
  // None: A1C1 is JIS's wave dash U+301C in both, and JIS X 0212's tilde (8FA2B7) U+FF5E. The
  // NEC rows (ADA1..) and the user-defined rows (F5A1..) are no characters in either.
  const std::set<std::string> expected;
  EXPECT_EQ(differ, expected);
}

}  // namespace

}  // namespace slimmk
