// Numbers and words as the command line and the `.design` file write them, and the writer that
// turns a design's operations into the `swiftgen design` words that make it again.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace core {

// Words that do not say what they must (a number that is none, a count of values not taken): the
// message names the option and the word.
class WordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One number syntax for every word: an optional sign, digits with an optional '.' and exponent,
// the whole word. "12x", "", " 10", "10\n", "0x10", "nan" and "inf" are refused, naming the
// option. ParseWholeNumber takes the same syntax and refuses a value that is not whole.
double ParseNumber(const std::string& option, const std::string& text);
long long ParseWholeNumber(const std::string& option, const std::string& text);

// A dialog field's range and kind, in the words its dialog shows: what a value given for it on the
// command line is checked against, as the field itself would refuse it.
struct FieldRange {
  const char* label;  // the field's label
  double minimum, maximum;
  bool whole;  // an integer field
};

// Refuses a value the field would not take: "OPTION: VALUE is outside the range of "LABEL" (LO to
// HI)" (or "up to HI", "from LO" for an open end), or "OPTION: "LABEL" takes a whole number, not
// VALUE" for a fraction in a whole field.
void CheckInRange(const std::string& option, double value, const FieldRange& field);

// Splits "a:b:c" (or "a,b") into its parts; `count` parts exactly, or between minCount and count.
std::vector<std::string> SplitWord(const std::string& option, const std::string& text,
                                   char separator, std::size_t minCount, std::size_t count);

// The shortest decimal that reads back as the same double.
std::string ExactNumber(double value);

// The shortest fixed-point decimal (no exponent) that reads back as the same double, or as the
// same float: how messages name a value.
std::string FixedNumber(double value);
std::string FixedNumber(float value);

// A typed value as the command line's messages name it: at most 15 significant digits.
std::string ShortNumber(double value);

// "A:B" of two exact numbers.
std::string ExactPair(double a, double b);

// A file the words load, named by its absolute path and the SHA-256 of the bytes it held when
// the design used it.
struct LoadedFile {
  std::string path;
  std::string sha256;
};

// The words of a design, operation by operation. The command line drives the calibration
// dialog's A and B as the window's operator did: an operation that read other coefficients than
// the dialog holds is preceded by "--calibrate A,B" with the values it read.
class WordWriter {
 public:
  WordWriter(double coeffA, double coeffB) : coeffA_(coeffA), coeffB_(coeffB) {}

  void Add(std::initializer_list<std::string> more) { words.insert(words.end(), more); }

  // The calibration an operation read: "--calibrate A,B" unless the dialog holds it already.
  void Calibration(double coeffA, double coeffB);
  // A calibration confirmed with its dialog's OK: the dialog holds it afterwards.
  void ConfirmedCalibration(double coeffA, double coeffB);

  // A notch dialog used in the mode whose menu does not offer it: the operator opened it before
  // and left it open across the Set/Reset or the switch of mode.
  void KeptOpen(const char* dialog) { Add({"--open-dialog", dialog}); }

  // Ends typed into the fields, or the graph cursors placed first and then used; `rest` follows
  // the ends in the option's value (":AMP").
  void Ends(bool fromCursors, double end1, double end2, const char* option,
            const std::string& rest);

  // Why the words cannot make the design; the first reason is kept.
  void Fail(const std::string& why) {
    if (failure.empty()) failure = why;
  }

  std::vector<std::string> words;
  std::vector<LoadedFile> files;  // the files the words load
  std::string failure;            // "" while the words make the design

 private:
  double coeffA_, coeffB_;
};

}  // namespace core
