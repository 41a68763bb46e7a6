#include "args.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace cli {

bool Arguments::Has(const std::string& name) const {
  return std::any_of(options.begin(), options.end(),
                     [&](const Option& o) { return o.name == name; });
}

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

Arguments Parse(int argc, char** argv, const std::vector<std::string>& known,
                const std::vector<std::string>& flags) {
  Arguments a;
  if (argc >= 2) a.command = argv[1];
  auto contains = [](const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
  };
  for (int i = 2; i < argc; ++i) {
    const std::string word = argv[i];
    if (word.size() > 1 && word[0] == '-' &&
        !(word.size() > 1 && (std::isdigit(word[1]) || word[1] == '.'))) {
      if (contains(flags, word)) {
        a.options.push_back({word, ""});
      } else if (contains(known, word)) {
        if (i + 1 >= argc) throw UsageError(word + " needs a value");
        a.options.push_back({word, argv[++i]});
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

double ParseDouble(const std::string& option, const std::string& text) {
  double value = 0.0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') ++first;
  const auto [ptr, ec] = std::from_chars(first, last, value);
  if (text.empty() || ec != std::errc() || ptr != last || !std::isfinite(value))
    throw UsageError(option + " takes a number, not \"" + text + "\"");
  return value;
}

long long ParseInteger(const std::string& option, const std::string& text) {
  long long value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') ++first;
  const auto [ptr, ec] = std::from_chars(first, last, value);
  if (text.empty() || ec != std::errc() || ptr != last)
    throw UsageError(option + " takes a whole number, not \"" + text + "\"");
  return value;
}

std::vector<std::string> SplitFields(const std::string& option, const std::string& text,
                                     char separator, size_t minCount, size_t count) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  if (parts.size() < minCount || parts.size() > count) {
    std::string want = std::to_string(minCount);
    if (count != minCount) want += " to " + std::to_string(count);
    throw UsageError(option + " takes " + want + " values separated by '" +
                     std::string(1, separator) + "', not \"" + text + "\"");
  }
  return parts;
}

}  // namespace cli
