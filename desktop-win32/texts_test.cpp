#include "desktop-win32/texts.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/user_message.h"
#include "classlib/exceptions.h"
#include "platform/wide_text-win32.h"
#include "resources/form1_settings.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

namespace slimmk {

namespace {

const LANGID kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);
const LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

std::wstring FromShiftJis(const std::string& bytes) { return WideFromCodePage(bytes, 932); }

// An English message id as the English table holds it.
std::wstring EnglishText(const char* id) { return WideFromUtf8(id); }

// Answers Yes to everything, never saves, and keeps the texts of the boxes it was shown.
class TextCollector : public UserInterface {
 public:
  std::map<BoxQuestion, MessageBoxRequest> shown;
  bool Execute(TOpenDialog&) override { return false; }
  bool Execute(TSaveDialog&) override { return false; }
  BoxResult ShowMessageBox(const MessageBoxRequest& request) override {
    shown.emplace(request.question, request);
    return request.question == BoxQuestion::kSave ? BoxResult::kNo : BoxResult::kYes;
  }
  void ShowErrorBox(const Exception&) override {}
};

// On a Japanese Windows the program shows what it always has: every Japanese text is the core's
// own Shift-JIS text, character for character.
TEST(Texts, JapaneseTableHoldsTheProgramsOwnTexts) {
  TempDir dir;
  TextCollector ui;
  const TimestampSource timestamp = FixedTimestamp();
  TForm1 form(ui, timestamp);
  form.ReduceFile(dir.Write("fav.htm", SmallExport()));
  form.ReduceFile(dir.Write("other.htm", "no marker\r\n"));
  ASSERT_EQ(ui.shown.size(), 3u);

  const struct {
    TextId id;
    std::string core_text;
  } cases[] = {
      {TextId::kOpenTitle, MakeOpenDialog1().Title},
      {TextId::kSaveTitle, MakeSaveDialog1().Title},
      {TextId::kFileFilter, MakeOpenDialog1().Filter},
      {TextId::kQuestion, *ui.shown[BoxQuestion::kNewWindow].caption},
      {TextId::kNewWindowQuestion, ui.shown[BoxQuestion::kNewWindow].text},
      {TextId::kSaveQuestion, ui.shown[BoxQuestion::kSave].text},
      {TextId::kNotExported, ui.shown[BoxQuestion::kNotExported].text},
      {TextId::kOpenError, EFOpenError("%s").Message()},
      {TextId::kCreateError, EFCreateError("%s").Message()},
      {TextId::kWriteError, EWriteError().Message()},
      {TextId::kReadError, EReadError().Message()},
      {TextId::kOutOfMemory, EOutOfMemory().Message()},
      {TextId::kListIndexError, EStringListError(0).Pattern()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.id));
    EXPECT_EQ(LoadText(c.id, kJapanese), FromShiftJis(c.core_text));
  }
  EXPECT_EQ(*ui.shown[BoxQuestion::kSave].caption, *ui.shown[BoxQuestion::kNewWindow].caption);
  EXPECT_EQ(LoadText(TextId::kFavorites, kJapanese), L"\u304A\u6C17\u306B\u5165\u308A");
}

TEST(Texts, EnglishTableSpeaksAsTheTerminalProgram) {
  EXPECT_EQ(LoadText(TextId::kNewWindowQuestion, kEnglish),
            L"Open links in a new window when they are clicked?");
  // The catalog's line breaks are the boxes' CR LF.
  EXPECT_EQ(LoadText(TextId::kSaveQuestion, kEnglish), L"Done.\r\n\r\nSave the page?");
  EXPECT_EQ(LoadText(TextId::kFavorites, kEnglish), L"Favorites");
  // Every text is there in every language.
  for (unsigned id = 1; id <= static_cast<unsigned>(TextId::kStoreFilter); ++id) {
    EXPECT_FALSE(LoadText(static_cast<TextId>(id), kEnglish).empty()) << id;
    EXPECT_FALSE(LoadText(static_cast<TextId>(id), kJapanese).empty()) << id;
  }
}

// The system picks the table by the user's language: the tests run in a Japanese Wine unless
// the run says otherwise.
TEST(Texts, UsersLanguageChoosesTheTable) {
  const LANGID expected =
      PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? kJapanese : kEnglish;
  EXPECT_EQ(LoadText(TextId::kOpenTitle), LoadText(TextId::kOpenTitle, expected));
}

// Every message the core gives the Windows program is in its tables, in English and Japanese,
// under the catalogs' own text: the core's one map, put into words from the one catalog.
TEST(Texts, TablesHoldEveryMessageTheCoreGives) {
  const std::shared_ptr<Exception> errors[] = {
      std::make_shared<EFOpenError>("p"), std::make_shared<EFCreateError>("p"),
      std::make_shared<EWriteError>(),    std::make_shared<EReadError>(),
      std::make_shared<EOutOfMemory>(),   std::make_shared<EStringListError>(1)};
  std::vector<const char*> ids;
  for (const auto& error : errors) {
    ids.push_back(MessageForError(*error, 3, ShortFileWording::kIndex)->id);
  }
  ids.push_back(MessageForOutcome(ReduceOutcome::kRejected)->id);
  using Reason = EBookmarkStoreError::Reason;
  for (const Reason reason :
       {Reason::kCutShort, Reason::kWrongShape, Reason::kTooDeep, Reason::kCorruptCompressed,
        Reason::kNotDatabase, Reason::kDatabaseLocked, Reason::kUnknownSchema,
        Reason::kCompressedUnreadable, Reason::kDatabaseUnreadable}) {
    ids.push_back(MessageForError(EBookmarkStoreError(reason), 3, ShortFileWording::kIndex)->id);
  }
  for (const char* id : ids) {
    const std::optional<TextId> text = TextIdOf(id);
    ASSERT_TRUE(text) << id;
    EXPECT_EQ(LoadText(*text, kEnglish), EnglishText(id)) << id;
    EXPECT_FALSE(LoadText(*text, kJapanese).empty()) << id;
    EXPECT_NE(LoadText(*text, kJapanese), LoadText(*text, kEnglish)) << id;
  }
}

TEST(Texts, NoTableForALanguageTheProgramLacks) {
  EXPECT_EQ(LoadText(TextId::kOpenTitle, MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN)), L"");
}

}  // namespace

}  // namespace slimmk
