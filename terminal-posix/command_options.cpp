#include "terminal-posix/command_options.h"

#include <string_view>

namespace slimmk {

namespace {

struct LongOption {
  std::string_view name;
  bool takes_value;
  char short_name;  // the short form it stands for; 0 for none
};

constexpr char kNewWindowKey = 'n';   // no short form; an internal key only
constexpr char kSameWindowKey = 's';  // no short form; an internal key only
constexpr char kClassicKey = 'c';     // no short form; an internal key only
constexpr char kTitleKey = 't';       // no short form; an internal key only

constexpr LongOption kLongOptions[] = {
    {"help", false, 'h'},
    {"version", false, 'V'},
    {"output", true, 'o'},
    {"new-window", false, kNewWindowKey},
    {"same-window", false, kSameWindowKey},
    {"classic", false, kClassicKey},
    {"title", true, kTitleKey},
};

bool Apply(char key, const std::string& value, CommandOptions* options, std::string* error) {
  switch (key) {
    case 'h':
      options->action = CommandOptions::Action::kHelp;
      return true;
    case 'V':
      // Help asked anywhere wins over the version.
      if (options->action != CommandOptions::Action::kHelp) {
        options->action = CommandOptions::Action::kVersion;
      }
      return true;
    case 'o':
      if (value.empty()) {
        *error = "the output path is empty";
        return false;
      }
      options->output = value;
      return true;
    case kNewWindowKey:
      options->open_in_new_window = true;
      return true;
    case kSameWindowKey:
      options->open_in_new_window = false;
      return true;
    case kClassicKey:
      options->classic = true;
      return true;
    case kTitleKey:
      if (value.empty()) {
        *error = "the title is empty";
        return false;
      }
      options->title = value;
      return true;
  }
  return false;
}

// "-" alone names a file (it is no option), as does anything else that does not start with "-".
bool LooksLikeOption(const std::string& arg) { return arg.size() >= 2 && arg[0] == '-'; }

}  // namespace

bool ParseCommandOptions(const std::vector<std::string>& arguments, CommandOptions* options,
                         std::string* error) {
  *options = CommandOptions();
  std::size_t i = 0;
  bool options_ended = false;
  for (; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    if (arg == "--") {
      ++i;
      options_ended = true;
      break;
    }
    if (!LooksLikeOption(arg)) break;

    if (arg[1] == '-') {
      std::string_view body = std::string_view(arg).substr(2);
      std::string_view name = body.substr(0, body.find('='));
      const LongOption* option = nullptr;
      for (const LongOption& candidate : kLongOptions) {
        if (candidate.name == name) option = &candidate;
      }
      if (option == nullptr) {
        *error = "unrecognized option '--" + std::string(name) + "'";
        return false;
      }
      std::string value;
      const bool has_inline_value = name.size() < body.size();
      if (has_inline_value) {
        if (!option->takes_value) {
          *error = "option '--" + std::string(name) + "' doesn't allow an argument";
          return false;
        }
        value = std::string(body.substr(name.size() + 1));
      } else if (option->takes_value) {
        if (i + 1 == arguments.size()) {
          *error = "option '--" + std::string(name) + "' requires an argument";
          return false;
        }
        value = arguments[++i];
      }
      if (!Apply(option->short_name, value, options, error)) return false;
      continue;
    }

    // A cluster of short options: "-hV", "-oPATH", "-o PATH".
    for (std::size_t k = 1; k < arg.size(); ++k) {
      const char key = arg[k];
      if (key != 'h' && key != 'V' && key != 'o') {
        *error = std::string("invalid option -- '") + key + "'";
        return false;
      }
      std::string value;
      if (key == 'o') {
        if (k + 1 < arg.size()) {
          value = arg.substr(k + 1);
        } else if (i + 1 < arguments.size()) {
          value = arguments[++i];
        } else {
          *error = "option requires an argument -- 'o'";
          return false;
        }
        k = arg.size();
      }
      if (!Apply(key, value, options, error)) return false;
    }
  }
  if (i < arguments.size()) options->path = arguments[i];
  // Arguments after FILE are ignored, but an option there would be ignored too and the run would
  // fall back to asking: a script that wrote "FILE -o PATH" would then end without a page.
  if (!options_ended) {
    for (std::size_t k = i + 1; k < arguments.size(); ++k) {
      if (LooksLikeOption(arguments[k])) {
        *error = "options go before FILE: '" + arguments[k] + "'";
        return false;
      }
    }
  }
  return true;
}

std::string HelpText(const std::string& program_name) {
  return "Usage: " + program_name +
         " [OPTION]... [FILE]\n"
         "Reduce FILE, a favorites or bookmarks file exported by a browser (Netscape\n"
         "bookmark-file format), to a small plain HTML page in the export's encoding.\n"
         "Without FILE, the file is asked for.\n"
         "Every question that no option answers is asked on the terminal.\n"
         "\n"
         "  -o, --output=PATH  save the page to PATH without asking; an existing PATH is\n"
         "                     replaced without the overwrite question. '-' writes the page\n"
         "                     to standard output\n"
         "      --new-window   links open in a new browser window\n"
         "      --same-window  links open in the browser's current window\n"
         "      --classic      convert by the classic rules for Internet Explorer 5's\n"
         "                     exports, whatever the export's layout\n"
         "      --title=TEXT   the page's title and heading instead of the usual one\n"
         "  -h, --help         show this help and exit\n"
         "  -V, --version      show the version and exit\n"
         "  --                 end the options: the next argument is FILE\n"
         "\n"
         "With -o, --new-window or --same-window (batch use), every end without a saved\n"
         "page is a failure.\n"
         "\n"
         "Exit status:\n"
         "  0  the page was saved; without those options, also any other planned end\n"
         "  1  an error was reported (a file could not be opened, created or written, or it\n"
         "     has too few lines)\n"
         "  2  the command line was not understood\n"
         "  3  batch use: FILE does not exist or is a directory, or no file was chosen\n"
         "  4  batch use: FILE is not an exported favorites file\n"
         "  5  batch use: the page was not saved (the save question was answered No or the\n"
         "     save dialog was cancelled)\n"
         "  A signal that ends the program gives the usual 128 + its number in a shell.\n";
}

}  // namespace slimmk
