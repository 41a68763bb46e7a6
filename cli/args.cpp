/*
 * Turns the command line into Arguments in one pass from left to right, keeping options in order
 * so that later code can replay them. Parse sorts each word into option or positional and throws
 * UsageError at the first wrong one; Has, Get and Require then search the stored list. Number and
 * list parsing is handed to core, whose WordError is the same type as UsageError.
 */
#include "args.h"

#include <algorithm>
#include <cctype>

namespace cli {

bool Arguments::Has(const std::string& name) const {
  return std::any_of(options.begin(), options.end(),
                     [&](const Option& o) { return o.name == name; });
}

// The loop runs on past a match, so a later value replaces an earlier one. A flag that was given
// yields an empty string, not nullopt.
std::optional<std::string> Arguments::Get(const std::string& name) const {
  std::optional<std::string> value;
  for (const Option& o : options)
    if (o.name == name) value = o.value;
  return value;
}

std::string Arguments::Require(const std::string& name) const {
  const std::optional<std::string> v = Get(name);
  if (!v) throw UsageError(command + " needs " + name);
  return *v;
}

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

// "-5", "-.5", "-1e3", and lists of such numbers ("-5:10", "-1,2").
bool LooksNegativeNumber(const std::string& word) {
  // Looks at two characters only: "-5abc" passes too and is left to the number parsers, while a
  // lone "-" does not.
  return word.size() > 1 && word[0] == '-' &&
         (std::isdigit(static_cast<unsigned char>(word[1])) || word[1] == '.');
}

// The design operations, applied one after the other in the order given, and the notches info
// measures: each may stand any number of times. Every other option is a single setting.
bool Repeatable(const std::string& option) {
  // A design operation missing from this list is refused by Parse at its second use.
  static const std::vector<std::string> repeatable = {
      "--notch-freq", "--notch-mz",    "--notch-file",   "--notch-list", "--open-dialog",
      "--smooth",     "--swim",        "--hadamard-row", "--hadamard",   "--cursors",
      "--calibrate",  "--switch-mode", "--design-notch"};
  return Contains(repeatable, option);
}

}  // namespace

Arguments Parse(int argc, char** argv, const std::vector<std::string>& known,
                const std::vector<std::string>& flags, const std::vector<std::string>& numeric) {
  Arguments a;
  if (argc >= 2) a.command = argv[1];
  // With no command, argc is 1 and the loop never runs: the result is empty, not an error.
  for (int i = 2; i < argc; ++i) {
    const std::string word = argv[i];
    // Words before the help word have already been checked and may have thrown; those after it are
    // never looked at.
    if (word == "--help" || word == "-h") {
      a.help = true;
      return a;
    }
    // A lone "-", an empty word and negative numbers such as "-5:10" fall through to the
    // positionals.
    if (word.size() > 1 && word[0] == '-' && !LooksNegativeNumber(word)) {
      if ((Contains(flags, word) || Contains(known, word)) && !Repeatable(word) && a.Has(word))
        throw UsageError(word + " is given twice: give it once");
      if (Contains(flags, word)) {
        a.options.push_back({word, ""});
      } else if (Contains(known, word)) {
        if (i + 1 >= argc) throw UsageError(word + " needs a value");
        const std::string value = argv[i + 1];
        // A value that starts with '-' is another option, or a negative number where the option
        // takes numbers: "-o -h" is a missing file name, not a call for help.
        if (!value.empty() && value[0] == '-' &&
            !(Contains(numeric, word) && LooksNegativeNumber(value)))
          throw UsageError(word + " needs a value, not \"" + value + "\"");
        a.options.push_back({word, value});
        // Steps over the value: with the option at i = 2 its value is argv[3], and the loop goes
        // on at 4.
        ++i;
      } else {
        throw UsageError("unknown option " + word + " for " + a.command + " (see swiftgen " +
                         a.command + " --help)");
      }
    } else {
      a.positional.push_back(word);
    }
  }
  return a;
}

void RequirePositional(const Arguments& a, std::size_t count, const std::string& usage) {
  if (a.positional.size() == count) return;
  // More words than count makes index count valid: for count 1 and "a b" it names "b".
  if (a.positional.size() > count)
    throw UsageError("unexpected word \"" + a.positional[count] + "\" (" + usage + ")");
  throw UsageError(usage);
}

double ParseDouble(const std::string& option, const std::string& text) {
  return core::ParseNumber(option, text);
}

long long ParseInteger(const std::string& option, const std::string& text) {
  return core::ParseWholeNumber(option, text);
}

std::vector<std::string> SplitFields(const std::string& option, const std::string& text,
                                     char separator, size_t minCount, size_t count) {
  return core::SplitWord(option, text, separator, minCount, count);
}

}  // namespace cli
