#include "rewrite/byte_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/scan_width.h"

namespace slimmk {

namespace {

std::vector<std::size_t> HitsOf(const std::string& text, std::size_t stop_after = SIZE_MAX) {
  std::vector<std::size_t> hits;
  ForEachOf<'\r', '\n', '\0'>(text.data(), text.size(), [&](std::size_t at) {
    hits.push_back(at);
    return hits.size() < stop_after;
  });
  return hits;
}

std::vector<std::size_t> HitsByByte(const std::string& text, std::size_t stop_after = SIZE_MAX) {
  std::vector<std::size_t> hits;
  for (std::size_t i = 0; i < text.size() && hits.size() < stop_after; ++i) {
    if (text[i] == '\r' || text[i] == '\n' || text[i] == '\0') hits.push_back(i);
  }
  return hits;
}

// Texts of every length up to past two 32-byte blocks, with the bytes looked for at every
// offset, alone, in pairs and in runs, among bytes that only look like them (0x8D, 0x0B).
std::vector<std::string> TextsWithHitsEverywhere() {
  std::vector<std::string> texts;
  for (std::size_t size = 0; size <= 80; ++size) {
    const std::string filler(size, 'x');
    texts.push_back(filler);
    texts.push_back(std::string(size, '\n'));
    for (std::size_t at = 0; at < size; ++at) {
      for (char hit : {'\r', '\n', '\0'}) {
        std::string text = filler;
        text[at] = hit;
        texts.push_back(text);
        text[size - 1 - (at * 7) % size] = '\r';
        texts.push_back(text);
      }
      std::string near = filler;
      near[at] = '\x8D';
      near[size - 1 - at] = '\x0B';
      texts.push_back(near);
    }
  }
  return texts;
}

using ForEachOfTest = WithScanWidth;

TEST_P(ForEachOfTest, GivesEveryHitInOrderAtEveryOffset) {
  for (const std::string& text : TextsWithHitsEverywhere()) {
    ASSERT_EQ(HitsOf(text), HitsByByte(text)) << "text of " << text.size() << " bytes";
  }
}

TEST_P(ForEachOfTest, StopsWhenTheCallbackSaysSo) {
  // A hit in each lane of the first blocks: stopping after the k-th may fall on any lane.
  const std::string text(80, '\n');
  for (std::size_t stop_after = 1; stop_after <= text.size(); ++stop_after) {
    ASSERT_EQ(HitsOf(text, stop_after), HitsByByte(text, stop_after)) << stop_after;
  }
}

TEST_P(ForEachOfTest, LongTextsAtEveryStartingOffset) {
  // A long text read from every alignment of its first byte, as lines of a buffer are.
  std::string text;
  for (int i = 0; i < 5000; ++i) text += (i * 37 % 11 == 0) ? '\n' : (i % 97 == 0 ? '\r' : 'y');
  for (std::size_t from = 0; from < 64; ++from) {
    const std::string part = text.substr(from);
    ASSERT_EQ(HitsOf(part), HitsByByte(part)) << from;
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, ForEachOfTest, testing::ValuesIn(kAllScanWidths), ScanWidthName);

// The first byte that is not ASCII, wherever it stands in a word of eight, and none.
TEST(AsciiPrefixLength, StopsAtTheFirstByteThatIsNotAscii) {
  for (std::size_t size = 0; size <= 40; ++size) {
    const std::string ascii(size, 'a');
    EXPECT_EQ(AsciiPrefixLength(ascii.data(), ascii.size()), size);
    for (std::size_t at = 0; at < size; ++at) {
      for (char high : {'\x80', '\xFF'}) {
        std::string text = ascii;
        text[at] = high;
        if (at + 1 < size) text[size - 1] = '\xC3';  // a later one does not count
        EXPECT_EQ(AsciiPrefixLength(text.data(), text.size()), at) << size << " " << at;
      }
    }
  }
}

TEST(ScanChoice, TheWidestIsChosenAtStartAndTheNarrowestAlwaysAvailable) {
  EXPECT_EQ(CurrentScan(), WidestScan());
  EXPECT_TRUE(ChooseScan(ScanWidth::kBlock16));
  EXPECT_EQ(CurrentScan(), ScanWidth::kBlock16);
  EXPECT_TRUE(ChooseScan(WidestScan()));
  EXPECT_EQ(ChooseScan(ScanWidth::kAvx2), WidestScan() == ScanWidth::kAvx2);
  EXPECT_EQ(CurrentScan(), WidestScan());
}

// Each byte that ends a plain run, at every offset of runs around the block size, among bytes
// that end none (high bytes, DEL, blanks, the padding's "x").
TEST(PlainPrefixLength, StopsAtTheFirstMarkupOrControlByte) {
  const std::string others = "a\x80\xFF\x7F x\x83\x5C";
  for (std::size_t size = 0; size <= 40; ++size) {
    std::string text;
    for (std::size_t i = 0; i < size; ++i) text += others[i % others.size()];
    EXPECT_EQ((PlainPrefixLength<'<', '>', '"'>(text.data(), text.size())), size) << size;
    for (std::size_t at = 0; at < size; ++at) {
      for (char stop : {'<', '>', '"', '\0', '\t', '\x1B', '\x1F'}) {
        std::string with = text;
        with[at] = stop;
        ASSERT_EQ((PlainPrefixLength<'<', '>', '"'>(with.data(), with.size())), at)
            << size << " " << at << " " << int(stop);
      }
    }
  }
}

}  // namespace

}  // namespace slimmk
