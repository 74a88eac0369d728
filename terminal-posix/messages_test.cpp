#include "terminal-posix/messages.h"

#include <locale.h>
#include <clocale>

#include <gtest/gtest.h>

#include <string>

#include "app/user_message.h"
#include "classlib/exceptions.h"

namespace slimmk {

namespace {

// The calling thread in a locale of its own for one test: gettext follows it.
class ThreadLocale {
 public:
  explicit ThreadLocale(const char* name) : locale_(newlocale(LC_ALL_MASK, name, nullptr)) {
    if (locale_) previous_ = uselocale(locale_);
  }
  ~ThreadLocale() {
    if (!locale_) return;
    uselocale(previous_);
    freelocale(locale_);
  }
  bool ok() const { return locale_ != nullptr; }

 private:
  locale_t locale_;
  locale_t previous_ = nullptr;
};

// Every message the core gives the terminal program has its Japanese in the catalog the build
// compiled from po/ja.po.
TEST(Messages, EveryCoreMessageHasItsJapanese) {
  SetUpMessages();
  ThreadLocale japanese("ja_JP.UTF-8");
  if (!japanese.ok()) GTEST_SKIP() << "no ja_JP.UTF-8 locale";
  for (const char* id : AllMessageIds()) {
    const std::string japanese_text = Tr(id);
    EXPECT_NE(japanese_text, id);
    // The argument keeps its place, where the English has one.
    const bool hole = std::string(id).find("%s") != std::string::npos;
    EXPECT_EQ(japanese_text.find("%s") != std::string::npos, hole) << id;
  }
  EXPECT_EQ(
      ErrorReason(EStringListError(1), 4),
      "エクスポートされたお気に入りファイルにしては行が足りません (4 行、6 行以上が必要です)");
}

// In the C locale the texts are the English ids themselves, filled in.
TEST(Messages, ReasonsInEnglish) {
  ThreadLocale plain("C");
  EXPECT_EQ(ErrorReason(EStringListError(1), 4),
            "too few lines for an exported favorites file (4 of at least 6)");
  EXPECT_EQ(ErrorReason(EStringListError(0), 0), "the file is empty");
  EXPECT_EQ(ErrorReason(EOutOfMemory()), "memory exhausted");
  EXPECT_EQ(ErrorReason(EFOpenError("/x", 2)), "No such file or directory");
}

}  // namespace

}  // namespace slimmk
