/*
 * Checks how stored data files are read and how their bandwidth is moved onto a generator's clock.
 * Most inputs are built in memory: Header writes the text lines, LittleEndian supplies the
 * samples, and Read passes the joined bytes through a string stream. A stream buffer without
 * seeking replaces that stream where the reader must not learn the size beforehand, and one test
 * goes through a real file. Failures are matched by a part of their message, so rewording the
 * reader's errors can break these tests.
 */
#include "synth/dat_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "dat_bytes.h"

namespace {

using synth_test::LittleEndian;

// The count is given as a bare value but the bandwidth as a whole line, so a case can vary its key
// as well. The text stops right after the newline of the data line, which lets sample bytes be
// appended directly.
std::string Header(const std::string& points, const std::string& bandwidth) {
  return "VORNA data\nData Points: " + points + "\n" + bandwidth + "\nData:\n";
}

// The generators a data file is read for, and none.
constexpr synth::DatGenerator kNI = core::Generator::kNationalInstruments;
constexpr synth::DatGenerator kTek = core::Generator::kTektronix;
constexpr synth::DatGenerator kNone = std::nullopt;

// A string stream can seek, so the size of the input can be found before the samples are read.
synth::DatReadResult Read(const std::string& bytes, synth::DatGenerator choice) {
  std::istringstream in(bytes, std::ios::binary);
  return synth::ReadDat(in, choice);
}

// The divider is the clock over the bandwidth, cut to a whole number, and the new bandwidth is cut
// to whole kHz. On the 40000 kHz clock, 1500 gives 26.67, so 26, and 40000 / 26 = 1538.46 becomes
// 1538; rounding to 27 would give 1481. On the 25000 kHz clock, 320 gives 78, and 320.51 becomes
// 320 again.
TEST(FixBandwidth, MovesOntoTheClockGrid) {
  struct Case {
    synth::DatGenerator choice;
    double kHz;
    double fixed;
  };
  const Case cases[] = {
      {kNI, 1000.0, 1000.0},        {kNI, 1500.0, 1538.0}, {kNI, 3000.0, 3076.0},
      {kNI, 40000.0, 40000.0},      {kTek, 320.0, 320.0},  {kTek, 625.0, 625.0},
      {kTek, 12500.0 / 12, 1041.0}, {kTek, 1.0, 1.0},      {kNone, 1000.0, -1.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(synth::FixBandwidth(c.choice, c.kHz), c.fixed)
        << c.choice.has_value() << " " << c.kHz;
  }
}

TEST(FixBandwidth, NoDividerIsReportedInsteadOfDividingByZero) {
  const double kInf = std::numeric_limits<double>::infinity();
  // Each value fails in its own way: 40000.5 is just above the clock, so its divider is cut to 0;
  // 0.5 has divider 80000, but its bandwidth would be cut to 0 kHz; 1e-300 has a quotient beyond
  // any integer type; NaN fails every ordered comparison, so a plain range test can miss it.
  const double bandwidths[] = {
      0.0, -5.0,  40000.5, 1e300, kInf, -kInf, std::numeric_limits<double>::quiet_NaN(),
      0.5, 1e-300};
  for (double kHz : bandwidths) {
    const synth::BandwidthFix fix = synth::FixBandwidthChecked(kNI, kHz);
    EXPECT_EQ(fix.status, synth::BandwidthFixStatus::kNoDivider) << kHz;
    // The unchecked form has only -1 for every failure; callers that need the reason must use the
    // checked one.
    EXPECT_EQ(synth::FixBandwidth(kNI, kHz), -1.0) << kHz;
  }
  EXPECT_EQ(synth::FixBandwidthChecked(kTek, 25000.5).status,
            synth::BandwidthFixStatus::kNoDivider);
  EXPECT_EQ(synth::FixBandwidthChecked(kNone, 100.0).status,
            synth::BandwidthFixStatus::kNoGenerator);
}

TEST(ReadDat, ReadsHeaderAndWidensSamples) {
  // The header gives the bandwidth in Hz and the result holds kHz. The count decides where the
  // samples end, so the 8 bytes of "trailing", enough for two more floats, are ignored.
  const std::string file =
      Header("3", "Bandwidth: 2000000") + LittleEndian({0.5f, -2.0f, 1.0f}) + "trailing";
  const synth::DatReadResult result = Read(file, kNI);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.numPoints, 3);
  EXPECT_EQ(result.bandwidthKHz, 2000.0);
  // These values are exact in single precision, so widening them to double allows a comparison
  // without tolerance.
  EXPECT_EQ(result.samples, (std::vector<double>{0.5, -2.0, 1.0}));
}

TEST(ReadDat, KeysInAnyCaseAndWithoutBlank) {
  const std::string file =
      "data points:2\r\nbandwidth:2000000\r\ndata:\r\n" + LittleEndian({0.25f, 1.0f});
  const synth::DatReadResult result = Read(file, kTek);
  ASSERT_TRUE(result.ok) << result.error;
  // 2000 kHz on the Tektronix grid: 25000 / 12 = 2083.
  EXPECT_EQ(result.bandwidthKHz, 2083.0);
  EXPECT_EQ(result.samples, (std::vector<double>{0.25, 1.0}));
}

TEST(ReadDat, WithoutAChoiceTheBandwidthIsNotRead) {
  // The line after the count is skipped unread, and the bandwidth is 320 kHz whatever it says.
  const std::string file =
      "Data Points: 1\nData: this line is skipped\nBandwidth: nonsense\nDATA:\n" +
      LittleEndian({-4.0f});
  const synth::DatReadResult result = Read(file, kNone);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.bandwidthKHz, 320.0);
  EXPECT_EQ(result.samples, (std::vector<double>{-4.0}));
}

TEST(ReadDat, SamplesStartAfterALongDataLine) {
  // The data line is longer than one piece; its rest is not taken for samples.
  const std::string file = "Data Points: 1\nBandwidth: 1000000\nData:" + std::string(600, ' ') +
                           "\n" + LittleEndian({3.0f});
  const synth::DatReadResult result = Read(file, kNI);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.samples, (std::vector<double>{3.0}));
}

TEST(ReadDat, KeySplitAcrossPiecesIsNotFound) {
  // "Data Points:" starts at character 250 of a long line, so it straddles two pieces.
  const std::string file =
      std::string(250, '.') + "Data Points: 1\nBandwidth: 1000\nData:\n" + LittleEndian({1.0f});
  const synth::DatReadResult result = Read(file, kNI);
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("Data Points:"), std::string::npos);
}

TEST(ReadDat, BadInputGivesAnErrorAndNoSamples) {
  struct Case {
    const char* what;
    std::string file;
    synth::DatGenerator choice;
    const char* messagePart;
  };
  const std::string one = LittleEndian({1.0f});
  // Rows follow the order of the header, then the limits, then the samples. 60000000 lies below
  // the 67108864 limit, so only the missing samples can refuse it. For Tektronix, 10000 kHz gives
  // 25000 / 10000 = 2.5, cut to 2, hence 12500 kHz. The partial sample has 6 bytes for a count of
  // 2, which makes one whole value.
  const Case cases[] = {
      {"empty file", "", kNI, "\"Data Points:\""},
      {"no count line", "Bandwidth: 1000\nData:\n" + one, kNI, "\"Data Points:\""},
      {"no bandwidth line", "Data Points: 1\nData:\n" + one, kNI, "\"Bandwidth:\""},
      {"ends after count", "Data Points: 1\n", kNI, "\"Bandwidth:\""},
      {"no data line", "Data Points: 1\nBandwidth: 1000000\n" + one, kNI, "\"Data:\""},
      {"no data line, no choice", "Data Points: 1\n\n", kNone, "\"Data:\""},
      {"zero count", Header("0", "Bandwidth: 1000000") + one, kNI, "positive"},
      {"negative count", Header("-5", "Bandwidth: 1000000") + one, kNI, "positive"},
      {"no count", Header("many", "Bandwidth: 1000000") + one, kNI, "positive"},
      {"count beyond int", Header("99999999999", "Bandwidth: 1e6") + one, kNI, "too large"},
      {"count beyond samples", Header("60000000", "Bandwidth: 1e6") + one, kNI,
       "fewer than the 60000000"},
      // Above what the generator plays, refused before a sample is read.
      {"NI count above 64M", Header("67108865", "Bandwidth: 1e6") + one, kNI,
       "National Instruments generator plays at most 67108864 (64M)"},
      {"count 2^31 - 1", Header("2147483647", "Bandwidth: 1e6") + one, kNI,
       "plays at most 67108864"},
      {"Tek count above 1M", Header("1048577", "Bandwidth: 1e6") + one, kTek,
       "Tektronix generator plays at most 1048576 (1M)"},
      {"Tek bandwidth above 6250 kHz", Header("1", "Bandwidth: 10000000") + one, kTek,
       "becomes 12500 kHz on the Tektronix generator's clock, above the 6250"},
      {"partial sample", Header("2", "Bandwidth: 1e6") + one + "ab", kNI, "holds 1 samples"},
      {"zero bandwidth", Header("1", "Bandwidth: 0") + one, kNI, "clock divider"},
      {"bandwidth above clock", Header("1", "Bandwidth: 50000000") + one, kNI, "clock divider"},
      {"nan bandwidth", Header("1", "Bandwidth: nan") + one, kTek, "clock divider"},
      {"nan sample",
       Header("2", "Bandwidth: 1e6") +
           LittleEndian({1.0f, std::numeric_limits<float>::quiet_NaN()}),
       kNI, "Sample 2"},
      {"infinite sample",
       Header("1", "Bandwidth: 1e6") + LittleEndian({-std::numeric_limits<float>::infinity()}), kNI,
       "Sample 1"},
      {"all zero", Header("3", "Bandwidth: 1e6") + LittleEndian({0.0f, -0.0f, 0.0f}), kNI, "are 0"},
  };
  for (const Case& c : cases) {
    const synth::DatReadResult result = Read(c.file, c.choice);
    EXPECT_FALSE(result.ok) << c.what;
    // A refusal late in the data, such as the NaN in sample 2, must also discard the good samples
    // before it.
    EXPECT_TRUE(result.samples.empty()) << c.what;
    EXPECT_NE(result.error.find(c.messagePart), std::string::npos)
        << c.what << ": " << result.error;
  }
}

// A stream that cannot seek, like a pipe: its size is unknown before reading.
class NoSeekBuffer : public std::streambuf {
 public:
  // The get area points into the member string, not the argument, so it is set only after the
  // move. Nothing overrides seeking or refilling: the base class reports failure for a seek and
  // end of file once the characters run out.
  explicit NoSeekBuffer(std::string bytes) : bytes_(std::move(bytes)) {
    setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
  }

 private:
  // Must stay unchanged while the buffer is in use, since the get area points into it.
  std::string bytes_;
};

// The count passes the generator's limit and the size cannot be asked for, so the shortage shows
// only when reading ends after two samples.
TEST(ReadDat, UnseekableStreamWithTooLargeCountEnds) {
  NoSeekBuffer buffer(Header("60000000", "Bandwidth: 1e6") + LittleEndian({1.0f, 2.0f}));
  std::istream in(&buffer);
  const synth::DatReadResult result = synth::ReadDat(in, kNI);
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("holds 2 samples"), std::string::npos) << result.error;
}

// Samples are widened block by block: a block boundary must neither drop nor repeat a sample,
// whether the stream can tell its size or not, and a file cut inside a later block is refused.
TEST(ReadDat, SamplesAcrossSeveralBlocks) {
  const std::size_t count = 40000;  // two full blocks of 16384 and part of a third
  std::vector<float> samples(count);
  // Every value is different, nonzero and exact in a float, so a dropped or repeated sample shifts
  // the sequence and fails the comparison.
  for (std::size_t i = 0; i < count; ++i) samples[i] = static_cast<float>(i) - 20000.5f;
  const std::string whole =
      Header(std::to_string(count), "Bandwidth: 1000000") + LittleEndian(samples);
  const std::vector<double> expected(samples.begin(), samples.end());

  const synth::DatReadResult seekable = Read(whole, kNI);
  ASSERT_TRUE(seekable.ok) << seekable.error;
  EXPECT_EQ(seekable.samples, expected);

  NoSeekBuffer buffer(whole);
  std::istream pipe(&buffer);
  const synth::DatReadResult unseekable = synth::ReadDat(pipe, kNI);
  ASSERT_TRUE(unseekable.ok) << unseekable.error;
  EXPECT_EQ(unseekable.samples, expected);

  // Takes 4 * 7000 bytes off the end and leaves 33000 whole samples, 232 of them in the third
  // block, after two blocks have already been read.
  const std::string cut = whole.substr(0, whole.size() - 4 * (count - 33000));
  NoSeekBuffer cutBuffer(cut);
  std::istream cutPipe(&cutBuffer);
  for (const synth::DatReadResult& r : {Read(cut, kNI), synth::ReadDat(cutPipe, kNI)}) {
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.samples.empty());
    EXPECT_NE(r.error.find("33000"), std::string::npos) << r.error;
  }
}

TEST(ReadDat, FromAFile) {
  const std::string path = testing::TempDir() + "/dat_reader_test.dat";
  {
    // The inner scope closes the stream, so the bytes are on disk before the file is read.
    std::ofstream out(path, std::ios::binary);
    out << Header("2", "Bandwidth: 2000000") << LittleEndian({1.5f, -0.75f});
  }
  const synth::DatReadResult result = synth::ReadDatFile(path, kNI);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(result.opened);
  EXPECT_EQ(result.samples, (std::vector<double>{1.5, -0.75}));
  std::remove(path.c_str());

  // The path was just removed, so this tests a failed open; the opened flag tells it from a file
  // that opened but was refused.
  const synth::DatReadResult missing = synth::ReadDatFile(path, kNI);
  EXPECT_FALSE(missing.opened);
  EXPECT_FALSE(missing.ok);
  EXPECT_FALSE(missing.error.empty());
}

}  // namespace
