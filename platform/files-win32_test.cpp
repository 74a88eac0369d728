// The file services where only Windows has the case: share modes, which keep a file that
// another program holds from being read or replaced, and the hidden and system attributes,
// which forbid creating the file afresh.
#include "platform/files.h"

#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "classlib/exceptions.h"
#include "platform/path.h"
#include "platform/unique_handle-win32.h"
#include "platform/wide_text-win32.h"
#include "testing/temp_dir.h"

namespace slimmk {

namespace {

HANDLE OpenFor(const std::string& path, DWORD access, DWORD share) {
  return CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

void Save(const std::string& path, std::string_view bytes) {
  const std::string_view pieces[] = {bytes};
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

// Paths are UTF-8: a name in any script, also with a character outside the Basic Multilingual
// Plane, is found, read, and saved over in one step.
TEST(FileServices, NamesInAnyScript) {
  TempDir dir;
  const std::string folder = dir.path().string();
  for (const std::string name :
       {"\xE3\x81\x8A\xE6\xB0\x97\xE3\x81\xAB\xE5\x85\xA5\xE3\x82\x8A.htm",
        "\xE6\x94\xB6\xE8\x97\x8F\xE5\xA4\xB9 \xE2\x80\x93 Zo\xC3\xAB.htm",
        "Lesezeichen f\xC3\xBCr J\xC3\xBCrgen.htm", "\xF0\x9F\x93\x9A.htm"}) {
    SCOPED_TRACE(name);
    const std::string path = folder + "\\" + name;
    EXPECT_FALSE(FirstMatchIsFile(path));
    Save(path, "old");
    EXPECT_TRUE(FirstMatchIsFile(path));
    EXPECT_TRUE(FirstMatchIsFile(folder + "\\*.htm"));
    Save(path, "page");
    EXPECT_EQ(ReadWholeFile(path), "page");
    // The name on the disk is the one given, character for character.
    EXPECT_NE(GetFileAttributesW(WideFromUtf8(path).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(DeleteFileW(WideFromUtf8(path).c_str()));
  }
  EXPECT_TRUE(Names(dir).empty());
  EXPECT_THROW(ReadWholeFile(folder + "\\\xF0\x9F\x93\x9A-missing.htm"), EFOpenError);
}

// A path past 260 characters is found, saved and read, as the manifest declares the program
// aware of long paths: where the system's setting does not allow them, in the long-path form.
TEST(FileServices, PathsPastMaxPath) {
  TempDir dir;
  std::string folder = dir.path().string();
  std::vector<std::wstring> made;
  while (folder.size() < 300) {
    folder += "\\" + std::string(60, 'd');
    made.push_back(L"\\\\?\\" + WideFromUtf8(folder));
    ASSERT_TRUE(CreateDirectoryW(made.back().c_str(), nullptr));
  }
  const std::string path = folder + "\\\xE3\x81\x8A\xE6\xB0\x97\xE3\x81\xAB.htm";
  ASSERT_GT(WideFromUtf8(path).size(), static_cast<std::size_t>(MAX_PATH));
  Save(path, "old");
  EXPECT_TRUE(FirstMatchIsFile(path));
  Save(path, "page");
  EXPECT_EQ(ReadWholeFile(path), "page");
  EXPECT_TRUE(DeleteFileW((L"\\\\?\\" + WideFromUtf8(path)).c_str()));
  for (auto it = made.rbegin(); it != made.rend(); ++it) RemoveDirectoryW(it->c_str());
}

// The save dialog starts in the same folder for every path a code page could hold, now that the
// path is UTF-8: Shift-JIS whose second bytes look like a backslash (ソ, 表) included.
TEST(SaveDialogFolder, SameFolderAsFromTheCodePagesBytes) {
  for (const std::string sjis : {"C:\\\x83\x5C\\a.htm", "C:\\\x95\x5C\\", "C:\\a\x83\x5C",
                                 "\x83\x5C\\x.htm", "\\\\server\\\x95\x5C\\\x83\x5C.htm",
                                 "C:\\a.htm", "C:a.htm", "a.htm", "\x83\x5C:x", "\\a.htm", ""}) {
    SCOPED_TRACE(sjis);
    const std::string utf8 = Utf8FromWide(WideFromCodePage(sjis, 932));
    EXPECT_EQ(SaveDialogFolder(utf8, NativePathSyntax()),
              Utf8FromWide(WideFromCodePage(SaveDialogFolder(sjis, kWindowsPaths), 932)));
  }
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

// The line list's loader reads the file straight into its block: a load never holds the file
// twice in memory.
TEST(ReadWholeFileBuffer, HoldsTheFileOnlyOnceWhileLoading) {
  constexpr std::size_t kSize = std::size_t{128} << 20;
  TempDir dir;
  const std::string path = dir.File("big.htm");
  {
    UniqueHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file.valid());
    const std::string chunk(std::size_t{1} << 20, 'x');
    for (std::size_t done = 0; done < kSize; done += chunk.size()) {
      DWORD n = 0;
      ASSERT_TRUE(
          WriteFile(file.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &n, nullptr));
    }
  }
  PROCESS_MEMORY_COUNTERS before = {};
  ASSERT_TRUE(GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof before));
  const BigBuffer buffer = ReadWholeFileBuffer(path);
  PROCESS_MEMORY_COUNTERS after = {};
  ASSERT_TRUE(GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof after));
  ASSERT_EQ(buffer.size(), kSize);
  if (after.PeakWorkingSetSize <= before.PeakWorkingSetSize) {
    GTEST_SKIP() << "the system reports no peak working set";
  }
  EXPECT_LT(after.PeakWorkingSetSize - before.PeakWorkingSetSize, kSize + kSize / 2);
}

// A file the system would not let a program create afresh keeps its bytes and its attributes.
// (The read-only attribute, which every system has in its way, is checked with the other
// create errors.)
TEST(WriteWholeFile, HiddenOrSystemTargetIsCreateErrorAndStaysAsItWas) {
  for (DWORD attributes : {DWORD{FILE_ATTRIBUTE_HIDDEN}, DWORD{FILE_ATTRIBUTE_SYSTEM},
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

// A device named as the target takes the page as it is; no temporary file is made for it.
TEST(WriteWholeFile, ADeviceIsWrittenAsItIs) {
  TempDir dir;
  char old_cwd[MAX_PATH] = {};
  ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, old_cwd), 0u);
  ASSERT_TRUE(SetCurrentDirectoryA(dir.path().string().c_str()));
  EXPECT_NO_THROW(Save("NUL", "page"));
  SetCurrentDirectoryA(old_cwd);
  EXPECT_EQ(Names(dir), std::vector<std::string>{});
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

// A folder inside `dir` whose path, with a separator and `name` behind it, is `length` bytes
// long: where a user's save path comes near MAX_PATH. Made with the wide calls, which have no
// limit of their own for folders.
std::string TargetOfLength(const TempDir& dir, std::size_t length, const std::string& name) {
  std::string folder = dir.path().string();
  const std::size_t folder_length = length - 1 - name.size();
  while (folder.size() < folder_length) {
    std::size_t part = std::min<std::size_t>(100, folder_length - folder.size() - 1);
    folder += "\\" + std::string(part, 'd');
    const std::wstring wide = L"\\\\?\\" + std::filesystem::path(folder).wstring();
    if (!CreateDirectoryW(wide.c_str(), nullptr)) ADD_FAILURE() << "cannot make " << folder;
  }
  return folder + "\\" + name;
}

// The temporary file beside such a target has a longer path than the target when the target's
// name is shorter than the temporary one's; an existing target's path also comes back from the
// system with the "\\?\" prefix. Neither may turn a path that can be saved to into a create error.
TEST(WriteWholeFile, SavesToATargetPathNearMaxPath) {
  for (std::size_t length : {std::size_t{240}, std::size_t{255}, std::size_t{MAX_PATH - 1}}) {
    for (const std::string name : {"f.htm", "favorites.htm"}) {
      for (bool exists : {false, true}) {
        SCOPED_TRACE(std::to_string(length) + " " + name + (exists ? " existing" : " new"));
        TempDir dir;
        const std::string target = TargetOfLength(dir, length, name);
        ASSERT_EQ(target.size(), length);
        if (exists) Save(target, "old");
        EXPECT_NO_THROW(Save(target, "new"));
        EXPECT_EQ(ReadBytes(target), "new");
        std::vector<std::string> names;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(target).parent_path())) {
          names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(names, std::vector<std::string>{name});
      }
    }
  }
}

// The create error stays for what truly cannot be created at that length: a missing folder, a
// read-only target.
TEST(WriteWholeFile, TargetNearMaxPathThatCannotBeCreatedIsStillCreateError) {
  TempDir dir;
  const std::string target = TargetOfLength(dir, MAX_PATH - 1, "f.htm");
  const std::string folder = target.substr(0, target.size() - 6);
  const std::string in_missing_folder = folder.substr(0, folder.size() - 2) + "\\x\\f.htm";
  EXPECT_THROW(Save(in_missing_folder, "new"), EFCreateError);

  Save(target, "old");
  ASSERT_TRUE(SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_THROW(Save(target, "new"), EFCreateError);
  SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadBytes(target), "old");
}

}  // namespace

}  // namespace slimmk
