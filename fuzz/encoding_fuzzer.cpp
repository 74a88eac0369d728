// libFuzzer target: the encodings at the edges, on any bytes. What comes out of the decoders is
// valid in the encoding it is said to be in, and a text written into a page is valid in the
// page's charset and holds no markup. Besides the sanitizers it checks what holds for every
// input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_checks.h"
#include "rewrite/export_decoding.h"
#include "rewrite/page_encoding.h"
#include "rewrite/page_text.h"

namespace slimmk {
namespace {

void CheckPageText(std::string_view bytes, PageCharset charset) {
  for (TextPlace place : {TextPlace::kContent, TextPlace::kAttribute}) {
    std::string out;
    AppendPageText(out, bytes, charset, place);
    CheckValidIn(out, charset);
    CHECK(out.find_first_of(std::string_view("<>\0", 3)) == std::string::npos);
    if (place == TextPlace::kAttribute) CHECK(out.find_first_of("\"\n") == std::string::npos);
    // Written again, a written text stays as it is: its references are all complete.
    std::string again;
    AppendPageText(again, out, charset, place);
    CHECK(again == out);
  }
}

}  // namespace
}  // namespace slimmk

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace slimmk;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // One charset and one byte order a run, by the input's length, as the new-window answer is
  // chosen in the other targets: libFuzzer's changes of length try them all.
  constexpr PageCharset kCharsets[] = {PageCharset::kUtf8, PageCharset::kShiftJis,
                                       PageCharset::kEucJp};
  CheckPageText(bytes, kCharsets[size % 3]);

  const bool big_endian = size / 3 % 2 == 1;
  const std::string utf8 = Utf8FromUtf16(bytes, big_endian);
  CHECK(StartsWithUtf8Bom(utf8));
  CheckValidIn(utf8, PageCharset::kUtf8);

  // Seven-bit text, as ISO-2022-JP is: what comes out is valid EUC-JP.
  bool seven_bit = true;
  for (unsigned char b : bytes) seven_bit = seven_bit && b < 0x80;
  if (seven_bit) {
    const std::string euc = EucJpFromIso2022Jp(bytes);
    CheckValidIn(euc, PageCharset::kEucJp);
  }

  // The charset judged from the bytes is one every byte of a page can be made valid in.
  EncodingSniffer sniffer;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= bytes.size(); ++i) {
    if (i == bytes.size() || bytes[i] == '\n') {
      sniffer.FeedLine(bytes.substr(start, i - start));
      start = i + 1;
    }
  }
  const PageEncoding encoding = sniffer.Verdict();
  if (encoding.charset == PageCharset::kShiftJis || encoding.charset == PageCharset::kEucJp) {
    // Judged Shift-JIS or EUC-JP only where every byte is valid there.
    CheckValidIn(bytes, encoding.charset);
  }
  return 0;
}
