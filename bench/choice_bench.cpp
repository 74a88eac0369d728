// What choosing costs beside the plain conversion, on exports in Chrome's layout made up from a
// fixed seed (the size is the number of entries, the benchmark's argument):
//   BM_PlainTidyPage    the plain conversion of the loaded lines into the page's lines
//   BM_ReaderOnly       the reader alone, handing its items to nothing
//   BM_Choose*          the reader handing its items to the choosing filter, and the filter
//                       handing the chosen ones on (to nothing)
// The filter adds (BM_Choose* - BM_ReaderOnly) to the plain conversion. user_ms is the user time
// of one run; held_ratio the most memory allocated on the way beside the loaded export, over the
// export's size (for the filter: its items, the page's plan and the set of addresses).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <new>

#include <optional>
#include <string>

#include "bench/export_generator.h"
#include "rewrite/bookmark_choice.h"
#include "rewrite/bookmark_reader.h"
#include "rewrite/line_list.h"
#include "rewrite/tidy_page.h"

namespace slimmk {

namespace {

constexpr std::uint64_t kSeed = 1;

}  // namespace

}  // namespace slimmk

// Every allocation of the program counted, for the peak that the filter's items, plan and set
// of addresses reach together.
namespace {
std::size_t g_allocated = 0;
std::size_t g_peak = 0;
}  // namespace

void* operator new(std::size_t size) {
  auto* block = static_cast<std::size_t*>(std::malloc(size + 16));
  if (!block) throw std::bad_alloc();
  *block = size;
  g_allocated += size;
  if (g_allocated > g_peak) g_peak = g_allocated;
  return reinterpret_cast<char*>(block) + 16;
}
// GCC takes the free() below for one of a pointer that operator new returned, which it is not:
// it is the block that malloc() gave the operator new above.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept {
  if (!p) return;
  auto* block = reinterpret_cast<std::size_t*>(static_cast<char*>(p) - 16);
  g_allocated -= *block;
  std::free(block);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace slimmk {

namespace {

double UserSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec) / 1e6;
}

// Touches what it is handed.
class CountingSink final : public BookmarkSink {
 public:
  void Head(std::string_view) override {}
  void Item(const BookmarkItem& item) override {
    ++items_;
    bytes_ += item.text.size() + item.href.size();
  }
  std::size_t items_ = 0;
  std::size_t bytes_ = 0;
};

class NullSink final : public BookmarkSink {
 public:
  void Head(std::string_view) override {}
  void Item(const BookmarkItem& item) override { bytes_ += item.text.size(); }
  std::size_t bytes_ = 0;
};

const std::string& ChromeExport(std::uint64_t entries) {
  static std::uint64_t made = 0;
  static std::string bytes;
  if (made != entries) {
    bytes = GenerateExport(kSeed, entries, GeneratedLayout::kChrome);
    made = entries;
  }
  return bytes;
}

void BM_PlainTidyPage(benchmark::State& state) {
  const std::string& bytes = ChromeExport(static_cast<std::uint64_t>(state.range(0)));
  double user = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TStringList document;
    document.SetText(bytes);
    const double user_before = UserSeconds();
    state.ResumeTiming();
    RewriteAsTidyPage(document, true, std::nullopt);
    benchmark::DoNotOptimize(document.Count());
    state.PauseTiming();
    user += UserSeconds() - user_before;
    { TStringList gone = std::move(document); }
    state.ResumeTiming();
  }
  state.counters["user_ms"] = user * 1000 / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BM_ReaderOnly(benchmark::State& state) {
  const std::string& bytes = ChromeExport(static_cast<std::uint64_t>(state.range(0)));
  TStringList document;
  document.SetText(bytes);
  const auto count = static_cast<std::size_t>(document.Count());
  const auto line_at = [&](std::size_t i) {
    return document.LineView(static_cast<std::ptrdiff_t>(i));
  };
  const double user_before = UserSeconds();
  for (auto _ : state) {
    NullSink sink;
    ReadBookmarks(count, line_at, sink);
    benchmark::DoNotOptimize(sink.bytes_);
  }
  state.counters["user_ms"] =
      (UserSeconds() - user_before) * 1000 / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

// `copies` exports of the same bytes, one after another, through the filter.
void TimeChoice(benchmark::State& state, const ChoiceOptions& options, int copies) {
  const std::string& bytes = ChromeExport(static_cast<std::uint64_t>(state.range(0)));
  TStringList document;
  document.SetText(bytes);
  const auto count = static_cast<std::size_t>(document.Count());
  const auto line_at = [&](std::size_t i) {
    return document.LineView(static_cast<std::ptrdiff_t>(i));
  };
  double held = 0;
  std::size_t left_out = 0;
  const double user_before = UserSeconds();
  for (auto _ : state) {
    const std::size_t before = g_allocated;
    g_peak = g_allocated;
    BookmarkChoice choice(options);
    for (int k = 0; k < copies; ++k) {
      choice.Reserve(count);
      ReadBookmarks(count, line_at, choice);
    }
    CountingSink sink;
    left_out = choice.Deliver(sink, false).links_left_out;
    held = static_cast<double>(g_peak - before) / static_cast<double>(bytes.size() * copies);
    benchmark::DoNotOptimize(sink.bytes_);
  }
  state.counters["user_ms"] =
      (UserSeconds() - user_before) * 1000 / static_cast<double>(state.iterations());
  state.counters["held_ratio"] = held;
  state.counters["left_out"] = static_cast<double>(left_out);
  state.SetItemsProcessed(state.iterations() * state.range(0) * copies);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()) * copies);
}

void BM_ChooseAll(benchmark::State& state) { TimeChoice(state, {}, 1); }

void BM_ChooseNoDuplicates(benchmark::State& state) {
  ChoiceOptions options;
  options.no_duplicates = true;
  TimeChoice(state, options, 1);
}

// Two exports of the same bookmarks: every folder joined, every second link left out.
void BM_ChooseNoDuplicatesTwoExports(benchmark::State& state) {
  ChoiceOptions options;
  options.no_duplicates = true;
  TimeChoice(state, options, 2);
}

// The smallest top-level folder with links.
void BM_ChooseSmallFolder(benchmark::State& state) {
  const std::string& bytes = ChromeExport(static_cast<std::uint64_t>(state.range(0)));
  std::string path;
  {
    TStringList document;
    document.SetText(bytes);
    BookmarkChoice all({});
    ReadBookmarks(
        static_cast<std::size_t>(document.Count()),
        [&](std::size_t i) { return document.LineView(static_cast<std::ptrdiff_t>(i)); }, all);
    std::size_t fewest = SIZE_MAX;
    for (const FolderListEntry& f : all.FolderList()) {
      if (f.depth == 0 && f.links != 0 && f.links < fewest) {
        fewest = f.links;
        path = f.path;
      }
    }
  }
  ChoiceOptions options;
  options.folders = {path};
  TimeChoice(state, options, 1);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
}

BENCHMARK(BM_PlainTidyPage)->Apply(Sizes);
BENCHMARK(BM_ReaderOnly)->Apply(Sizes);
BENCHMARK(BM_ChooseAll)->Apply(Sizes);
BENCHMARK(BM_ChooseNoDuplicates)->Apply(Sizes);
BENCHMARK(BM_ChooseNoDuplicatesTwoExports)->Apply(Sizes);
BENCHMARK(BM_ChooseSmallFolder)->Apply(Sizes);

}  // namespace

}  // namespace slimmk

BENCHMARK_MAIN();
