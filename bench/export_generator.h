// Large favorites exports in Internet Explorer 5's layout, made up from a seed, for the
// benchmarks.
#ifndef SLIMMK_BENCH_EXPORT_GENERATOR_H_
#define SLIMMK_BENCH_EXPORT_GENERATOR_H_

#include <cstdint>
#include <string>

namespace slimmk {

enum class GeneratedLayout {
  kIe5,     // Internet Explorer 5: Shift-JIS, CR LF, the fixed six-line head
  kChrome,  // Chrome: UTF-8, LF, a META line before the title, ICON data on every other link
  // The IE5 export's entries in Chrome's dress: the same folders, links, addresses, dates and
  // titles (in UTF-8), LF breaks, a META line, and a short ICON on three links in ten. The
  // classic and the tidy path compared on the same entries.
  kChromeTwin,
};

// An export with `entries` links in nested folders: the export's head lines, CR LF breaks,
// four blanks of indentation per folder level, Shift-JIS and ASCII titles, and the dates the
// export writes on every folder heading and link. The same seed and count give the same bytes.
// In Chrome's layout the words are in UTF-8, folder headings carry no FOLDED, and every other
// link has a favicon's data address of some hundred bytes. The twin of an IE5 export (same seed
// and count) holds its entries in the same order.
std::string GenerateExport(std::uint64_t seed, std::uint64_t entries,
                           GeneratedLayout layout = GeneratedLayout::kIe5);

// The export's marker line followed by `lines` empty lines, with bare LF breaks or CR LF: the
// input with the most lines per byte, which tests what a line costs in memory.
std::string GenerateEmptyLines(std::uint64_t lines, bool crlf);

// The marker line followed by `lines` lines of one byte each ("a"), with bare LF breaks.
std::string GenerateOneByteLines(std::uint64_t lines);

// One line: the marker followed by `bytes` more bytes of text, without a break.
std::string GenerateOneLongLine(std::uint64_t bytes);

}  // namespace slimmk

#endif  // SLIMMK_BENCH_EXPORT_GENERATOR_H_
