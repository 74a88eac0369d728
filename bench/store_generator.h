// Browsers' own bookmark stores made up for the benchmarks, with the entries of a made-up export.
#ifndef SLIMMK_BENCH_STORE_GENERATOR_H_
#define SLIMMK_BENCH_STORE_GENERATOR_H_

#include <cstdint>
#include <string>

namespace slimmk {

enum class GeneratedStore {
  kChromium,  // a `Bookmarks` file as Chrome writes it: keys in order, three blanks a level
  kFirefox,   // a JSON backup as Firefox writes it: one line
};

// The store with the folders and links, in order, of GenerateExport(seed, entries) in Chrome's
// layout, under the bookmarks bar (Chromium) or the toolbar (Firefox), with the dates, GUIDs and
// ids that the browser writes on each.
std::string GenerateStore(std::uint64_t seed, std::uint64_t entries, GeneratedStore store);

}  // namespace slimmk

#endif  // SLIMMK_BENCH_STORE_GENERATOR_H_
