// Firefox's compressed backups: the size in their head and the LZ4 block after it.
#include <lz4.h>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "classlib/exceptions.h"
#include "rewrite/browser_store.h"
#include "testing/program_run-posix.h"
#include "testing/temp_dir.h"

namespace slimmk {

namespace {

// Builds compressed backups in memory, gives them straight to the decompressor and then, as files,
// to the whole program. A backup is an eight-byte mark, four size bytes with the lowest first (5
// becomes 05 00 00 00) and one LZ4 block. Because the size is passed separately from the text, a
// test can make the head disagree with the block.
std::string SizeBytes(std::uint32_t size) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((size >> (8 * i)) & 0xFF);
  return bytes;
}

// The buffer starts at LZ4's worst-case size and is then cut to the bytes made; otherwise the
// leftover zeros would count as part of the block.
std::string Block(const std::string& json) {
  std::string block(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(json.size()))),
                    '\0');
  const int made = LZ4_compress_default(json.data(), block.data(), static_cast<int>(json.size()),
                                        static_cast<int>(block.size()));
  block.resize(static_cast<std::size_t>(made));
  return block;
}

// A backup as Firefox writes it, or with another size in its head.
std::string MozLz4(const std::string& json, std::uint32_t size) {
  // The explicit length 8 keeps the zero byte that ends the mark. Without it the string would stop
  // after seven bytes and the size would sit one byte too early.
  return std::string("mozLz40\0", 8) + SizeBytes(size) + Block(json);
}
std::string MozLz4(const std::string& json) {
  return MozLz4(json, static_cast<std::uint32_t>(json.size()));
}

const char kBackup[] =
    R"({"guid":"root________","children":[{"guid":"toolbar_____","children":[)"
    R"({"title":"A & B","typeCode":1,"uri":"https://a/"},{"title":"A & B","typeCode":1,)"
    R"("uri":"https://a/"}]}]})";

TEST(MozLz4, GivesTheJsonItHolds) {
  std::string json = kBackup;
  EXPECT_EQ(FindStoreKind(MozLz4(json)), StoreKind::kFirefoxCompressed);
  EXPECT_EQ(DecompressMozLz4(MozLz4(json)), json);
  // An empty text is valid: size 0 with its block gives an empty string, not an error.
  EXPECT_EQ(DecompressMozLz4(MozLz4("")), "");
}

TEST(MozLz4, ASizeThatLiesIsAnError) {
  const std::string json = kBackup;
  const auto size = static_cast<std::uint32_t>(json.size());
  const std::string whole = MozLz4(json);
  // The head takes 12 bytes, 8 of mark and 4 of size, so cutting at 12 leaves no block and cutting
  // at 10 ends inside the size. One byte too large decompresses but makes too little; one too
  // small does not fit.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"larger", MozLz4(json, size + 1)},
      {"smaller", MozLz4(json, size - 1)},
      {"four gigabytes, never asked of the memory", MozLz4(json, UINT32_MAX)},
      {"the block cut short", whole.substr(0, whole.size() - 3)},
      {"no block", whole.substr(0, 12)},
      {"no size", whole.substr(0, 10)},
      {"not LZ4", std::string("mozLz40\0", 8) + SizeBytes(size) + std::string(200, '\xFF')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      DecompressMozLz4(c.bytes);
      // Reached only when nothing was thrown; without it, accepting a damaged backup would pass
      // unnoticed.
      ADD_FAILURE() << "decompressed";
    } catch (const EBookmarkStoreError& error) {
      EXPECT_EQ(error.WhatIsWrong(), EBookmarkStoreError::Reason::kCorruptCompressed);
    }
  }
}

TEST(MozLz4, TheProgramConvertsACompressedBackup) {
  TempDir dir;
  const std::string store = dir.Write("bookmarks-2026-12-16_3_abc.jsonlz4", MozLz4(kBackup));
  const std::string out = dir.File("page.htm");
  ProgramRunOptions options;
  options.stdin_path = "/dev/null";
  options.environment = {{"LC_ALL", "C.UTF-8"}};
  ProgramRunResult run = RunTerminalProgram({"--same-window", "-o", out, store}, options);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string page = ReadBytes(out);
  // The title's & must come out escaped as &amp;, and the lines must end in CR LF.
  EXPECT_NE(page.find("<LI><H3>Bookmarks Toolbar</H3>\r\n    <UL><p>\r\n"
                      "        <LI><A HREF=\"https://a/\">A &amp; B</A>\r\n"),
            std::string::npos)
      << page;

  // A lie in the size is told, and nothing is saved.
  const std::string lying = dir.Write("lying.jsonlz4", MozLz4(kBackup, 5));
  const std::string none = dir.File("none.htm");
  run = RunTerminalProgram({"--same-window", "-o", none, lying}, options);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("the compressed bookmark backup is damaged"), std::string::npos)
      << run.err;
  // The size 5 is far below the real length, so decompression fails, and the output file must not
  // be left behind, not even empty.
  EXPECT_FALSE(std::filesystem::exists(none));
}

}  // namespace

}  // namespace slimmk
