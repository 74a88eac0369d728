// The file services on Windows: sharing while loading, and a save that replaces the target in
// one step or leaves it as it was.
#include "platform/files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "classlib/exceptions.h"
#include "platform/unique_handle-win32.h"
#include "testing/temp_dir.h"

namespace slimmk {

namespace {

// Opens an existing file with the given access and sharing, to play another program that holds it
// while the file services run.
HANDLE OpenFor(const std::string& path, DWORD access, DWORD share) {
  return CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

// Saves one or two pieces. With b left out, the second piece is empty and adds no bytes.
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
  // A directory iterator gives names in no set order, so they are sorted to be comparable with a
  // fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReadWholeFile, ReadsAllBytes) {
  TempDir dir;
  // The length is given because the text holds a NUL, at which the constructor would otherwise
  // stop. The CR LF must come back unchanged too.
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
  // The writer shares everything, so the refusal has to come from the loader's side: it must not
  // share writing, which clashes with the write access already granted.
  UniqueHandle writer(OpenFor(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE));
  ASSERT_TRUE(writer.valid());
  EXPECT_THROW(ReadWholeFile(path), EFOpenError);
}

TEST(ReadWholeFile, FileHeldWithoutSharingIsOpenError) {
  TempDir dir;
  std::string path = dir.Write("f.htm", "x");
  // A share mode of 0 refuses every further open of the file, even one for reading.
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
  // The old content is far longer than the new, so an overwrite that did not cut the file would
  // leave a tail of "o" behind.
  std::string path = dir.Write("fav.htm", std::string(10000, 'o'));
  Save(path, "new\r\n");
  EXPECT_EQ(ReadBytes(path), "new\r\n");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"fav.htm"});
}

TEST(WriteWholeFile, NoPiecesGiveEmptyFile) {
  TempDir dir;
  std::string path = dir.Write("fav.htm", "old");
  // An empty list of pieces still replaces the file: the old bytes must go, though there is
  // nothing to write.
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
    // Read back instead of taken from the loop variable, as the file system may report other bits
    // besides those set.
    const DWORD before = GetFileAttributesA(path.c_str());
    EXPECT_THROW(Save(path, "new"), EFCreateError);
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(GetFileAttributesA(path.c_str()), before);
    EXPECT_EQ(Names(dir), std::vector<std::string>{"fav.htm"});
    // Windows does not delete a read-only file by a plain DeleteFile, so the attributes are reset
    // before the folder is cleaned up.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

// Converts text in the ANSI code page to UTF-16, as Wine's file name function takes it. A failed
// conversion gives an empty string.
std::wstring Wide(const std::string& text) {
  std::wstring wide(text.size() + 1, L'\0');
  int n =
      MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
  // With a length of -1 the count includes the terminator: "ab" gives 3, and the string is cut to
  // 2.
  wide.resize(n > 0 ? n - 1 : 0);
  return wide;
}

// Makes `link` a symbolic link to `target`. Wine's CreateSymbolicLinkA creates nothing, so there
// the link is made on the Unix side, by Wine's bridge to Unix file names and the system's ln.
bool MakeSymbolicLink(const std::string& link, const std::string& target) {
  // The link must also be seen in the folder, since a call that reports success without making one
  // would mislead the test.
  if (CreateSymbolicLinkA(link.c_str(), target.c_str(),
                          SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
      GetFileAttributesA(link.c_str()) != INVALID_FILE_ATTRIBUTES) {
    return true;
  }
  using UnixFileName = char*(CDECL*)(LPCWSTR);
  auto unix_file_name = reinterpret_cast<UnixFileName>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  // Only Wine exports this function, so on Windows itself a failed link ends here and the caller
  // skips its test.
  if (unix_file_name == nullptr) return false;
  char* unix_link = unix_file_name(Wide(link).c_str());
  char* unix_target = unix_file_name(Wide(target).c_str());
  std::string command;
  if (unix_link != nullptr && unix_target != nullptr) {
    // Wine splits the command line by the Windows rules before handing it to Unix.
    command = std::string("ln -s \"") + unix_target + "\" \"" + unix_link + "\"";
  }
  // The names were allocated on the process heap for the caller to free. The command already holds
  // copies, and freeing comes before the return below so that it covers both outcomes.
  HeapFree(GetProcessHeap(), 0, unix_link);
  HeapFree(GetProcessHeap(), 0, unix_target);
  if (command.empty()) return false;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // Z: is the drive that Wine maps to the Unix root by default, so this starts /bin/ln.
  if (!CreateProcessA("Z:\\bin\\ln", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // Wine cannot wait for a Unix program nor learn its exit status: the link itself tells.
  for (int i = 0; i < 1000; ++i) {
    // Looks up to 1000 times with 10 ms between, which gives ln about ten seconds before the link
    // counts as not made.
    if (GetFileAttributesA(link.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    Sleep(10);
  }
  return false;
}

TEST(WriteWholeFile, SymbolicLinkStaysAndItsFileGetsThePage) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "real");
  const std::string file = dir.Write("real\\fav.htm", "old");
  const std::string link = dir.File("fav.htm");
  if (!MakeSymbolicLink(link, file)) GTEST_SKIP() << "no symbolic links here";
  Save(link, "new ", "page");
  // Had the link itself been replaced, the file behind it would still hold the old bytes.
  EXPECT_EQ(ReadBytes(file), "new page");
  EXPECT_EQ(ReadBytes(link), "new page");
  // A temporary file could be left beside the link or beside the real file, so both folders are
  // checked.
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"fav.htm", "real"}));
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "real")) {
    EXPECT_EQ(entry.path().filename().string(), "fav.htm");
  }
}

TEST(WriteWholeFile, TargetHeldOpenIsCreateErrorAndStaysAsItWas) {
  TempDir dir;
  std::string path = dir.Write("fav.htm", "old");
  {
    // The holder shares reading and writing but not deletion, so the target cannot be replaced
    // while this handle is open, although its bytes could be overwritten in place.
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
  // Caught by hand, since EXPECT_THROW would check the type but not the argument. The error has to
  // carry the path the caller gave, not the name of some temporary file.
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
  // The pattern matches only the folder, so a match alone is not enough: its kind decides.
  EXPECT_FALSE(FirstMatchIsFile(dir.File("a-f*")));
  EXPECT_FALSE(FirstMatchIsFile(dir.File("missing.htm")));
  EXPECT_FALSE(FirstMatchIsFile(""));
}

// A pattern can pass the existence check and still fail to load, because "*" is not allowed in a
// Windows file name. Callers must expect the open error even after a true result.
TEST(FirstMatchIsFile, WildcardMatchCannotBeOpenedAsPath) {
  TempDir dir;
  dir.Write("fav.htm", "x");
  ASSERT_TRUE(FirstMatchIsFile(dir.File("*.htm")));
  EXPECT_THROW(ReadWholeFile(dir.File("*.htm")), EFOpenError);
}

}  // namespace

}  // namespace slimmk
