// The Windows program's texts, from its string tables (one per language, made from the same
// catalogs as the terminal program's messages).
#ifndef SLIMMK_DESKTOP_WIN32_TEXTS_H_
#define SLIMMK_DESKTOP_WIN32_TEXTS_H_

#include <windows.h>

#include <string>

#include "resources/windows_texts.h"

namespace slimmk {

// The text in the user's language, as the system picks a resource's language: the user
// interface's language where the program has it, English otherwise.
std::wstring LoadText(TextId id);

// The text of one language's table; empty when the program has no such table.
std::wstring LoadText(TextId id, LANGID language);

}  // namespace slimmk

#endif  // SLIMMK_DESKTOP_WIN32_TEXTS_H_
