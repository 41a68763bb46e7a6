// What every reader's fuzz target shares: a failed invariant ends the run at once with a crash
// the fuzzer keeps as a reproducer; a stream buffer that hands out its bytes a few at a time,
// as a file buffer refills, with or without seeking; and the C library's own reading of a number
// at the front of a text, which the locale-free scanners promise to match.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <streambuf>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/text_scan.h"

namespace fuzz {

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: invariant failed: %s\n", file, line, what);
  __builtin_trap();
}

#define FUZZ_REQUIRE(condition) \
  ((condition) ? static_cast<void>(0) : ::fuzz::Fail(#condition, __FILE__, __LINE__))

// Bytes from memory through a get area of at most chunk bytes, refilled on underflow. Seeking
// (as a file allows) is offered only when seekable is set, like a pipe otherwise.
class ChunkedBuffer : public std::streambuf {
 public:
  ChunkedBuffer(std::string_view bytes, std::size_t chunk, bool seekable)
      : bytes_(bytes), chunk_(chunk == 0 ? 1 : chunk), seekable_(seekable) {
    setg(nullptr, nullptr, nullptr);
  }

 protected:
  int_type underflow() override {
    if (gptr() != nullptr && gptr() < egptr()) return traits_type::to_int_type(*gptr());
    const std::size_t at = Position();
    if (at >= bytes_.size()) return traits_type::eof();
    char* first = const_cast<char*>(bytes_.data()) + at;
    const std::size_t n = std::min(chunk_, bytes_.size() - at);
    setg(first, first, first + n);
    return traits_type::to_int_type(*gptr());
  }

  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override {
    if (!seekable_) return pos_type(off_type(-1));
    const off_type base = dir == std::ios_base::beg   ? 0
                          : dir == std::ios_base::end ? static_cast<off_type>(bytes_.size())
                                                      : static_cast<off_type>(Position());
    return MoveTo(base + off);
  }

  pos_type seekpos(pos_type pos, std::ios_base::openmode) override {
    if (!seekable_) return pos_type(off_type(-1));
    return MoveTo(off_type(pos));
  }

 private:
  std::size_t Position() const {
    return gptr() == nullptr ? consumed_ : static_cast<std::size_t>(gptr() - bytes_.data());
  }
  pos_type MoveTo(off_type at) {
    if (at < 0 || at > static_cast<off_type>(bytes_.size())) return pos_type(off_type(-1));
    consumed_ = static_cast<std::size_t>(at);
    setg(nullptr, nullptr, nullptr);
    return pos_type(at);
  }

  std::string_view bytes_;
  std::size_t chunk_;
  bool seekable_;
  std::size_t consumed_ = 0;
};

// The chunk size a target uses for its second reading, taken from the input so that every
// refill boundary gets met.
inline std::size_t ChunkOf(std::string_view bytes) {
  return bytes.empty() ? 1 : 1 + static_cast<unsigned char>(bytes.back()) % 7;
}

// Both scans read the same text: up to the first NUL (where the C library stops), at most
// kBlankChars of leading white space and then up to the next white space, which no number
// holds, or kTokenChars. A token longer than the 769 significant digits a correctly rounding
// scanner must weigh is still met, while checking every start of a field stays cheap.
inline constexpr std::size_t kBlankChars = 64;
inline constexpr std::size_t kTokenChars = 1100;

inline std::string CText(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::size_t start = 0;
  while (start < text.size() && start < kBlankChars && core::IsSpace(text[start])) ++start;
  std::size_t end = start;
  while (end < text.size() && end - start < kTokenChars && !core::IsSpace(text[end])) ++end;
  return std::string(text.substr(0, end));
}

// Where a hexadecimal prefix would begin after blanks and sign; the scanners read only the
// "0" of it (the files hold decimal numbers), the C library the whole number.
inline bool HexAhead(const std::string& text, std::size_t* zeroAt) {
  std::size_t i = 0;
  while (i < text.size() && core::IsSpace(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  *zeroAt = i;
  return i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X');
}

inline bool SameValue(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

// A scanner against the C library's reading of the same text. A hexadecimal number is the one
// reading they differ in by design.
template <typename Scanner, typename Library>
void CheckScanReal(std::string_view at, Scanner scanner, Library library) {
  const std::string text = CText(at);
  const auto scan = scanner(text);
  std::size_t zeroAt = 0;
  if (HexAhead(text, &zeroAt)) {
    FUZZ_REQUIRE(scan.length == zeroAt + 1 && scan.value == 0);
    return;
  }
  char* end = nullptr;
  const auto value = library(text.c_str(), &end);
  static_assert(std::is_same_v<decltype(scan.value), std::remove_const_t<decltype(value)>>);
  FUZZ_REQUIRE(scan.length == static_cast<std::size_t>(end - text.c_str()));
  FUZZ_REQUIRE(SameValue(scan.value, value));
}

inline void CheckScanDouble(std::string_view at) {
  CheckScanReal(at, core::ScanDouble, [](const char* s, char** e) { return std::strtod(s, e); });
}

inline void CheckScanFloat(std::string_view at) {
  CheckScanReal(at, core::ScanFloat, [](const char* s, char** e) { return std::strtof(s, e); });
}

inline void CheckScanInteger(std::string_view at) {
  const std::string text = CText(at);
  const core::IntegerScan scan = core::ScanInteger(text);
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  FUZZ_REQUIRE(scan.length == static_cast<std::size_t>(end - text.c_str()));
  FUZZ_REQUIRE(scan.value == value);
}

// Calls check at the front of the text and after every character in separators: the places
// where a reader starts scanning a field.
template <typename Check>
void AtFieldStarts(std::string_view text, std::string_view separators, Check check) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == 0 || separators.find(text[i - 1]) != std::string_view::npos) check(text.substr(i));
  }
}

// What read gives for the bytes delivered through a ChunkedBuffer.
template <typename Read>
auto ReadInChunks(std::string_view bytes, bool seekable, Read read) {
  ChunkedBuffer buffer(bytes, ChunkOf(bytes), seekable);
  std::istream in(&buffer);
  return read(in);
}

// Whether two lists of records agree field by field, the fields given as a tuple by key.
template <typename T, typename Key>
bool SameRecords(const std::vector<T>& a, const std::vector<T>& b, Key key) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (key(a[i]) != key(b[i])) return false;
  }
  return true;
}

// Number of lines a line reader can return for these bytes.
inline long long LineCount(std::string_view bytes) {
  if (bytes.empty()) return 0;
  long long lines = 0;
  for (char c : bytes) lines += c == '\n';
  return lines + (bytes.back() != '\n');
}

}  // namespace fuzz
