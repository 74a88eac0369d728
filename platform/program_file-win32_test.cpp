// The version record that Slimmk.exe carries, read back with the system's version functions.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/program_file.h"
#include "platform/wide_text-win32.h"
#include "stamps/version_text.h"
#include "testing/temp_dir.h"

namespace slimmk {

namespace {

// Checks the built Windows program from outside, so that program has to exist at the path the
// build passes in before the tests run. The fixture loads its version record into a buffer before
// each of its tests, which then query that buffer by block name. Other tests map the program as
// data and look up its resources. The rest call the version and path functions on the program
// itself, on a copy of it and on files that carry no record.
const char kProgram[] = SLIMMK_PROGRAM_WINDOWS;

class ProgramVersionRecord : public testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so the queries below never see an empty
  // or half-filled record.
  void SetUp() override {
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(kProgram, &handle);
    ASSERT_NE(size, 0u) << kProgram;
    record_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoA(kProgram, handle, size, record_.data()));
  }

  // The bytes of a string entry, as the ANSI function gives them: Shift-JIS on code page 932.
  std::string Entry(const char* name) {
    // The eight hex digits name the string table: language 0411, then code page 03A4, which is
    // 932. A table stored under another pair would not be found.
    std::string block = std::string("\\StringFileInfo\\041103A4\\") + name;
    void* value = nullptr;
    UINT length = 0;
    // The marker keeps an absent entry apart from an empty one: CompanyName is expected to be
    // there and to hold "".
    if (!VerQueryValueA(record_.data(), block.c_str(), &value, &length)) return "<missing>";
    return std::string(static_cast<const char*>(value));
  }

  // VerQueryValueA hands out pointers into this buffer, so it must stay unchanged while a result
  // is in use.
  std::vector<unsigned char> record_;
};

TEST_F(ProgramVersionRecord, FixedPart) {
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(record_.data(), "\\", &value, &length));
  ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
  VS_FIXEDFILEINFO fixed;
  // Copying the bytes out avoids reading the structure in place from a plain byte buffer.
  std::memcpy(&fixed, value, sizeof fixed);
  EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed.dwStrucVersion, 0x00010000u);
  // Major is in the high 16 bits and minor in the low ones: 0 and 5 give 0x00000005, the same
  // version that GetVersionText shows as "0.5".
  EXPECT_EQ(fixed.dwFileVersionMS, 0x00000005u);
  EXPECT_EQ(fixed.dwFileVersionLS, 0u);
  EXPECT_EQ(fixed.dwProductVersionMS, 0x00000005u);
  EXPECT_EQ(fixed.dwProductVersionLS, 0u);
  EXPECT_EQ(fixed.dwFileFlagsMask, 0x3Fu);
  EXPECT_EQ(fixed.dwFileFlags, 0u);
  EXPECT_EQ(fixed.dwFileOS, 0x4u);
  EXPECT_EQ(fixed.dwFileType, 0x1u);
  EXPECT_EQ(fixed.dwFileSubtype, 0u);
  EXPECT_EQ(fixed.dwFileDateMS, 0u);
  EXPECT_EQ(fixed.dwFileDateLS, 0u);
}

// The expected bytes are split wherever a hex digit follows an escape: "\x8B" "C" is the two bytes
// 8B 43, while "\x8BC" would be read as one escape too large for a char.
TEST_F(ProgramVersionRecord, StringTable) {
  EXPECT_EQ(Entry("CompanyName"), "");
  // お気に入りファイル縮小ツール
  EXPECT_EQ(Entry("FileDescription"),
            "\x82\xA8\x8B"
            "C\x82\xC9\x93\xFC\x82\xE8\x83t\x83@\x83"
            "C\x83\x8B\x8Fk\x8F\xAC\x83"
            "c\x81[\x83\x8B");
  EXPECT_EQ(Entry("FileVersion"), "0.5.0.0");
  EXPECT_EQ(Entry("InternalName"), "Slimmk");
  EXPECT_EQ(Entry("OriginalFilename"), "Slimmk.exe");
  EXPECT_EQ(Entry("ProductName"), "Slimmark");
  EXPECT_EQ(Entry("ProductVersion"), "0.5");
  // IE5でエクスポートしたお気に入りファイルを小さくするソフトです。
  EXPECT_EQ(Entry("Comments"),
            "IE5\x82\xC5\x83G\x83N\x83X\x83|\x81[\x83g\x82\xB5\x82\xBD\x82\xA8\x8B"
            "C\x82\xC9\x93"
            "\xFC\x82\xE8\x83t\x83@\x83"
            "C\x83\x8B\x82\xF0\x8F\xAC\x82\xB3\x82\xAD\x82\xB7\x82\xE9"
            "\x83\\\x83t\x83g\x82\xC5\x82\xB7\x81"
            "B");
}

TEST_F(ProgramVersionRecord, OneTranslationJapaneseShiftJis) {
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(record_.data(), "\\VarFileInfo\\Translation", &value, &length));
  // One translation is a pair of 16-bit words, four bytes; a second pair would make it eight.
  ASSERT_EQ(length, 4u);
  WORD pair[2];
  std::memcpy(pair, value, sizeof pair);
  EXPECT_EQ(pair[0], 0x0411);
  EXPECT_EQ(pair[1], 0x03A4);
}

// The vector travels through the LONG_PTR argument. Returning TRUE keeps the enumeration going, so
// a second language would be collected too.
BOOL CALLBACK CollectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR out) {
  reinterpret_cast<std::vector<WORD>*>(out)->push_back(language);
  return TRUE;
}

TEST(ProgramResources, VersionRecordIsJapaneseAndIconIsThere) {
  HMODULE program = LoadLibraryExA(kProgram, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(program, nullptr);
  std::vector<WORD> languages;
  // Type 16 is RT_VERSION. Comparing the whole list also catches an extra copy of the record in
  // another language.
  EnumResourceLanguagesA(program, MAKEINTRESOURCEA(16), MAKEINTRESOURCEA(1), &CollectLanguage,
                         reinterpret_cast<LONG_PTR>(&languages));
  EXPECT_EQ(languages, std::vector<WORD>{0x0411});
  EXPECT_NE(FindResourceA(program, "MAINICON", MAKEINTRESOURCEA(14)), nullptr);  // RT_GROUP_ICON
  EXPECT_NE(FindResourceA(program, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24)), nullptr);
  FreeLibrary(program);
}

// The manifest lets the program use paths past 260 characters where the system allows them.
TEST(ProgramResources, ManifestDeclaresLongPathAwareness) {
  HMODULE program = LoadLibraryExA(kProgram, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(program, nullptr);
  HRSRC found = FindResourceA(program, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
  ASSERT_NE(found, nullptr);
  // The resource is not null-terminated, so its length comes from SizeofResource. The string owns
  // a copy of the text.
  const std::string manifest(static_cast<const char*>(LockResource(LoadResource(program, found))),
                             SizeofResource(program, found));
  EXPECT_NE(manifest.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/"
                          "WindowsSettings\">true</longPathAware>"),
            std::string::npos);
  FreeLibrary(program);
}

TEST(GetVersionText, ProgramGivesItsVersion) { EXPECT_EQ(GetVersionText(kProgram), "0.5"); }

// The path is UTF-8: a name no code page holds, with a character outside the Basic
// Multilingual Plane, is read as well.
TEST(GetVersionText, ProgramUnderANameInAnyScript) {
  TempDir dir;
  const std::string copy =
      dir.path().string() + "\\\xF0\x9F\x93\x9A \xE6\x94\xB6\xE8\x97\x8F Zo\xC3\xAB.exe";
  // The wide functions are needed here, since the ANSI ones could not express this name.
  ASSERT_TRUE(CopyFileW(WideFromUtf8(kProgram).c_str(), WideFromUtf8(copy).c_str(), FALSE));
  EXPECT_EQ(GetVersionText(copy), "0.5");
  DeleteFileW(WideFromUtf8(copy).c_str());
}

TEST(GetVersionText, FailuresGiveZeroZero) {
  TempDir dir;
  EXPECT_EQ(GetVersionText(""), "0.0");
  EXPECT_EQ(GetVersionText(dir.File("missing.exe")), "0.0");
  EXPECT_EQ(GetVersionText(dir.Write("plain.txt", "no record here")), "0.0");
  // The odd starting value shows that a failed read leaves the caller's variable untouched.
  std::uint32_t ms = 123;
  EXPECT_FALSE(ReadFileVersionMS(dir.File("missing.exe"), &ms));
  EXPECT_EQ(ms, 123u);
}

TEST(OwnModulePath, NamesTheRunningProgram) {
  std::string path = OwnModulePath();
  // Guards the next line: with fewer than four characters the unsigned subtraction would wrap and
  // substr would throw.
  ASSERT_GT(path.size(), 4u);
  EXPECT_EQ(path.substr(path.size() - 4), ".exe");
  EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace

}  // namespace slimmk
