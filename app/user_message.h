// What the user is told when a conversion ends badly, mapped once for every front end: an
// English text that is a message id of the catalogs (po/), with at most one "%s" or "%d", and the
// argument that goes there. Each front end looks the id up in its own texts, all made from the
// same catalogs: gettext on a terminal, the string tables on Windows, the web page's table.
#ifndef SLIMMK_APP_USER_MESSAGE_H_
#define SLIMMK_APP_USER_MESSAGE_H_

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "app/conversion_result.h"

namespace slimmk {

class Exception;

struct UserMessage {
  UserMessage() = default;
  UserMessage(const char* id_text, const char* brief_text, std::string first,
              std::string second = {}, bool text = false)
      : id(id_text),
        brief(brief_text),
        argument(std::move(first)),
        second_argument(std::move(second)),
        text_arguments(text) {}

  const char* id = nullptr;  // a sentence, for a box or a line of its own
  // The same as a clause, for a line "FILE: clause"; null for the index wording.
  const char* brief = nullptr;
  std::string argument;  // the error's path or number, as the error has it
  // What goes in the second "%s", where the text has one.
  std::string second_argument;
  // The arguments are UTF-8 text (folder names), not a path's bytes: a front end shows them in
  // its own encoding.
  bool text_arguments = false;
};

// How a front end words a file too short for the conversion, which the line list tells as an
// index out of range.
enum class ShortFileWording {
  kIndex,  // by the index, as the classic program's error box has always said it
  kLines,  // by what the file lacks: it is empty, or has too few lines (how many, where known)
};

// The message for an error that ended a conversion. `lines_loaded` is the conversion's
// (ConversionResult), -1 where not known. nullopt for an error the core does not raise (a front
// end's own); the front end shows that one's own message.
std::optional<UserMessage> MessageForError(const Exception& error, std::ptrdiff_t lines_loaded,
                                           ShortFileWording wording);

// The message for a planned end that is told to the user: the rejection of a file that is no
// export. nullopt for the others, which are told by the front ends in their own way or not at
// all.
std::optional<UserMessage> MessageForOutcome(ReduceOutcome outcome);

// `text` with its first "%s" or "%d" replaced by `argument`, and the next by `second_argument`.
// A text without either (a translation that leaves an argument out) is given as it is.
std::string FillMessage(std::string_view text, std::string_view argument,
                        std::string_view second_argument = {});

// Every id and brief the two maps can give, for the tests that hold each front end's texts to
// the catalogs.
std::span<const char* const> AllMessageIds();

}  // namespace slimmk

#endif  // SLIMMK_APP_USER_MESSAGE_H_
