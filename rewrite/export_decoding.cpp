/*
 * Recognises exports stored as UTF-16 or ISO-2022-JP by their raw bytes and re-encodes them, as
 * UTF-8 and EUC-JP respectively. Detection runs first and picks the decoder; other input keeps its
 * bytes. Both decoders are templates that push short pieces into a callable, so one decoding loop
 * can append to a string, count bytes or fill a block. Damaged input does not stop a decoder: it
 * emits a replacement character and goes on.
 */
#include "rewrite/export_decoding.h"

#include <cstring>

#include "platform/memory.h"
#include "rewrite/line_list.h"
#include "rewrite/page_encoding.h"

namespace slimmk {

namespace {

constexpr char kEscape = '\x1B';
// An ASCII character reference, because EUC-JP has no code for U+FFFD itself.
constexpr char kReplacementReference[] = "&#xFFFD;";

// The escape sequences that switch ISO-2022-JP between its character sets.
enum class JisSet { kAscii, kKatakana, kJisX0208, kJisX0212 };

struct JisEscape {
  std::string_view sequence;  // after the ESC
  JisSet set;
};

constexpr JisEscape kJisEscapes[] = {
    {"(B", JisSet::kAscii},    {"(J", JisSet::kAscii},    {"(I", JisSet::kKatakana},
    {"$@", JisSet::kJisX0208}, {"$B", JisSet::kJisX0208}, {"$(D", JisSet::kJisX0212},
};

// Returns an entry of the static table, or null when the byte is no ESC or the sequence is not
// listed. The bounds check also keeps `substr` within range, and no listed sequence is a prefix of
// another, so table order does not matter.
const JisEscape* EscapeAt(std::string_view bytes, std::size_t at) {
  if (at >= bytes.size() || bytes[at] != kEscape) return nullptr;
  for (const JisEscape& escape : kJisEscapes) {
    if (bytes.substr(at + 1).starts_with(escape.sequence)) return &escape;
  }
  return nullptr;
}

// One byte of 0x80 or above rules the form out, so the scan continues after an escape is found.
// Switches to ASCII alone do not count.
bool LooksLikeIso2022Jp(std::string_view bytes) {
  bool escaped = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
    if (!escaped && bytes[i] == kEscape) {
      const JisEscape* escape = EscapeAt(bytes, i);
      escaped = escape && escape->set != JisSet::kAscii;
    }
  }
  return escaped;
}

}  // namespace

ExportForm FindExportForm(std::string_view bytes) {
  // The explicit length 4 is needed because the literal contains NUL bytes; it catches UTF-16 text
  // that begins with "<!" and has no byte order mark.
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with(std::string_view("<\0!\0", 4))) {
    return ExportForm::kUtf16Le;
  }
  if (bytes.starts_with("\xFE\xFF") || bytes.starts_with(std::string_view("\0<\0!", 4))) {
    return ExportForm::kUtf16Be;
  }
  if (LooksLikeIso2022Jp(bytes)) return ExportForm::kIso2022Jp;
  return ExportForm::kAsIs;
}

namespace {

// The decoders hand out their output a piece at a time to `put`: counted first, then written
// into a block of exactly that size, so that a large export is not held three times over.
template <class Put>
void DecodeUtf16(std::string_view bytes, bool big_endian, Put put) {
  if (bytes.starts_with(big_endian ? "\xFE\xFF" : "\xFF\xFE")) bytes.remove_prefix(2);
  // Written even when the input is empty or had no mark of its own.
  put(std::string_view(kUtf8Bom));
  const auto unit = [&](std::size_t i) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char32_t>(big_endian ? first << 8 | second : second << 8 | first);
  };
  std::string utf8;
  const auto put_character = [&](char32_t cp) {
    utf8.clear();
    AppendUtf8(utf8, cp);
    put(std::string_view(utf8));
  };
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char32_t u = unit(i);
    // A pair needs four bytes, up to i + 3. For example D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600. An unpaired surrogate becomes U+FFFD and the unit after it is decoded on
    // its own.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        put_character(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    put_character(u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u);
  }
  // An odd byte is left at the end.
  if (i < bytes.size()) put_character(0xFFFD);
}

template <class Put>
void DecodeIso2022Jp(std::string_view bytes, Put put) {
  JisSet set = JisSet::kAscii;
  const auto in_pair_range = [](char c) { return c >= 0x21 && c <= 0x7E; };
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (const JisEscape* escape = EscapeAt(bytes, i)) {
      set = escape->set;
      i += 1 + escape->sequence.size();
      continue;
    }
    const char c = bytes[i];
    // A line break returns to ASCII, so a missing escape garbles one line at most.
    if (c == '\r' || c == '\n') {
      set = JisSet::kAscii;
      put(std::string_view(&c, 1));
      ++i;
      continue;
    }
    switch (set) {
      case JisSet::kAscii:
        if (c != '\x0E' && c != '\x0F') put(std::string_view(&c, 1));
        ++i;
        break;
      case JisSet::kKatakana:
        if (c >= 0x21 && c <= 0x5F) {
          const char euc[2] = {'\x8E', static_cast<char>(c | 0x80)};
          put(std::string_view(euc, 2));
        } else {
          put(std::string_view(kReplacementReference));
        }
        ++i;
        break;
      case JisSet::kJisX0208:
      case JisSet::kJisX0212:
        if (i + 1 < bytes.size() && in_pair_range(c) && in_pair_range(bytes[i + 1])) {
          // Setting the high bits gives the EUC form: 0x24 0x22 becomes A4 A2. JIS X 0212 keeps
          // the 0x8F prefix, JIS X 0208 skips it.
          const char euc[3] = {'\x8F', static_cast<char>(c | 0x80),
                               static_cast<char>(bytes[i + 1] | 0x80)};
          put(set == JisSet::kJisX0212 ? std::string_view(euc, 3) : std::string_view(euc + 1, 2));
          i += 2;
        } else {
          // Only one byte is consumed, so a following escape or line break is still seen.
          put(std::string_view(kReplacementReference));
          ++i;
        }
        break;
    }
  }
}

template <class Decode>
std::string DecodedString(Decode decode) {
  std::string out;
  decode([&out](std::string_view piece) { out += piece; });
  return out;
}

// Runs `decode` twice, so it must yield identical pieces each time; a longer second run would
// write past the block.
template <class Decode>
BigBuffer DecodedBuffer(Decode decode) {
  std::size_t size = 0;
  decode([&size](std::string_view piece) { size += piece.size(); });
  BigBuffer buffer(size);
  char* at = buffer.data();
  decode([&at](std::string_view piece) {
    std::memcpy(at, piece.data(), piece.size());
    at += piece.size();
  });
  buffer.set_size(size);
  return buffer;
}

}  // namespace

std::string Utf8FromUtf16(std::string_view bytes, bool big_endian) {
  return DecodedString([&](auto put) { DecodeUtf16(bytes, big_endian, put); });
}

std::string EucJpFromIso2022Jp(std::string_view bytes) {
  return DecodedString([&](auto put) { DecodeIso2022Jp(bytes, put); });
}

ExportForm DecodeLoadedExport(TStringList& document) {
  const std::string_view bytes = document.LoadedBytes();
  const ExportForm form = FindExportForm(bytes);
  BigBuffer text;
  switch (form) {
    case ExportForm::kAsIs:
      return form;
    case ExportForm::kUtf16Le:
    case ExportForm::kUtf16Be:
      text =
          DecodedBuffer([&](auto put) { DecodeUtf16(bytes, form == ExportForm::kUtf16Be, put); });
      break;
    case ExportForm::kIso2022Jp:
      text = DecodedBuffer([&](auto put) { DecodeIso2022Jp(bytes, put); });
      break;
  }
  // Replaced only now, since `bytes` was taken from the document and the decoding above reads it.
  document = TStringList();
  document.SetText(std::move(text));
  return form;
}

}  // namespace slimmk
