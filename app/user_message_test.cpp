/*
 * Checks how an error or an outcome becomes a message for the user, and how that message's
 * placeholders are filled. MessageForError and MessageForOutcome give an optional message of texts
 * and arguments, and FillMessage joins the two into what is shown. The table tests compare the
 * unfilled message, flattened by Show, while the folder test follows the whole way from error to
 * finished sentence. Another test holds the texts the two maps give against the list from
 * AllMessageIds.
 */
#include "app/user_message.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "classlib/exceptions.h"

namespace slimmk {

namespace {

// Flattens a message to "id | brief | argument" so that one string comparison covers all three. A
// null brief becomes "-", an empty argument leaves the trailing " | ", and the second argument is
// not shown.
std::string Show(const std::optional<UserMessage>& message) {
  if (!message) return "none";
  return std::string(message->id) + " | " + (message->brief ? message->brief : "-") + " | " +
         message->argument;
}

TEST(MessageForError, EachErrorHasItsMessageAndArgument) {
  struct Case {
    // The table passes the error on as a plain Exception, so the mapping has to tell the errors
    // apart by their dynamic type.
    std::shared_ptr<Exception> error;
    // -1 stands for a count that is not known: index 1 with 5 lines gives the text with "5", with
    // -1 the text without a count. Index 0 means an empty file even at -1, since a list without an
    // item 0 has none.
    std::ptrdiff_t lines_loaded;
    ShortFileWording wording;
    std::string expected;
  } cases[] = {
      {std::make_shared<EFOpenError>("/in/fav.htm"), -1, ShortFileWording::kLines,
       "Cannot open file %s | cannot open the file | /in/fav.htm"},
      {std::make_shared<EFCreateError>("/out/page.htm"), 7, ShortFileWording::kIndex,
       "Cannot create file %s | cannot create the file | /out/page.htm"},
      {std::make_shared<EWriteError>(), 7, ShortFileWording::kLines,
       "Error writing the stream | write error | "},
      {std::make_shared<EReadError>(), -1, ShortFileWording::kLines,
       "Error reading the stream | read error | "},
      {std::make_shared<EOutOfMemory>(), -1, ShortFileWording::kIndex,
       "Out of memory | memory exhausted | "},
      // A file too short: by its lines where they are known, else by the index.
      {std::make_shared<EStringListError>(1), 5, ShortFileWording::kLines,
       "The file has too few lines for an exported favorites file (%s of at least 6) | "
       "too few lines for an exported favorites file (%s of at least 6) | 5"},
      {std::make_shared<EStringListError>(0), 0, ShortFileWording::kLines,
       "The file is empty | the file is empty | "},
      {std::make_shared<EStringListError>(0), -1, ShortFileWording::kLines,
       "The file is empty | the file is empty | "},
      {std::make_shared<EStringListError>(1), -1, ShortFileWording::kLines,
       "The file has too few lines for an exported favorites file | "
       "too few lines for an exported favorites file | "},
      // The Windows program's error box says it as the classic program did.
      {std::make_shared<EStringListError>(1), 5, ShortFileWording::kIndex,
       "List index out of bounds (%d) | - | 1"},
      // An error the core does not raise is shown by its own message.
      {std::make_shared<Exception>("something else"), -1, ShortFileWording::kLines, "none"},
  };
  for (const Case& c : cases) {
    // The texts are compared with %s and %d still in them, as the mapping leaves the filling to
    // FillMessage.
    EXPECT_EQ(Show(MessageForError(*c.error, c.lines_loaded, c.wording)), c.expected);
  }
}

TEST(MessageForOutcome, OnlyTheRejectionIsTold) {
  EXPECT_EQ(Show(MessageForOutcome(ReduceOutcome::kRejected)),
            "This is not a valid exported favorites file. | not an exported favorites file | ");
  for (ReduceOutcome outcome :
       {ReduceOutcome::kOpenCancelled, ReduceOutcome::kNoSuchFile, ReduceOutcome::kSaveDeclined,
        ReduceOutcome::kSaveCancelled, ReduceOutcome::kSaved}) {
    EXPECT_FALSE(MessageForOutcome(outcome)) << static_cast<int>(outcome);
  }
}

TEST(AllMessageIds, HoldsEveryTextTheMapsGive) {
  // Strings rather than pointers, so that the lookups below go by content.
  std::set<std::string> all;
  for (const char* id : AllMessageIds()) all.insert(id);
  // A plain Exception has no place here: it gives no message, and the ASSERT_TRUE below would
  // fail. The paths and the index don't matter, as only the texts are looked up.
  const std::shared_ptr<Exception> errors[] = {
      std::make_shared<EFOpenError>("p"), std::make_shared<EFCreateError>("p"),
      std::make_shared<EWriteError>(),    std::make_shared<EReadError>(),
      std::make_shared<EOutOfMemory>(),   std::make_shared<EStringListError>(1)};
  for (const auto& error : errors) {
    for (std::ptrdiff_t lines : {-1, 0, 3}) {
      for (ShortFileWording wording : {ShortFileWording::kIndex, ShortFileWording::kLines}) {
        const std::optional<UserMessage> message = MessageForError(*error, lines, wording);
        ASSERT_TRUE(message);
        EXPECT_TRUE(all.count(message->id)) << message->id;
        // The index wording of the list error has no brief, so null is a valid value here.
        if (message->brief) {
          EXPECT_TRUE(all.count(message->brief)) << message->brief;
        }
      }
    }
  }
  EXPECT_TRUE(all.count(MessageForOutcome(ReduceOutcome::kRejected)->id));
  EXPECT_TRUE(all.count(MessageForOutcome(ReduceOutcome::kRejected)->brief));
}

// A translation may leave the argument out: it is shown as it stands, never cut or refused.
TEST(FillMessage, PutsTheArgumentInItsPlaceOrLeavesTheTextAsItIs) {
  // One argument fills the first placeholder only, be it %s or %d, so "%s and %s" with "x" keeps
  // its second %s. A lone "%" is ordinary text.
  const struct {
    const char* text;
    const char* argument;
    const char* expected;
  } cases[] = {
      {"Cannot open file %s", "/a b.htm", "Cannot open file /a b.htm"},
      {"List index out of bounds (%d)", "1", "List index out of bounds (1)"},
      {"%s", "x", "x"},
      {"%s and %s", "x", "x and %s"},
      {"Keine Zeilen", "4", "Keine Zeilen"},
      {"100%", "4", "100%"},
      {"", "4", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FillMessage(c.text, c.argument), c.expected) << c.text;
}

// A folder that names no folder is told with the folders there are: two arguments, each put in
// once, whatever they hold.
TEST(FillMessage, PutsTwoArgumentsInOrderAndNeverFillsInAnArgument) {
  EXPECT_EQ(FillMessage("no folder %s; the top-level folders are %s", "'a'", "'b', 'c'"),
            "no folder 'a'; the top-level folders are 'b', 'c'");
  // The search for the second placeholder must go on behind the inserted text. Starting over would
  // find the "%s" just put in and give "%d then %s".
  EXPECT_EQ(FillMessage("%s then %s", "%s", "%d"), "%s then %d");
  // An argument without a placeholder is dropped.
  EXPECT_EQ(FillMessage("only %s", "x", "y"), "only x");
}

TEST(MessageForError, AFolderThatIsNotThereNamesTheTopLevelFolders) {
  // The error is a temporary that is gone after this statement, so the message's arguments must
  // not point into it.
  const std::optional<UserMessage> some = MessageForError(
      ENoSuchFolder("News/Old", {"Bookmarks bar", "Other"}), -1, ShortFileWording::kLines);
  ASSERT_TRUE(some);
  EXPECT_EQ(FillMessage(some->brief, some->argument, some->second_argument),
            "no folder 'News/Old'; the top-level folders are 'Bookmarks bar', 'Other'");
  EXPECT_TRUE(some->text_arguments);
  // Without top-level folders another text is chosen, which has no list to fill in.
  const std::optional<UserMessage> none =
      MessageForError(ENoSuchFolder("News", {}), -1, ShortFileWording::kLines);
  ASSERT_TRUE(none);
  EXPECT_EQ(FillMessage(none->id, none->argument, none->second_argument),
            "There is no folder 'News': the export has no folders");
}

}  // namespace

}  // namespace slimmk
