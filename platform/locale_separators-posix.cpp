#include <langinfo.h>

#include "platform/locale_separators.h"
#include "platform/time_format_separators.h"

// POSIX locales name no separators of their own: they are the ones that the locale's date and
// time formats (of LC_TIME) put between their fields.
DateTimeSeparators ReadLocaleSeparators() {
  return SeparatorsFromFormats(nl_langinfo(D_FMT), nl_langinfo(T_FMT));
}
