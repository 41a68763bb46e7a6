/*
 * Pins down the waveform file format byte by byte, and what happens to the files around a write. A
 * file is a text header followed by two-byte sample codes, so the header tests fix the text first
 * and the file tests then use SwfHeader to find where the codes begin. The fixture gives a test
 * its own directory, which lets it check both the target and what a write leaves beside it. Later
 * tests cover replacement, the design file next to a waveform, the remembered digest, failed
 * writes, and reading back good and damaged files.
 */
#include "synth/swf_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/sha256.h"
#include "synth/swift_kernels.h"

namespace {

// Lets the tables and loops below carry a plain bool that also picks file names and the expected
// codes.
core::Generator GeneratorOf(bool tektronix) {
  return tektronix ? core::Generator::kTektronix : core::Generator::kNationalInstruments;
}

namespace fs = std::filesystem;

// The process id and the test name in the directory keep tests that run at the same time apart.
class SwfFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("swf_file_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that died before TearDown can leave a directory of this name, and its files would
    // upset the checks on Names(). Removing a path that does not exist is no error.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  // Looks at the top level only, in an order the library leaves open, so comparing with a list is
  // reliable only for one entry or none, as the tests here do.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    return names;
  }

  // A file that cannot be opened reads as an empty string, so callers check the size before they
  // cut the text.
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
};

std::string Hex(const std::string& bytes) {
  std::string text;
  // Two digits, a space and the terminating null.
  char pair[4];
  // Must be unsigned: where char is signed, byte 80 would widen to a negative int and print as
  // FFFFFF80, cut to FFF by the buffer.
  for (unsigned char byte : bytes) {
    std::snprintf(pair, sizeof pair, "%02X ", byte);
    text += pair;
  }
  // Drops the last space; pop_back on an empty string would be undefined.
  if (!text.empty()) text.pop_back();
  return text;
}

// Edge case: 524288 samples at 10000 kHz, a header of 74 bytes.
TEST(SwfHeader, ExactBytes) {
  const std::string header = synth::SwfHeader(524288, 10000.0);
  EXPECT_EQ(header,
            "VORNA SWIFT File v3.0\n\nData Points:524288\nBandwidth:10000000.000000\nData:\n");
  // The lines take 22 + 1 + 19 + 26 + 6 bytes, newlines counted.
  EXPECT_EQ(header.size(), 74u);
  // Counting from 1: byte 22 ends line 1, byte 23 is the empty line, 24 is 'D'.
  EXPECT_EQ(header[21], '\n');
  EXPECT_EQ(header[22], '\n');
  EXPECT_EQ(header[23], 'D');
}

TEST(SwfHeader, BandwidthInHzWithSixDecimals) {
  struct Case {
    double kHz;
    const char* line;
  };
  // 1041.666... kHz is 1041666.666... Hz, so the last of the six decimals is rounded up to 7.
  const Case cases[] = {{25000.0 / 24.0, "Bandwidth:1041666.666667\n"},
                        {625.0, "Bandwidth:625000.000000\n"},
                        {1.0, "Bandwidth:1000.000000\n"}};
  for (const Case& c : cases)
    EXPECT_NE(synth::SwfHeader(1024, c.kHz).find(c.line), std::string::npos) << c.kHz;
}

// The same text as the printf formats in the C locale, for a spread of values.
TEST(SwfHeader, SameAsPrintfInTheCLocale) {
  // The small ones reach the last decimals: 1e-9 kHz is 0.000001 Hz, and 2.5e-7 kHz is 0.000250
  // Hz.
  const double values[] = {0.001, 1.0 / 3.0, 2.5e-7, 12345.6789, 50000.0, 1e-9, 0.0000005};
  for (double kHz : values) {
    char expected[200];
    std::snprintf(expected, sizeof expected,
                  "VORNA SWIFT File v3.0\n\nData Points:%i\nBandwidth:%f\nData:\n", 67108864,
                  kHz * 1000);
    EXPECT_EQ(synth::SwfHeader(67108864, kHz), expected) << kHz;
  }
}

TEST(SwfHeader, DecimalPointWhateverTheLocale) {
  // de_DE.UTF-8, whose decimal point is a comma, must be there (scripts/setup.sh generates it);
  // the others are tried where the machine has them.
  struct Case {
    const char* name;
    bool required;
  };
  const Case cases[] = {{"de_DE.UTF-8", true}, {"fr_FR.UTF-8", false}, {"C.UTF-8", false}};
  for (const Case& c : cases) {
    // A null return leaves the locale as it was, so the early continue has nothing to restore.
    if (std::setlocale(LC_NUMERIC, c.name) == nullptr) {
      EXPECT_FALSE(c.required) << "the " << c.name << " locale is missing";
      continue;
    }
    // Copied at once, because a later setlocale may overwrite what localeconv points to.
    const std::string point = std::localeconv()->decimal_point;
    const std::string header = synth::SwfHeader(8, 1.5);
    // The locale belongs to the whole process. It goes back before the checks, or the snprintf in
    // the test above could print a comma when tests run in another order or repeat.
    std::setlocale(LC_NUMERIC, "C");
    if (c.required) {
      // Proves that the comma locale was really in force; otherwise the header check would pass
      // without testing anything.
      EXPECT_EQ(point, ",") << c.name;
    }
    EXPECT_NE(header.find("Bandwidth:1500.000000\n"), std::string::npos) << c.name;
  }
}

TEST_F(SwfFileTest, SampleCodeTableWithBytes) {
  const std::vector<double> samples = {-1.0, -0.5, 0.0, 0.5, 1.0};
  struct Case {
    bool tektronix;
    const char* bytes;
  };
  // Low byte first. In the signed coding -0.5 gives -16383.5, cut toward zero to -16383, which is
  // C001 and is stored as 01 C0. The other coding runs from 0 to 4095 with 0.0 at 2047, which is
  // 07FF and is stored as FF 07.
  const Case cases[] = {{false, "01 80 01 C0 00 00 FF 3F FF 7F"},
                        {true, "00 00 FF 03 FF 07 FF 0B FF 0F"}};
  for (const Case& c : cases) {
    const std::string path = PathOf(c.tektronix ? "tek.swf" : "ni.swf");
    const core::Result<synth::SwfWritten> result =
        synth::WriteSwf(path, 5, 1000.0, GeneratorOf(c.tektronix), samples);
    ASSERT_TRUE(result.ok()) << result.why();
    const std::string bytes = Bytes(path);
    const std::size_t header = synth::SwfHeader(5, 1000.0).size();
    // Five codes of two bytes. This has to stop the test, since substr throws when the file is
    // shorter than the header.
    ASSERT_EQ(bytes.size(), header + 10);
    EXPECT_EQ(bytes.substr(0, header), synth::SwfHeader(5, 1000.0));
    EXPECT_EQ(Hex(bytes.substr(header)), c.bytes) << c.tektronix;
  }
}

TEST_F(SwfFileTest, FileOf524288SamplesIs1048650Bytes) {
  std::vector<double> waveform(524288);
  for (std::size_t i = 0; i < waveform.size(); ++i) waveform[i] = std::sin(0.001 * i);
  const std::string path = PathOf("big.swf");
  ASSERT_TRUE(synth::WriteSwf(path, 524288, 10000.0, core::Generator::kNationalInstruments, waveform, 4).ok());
  // 74 header bytes and 2 * 524288 code bytes.
  EXPECT_EQ(fs::file_size(path), 1048650u);
  EXPECT_EQ(Names(), std::vector<std::string>{"big.swf"});  // no temporary file left
}

// More samples than one coding block, on several threads: every code as CodeNI gives it, and the
// digest the writer gives is the file's.
TEST_F(SwfFileTest, BlocksAndThreadsWriteEveryCodeInOrder) {
  // Two full runs of 2^22 and a remainder, 8400953 samples, so the last piece is a partial one.
  const std::size_t count = (std::size_t{1} << 22) * 2 + 12345;
  std::vector<double> waveform(count);
  // The factor i % 7 makes neighbouring samples differ, so codes shifted or swapped between blocks
  // would show.
  for (std::size_t i = 0; i < count; ++i) waveform[i] = std::sin(1e-5 * i * (i % 7));
  for (bool tektronix : {false, true}) {
    const std::string path = PathOf("blocks.swf");
    const core::Result<synth::SwfWritten> written =
        synth::WriteSwf(path, static_cast<int>(count), 40000.0, GeneratorOf(tektronix), waveform, 8);
    ASSERT_TRUE(written.ok());
    // The fallback text can never equal a digest, so an unreadable file fails the check.
    EXPECT_EQ(written->sha256, core::FileSha256Hex(path).value_or("unreadable")) << tektronix;
    const core::Result<synth::SwfContents> read = synth::ReadSwf(path);
    ASSERT_TRUE(read.ok()) << read.why();
    ASSERT_EQ(read->codes.size(), count);
    std::vector<uint16_t> expected(count);
    if (tektronix) {
      synth::CodeTek(waveform, expected);
    } else {
      std::vector<int16_t> signedCodes(count);
      synth::CodeNI(waveform, signedCodes);
      // ReadSwf hands back raw 16-bit patterns, so the signed codes are compared modulo 2^16:
      // -32767 becomes 32769.
      for (std::size_t i = 0; i < count; ++i) expected[i] = static_cast<uint16_t>(signedCodes[i]);
    }
    EXPECT_EQ(read->codes, expected) << tektronix;
  }
}

TEST_F(SwfFileTest, SavingOverALargerFileLeavesNoTail) {
  const std::string path = PathOf("over.swf");
  const std::vector<double> large(100000, 0.25), small(16, -0.25);
  ASSERT_TRUE(synth::WriteSwf(path, 100000, 1000.0, core::Generator::kNationalInstruments, large).ok());
  ASSERT_TRUE(synth::WriteSwf(path, 16, 1000.0, core::Generator::kNationalInstruments, small).ok());
  // 16 codes take 32 bytes, where the file before had 200000 bytes of codes.
  EXPECT_EQ(fs::file_size(path), synth::SwfHeader(16, 1000.0).size() + 32);
  const core::Result<synth::SwfContents> read = synth::ReadSwf(path);
  ASSERT_TRUE(read.ok()) << read.why();
  EXPECT_EQ(read->numPoints, 16);
  EXPECT_EQ(Names(), std::vector<std::string>{"over.swf"});
}

// The design file beside a waveform describes the bytes that were there: by the time WriteSwf
// has replaced them it is gone, when its owner lets it go (a regular, writable file); a
// read-only one or a link stays for the design file's writer to refuse or follow.
TEST_F(SwfFileTest, ReplacingAWaveformRemovesTheDesignFileThatDescribedIt) {
  const std::vector<double> samples(64, 0.5);
  struct Case {
    const char* what;
    unsigned mode;  // of the design file; 0: a symbolic link to another file
    bool removed;
  };
  for (const Case& c : {Case{"a design file", 0644, true}, Case{"a private one", 0600, true},
                        Case{"a read-only one", 0444, false}, Case{"a link", 0, false}}) {
    SCOPED_TRACE(c.what);
    const std::string path = PathOf("w.swf");
    const std::string design = synth::DesignFilePath(path);
    ASSERT_TRUE(synth::WriteSwf(path, 64, 1000.0, core::Generator::kNationalInstruments, samples).ok());
    // Holds in later rounds too, where an earlier write to this same path did remove a design
    // file: the mode belongs to the latest write.
    EXPECT_FALSE(synth::RemovedDesignFileMode(path).has_value());
    if (c.mode == 0) {
      std::ofstream(PathOf("elsewhere")) << "old";
      // A relative target is resolved from the link's own directory, so this points at the file
      // just made.
      fs::create_symlink("elsewhere", design);
    } else {
      std::ofstream(design) << "old";
      // Set after the text is written, since a read-only file could not be opened for it, and set
      // explicitly because the umask shapes the mode of a new file.
      fs::permissions(design, static_cast<fs::perms>(c.mode));
    }
    ASSERT_TRUE(synth::WriteSwf(path, 64, 1000.0, core::Generator::kNationalInstruments, samples).ok());
    // symlink_status looks at the link itself; a plain exists would follow it and report on the
    // target instead.
    EXPECT_EQ(fs::exists(fs::symlink_status(design)), !c.removed);
    if (c.removed) {
      EXPECT_EQ(synth::RemovedDesignFileMode(path).value_or(0), c.mode);
    }
    // Clears what the kept cases leave behind, so the next round starts without a design file. For
    // the removed ones this does nothing.
    fs::remove(design);
    fs::remove(PathOf("elsewhere"));
    // The next write has nothing to hand on.
    ASSERT_TRUE(synth::WriteSwf(path, 64, 1000.0, core::Generator::kNationalInstruments, samples).ok());
  }
}

// What this process wrote is known by its digest while the file is the one written: not once
// another process has replaced it, nor after a write that left the old file in place.
TEST_F(SwfFileTest, TheDigestOfAWriteIsKnownWhileTheFileIsTheOneWritten) {
  const std::string path = PathOf("mine.swf");
  const core::Result<synth::SwfWritten> written =
      synth::WriteSwf(path, 8, 1000.0, core::Generator::kNationalInstruments, std::vector<double>(8, 0.25));
  ASSERT_TRUE(written.ok());
  const core::Result<std::string> digest = synth::WrittenSha256(path);
  ASSERT_TRUE(digest.ok()) << digest.why();
  EXPECT_EQ(*digest, written->sha256);
  // Another writer's file of the same bytes, renamed over it.
  fs::copy_file(path, PathOf("theirs"));
  // The bytes are equal, so a digest of the content would still match; what must count is that
  // this is a different file.
  fs::rename(PathOf("theirs"), path);
  const core::Result<std::string> replaced = synth::WrittenSha256(path);
  EXPECT_FALSE(replaced.ok());
  EXPECT_NE(replaced.why().find("not the file this command wrote"), std::string::npos)
      << replaced.why();

  ASSERT_TRUE(synth::WriteSwf(path, 8, 1000.0, core::Generator::kNationalInstruments, std::vector<double>(8, 0.25)).ok());
  ASSERT_TRUE(synth::WrittenSha256(path));
  // The write must be refused for the target's own mode, although a rename over it needs write
  // permission on the directory only.
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_FALSE(synth::WriteSwf(path, 8, 1000.0, core::Generator::kNationalInstruments, std::vector<double>(8, -0.25)).ok());
  // The old file is still in place, yet its digest is no longer offered, so a caller cannot take
  // it for the result of the failed write.
  EXPECT_FALSE(synth::WrittenSha256(path));
  EXPECT_FALSE(synth::WrittenSha256(PathOf("never.swf")));
}

TEST_F(SwfFileTest, MissingDirectoryReportsTheSystemTextAndLeavesNothing) {
  const std::string path = PathOf("no/such/dir/x.swf");
  const core::Result<synth::SwfWritten> result =
      synth::WriteSwf(path, 4, 1000.0, core::Generator::kNationalInstruments, std::vector<double>(4));
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.errorNumber(), ENOENT);
  EXPECT_EQ(result.why(), "No such file or directory");
  // The missing parent directories are not created either.
  EXPECT_TRUE(Names().empty());
}

// The target is a directory: the rename fails, the temporary file goes away.
TEST_F(SwfFileTest, FailedRenameRemovesTheTemporaryFile) {
  fs::create_directory(dir_ / "taken.swf");
  // With something inside, the directory cannot be cleared away by a plain remove either.
  fs::create_directory(dir_ / "taken.swf" / "inside");
  const core::Result<synth::SwfWritten> result =
      synth::WriteSwf(PathOf("taken.swf"), 4, 1000.0, core::Generator::kNationalInstruments, std::vector<double>(4, 0.5));
  EXPECT_FALSE(result.ok());
  EXPECT_FALSE(result.why().empty());
  EXPECT_EQ(Names(), std::vector<std::string>{"taken.swf"});
}

TEST_F(SwfFileTest, FewerSamplesThanTheCountIsRefused) {
  const core::Result<synth::SwfWritten> result =
      synth::WriteSwf(PathOf("short.swf"), 10, 1000.0, core::Generator::kNationalInstruments, std::vector<double>(9));
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.errorNumber(), EINVAL);
  // Refused without leaving even a partial file.
  EXPECT_TRUE(Names().empty());
}

TEST_F(SwfFileTest, ReadBackRoundTrip) {
  const std::vector<double> samples = {-1.0, -0.5, 0.0, 0.5, 1.0};
  const std::string path = PathOf("round.swf");
  ASSERT_TRUE(synth::WriteSwf(path, 5, 25000.0 / 24.0, core::Generator::kNationalInstruments, samples).ok());
  const core::Result<synth::SwfContents> read = synth::ReadSwf(path);
  ASSERT_TRUE(read.ok()) << read.why();
  EXPECT_EQ(read->numPoints, 5);
  // The reader returns the six decimals of the header, not the unrounded 25000 / 24 * 1000.
  EXPECT_EQ(read->bandwidthHz, 1041666.666667);
  EXPECT_EQ(read->headerBytes, synth::SwfHeader(5, 25000.0 / 24.0).size());
  const std::vector<int16_t> expected = {-32767, -16383, 0, 16383, 32767};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(static_cast<int16_t>(read->codes[i]), expected[i]);
}

TEST_F(SwfFileTest, ReadErrorsAreClear) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;
  };
  // Two samples need four bytes of codes, so three and five are both wrong. The bad-header cases
  // carry exactly four, which leaves the header as their only fault.
  const std::string good = synth::SwfHeader(2, 1000.0);
  const Case cases[] = {
      {"short.swf", "VORNA SWIFT File v3.0\n\nData", "file too short"},
      {"first.swf", "VORNA SWIFT File v2.0\n\nData Points:2\nBandwidth:1.0\nData:\n1234",
       "bad header: line 1"},
      {"count.swf", "VORNA SWIFT File v3.0\n\nData Points:x\nBandwidth:1.0\nData:\n1234",
       "bad header: line 3"},
      {"size.swf", good + "123", "sample count does not match the file size"},
      {"size2.swf", good + "12345", "sample count does not match the file size"},
  };
  for (const Case& c : cases) {
    // The temporary stream closes at the end of the statement, so the bytes are on file before
    // ReadSwf opens it.
    std::ofstream(PathOf(c.name), std::ios::binary) << c.bytes;
    const core::Result<synth::SwfContents> read = synth::ReadSwf(PathOf(c.name));
    EXPECT_FALSE(read.ok()) << c.name;
    EXPECT_EQ(read.why().rfind(c.error, 0), 0u) << c.name << ": " << read.why();
  }
  const core::Result<synth::SwfContents> missing = synth::ReadSwf(PathOf("missing.swf"));
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(missing.why(), "No such file or directory");
  EXPECT_EQ(missing.errorNumber(), ENOENT);
}

}  // namespace
