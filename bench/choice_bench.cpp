// What choosing costs beside the plain conversion, on exports in Chrome's layout made up from a
// fixed seed (the size is the number of entries, the benchmark's argument):
//   BM_PlainTidyPage    the plain conversion of the loaded lines into the page's lines
//   BM_ReaderOnly       the reader alone, handing its items to nothing
//   BM_Choose*          the reader handing its items to the choosing filter, and the filter
//                       handing the chosen ones on (to nothing)
//   BM_Page*            the whole way from the loaded lines to the page's lines through the
//                       filter: the reader hands the filter the items, the filter the page
// The filter adds (BM_Choose* - BM_ReaderOnly) to the plain conversion. user_ms is the user time
// of one run; held_ratio the most memory resident on the way beside the loaded export, over the
// export's size (for the filter: its items, the page's plan and the links' hashes).
// BM_Page* also give x_plain, their user time over that of the plain conversion of the same
// exports, each run just before theirs (side by side, so that the machine's drift over the whole
// benchmark does not move the ratio), and peak_ratio, the most memory resident on the way (the
// loaded exports, the filter's and the page's) over the exports' size; BM_PlainTidyPage gives its
// own peak_ratio.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/export_generator.h"
#include "rewrite/bookmark_choice.h"
#include "rewrite/bookmark_reader.h"
#include "rewrite/line_list.h"
#include "rewrite/tidy_page.h"

namespace slimmk {

namespace {

constexpr std::uint64_t kSeed = 1;

double UserSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec) / 1e6;
}

// The resident memory's peak (VmHWM) or its present size (VmRSS), in bytes.
std::size_t ResidentBytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == field + ":") {
      std::size_t kb = 0;
      status >> kb;
      return kb * 1024;
    }
  }
  return 0;
}

// The peak starts again from what is resident now.
void ResetResidentPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The user time of the plain conversion of `bytes`, loaded as the program loads it.
double PlainUserSeconds(const std::string& bytes) {
  TStringList document;
  document.SetText(bytes);
  const double before = UserSeconds();
  RewriteAsTidyPage(document, true, std::nullopt);
  benchmark::DoNotOptimize(document.Count());
  return UserSeconds() - before;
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
  double peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TStringList document;
    document.SetText(bytes);
    ResetResidentPeak();
    const std::size_t resident = ResidentBytes("VmRSS");
    const double user_before = UserSeconds();
    state.ResumeTiming();
    RewriteAsTidyPage(document, true, std::nullopt);
    benchmark::DoNotOptimize(document.Count());
    state.PauseTiming();
    user += UserSeconds() - user_before;
    peak = static_cast<double>(bytes.size() + ResidentBytes("VmHWM") - resident) /
           static_cast<double>(bytes.size());
    { TStringList gone = std::move(document); }
    state.ResumeTiming();
  }
  user /= static_cast<double>(state.iterations());
  state.counters["user_ms"] = user * 1000;
  state.counters["peak_ratio"] = peak;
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
    ResetResidentPeak();
    const std::size_t resident = ResidentBytes("VmRSS");
    BookmarkChoice choice(options);
    for (int k = 0; k < copies; ++k) {
      choice.Reserve(count);
      ReadBookmarks(count, line_at, choice);
    }
    CountingSink sink;
    left_out = choice.Deliver(sink, false).links_left_out;
    held = static_cast<double>(ResidentBytes("VmHWM") - resident) /
           static_cast<double>(bytes.size() * copies);
    benchmark::DoNotOptimize(sink.bytes_);
  }
  state.counters["user_ms"] =
      (UserSeconds() - user_before) * 1000 / static_cast<double>(state.iterations());
  state.counters["held_ratio"] = held;
  state.counters["left_out"] = static_cast<double>(left_out);
  state.SetItemsProcessed(state.iterations() * state.range(0) * copies);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()) * copies);
}

ChoiceOptions NoDuplicates() {
  ChoiceOptions options;
  options.no_duplicates = true;
  return options;
}

// The path of the smallest top-level folder with links.
std::string SmallFolder(std::int64_t entries) {
  const std::string& bytes = ChromeExport(static_cast<std::uint64_t>(entries));
  TStringList document;
  document.SetText(bytes);
  BookmarkChoice all({});
  ReadBookmarks(
      static_cast<std::size_t>(document.Count()),
      [&](std::size_t i) { return document.LineView(static_cast<std::ptrdiff_t>(i)); }, all);
  std::size_t fewest = SIZE_MAX;
  std::string path;
  for (const FolderListEntry& f : all.FolderList()) {
    if (f.depth == 0 && f.links != 0 && f.links < fewest) {
      fewest = f.links;
      path = f.path;
    }
  }
  return path;
}

void BM_ChooseAll(benchmark::State& state) { TimeChoice(state, {}, 1); }

void BM_ChooseNoDuplicates(benchmark::State& state) { TimeChoice(state, NoDuplicates(), 1); }

// Two exports of the same bookmarks: every folder joined, every second link left out.
void BM_ChooseNoDuplicatesTwoExports(benchmark::State& state) {
  TimeChoice(state, NoDuplicates(), 2);
}

// The smallest top-level folder with links.
void BM_ChooseSmallFolder(benchmark::State& state) {
  ChoiceOptions options;
  options.folders = {SmallFolder(state.range(0))};
  TimeChoice(state, options, 1);
}

// The page made through the filter, as the program makes it: `copies` exports of the same
// bytes, each loaded on its own, read into the filter one after another, then the chosen items
// handed to the page.
void TimePage(benchmark::State& state, const ChoiceOptions& options, int copies) {
  const std::string& bytes = ChromeExport(static_cast<std::uint64_t>(state.range(0)));
  double user = 0;
  double plain_user = 0;
  double peak = 0;
  std::size_t page_bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The plain conversion of each export just before, so that the ratio compares runs taken
    // side by side: on a shared machine the same conversion moves by a tenth from one minute to
    // the next.
    for (int k = 0; k < copies; ++k) plain_user += PlainUserSeconds(bytes);
    std::vector<TStringList> exports(static_cast<std::size_t>(copies));
    for (TStringList& e : exports) e.SetText(bytes);
    ResetResidentPeak();
    const std::size_t resident = ResidentBytes("VmRSS");
    const double user_before = UserSeconds();
    state.ResumeTiming();
    BookmarkChoice choice(options);
    const auto read = [&](BookmarkSink& page) {
      for (const TStringList& e : exports) {
        const auto count = static_cast<std::size_t>(e.Count());
        choice.Reserve(count);
        ReadBookmarks(
            count, [&e](std::size_t i) { return e.LineView(static_cast<std::ptrdiff_t>(i)); },
            choice);
        choice.SetLoadedBytes(choice.ExportCount() - 1, e.LoadedBytes());
      }
      choice.Deliver(page, false);
    };
    RewriteAsTidyPage(exports.front(), read, true, choice.ChosenTitle());
    state.PauseTiming();
    user += UserSeconds() - user_before;
    const double all = static_cast<double>(bytes.size()) * copies;
    peak = (all + static_cast<double>(ResidentBytes("VmHWM") - resident)) / all;
    page_bytes = exports.front().LoadedBytes().size();
    exports.clear();
    state.ResumeTiming();
  }
  state.counters["x_plain"] = user / plain_user;
  user /= static_cast<double>(state.iterations());
  state.counters["user_ms"] = user * 1000;
  state.counters["peak_ratio"] = peak;
  state.counters["page_ratio"] =
      static_cast<double>(page_bytes) / static_cast<double>(bytes.size() * copies);
  state.SetItemsProcessed(state.iterations() * state.range(0) * copies);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()) * copies);
}

void BM_PageAll(benchmark::State& state) { TimePage(state, {}, 1); }
void BM_PageNoDuplicates(benchmark::State& state) { TimePage(state, NoDuplicates(), 1); }
void BM_PageNoDuplicatesTwoExports(benchmark::State& state) { TimePage(state, NoDuplicates(), 2); }
void BM_PageSmallFolder(benchmark::State& state) {
  ChoiceOptions options;
  options.folders = {SmallFolder(state.range(0))};
  TimePage(state, options, 1);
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
BENCHMARK(BM_PageAll)->Apply(Sizes);
BENCHMARK(BM_PageNoDuplicates)->Apply(Sizes);
BENCHMARK(BM_PageNoDuplicatesTwoExports)->Apply(Sizes);
BENCHMARK(BM_PageSmallFolder)->Apply(Sizes);

}  // namespace

}  // namespace slimmk

BENCHMARK_MAIN();
