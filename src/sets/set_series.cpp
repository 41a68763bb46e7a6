/*
 * Turns one chosen path and a range of numbers into a job that finds each member by its index. The
 * spectrum and path closures both add `first` to that index, so a waveform and its file name carry
 * the same number. Both hold their own copies of what they capture.
 */
#include "sets/set_series.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <string_view>
#include <utility>

#include "design/design_kernels.h"

namespace sets {
namespace {

constexpr std::string_view kExtension = ".swf";
constexpr std::size_t kNumberDigits = 4;

// `text` must be at least as long as `lowerCase`. The cast matters because std::tolower is
// undefined for negative char values.
bool SameLetters(std::string_view text, std::string_view lowerCase) {
  for (std::size_t i = 0; i < lowerCase.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != lowerCase[i]) return false;
  }
  return true;
}

}  // namespace

BatchPath SplitBatchPath(const std::string& path) {
  // `p` is the end of the candidate match, so the bound keeps `at` from wrapping on short paths.
  // "a.swf.bak" matches at p = 5, giving "a" and ".swf.bak".
  for (std::size_t p = path.size(); p >= kExtension.size(); --p) {
    const std::size_t at = p - kExtension.size();
    if (SameLetters(std::string_view(path).substr(at), kExtension))
      return {path.substr(0, at), path.substr(at)};
  }
  return {path, std::string(kExtension)};
}

std::string BatchMemberPath(const BatchPath& parts, unsigned number) {
  const std::string digits = std::to_string(number);
  const std::size_t fill = digits.size() < kNumberDigits ? kNumberDigits - digits.size() : 0;
  return parts.base + "_" + std::string(fill, '0') + digits + parts.extension;
}

}  // namespace sets

namespace sets {

synth::SeriesJob SetSeriesJob(const std::string& chosenPath, unsigned first, unsigned last,
                              bool smooth, MemberSpectrum design, std::size_t bins) {
  synth::SeriesJob job;
  // Widened before subtracting, so 5 .. 3 gives -1 and clamps to no members instead of wrapping.
  const long long count = static_cast<long long>(last) - first + 1;
  job.count = static_cast<int>(std::clamp<long long>(count, 0, std::numeric_limits<int>::max()));
  job.bins = bins;
  job.spectrum = [first, smooth, make = std::move(design)](int i, std::span<double> spectrum) {
    if (!make(first + static_cast<unsigned>(i), spectrum)) return false;
    if (smooth) design::SmoothSpectrum(spectrum, 3);
    return true;
  };
  job.path = [first, parts = SplitBatchPath(chosenPath)](int i) {
    return BatchMemberPath(parts, first + static_cast<unsigned>(i));
  };
  return job;
}

}  // namespace sets
