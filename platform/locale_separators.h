#ifndef SLIMMK_PLATFORM_LOCALE_SEPARATORS_H_
#define SLIMMK_PLATFORM_LOCALE_SEPARATORS_H_

struct DateTimeSeparators {
  char date = '/';
  char time = ':';
};

// The user's locale's separators between date fields and between time fields, where each is a
// single byte; "/" and ":" otherwise.
DateTimeSeparators ReadLocaleSeparators();

#endif  // SLIMMK_PLATFORM_LOCALE_SEPARATORS_H_
