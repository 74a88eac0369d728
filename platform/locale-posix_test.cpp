/*
 * Checks ReadLocaleSeparators against named system locales. A guard object switches the calling
 * thread's locale for the length of one case, so the separators must be read while it lives. A
 * case whose locale cannot be made is skipped.
 */
#include "platform/locale.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cctype>
#include <string>

namespace slimmk {

namespace {

// Makes `name` the calling thread's locale for time formats while it lives.
class ThreadTimeLocale {
 public:
  // With no base locale, the categories outside LC_TIME are those of "C".
  explicit ThreadTimeLocale(const char* name) : locale_(newlocale(LC_TIME_MASK, name, nullptr)) {
    if (locale_ != nullptr) previous_ = uselocale(locale_);
  }
  ~ThreadTimeLocale() {
    if (locale_ == nullptr) return;
    // The thread must leave the locale before it is freed: freeing one still in use is undefined.
    uselocale(previous_);
    freelocale(locale_);
  }
  // A copy would free the same locale twice.
  ThreadTimeLocale(const ThreadTimeLocale&) = delete;
  ThreadTimeLocale& operator=(const ThreadTimeLocale&) = delete;

  bool available() const { return locale_ != nullptr; }

 private:
  locale_t locale_;
  locale_t previous_ = nullptr;
};

struct LocaleCase {
  const char* name;
  char date;
  char time;
};

class ReadLocaleSeparatorsTest : public testing::TestWithParam<LocaleCase> {};

TEST_P(ReadLocaleSeparatorsTest, GivesTheSeparatorsOfTheLocalesFormats) {
  ThreadTimeLocale locale(GetParam().name);
  if (!locale.available())
    GTEST_SKIP() << "locale " << GetParam().name << " is not installed (tools/install-deps)";
  DateTimeSeparators separators = ReadLocaleSeparators();
  EXPECT_EQ(GetParam().date, separators.date);
  EXPECT_EQ(GetParam().time, separators.time);
}

// The Japanese formats part their fields with multibyte characters, so the defaults are expected.
INSTANTIATE_TEST_SUITE_P(Locales, ReadLocaleSeparatorsTest,
                         testing::Values(LocaleCase{"C", '/', ':'},
                                         LocaleCase{"de_DE.UTF-8", '.', ':'},  // "%d.%m.%Y", "%T"
                                         LocaleCase{"ja_JP.UTF-8", '/',
                                                    ':'}),  // "%Y年%m月%d日", "%H時%M分%S秒"
                         [](const testing::TestParamInfo<LocaleCase>& info) {
                           std::string name = info.param.name;
                           // Test names take no punctuation: "de_DE.UTF-8" becomes "de_DE_UTF_8".
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace

}  // namespace slimmk
