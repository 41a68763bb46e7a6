/*
 * Turns a DesignFile into lines of text and back, and shell words into one line and back. The two
 * directions mirror each other: whatever quoting the writing side chooses, the reading side must
 * undo, and forms the writer never produces are mostly refused rather than guessed at. Both pairs
 * share the $'...' encoder and decoder, which keep a line feed inside a name from breaking the
 * line structure. Parsing checks the order and pairing of lines as it goes, and what must be
 * present only at the end.
 */
#include "synth/design_file_text.h"

#include <cctype>
#include <cstring>
#include <sstream>

namespace synth {

namespace {

// The reader compares the whole first line with this text, so changing it makes it refuse every
// file already written.
constexpr const char* kFirstLine = "SWIFT design file 1";

// A word made only of these characters stands bare. Adding one that a shell expands or splits on
// would change the command when it is pasted. The cast is needed because isalnum is undefined for
// negative values.
bool SafeInShell(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_./:,=+-@%", c) != nullptr;
}

// Without the cast, bytes from 0x80 up, as in UTF-8 names, would be negative where char is signed
// and would count as control characters.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

bool HasControl(const std::string& text) {
  for (char c : text)
    if (IsControl(c)) return true;
  return false;
}

// $'...': backslash escapes for the control characters, the backslash and the quote.
std::string DollarQuoted(const std::string& word) {
  static const char kHex[] = "0123456789abcdef";
  std::string text = "$'";
  for (char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      text += "\\n";
    } else if (c == '\t') {
      text += "\\t";
    } else if (c == '\r') {
      text += "\\r";
    } else if (c == '\\' || c == '\'') {
      text += '\\';
      text += c;
    } else if (IsControl(c)) {
      // Two digits are written even for small values: byte 0x1b gives \x1b and byte 0x01 gives
      // \x01. The reader takes at most two, so a hex letter that follows in the name is not drawn
      // into the escape.
      text += "\\x";
      text += kHex[byte >> 4];
      text += kHex[byte & 15];
    } else {
      text += c;
    }
  }
  return text + "'";
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text of $'...' starting at line[i] (the '$'), appended to word; i is left on the closing
// quote. False for an escape the writer never writes or a quote never closed.
bool ReadDollarQuoted(const std::string& line, std::size_t& i, std::string& word) {
  // Starts past the two opening characters. Every branch leaves i on the last character it used,
  // and the loop's own step moves on.
  for (i += 2; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\'') return true;
    if (c == '\0') return false;  // no name or word holds one
    if (c != '\\') {
      word += c;
      continue;
    }
    if (++i >= line.size()) return false;
    switch (line[i]) {
      case 'n':
        word += '\n';
        break;
      case 't':
        word += '\t';
        break;
      case 'r':
        word += '\r';
        break;
      case '\\':
        word += '\\';
        break;
      case '\'':
        word += '\'';
        break;
      case 'x': {
        // Takes one or two hex digits in either case, looking one character ahead so that i stops
        // on the last digit: for \x1b the value goes 1, then 1 * 16 + 11 = 27.
        int value = 0, digits = 0;
        for (int h; digits < 2 && i + 1 < line.size() && (h = HexValue(line[i + 1])) >= 0;
             ++digits, ++i)
          value = value * 16 + h;
        if (digits == 0 || value == 0) return false;  // a shell ends the word at a NUL
        word += static_cast<char>(value);
        break;
      }
      default:
        return false;
    }
  }
  return false;
}

// A value of a "Key: value" line that names a file: one with a control character is written as
// $'...' so that the file stays a file of lines.
std::string FileValue(const std::string& value) {
  // A plain name that happens to begin with $' is encoded too, or the reader would take it for an
  // encoded one: $'a becomes $'$\'a'.
  return HasControl(value) || value.rfind("$'", 0) == 0 ? DollarQuoted(value) : value;
}

std::optional<std::string> ReadFileValue(const std::string& value) {
  if (value.rfind("$'", 0) != 0) {
    if (HasControl(value)) return std::nullopt;  // written as $'...' always
    return value;
  }
  std::string decoded;
  std::size_t i = 0;
  // The closing quote must be the value's last character, so text after it is refused.
  if (!ReadDollarQuoted(value, i, decoded) || i + 1 != value.size()) return std::nullopt;
  return decoded;
}

bool IsSha256(const std::string& value) {
  bool hex = value.size() == 64;
  for (char c : value) hex = hex && std::isxdigit(static_cast<unsigned char>(c));
  return hex;
}

}  // namespace

std::string CommandLine(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty()) line += ' ';
    // An empty word is not safe: bare, it would vanish from the line, so it falls through to the
    // quoting below and becomes ''.
    bool safe = !word.empty();
    for (char c : word) safe = safe && SafeInShell(c);
    if (safe) {
      line += word;
      continue;
    }
    if (HasControl(word)) {
      line += DollarQuoted(word);
      continue;
    }
    line += '\'';
    // Nothing can be escaped inside single quotes, so a quote closes them, adds \' and opens them
    // again: it's becomes 'it'\''s'.
    for (char c : word) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += '\'';
  }
  return line;
}

std::optional<std::vector<std::string>> SplitCommandLine(const std::string& line) {
  // No word of a command can hold a NUL.
  if (line.find('\0') != std::string::npos) return std::nullopt;
  std::vector<std::string> words;
  std::string word;
  // Tells an empty quoted word from no word at all: '' sets it and yields an empty word, while a
  // run of blanks yields none. Quoted and bare pieces that touch join into one word, because only
  // a blank ends it.
  bool inWord = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else if (c == '\'') {
      const std::size_t close = line.find('\'', i + 1);
      if (close == std::string::npos) return std::nullopt;
      word += line.substr(i + 1, close - i - 1);
      // Resumes on the closing quote, which the loop then steps over. Nothing between the quotes
      // is interpreted, backslashes included.
      i = close;
      inWord = true;
    } else if (c == '$') {
      // Only $'...' is ever written; a shell would expand any other $.
      if (i + 1 >= line.size() || line[i + 1] != '\'' || !ReadDollarQuoted(line, i, word))
        return std::nullopt;
      inWord = true;
    } else if (c == '\\') {
      if (i + 1 >= line.size() || line[i + 1] == '\n') return std::nullopt;
      word += line[++i];
      inWord = true;
    } else if (c == '"' || c == '`' || IsControl(c)) {
      return std::nullopt;  // never written; refused rather than half understood
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

std::string DesignFileText(const DesignFile& f) {
  std::ostringstream text;
  text << kFirstLine << "\n";
  text << "Program: " << f.program << "\n";
  text << "Date: " << f.date << "\n";
  text << "Waveform: " << FileValue(f.waveform) << "\n";
  text << "SHA-256: " << f.sha256 << "\n";
  if (!f.dataFile.empty()) {
    text << "Data file: " << FileValue(f.dataFile) << "\n";
    text << "Data SHA-256: " << f.dataSha256 << "\n";
  }
  // Each path is followed at once by its digest; the reader relies on that order to pair them.
  for (const RecordedFile& notches : f.notchFiles) {
    text << "Notch file: " << FileValue(notches.path) << "\n";
    text << "Notch SHA-256: " << notches.sha256 << "\n";
  }
  if (f.command.empty())
    text << "Command: none (" << f.noCommand << ")\n";
  else
    text << "Command: " << f.command << "\n";
  if (!f.eject.empty()) text << "Eject: " << f.eject << "\n";
  text << "History:\n";
  // The indent marks history for the reader, so an entry such as "Date: x" is not taken for a key.
  for (const std::string& line : f.history) text << "  " << line << "\n";
  return text.str();
}

std::optional<DesignFile> ParseDesignFile(const std::string& text, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<DesignFile> {
    if (error != nullptr) *error = why;
    return std::nullopt;
  };
  if (text.size() > kDesignFileLimit)
    return fail("it holds " + std::to_string(text.size()) + " bytes, more than a design file's " +
                std::to_string(kDesignFileLimit));
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kFirstLine)
    return fail("the first line is not \"" + std::string(kFirstLine) + "\"");
  DesignFile f;
  // notchSha is false only between a notch file line and its digest. It starts true because no
  // notch file is waiting yet.
  bool hasCommand = false, hasSha = false, inHistory = false, notchSha = true;
  int number = 1;
  while (std::getline(in, line)) {
    ++number;
    const std::string at = "line " + std::to_string(number);
    if (inHistory && line.rfind("  ", 0) == 0) {
      f.history.push_back(line.substr(2));
      continue;
    }
    // Splits at the first ": ", so a value may itself contain one: "Waveform: a: b" gives the name
    // "a: b". A repeated key, other than a notch's, replaces the earlier value.
    const std::size_t colon = line.find(": ");
    const std::string key = line == "History:" ? "History" : line.substr(0, colon);
    const std::string value = colon == std::string::npos ? "" : line.substr(colon + 2);
    if (key == "History") {
      inHistory = true;
    } else if (colon == std::string::npos) {
      return fail(at + " is not \"Key: value\": " + line);
    } else if (key == "Program") {
      f.program = value;
    } else if (key == "Date") {
      f.date = value;
    } else if (key == "SHA-256" || key == "Data SHA-256" || key == "Notch SHA-256") {
      if (!IsSha256(value)) return fail(at + ": " + key + " is not 64 hex digits");
      if (key == "SHA-256") {
        f.sha256 = value;
        hasSha = true;
      } else if (key == "Data SHA-256") {
        if (f.dataFile.empty()) return fail(at + ": a data SHA-256 without its data file");
        f.dataSha256 = value;
      } else {
        if (notchSha) return fail(at + ": a notch SHA-256 without its notch file");
        // back() has an element here, since notchSha is false only after a push_back.
        f.notchFiles.back().sha256 = value;
        notchSha = true;
      }
    } else if (key == "Waveform" || key == "Data file" || key == "Notch file") {
      const std::optional<std::string> name = ReadFileValue(value);
      if (!name) return fail(at + ": " + key + " is not a name as the program writes one");
      if (key == "Waveform") {
        f.waveform = *name;
      } else if (key == "Data file") {
        f.dataFile = *name;
      } else {
        if (!notchSha) return fail(at + ": a notch file without its SHA-256");
        f.notchFiles.push_back({*name, {}});
        notchSha = false;
      }
    } else if (key == "Eject") {
      f.eject = value;
    } else if (key == "Command") {
      hasCommand = true;
      // CommandLine quotes any word holding a parenthesis, so a command it made cannot begin this
      // way. The reason lies between the 6 characters in front and the closing one: "none (x)" has
      // 8, and substr(6, 1) gives "x".
      if (value.rfind("none (", 0) == 0 && value.back() == ')') {
        f.noCommand = value.substr(6, value.size() - 7);
        f.command.clear();
      } else {
        f.command = value;
        f.noCommand.clear();
      }
    } else {
      return fail(at + " has an unknown key \"" + key + "\"");
    }
  }
  // These can be judged only after the last line, as a digest may still follow its file until
  // then.
  if (!hasSha) return fail("no \"SHA-256:\" line");
  if (!hasCommand) return fail("no \"Command:\" line");
  if (!f.dataFile.empty() && f.dataSha256.empty()) return fail("a data file without its SHA-256");
  if (!notchSha) return fail("a notch file without its SHA-256");
  return f;
}

}  // namespace synth
