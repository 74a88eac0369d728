// The file services as every system provides them: the loaders, the save and the existence
// check. A case that a system cannot stage is skipped there with the reason; what only one
// system does is tested in files-posix_test.cpp and files-win32_test.cpp.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "classlib/exceptions.h"
#include "platform/path.h"
#include "rewrite/line_list.h"
#include "testing/full_disk.h"
#include "testing/staging.h"
#include "testing/temp_dir.h"
#include "testing/turn_page.h"

namespace slimmk {

namespace {

namespace fs = std::filesystem;

// `name` in `folder`, with the separator the system writes.
std::string InFolder(const std::string& folder, std::string_view name) {
  return JoinPath(folder, name, NativePathSyntax());
}

// Every name in the folder, sorted: a leftover temporary file shows up here.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Reading.

// Both loaders share their checks; each test runs against both.
struct Loader {
  const char* name;
  std::function<std::string(const std::string&)> read;
};

const Loader kLoaders[] = {
    {"string", [](const std::string& path) { return ReadWholeFile(path); }},
    {"buffer",
     [](const std::string& path) {
       BigBuffer buffer = ReadWholeFileBuffer(path);
       return std::string(buffer.data(), buffer.size());
     }},
};

void PrintTo(const Loader& loader, std::ostream* os) { *os << loader.name; }

class FileReadTest : public testing::TestWithParam<Loader> {
 protected:
  // The open error names the file as the caller gave it.
  void ExpectOpenError(const std::string& path) {
    try {
      GetParam().read(path);
      ADD_FAILURE() << path << " was read";
    } catch (const EFOpenError& error) {
      EXPECT_EQ(error.Argument(), path);
    }
  }

  TempDir dir_;
};

INSTANTIATE_TEST_SUITE_P(Loaders, FileReadTest, testing::ValuesIn(kLoaders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(FileReadTest, ReadsEveryByteOfAPlainFile) {
  // Bytes that text handling would touch: CR LF, a NUL, a Shift-JIS lead byte; and a file far
  // larger than any read buffer.
  std::string large("<DL>\r\n\x83_\0tail", 12);
  for (int i = 0; i < 20000; ++i) large += "line " + std::to_string(i) + "\r\n";
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"large.htm", large},
      {"small.htm", std::string("a\r\nb\0c", 6)},
      {"empty.htm", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetParam().read(dir_.Write(c.name, c.bytes)), c.bytes);
  }
}

TEST_P(FileReadTest, AFolderOrAMissingFileIsAnOpenError) {
  ExpectOpenError(dir_.path().string());
  ExpectOpenError(dir_.File("missing.htm"));
}

TEST_P(FileReadTest, WhatOpensButIsNoPlainFileIsAnOpenError) {
  const std::vector<std::string> paths = NotPlainFiles(dir_.path().string());
  if (paths.empty()) GTEST_SKIP() << "nothing here opens as a file without being a plain one";
  for (const std::string& path : paths) {
    ASSERT_TRUE(fs::exists(path)) << path;
    ExpectOpenError(path);
  }
}

TEST_P(FileReadTest, AFileThatDeliversFewerBytesThanItsSizeIsAReadError) {
  const char* path = FileShorterThanItsSize();
  if (path == nullptr) GTEST_SKIP() << "no file here holds less than its size says";
  EXPECT_THROW(GetParam().read(path), EReadError);
}

TEST_P(FileReadTest, AFileThatDeliversMoreBytesThanItsSizeIsAReadError) {
  const char* path = FileLongerThanItsSize();
  if (path == nullptr) GTEST_SKIP() << "no file here holds more than its size says";
  EXPECT_THROW(GetParam().read(path), EReadError);
}

// The line list on top of the loader: a failed load leaves the document as it was, whichever
// way the load fails on this system.
TEST(LineListLoadTest, AFailedLoadLeavesTheListAsItWas) {
  TempDir dir;
  std::vector<std::string> paths = NotPlainFiles(dir.path().string());
  paths.push_back(dir.File("missing.htm"));
  for (const char* path : {FileShorterThanItsSize(), FileLongerThanItsSize()}) {
    if (path != nullptr) paths.push_back(path);
  }
  TStringList document;
  document.SetText("kept\r\n");
  for (const std::string& path : paths) {
    EXPECT_THROW(document.LoadFromFile(path), Exception) << path;
    ASSERT_EQ(document.Count(), 1);
    EXPECT_EQ(document.Get(0), "kept");
  }
}

// Saving.

void Save(const std::string& path, std::string_view bytes) {
  const std::string_view pieces[] = {bytes};
  WriteWholeFile(path, pieces);
}

// Compares a large file's bytes with `expected`, naming where they first differ instead of
// printing megabytes of both.
void ExpectFileHolds(const std::string& path, const std::string& expected) {
  const std::string saved = ReadBytes(path);
  ASSERT_EQ(saved.size(), expected.size());
  EXPECT_TRUE(saved == expected)
      << "the bytes differ at offset "
      << std::mismatch(saved.begin(), saved.end(), expected.begin()).first - saved.begin();
}

class FileWriteTest : public testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(FileWriteTest, PiecesMakeTheWholeContentInOrder) {
  // More pieces than one vectored write takes, with empty ones among them.
  std::vector<std::string> many;
  for (int i = 0; i < 5000; ++i)
    many.push_back(i % 7 == 0 ? "" : "line " + std::to_string(i) + "\r\n");
  const struct {
    const char* what;
    std::optional<std::string> old_content;  // none: the file is new
    std::vector<std::string> pieces;
  } cases[] = {
      {"a new file", std::nullopt, {"<ul>\r\n", "</ul>\r\n"}},
      {"in place of a longer file", std::string(10000, 'o'), {"new\r\n"}},
      {"many pieces in place of a longer file", "an older and longer content than nothing", many},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path =
        c.old_content ? dir.Write("page.htm", *c.old_content) : dir.File("page.htm");
    const std::vector<std::string_view> pieces(c.pieces.begin(), c.pieces.end());
    WriteWholeFile(path, pieces);
    std::string expected;
    for (const std::string& piece : c.pieces) expected += piece;
    EXPECT_EQ(ReadBytes(path), expected);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"page.htm"});
  }
}

// A page of tens of megabytes, in pieces of very different sizes, arrives whole and in order.
TEST_F(FileWriteTest, ALargePageArrivesWholeAndInOrder) {
  std::string big(21 << 20, '\0');
  for (std::size_t i = 0; i < big.size(); ++i)
    big[i] = static_cast<char>('a' + (i * 7 + i / 4093) % 26);
  const std::string small = "<LI>short piece\r\n";
  const std::string_view pieces[] = {
      small, std::string_view(big).substr(0, 5 << 20), small, big, "", small};
  const std::string path = dir_.Write("page.htm", "old");
  WriteWholeFile(path, pieces);
  std::string expected;
  for (std::string_view piece : pieces) expected += piece;
  ExpectFileHolds(path, expected);
  EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"page.htm"});
}

TEST_F(FileWriteTest, NoPiecesLeaveAnEmptyFile) {
  const std::string existing = dir_.Write("old.htm", "old");
  WriteWholeFile(existing, {});
  WriteWholeFile(dir_.File("new.htm"), {});
  EXPECT_TRUE(fs::exists(dir_.File("new.htm")));
  EXPECT_EQ(fs::file_size(dir_.File("new.htm")), 0u);
  EXPECT_EQ(fs::file_size(existing), 0u);
}

TEST_F(FileWriteTest, CreateErrorsNameTheTargetAndLeaveEverythingAsItWas) {
  const std::string read_only = dir_.Write("read-only.htm", "keep me");
  const ReadOnlyFile keep(read_only);
  ASSERT_TRUE(keep.made());
  const std::string protection = Protection(read_only);
  fs::create_directory(dir_.path() / "folder");
  const std::string cases[] = {
      InFolder(dir_.File("missing"), "page.htm"),  // no such folder
      read_only,
      dir_.File("folder"),              // a folder in the target's place
      InFolder(read_only, "page.htm"),  // a file as the folder
      "",
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    try {
      Save(path, "page");
      ADD_FAILURE() << "no error";
    } catch (const EFCreateError& error) {
      EXPECT_EQ(error.Argument(), path);
    }
  }
  EXPECT_EQ(ReadBytes(read_only), "keep me");
  EXPECT_EQ(Protection(read_only), protection);
  EXPECT_EQ(Names(dir_.path()), (std::vector<std::string>{"folder", "read-only.htm"}));
  EXPECT_TRUE(fs::is_empty(dir_.path() / "folder"));
}

TEST_F(FileWriteTest, ASymbolicLinkStaysALinkAndItsFileGetsThePage) {
  // A chain: a relative link into another folder, then an absolute link to the real file.
  fs::create_directories(dir_.path() / "real");
  fs::create_directories(dir_.path() / "links");
  const std::string real = dir_.Write("real/favorites.htm", "old");
  const std::string absolute = dir_.File("real/absolute.htm");
  const std::string relative = dir_.File("links/relative.htm");
  const SymbolicLink absolute_link(absolute, real);
  const SymbolicLink relative_link(relative, "../real/absolute.htm");
  if (!absolute_link.made() || !relative_link.made()) GTEST_SKIP() << "no symbolic links here";

  const std::string_view pieces[] = {"new ", "page"};
  WriteWholeFile(relative, pieces);
  // Had a link been replaced, the file behind it would still hold the old bytes, and the link's
  // name would lead to a file of its own.
  EXPECT_EQ(ReadBytes(real), "new page");
  for (const std::string& link : {relative, absolute}) {
    SCOPED_TRACE(link);
    if (std::optional<bool> is_link = IsSymbolicLink(link)) {
      EXPECT_TRUE(*is_link);
    }
    EXPECT_EQ(FileIdentity(link), FileIdentity(real));
    EXPECT_EQ(ReadBytes(link), "new page");
  }
  EXPECT_EQ(Names(dir_.path()), (std::vector<std::string>{"links", "real"}));
  EXPECT_EQ(Names(dir_.path() / "links"), std::vector<std::string>{"relative.htm"});
  EXPECT_EQ(Names(dir_.path() / "real"),
            (std::vector<std::string>{"absolute.htm", "favorites.htm"}));
}

TEST_F(FileWriteTest, AHardLinkedTargetIsReplacedAndItsOtherNamesKeepTheOldContent) {
  const std::string path = dir_.Write("favorites.htm", "old");
  const std::string other = dir_.File("other-name.htm");
  std::error_code error;
  fs::create_hard_link(path, other, error);
  ASSERT_FALSE(error) << error.message();
  const std::string old_identity = FileIdentity(path);
  ASSERT_FALSE(old_identity.empty());

  Save(path, "new");
  EXPECT_EQ(ReadBytes(path), "new");
  EXPECT_EQ(ReadBytes(other), "old");
  EXPECT_EQ(FileIdentity(other), old_identity);
  EXPECT_EQ(NameCount(other), 1u);
}

TEST_F(FileWriteTest, AFullDeviceGivesTheWriteError) {
  const char* full = FullDiskPath();
  // Without the device, the save would make a plain file of that name.
  if (full == nullptr || !fs::exists(full)) GTEST_SKIP() << "no full-disk device on this system";
  EXPECT_THROW(Save(full, "page"), EWriteError);
  EXPECT_TRUE(fs::is_character_file(full));
}

// Runs `save` on a disk that is full after `limit` bytes: 0 when it gave the write error, 2 for
// any other exception, 3 when it went through, 128 plus a signal's number for a signal that
// ended it; nothing where the system has no file-size limit.
template <class Save>
std::optional<int> SaveUnderFileSizeLimit(std::uint64_t limit, Save save) {
  return WithFileSizeLimit(limit, [&] {
    try {
      save();
    } catch (const EWriteError&) {
      return 0;
    } catch (...) {
      return 2;
    }
    return 3;
  });
}

TEST_F(FileWriteTest, AFullDiskLeavesTheTargetAndNoTemporaryFile) {
  const std::string old_content(3000, 'o');
  // The disk is full at once, and after several megabytes of a large page.
  const struct {
    std::uint64_t limit;
    std::size_t page_size;
  } cases[] = {{4096, 100000}, {std::uint64_t{12} << 20, std::size_t{20} << 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    const std::string path = dir_.Write("favorites.htm", old_content);
    const std::string page(c.page_size, 'p');
    const std::optional<int> result = SaveUnderFileSizeLimit(c.limit, [&] { Save(path, page); });
    if (!result) GTEST_SKIP() << "no file-size limit here to stage a full disk with";
    ASSERT_LT(*result, 128) << "the save was ended by signal " << *result - 128;
    EXPECT_EQ(*result, 0);
    EXPECT_EQ(ReadBytes(path), old_content);
    EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"favorites.htm"});
  }
}

// Pages made a batch at a time.

TEST_F(FileWriteTest, APageOfManyBatchesArrivesWholeAndInOrder) {
  TurnPage page(40, 256 << 10);
  const std::string path = dir_.Write("page.htm", "old");
  WriteWholeFile(path, page);
  const std::string expected = page.Expected();
  ExpectFileHolds(path, expected);
  EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"page.htm"});
}

TEST_F(FileWriteTest, APageWrittenToAStreamFollowsWhatTheStreamHolds) {
  const std::string path = dir_.File("out.htm");
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fputs("before ", out);  // still in the stream's buffer
  TurnPage page(9, 100000);
  WritePageToStream(out, page);
  std::fclose(out);
  EXPECT_TRUE(ReadBytes(path) == "before " + page.Expected());

  const char* full = FullDiskPath();
  if (full == nullptr || !fs::exists(full)) GTEST_SKIP() << "no full-disk device on this system";
  std::FILE* full_stream = std::fopen(full, "wb");
  ASSERT_NE(full_stream, nullptr);
  TurnPage again(9, 100000);
  EXPECT_THROW(WritePageToStream(full_stream, again), EWriteError);
  std::fclose(full_stream);
}

// Whatever stops a page part of the way through, the disk filling up or the page's maker
// failing, the target keeps its old bytes and no temporary file is left.
TEST_F(FileWriteTest, APageStoppedPartWayLeavesTheTargetAndNoTemporaryFile) {
  const std::string old_content(3000, 'o');
  const std::string path = dir_.Write("favorites.htm", old_content);
  const std::optional<int> full = SaveUnderFileSizeLimit(std::uint64_t{3} << 20, [&] {
    TurnPage page(40, 256 << 10);
    WriteWholeFile(path, page);
  });
  if (full) {
    ASSERT_LT(*full, 128) << "the save was ended by signal " << *full - 128;
    EXPECT_EQ(*full, 0);
    EXPECT_EQ(ReadBytes(path), old_content);
    EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"favorites.htm"});
  }
  TurnPage failing(40, 256 << 10, 5);
  EXPECT_THROW(WriteWholeFile(path, failing), std::bad_alloc);
  EXPECT_EQ(ReadBytes(path), old_content);
  EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"favorites.htm"});
  TurnPage failing_new(40, 256 << 10, 5);
  EXPECT_THROW(WriteWholeFile(dir_.File("new.htm"), failing_new), std::bad_alloc);
  EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"favorites.htm"});
}

// The existence check.

TEST(FirstMatchIsFile, PlainPathsAndPatterns) {
  TempDir dir;
  dir.Write("fav.htm", "x");
  dir.Write("a[1].htm", "x");
  fs::create_directory(dir.path() / "folder");
  const struct {
    std::string path;
    bool file;
  } cases[] = {
      {dir.File("fav.htm"), true},
      {dir.File("missing.htm"), false},
      {dir.File("folder"), false},
      {"", false},
      {dir.File("fav*"), true},
      {dir.File("f?v.htm"), true},
      {dir.File("f?v.*"), true},
      {dir.File("*.html"), false},
      {dir.File("fold*"), false},    // first match is a directory
      {dir.File("a[1].htm"), true},  // brackets are no wildcards
      {dir.File("a[1]*"), true},
      {dir.File("a?1?.htm"), true},
      {InFolder(dir.File("fo*"), "fav.htm"), false},  // wildcards only in the last part
  };
  for (const auto& c : cases) EXPECT_EQ(FirstMatchIsFile(c.path), c.file) << c.path;
}

TEST(FirstMatchIsFile, ALinkCountsAsTheFileItLeadsTo) {
  TempDir dir;
  const std::string file = dir.Write("fav.htm", "x");
  const SymbolicLink link(dir.File("link.htm"), file);
  if (!link.made()) GTEST_SKIP() << "no symbolic links here";
  EXPECT_TRUE(FirstMatchIsFile(dir.File("link.htm")));
  EXPECT_TRUE(FirstMatchIsFile(dir.File("lin*")));
}

TEST(FirstMatchIsFile, AWildcardMatchCannotBeOpenedAsAPath) {
  TempDir dir;
  dir.Write("fav.htm", "x");
  ASSERT_TRUE(FirstMatchIsFile(dir.File("*.htm")));
  EXPECT_THROW(ReadWholeFile(dir.File("*.htm")), EFOpenError);
}

TEST(FirstMatchIsFile, RelativePattern) {
  TempDir dir;
  dir.Write("rel.htm", "x");
  auto old = fs::current_path();
  fs::current_path(dir.path());
  EXPECT_TRUE(FirstMatchIsFile("rel.htm"));
  EXPECT_TRUE(FirstMatchIsFile("r*.htm"));
  EXPECT_FALSE(FirstMatchIsFile("x*.htm"));
  fs::current_path(old);
}

}  // namespace

}  // namespace slimmk
