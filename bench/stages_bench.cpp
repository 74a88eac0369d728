// Each stage of a conversion on its own, in bytes of the export per second and, where the two
// paths are compared, in time per entry ("per_entry"): loading and splitting, the entry-line
// rules, and gathering and writing the page. The export is made up in memory from a fixed seed;
// the size is the number of entries (the benchmark's argument).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "bench/export_generator.h"
#include "rewrite/byte_scan.h"
#include "rewrite/entry_lines.h"
#include "rewrite/header_rewrite.h"
#include "rewrite/line_list.h"
#include "rewrite/tidy_page.h"

namespace slimmk {

namespace {

constexpr std::uint64_t kSeed = 1;

// One file per size, written once and removed at exit.
class ExportFiles {
 public:
  ~ExportFiles() {
    for (const auto& [entries, path] : paths_) std::remove(path.c_str());
  }
  const std::string& Path(std::uint64_t entries) {
    auto it = paths_.find(entries);
    if (it != paths_.end()) return it->second;
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/slimmk-bench-" +
                       std::to_string(getpid()) + "-" + std::to_string(entries) + ".htm";
    const std::string bytes = GenerateExport(kSeed, entries);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    sizes_[entries] = bytes.size();
    return paths_[entries] = path;
  }
  std::int64_t Size(std::uint64_t entries) {
    Path(entries);
    return static_cast<std::int64_t>(sizes_[entries]);
  }

 private:
  std::map<std::uint64_t, std::string> paths_;
  std::map<std::uint64_t, std::size_t> sizes_;
};

ExportFiles& Files() {
  static ExportFiles files;
  return files;
}

// The time of one entry, in the report's time unit: the classic rules and the tidy page
// compared on the same entries.
void CountEntries(benchmark::State& state) {
  state.counters["per_entry"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LoadAndSplit(benchmark::State& state) {
  const auto entries = static_cast<std::uint64_t>(state.range(0));
  const std::string& path = Files().Path(entries);
  for (auto _ : state) {
    TStringList document;
    document.LoadFromFile(path);
    benchmark::DoNotOptimize(document.Count());
  }
  state.SetBytesProcessed(state.iterations() * Files().Size(entries));
}

void BM_EntryLineRules(benchmark::State& state) {
  const auto entries = static_cast<std::uint64_t>(state.range(0));
  const std::string& path = Files().Path(entries);
  for (auto _ : state) {
    state.PauseTiming();
    TStringList document;
    document.LoadFromFile(path);
    state.ResumeTiming();
    RewriteEntryLines(document, true);
    benchmark::DoNotOptimize(document.Count());
    state.PauseTiming();
    {
      TStringList gone = std::move(document);  // freed outside the timing
    }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * Files().Size(entries));
  CountEntries(state);
}

// The same with the sixteen-byte scan, where the processor would take a wider one: what the
// wider scan gains, in the same run.
void BM_EntryLineRulesBlock16(benchmark::State& state) {
  const ScanWidth before = CurrentScan();
  ChooseScan(ScanWidth::kBlock16);
  BM_EntryLineRules(state);
  ChooseScan(before);
}

void BM_LoadAndSplitBlock16(benchmark::State& state) {
  const ScanWidth before = CurrentScan();
  ChooseScan(ScanWidth::kBlock16);
  BM_LoadAndSplit(state);
  ChooseScan(before);
}

void BM_GatherAndWrite(benchmark::State& state) {
  const auto entries = static_cast<std::uint64_t>(state.range(0));
  const std::string& path = Files().Path(entries);
  const std::string out = path + ".out";
  for (auto _ : state) {
    state.PauseTiming();
    TStringList document;
    document.LoadFromFile(path);
    RewriteEntryLines(document, true);
    state.ResumeTiming();
    document.SaveToFile(out);
    state.PauseTiming();
    { TStringList gone = std::move(document); }
    state.ResumeTiming();
  }
  std::remove(out.c_str());
  state.SetBytesProcessed(state.iterations() * Files().Size(entries));
}

// The tolerant reader and the page writer, from the loaded lines of `bytes` to the page's lines.
void TimeTidyPage(benchmark::State& state, const std::string& bytes) {
  for (auto _ : state) {
    state.PauseTiming();
    TStringList document;
    document.SetText(bytes);
    state.ResumeTiming();
    RewriteAsTidyPage(document, true, std::nullopt);
    benchmark::DoNotOptimize(document.Count());
    state.PauseTiming();
    { TStringList gone = std::move(document); }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
  CountEntries(state);
}

// An export in Chrome's layout (the exports of other layouts take this way).
void BM_TidyPageChrome(benchmark::State& state) {
  const auto entries = static_cast<std::uint64_t>(state.range(0));
  TimeTidyPage(state, GenerateExport(kSeed, entries, GeneratedLayout::kChrome));
}

// The entries of the IE5 export that BM_EntryLineRules reads, in Chrome's layout: the two paths
// on the same entries.
void BM_TidyPageChromeTwin(benchmark::State& state) {
  const auto entries = static_cast<std::uint64_t>(state.range(0));
  TimeTidyPage(state, GenerateExport(kSeed, entries, GeneratedLayout::kChromeTwin));
}

// The same export without its charset declaration: the page's encoding is then found from
// the bytes of the whole export before the first entry is written.
void BM_TidyPageUndeclared(benchmark::State& state) {
  const auto entries = static_cast<std::uint64_t>(state.range(0));
  std::string bytes = GenerateExport(kSeed, entries, GeneratedLayout::kChrome);
  const std::size_t charset = bytes.find("charset=UTF-8");
  if (charset == std::string::npos) std::abort();
  bytes.replace(charset, 13, "charset=none");
  TimeTidyPage(state, bytes);
}

// What one pass over the export's bytes costs, the least any stage can take: the C library's
// search for a byte that is not there, and its copy into another block. At a million entries
// the export is far larger than the processor's caches, so each pass comes from main memory.
void BM_OnePassScan(benchmark::State& state) {
  const std::string bytes = GenerateExport(kSeed, static_cast<std::uint64_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::memchr(bytes.data(), '\x01', bytes.size()));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BM_OnePassCopy(benchmark::State& state) {
  const std::string bytes = GenerateExport(kSeed, static_cast<std::uint64_t>(state.range(0)));
  std::string copy(bytes.size(), '\0');
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
  // On a shared machine the fastest run says most about the code.
  b->ComputeStatistics(
      "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

BENCHMARK(BM_LoadAndSplit)->Apply(Sizes);
BENCHMARK(BM_EntryLineRules)->Apply(Sizes);
BENCHMARK(BM_LoadAndSplitBlock16)->Apply(Sizes);
BENCHMARK(BM_EntryLineRulesBlock16)->Apply(Sizes);
BENCHMARK(BM_GatherAndWrite)->Apply(Sizes);
BENCHMARK(BM_TidyPageChrome)->Apply(Sizes);
BENCHMARK(BM_TidyPageChromeTwin)->Apply(Sizes);
BENCHMARK(BM_TidyPageUndeclared)->Apply(Sizes);
BENCHMARK(BM_OnePassScan)->Apply(Sizes);
BENCHMARK(BM_OnePassCopy)->Apply(Sizes);

}  // namespace
}  // namespace slimmk

BENCHMARK_MAIN();
