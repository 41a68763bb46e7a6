// Command-line arguments of swiftgen: options in the order given (design
// operations apply in that order), strict number parsing, and the two kinds
// of failure with their exit codes.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/words.h"

namespace cli {

// Wrong words on the command line: exit code 2. The operation records' parsers say the same.
using UsageError = core::WordError;

// The operation itself failed (a file missing or not written, a design step
// the tool refused): exit code 1.
class OperationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failure with an exit code of its own (verify's 3: the check could not be made).
class StatusError : public std::runtime_error {
 public:
  StatusError(int status, const std::string& what) : std::runtime_error(what), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

struct Option {
  std::string name;   // "--points"
  std::string value;  // empty for a flag
};

struct Arguments {
  std::string command;
  bool help = false;  // --help or -h stood where an option may stand
  std::vector<std::string> positional;
  std::vector<Option> options;  // in command-line order

  bool Has(const std::string& name) const;
  // The last value given for the option, if any.
  std::optional<std::string> Get(const std::string& name) const;
  std::string Require(const std::string& name) const;
};

// flags: options that take no value. An option other than the design operations (and info's
// --design-notch) given twice is a usage error. Every other option in `known` takes the
// next word; a next word that starts with '-' is refused unless the option is
// in `numeric` and the word is a negative number. Options not in `known` (or
// flags) are usage errors. --help or -h in an option's place ends the parse
// with help set.
Arguments Parse(int argc, char** argv, const std::vector<std::string>& known,
                const std::vector<std::string>& flags, const std::vector<std::string>& numeric);

// Exactly `count` words that are not options, else a usage error naming the
// first extra word, or `usage` when one is missing.
void RequirePositional(const Arguments& a, std::size_t count, const std::string& usage);

// One number syntax for every option: an optional sign, digits with an
// optional '.' and exponent, the whole word. "12x", "", " 10", "10\n",
// "0x10", "nan" and "inf" are usage errors naming the option. ParseInteger
// takes the same syntax and refuses a value that is not whole.
double ParseDouble(const std::string& option, const std::string& text);
long long ParseInteger(const std::string& option, const std::string& text);
// Splits "a:b:c" (or "a,b") into its parts; `count` parts exactly, or between
// minCount and count.
std::vector<std::string> SplitFields(const std::string& option, const std::string& text,
                                     char separator, size_t minCount, size_t count);

}  // namespace cli
