/*
 * Turns bytes in UTF-8, Shift_JIS (as CP932), EUC-JP or windows-1252 into UTF-8. AppendDecoded
 * picks one decoder by encoding, and that decoder walks the bytes once and appends to the caller's
 * string. Input that cannot be read becomes U+FFFD and decoding goes on, so no decoder reports an
 * error. A call keeps no state: a character split between two calls is not joined.
 */
#include "rewrite/text_decoder.h"

#include <cstdint>

#include "rewrite/japanese_tables.h"

namespace slimmk {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// windows-1252's 0x80-0x9F; the five bytes it leaves undefined are the C1 controls of the same
// number, as browsers read them.
constexpr std::uint16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The cast matters where char is signed: byte 0xE3 would otherwise be negative and fail the range
// tests.
unsigned char At(std::string_view bytes, std::size_t i) {
  return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
}

void DecodeUtf8(std::string& out, std::string_view bytes) {
  // Valid bytes stand as they are: they go out a run at a time, not byte by byte.
  std::size_t run = 0;
  // bytes[run, i) is valid and not yet written out; it is flushed when a broken sequence turns up,
  // and once more at the end.
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char b = At(bytes, i);
    if (b < 0x80) {
      ++i;
      continue;
    }
    int need = 0;
    // The range allowed for the next byte. It is narrowed for the second byte only: after E0 and
    // F0 to keep out overlong forms, after F4 to stay within U+10FFFF.
    unsigned char lower = 0x80, upper = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2;
      if (b == 0xE0) lower = 0xA0;
      if (b == 0xED) upper = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3;
      if (b == 0xF0) lower = 0x90;
      if (b == 0xF4) upper = 0x8F;
    }
    // A broken sequence is one U+FFFD for its longest valid beginning, as browsers decode.
    std::size_t j = i + 1;
    // On a bad byte j stays on it, so it is read again as a possible beginning. E3 81 41 gives one
    // U+FFFD for E3 81, then "A". A lead that is never valid, such as FF, leaves `need` at 0 and
    // is replaced alone.
    for (int k = 0; k < need; ++k, ++j) {
      const unsigned char c = j < bytes.size() ? At(bytes, j) : 0;
      if (c < lower || c > upper) {
        need = -1;
        break;
      }
      lower = 0x80;
      upper = 0xBF;
    }
    if (need <= 0) {
      out.append(bytes.substr(run, i - run));
      AppendUtf8(out, kReplacement);
      run = j;
    }
    i = j;
  }
  out.append(bytes.substr(run));
}

// Closes the gap between the two lead ranges: 81-9F give 0-30 and E0-FC give 31-59.
int Cp932LeadIndex(unsigned char b) {
  if (b >= 0x81 && b <= 0x9F) return b - 0x81;
  if (b >= 0xE0 && b <= 0xFC) return b - 0xE0 + 0x1F;
  return -1;
}

void DecodeShiftJis(std::string& out, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char b = At(bytes, i);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
    } else if (b == 0x80) {
      AppendUtf8(out, 0x80);
      ++i;
    } else if (b >= 0xA1 && b <= 0xDF) {
      AppendUtf8(out, 0xFF61 + (b - 0xA1));
      ++i;
    } else if (const int lead = Cp932LeadIndex(b); lead >= 0 && i + 1 < bytes.size()) {
      const unsigned char t = At(bytes, i + 1);
      char32_t cp = 0;
      if (t >= 0x40 && t <= 0xFC) cp = kCp932Pairs[lead * kCp932TrailCount + (t - 0x40)];
      AppendUtf8(out, cp ? cp : kReplacement);
      // An unreadable pair whose second byte is ASCII uses up the lead alone, so that a quote or
      // "<" after a stray lead is kept: 81 22 gives U+FFFD and then the quote.
      i += (cp || t >= 0x80) ? 2 : 1;
    } else {
      AppendUtf8(out, kReplacement);
      ++i;
    }
  }
}

// 94 values, the row length used for the table indexes below.
bool InJisRange(unsigned char b) { return b >= 0xA1 && b <= 0xFE; }

void DecodeEucJp(std::string& out, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char b = At(bytes, i);
    // Past the end these are 0, which lies in none of the ranges tested, so a character cut short
    // falls through to the last branch.
    const unsigned char b1 = i + 1 < bytes.size() ? At(bytes, i + 1) : 0;
    const unsigned char b2 = i + 2 < bytes.size() ? At(bytes, i + 2) : 0;
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
    } else if (b == 0x8E && b1 >= 0xA1 && b1 <= 0xDF) {
      AppendUtf8(out, 0xFF61 + (b1 - 0xA1));
      i += 2;
    } else if (b == 0x8F && InJisRange(b1) && InJisRange(b2)) {
      const char32_t cp = kJisX0212[(b1 - 0xA1) * 94 + (b2 - 0xA1)];
      AppendUtf8(out, cp ? cp : kReplacement);
      i += 3;
    } else if (InJisRange(b) && InJisRange(b1)) {
      // A1 C1 is row 0, cell 32, so index 32. A zero entry means no character, and the pair
      // becomes a single U+FFFD; neither byte can be ASCII here.
      const char32_t cp = kJisX0208[(b - 0xA1) * 94 + (b1 - 0xA1)];
      AppendUtf8(out, cp ? cp : kReplacement);
      i += 2;
    } else {
      AppendUtf8(out, kReplacement);
      ++i;
    }
  }
}

void DecodeWindows1252(std::string& out, std::string_view bytes) {
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      // From A0 up, the byte's number is already its code point.
      AppendUtf8(out, b < 0xA0 ? kWindows1252High[b - 0x80] : b);
    }
  }
}

}  // namespace

TextEncoding TextEncodingFor(PageCharset charset) {
  switch (charset) {
    case PageCharset::kUtf8:
      return TextEncoding::kUtf8;
    case PageCharset::kShiftJis:
      return TextEncoding::kShiftJis;
    case PageCharset::kEucJp:
      return TextEncoding::kEucJp;
    case PageCharset::kOtherAscii:
      break;
  }
  return TextEncoding::kWindows1252;
}

// `bytes` must not point into `out`, whose storage may move as it grows.
void AppendDecoded(std::string& out, std::string_view bytes, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8:
      DecodeUtf8(out, bytes);
      return;
    case TextEncoding::kShiftJis:
      DecodeShiftJis(out, bytes);
      return;
    case TextEncoding::kEucJp:
      DecodeEucJp(out, bytes);
      return;
    case TextEncoding::kWindows1252:
      DecodeWindows1252(out, bytes);
      return;
  }
}

std::string DecodeToUtf8(std::string_view bytes, TextEncoding encoding) {
  std::string out;
  // Two-byte Japanese characters mostly take three bytes in UTF-8, hence half as much again: 100
  // bytes reserve 150. Half-width katakana in Shift_JIS grow from one byte to three, and the
  // string then enlarges itself.
  out.reserve(bytes.size() + bytes.size() / 2);
  AppendDecoded(out, bytes, encoding);
  return out;
}

}  // namespace slimmk
