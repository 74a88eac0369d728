#include "platform/locale_separators.h"

// Placeholder until the locale is read.
DateTimeSeparators ReadLocaleSeparators() { return DateTimeSeparators{}; }
