// The file services on Windows: sharing while loading, and a save that replaces the target in
// one step or leaves it as it was.
#include "platform/file_io.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "platform/exceptions.h"
#include "platform/unique_handle-win32.h"
#include "testing/temp_dir.h"

namespace {

HANDLE OpenFor(const std::string& path, DWORD access, DWORD share) {
  return CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

void Save(const std::string& path, std::string_view a, std::string_view b = {}) {
  std::array<std::string_view, 2> pieces{a, b};
  WriteWholeFile(path, pieces);
}

// Names in the folder: a save must leave no temporary file behind.
std::vector<std::string> Names(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReadWholeFile, ReadsAllBytes) {
  TempDir dir;
  std::string bytes("a\r\nb\0c", 6);
  EXPECT_EQ(ReadWholeFile(dir.Write("f.htm", bytes)), bytes);
  EXPECT_EQ(ReadWholeFile(dir.Write("empty.htm", "")), "");
}

TEST(ReadWholeFile, MissingFileIsOpenError) {
  TempDir dir;
  EXPECT_THROW(ReadWholeFile(dir.File("missing.htm")), EFOpenError);
}

TEST(ReadWholeFile, OtherReadersAreWelcome) {
  TempDir dir;
  std::string path = dir.Write("f.htm", "x");
  UniqueHandle reader(OpenFor(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE));
  ASSERT_TRUE(reader.valid());
  EXPECT_EQ(ReadWholeFile(path), "x");
}

TEST(ReadWholeFile, FileHeldOpenForWritingIsOpenError) {
  TempDir dir;
  std::string path = dir.Write("f.htm", "x");
  UniqueHandle writer(OpenFor(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE));
  ASSERT_TRUE(writer.valid());
  EXPECT_THROW(ReadWholeFile(path), EFOpenError);
}

TEST(ReadWholeFile, FileHeldWithoutSharingIsOpenError) {
  TempDir dir;
  std::string path = dir.Write("f.htm", "x");
  UniqueHandle holder(OpenFor(path, GENERIC_READ, 0));
  ASSERT_TRUE(holder.valid());
  EXPECT_THROW(ReadWholeFile(path), EFOpenError);
}

TEST(WriteWholeFile, CreatesNewFileFromPieces) {
  TempDir dir;
  std::string path = dir.File("out.htm");
  Save(path, "<ul>\r\n", "</ul>\r\n");
  EXPECT_EQ(ReadBytes(path), "<ul>\r\n</ul>\r\n");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"out.htm"});
}

TEST(WriteWholeFile, ReplacesExistingFileWhole) {
  TempDir dir;
  std::string path = dir.Write("fav.htm", std::string(10000, 'o'));
  Save(path, "new\r\n");
  EXPECT_EQ(ReadBytes(path), "new\r\n");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"fav.htm"});
}

TEST(WriteWholeFile, NoPiecesGiveEmptyFile) {
  TempDir dir;
  std::string path = dir.Write("fav.htm", "old");
  WriteWholeFile(path, {});
  EXPECT_EQ(ReadBytes(path), "");
}

TEST(WriteWholeFile, MissingFolderIsCreateErrorAndLeavesNothing) {
  TempDir dir;
  std::string path = dir.File("no-such-folder") + "\\out.htm";
  EXPECT_THROW(Save(path, "x"), EFCreateError);
  EXPECT_TRUE(Names(dir).empty());
}

// A file the system would not let a program create afresh keeps its bytes and its attributes.
TEST(WriteWholeFile, ProtectedTargetIsCreateErrorAndStaysAsItWas) {
  for (DWORD attributes :
       {DWORD{FILE_ATTRIBUTE_READONLY}, DWORD{FILE_ATTRIBUTE_HIDDEN}, DWORD{FILE_ATTRIBUTE_SYSTEM},
        DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM}}) {
    SCOPED_TRACE(attributes);
    TempDir dir;
    std::string path = dir.Write("fav.htm", "old");
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), attributes));
    const DWORD before = GetFileAttributesA(path.c_str());
    EXPECT_THROW(Save(path, "new"), EFCreateError);
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(GetFileAttributesA(path.c_str()), before);
    EXPECT_EQ(Names(dir), std::vector<std::string>{"fav.htm"});
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

TEST(WriteWholeFile, TargetHeldOpenIsCreateErrorAndStaysAsItWas) {
  TempDir dir;
  std::string path = dir.Write("fav.htm", "old");
  {
    UniqueHandle holder(OpenFor(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE));
    ASSERT_TRUE(holder.valid());
    EXPECT_THROW(Save(path, "new"), EFCreateError);
  }
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"fav.htm"});
}

TEST(WriteWholeFile, FolderInPlaceOfTargetIsCreateError) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "fav.htm");
  EXPECT_THROW(Save(dir.File("fav.htm"), "new"), EFCreateError);
  EXPECT_EQ(Names(dir), std::vector<std::string>{"fav.htm"});
}

TEST(WriteWholeFile, CreateErrorNamesTheTarget) {
  TempDir dir;
  std::string path = dir.File("none") + "\\out.htm";
  try {
    Save(path, "x");
    FAIL();
  } catch (const EFCreateError& error) {
    EXPECT_EQ(error.Argument(), path);
  }
}

TEST(FirstMatchIsFile, FilesDirectoriesAndWildcards) {
  TempDir dir;
  dir.Write("fav.htm", "x");
  std::filesystem::create_directory(dir.path() / "a-folder");
  EXPECT_TRUE(FirstMatchIsFile(dir.File("fav.htm")));
  EXPECT_TRUE(FirstMatchIsFile(dir.File("f?v.*")));
  EXPECT_FALSE(FirstMatchIsFile(dir.File("a-folder")));
  EXPECT_FALSE(FirstMatchIsFile(dir.File("a-f*")));
  EXPECT_FALSE(FirstMatchIsFile(dir.File("missing.htm")));
  EXPECT_FALSE(FirstMatchIsFile(""));
}

TEST(FirstMatchIsFile, WildcardMatchCannotBeOpenedAsPath) {
  TempDir dir;
  dir.Write("fav.htm", "x");
  ASSERT_TRUE(FirstMatchIsFile(dir.File("*.htm")));
  EXPECT_THROW(ReadWholeFile(dir.File("*.htm")), EFOpenError);
}

}  // namespace
