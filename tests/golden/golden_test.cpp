// The files the program writes for a table of designs, held to the hashes of the bytes they had
// when the table was made. Any change in synthesis, coding, naming or headers that moves a single
// byte of a `.swf` shows here; a changed hash needs a reason of its own.
//
// SWIFT_GOLDEN_PRINT=1 prints the table of hashes as this build writes them, to paste below once
// a change of bytes has been explained.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_tool.h"

namespace {

namespace fs = std::filesystem;

// FNV-1a, 64 bits: enough to tell one file's bytes from another's in a regression table.
std::uint64_t Fnv1a64(const std::string& bytes) {
  // This is the standard FNV-1a starting value, so an empty file hashes to this constant, not to
  // zero.
  std::uint64_t h = 0xcbf29ce484222325ull;
  // Reading through unsigned char keeps bytes from 0x80 up in the range 128 to 255. A signed char
  // would be sign-extended and flip the upper 56 bits of the hash as well.
  for (unsigned char c : bytes) {
    // The XOR comes before the multiplication in FNV-1a; swapping the two steps would change the
    // hashes in the table.
    h ^= c;
    // The product wraps modulo 2^64, which unsigned arithmetic guarantees and the hash relies on.
    h *= 0x100000001b3ull;
  }
  return h;
}

// One row of the table. The name serves both as the label in failure messages and as the output
// directory under the fixture's root, so it must be unique and usable as a file name; two rows
// sharing it would list each other's files.
struct Golden {
  const char* name;
  // A "%" likewise stands for the directory of the input files that WriteInputs makes.
  std::vector<std::string> args;  // "@" stands for the design's output directory
  // Every file written, in name order: "name size hash".
  std::vector<std::string> files;
};

// Gives the test a scratch directory holding an "in" folder of inputs and one output folder per
// design.
class GoldenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("swift-golden-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    // A directory left under the same name by a run that was cut short would add its old files to
    // the listings, so it goes first.
    fs::remove_all(dir_);
    // This also creates dir_ itself, and it must precede WriteInputs because an ofstream does not
    // create missing directories.
    fs::create_directories(dir_ / "in");
    WriteInputs();
  }
  void TearDown() override { fs::remove_all(dir_); }

  void WriteInputs() {
    // The unnamed stream is closed at the end of the statement, so the text is on disk before the
    // tool runs.
    std::ofstream(dir_ / "in" / "notches.txt") << "100 - 200 - 0\n350 - 360 - 40\n"
                                                  "2000 - 2500 - 0\n";
    std::ofstream(dir_ / "in" / "peaks.pks")
        << "Peak list: There were 4 peaks found\n\ncols\n-----\nunits\n\n"
           "1.0 2.0 3 812500\n0.5 0.25 7 1500000\n9 9 9 2500000\n7 7 7 3000000\n";
    // Binary mode keeps newlines and sample bytes as given on platforms that translate line ends
    // in text mode.
    std::ofstream dat(dir_ / "in" / "scan.dat", std::ios::binary);
    // The count given here must match the length of the samples array below.
    dat << "VORNA data\nData Points: 6\nBandwidth: 1500000\nData:\n";
    const float samples[6] = {0.5f, -2.0f, 1.0f, 0.25f, -0.75f, 1.5f};
    // The samples follow the text header as raw floats in the machine's own byte order, 6 * 4 = 24
    // bytes.
    dat.write(reinterpret_cast<const char*>(samples), sizeof samples);
  }

  // Runs one design into a directory of its own and lists what it wrote.
  std::vector<std::string> Run(const Golden& g) {
    const fs::path out = dir_ / g.name;
    fs::create_directories(out);
    std::vector<std::string> args;
    for (const std::string& a : g.args) {
      std::string s = a;
      // Each "@" is replaced in turn until none is left, so "@/a.swf" in the row ni_flat_top
      // becomes a path ending in ni_flat_top/a.swf.
      for (std::string::size_type at; (at = s.find('@')) != std::string::npos;)
        s.replace(at, 1, out.string());
      for (std::string::size_type at; (at = s.find('%')) != std::string::npos;)
        s.replace(at, 1, (dir_ / "in").string());
      args.push_back(s);
    }
    const ToolRun r = RunTool(SWIFTGEN_PATH, args, dir_);
    // A failed run is recorded with the tool's error text, but the listing is still made, so the
    // caller also shows which files differ.
    EXPECT_EQ(r.exitCode, 0) << g.name << ": " << r.err;
    std::vector<std::string> listing;
    for (const fs::directory_entry& e : fs::directory_iterator(out)) {
      // Only .swf files are compared; anything else a design leaves in its directory goes
      // unnoticed.
      if (e.path().extension() != ".swf") continue;
      const std::string bytes = Slurp(e.path());
      // The longest text is a space, 20 digits, a space, 16 hex digits and the terminator, 39
      // bytes. The file name is joined on afterwards as a string, so its length does not matter
      // here.
      char line[64];
      // Padding to 16 digits keeps leading zeros, as in the convert_tek hash that begins with 0a.
      std::snprintf(line, sizeof line, " %zu %016" PRIx64, bytes.size(), Fnv1a64(bytes));
      listing.push_back(e.path().filename().string() + line);
    }
    // Directory iteration has no specified order, while the comparison with the table depends on
    // it.
    std::sort(listing.begin(), listing.end());
    return listing;
  }

  fs::path dir_;
};

// Sizes can be checked by hand: the 4096-point row lists 8263 bytes, which is 2 * 4096 + 71, and
// the 512K row 1048650, which is 2 * 524288 + 74. A row's files must stand in sorted order, since
// they are compared as a list.
const std::vector<Golden>& Table() {
  static const std::vector<Golden> table = {
      {"ni_notch_smooth_down",
       {"design", "--generator", "ni", "--points", "512K", "--bandwidth", "10000", "--notch-freq",
        "1:100", "--smooth", "3", "--direction", "down", "-o", "@/a.swf"},
       {"a.swf 1048650 a3624226b5c4f43f"}},
      {"ni_band_with_gaps_up",
       {"design", "--generator", "ni", "--points", "64K", "--bandwidth", "5000", "--notch-freq",
        "20:4000", "--notch-freq", "200:210:0", "--notch-freq", "500:520:30", "--smooth", "5",
        "--direction", "up", "-o", "@/a.swf"},
       {"a.swf 131144 1d1488e4fc634f9d"}},
      {"ni_flat_top",
       {"design", "--generator", "ni", "--points", "32K", "--bandwidth", "1000", "--notch-freq",
        "10:300", "--flat-top", "80", "-o", "@/a.swf"},
       {"a.swf 65608 a1a2099ba06ab5d1"}},
      {"tek_flat_top",
       {"design", "--generator", "tek", "--points", "4096", "--bandwidth", "1000", "--notch-freq",
        "50:400", "--flat-top", "90", "-o", "@/a.swf"},
       {"a.swf 8263 ba0fa57a135f49f3"}},
      {"tek_up_smooth",
       {"design", "--generator", "tek", "--points", "16K", "--bandwidth", "2000", "--notch-freq",
        "100:900", "--direction", "up", "--smooth", "5", "-o", "@/a.swf"},
       {"a.swf 32840 72d7dc1132e10973"}},
      {"mz_notch",
       {"design", "--points", "8K", "--bandwidth", "1000", "--mode", "mz", "--notch-mz", "150:1500",
        "-o", "@/a.swf"},
       {"a.swf 16455 e507058430aa3bda"}},
      {"mz_calibrated",
       {"design", "--points", "32K", "--bandwidth", "5000", "--mode", "mz", "--calib",
        "107000000,-2000000", "--trap-voltage", "1.5", "--cutoff", "3000", "--notch-mz",
        "200:800:50", "--notch-mz", "400:410:0", "-o", "@/a.swf"},
       {"a.swf 65608 fa81f5fcde749795"}},
      {"notch_file",
       {"design", "--points", "32K", "--bandwidth", "10000", "--notch-freq", "10:3000",
        "--notch-file", "%/notches.txt", "-o", "@/a.swf"},
       {"a.swf 65609 9ac74fd6f0bfb6b9"}},
      {"swim_in_design",
       {"design", "--points", "64K", "--bandwidth", "10000", "--swim", "100:1000:0:100:5:sine",
        "-o", "@/a.swf"},
       {"a.swf 131145 cca25443e09a22be"}},
      {"hadamard_row_freqs",
       {"design", "--points", "64K", "--bandwidth", "10000", "--hadamard-row", "3", "--freqs",
        "100,200,300,400,500", "--width", "500", "-o", "@/a.swf"},
       {"a.swf 131145 394b78e93326eba5"}},
      {"hadamard_row_peaks",
       {"design", "--generator", "tek", "--points", "16K", "--bandwidth", "6250", "--hadamard-row",
        "2", "--pks", "%/peaks.pks", "-o", "@/a.swf"},
       {"a.swf 32840 b6e56b8744178ee1"}},
      {"swim_set",
       {"swim-set", "--generator", "ni",       "--points", "16K",   "--bandwidth", "10000",
        "--range",  "100:1000",    "--min",    "10",       "--max", "100",         "--nodes",
        "1:3",      "--shape",     "abs-sine", "--quiet",  "-o",    "@/mod.swf"},
       {"mod_0001.swf 32841 24984beef8e7ba6d", "mod_0002.swf 32841 64cb8fd7777ca816",
        "mod_0003.swf 32841 67ba130ba1146236"}},
      {"hadamard_set",
       {"hadamard-set", "--generator", "tek", "--points", "8K", "--bandwidth", "1000", "--freqs",
        "100,200,300", "--width", "500", "--quiet", "-o", "@/had.swf"},
       {"had_0001.swf 16455 322bf356fbcf59ae", "had_0002.swf 16455 6c652738f7acdfbd",
        "had_0003.swf 16455 1bc69001e700b450"}},
      {"batch_notch",
       {"batch-notch", "--init", "200", "--final", "200.5", "--step", "0.25", "--width", "0.5",
        "--eject", "10", "--points", "16K", "--bandwidth", "1000", "--quiet", "--dir", "@"},
       {"Mass 200.0000 Width0.5000.swf 32840 c0e61c0d6aceba79",
        "Mass 200.2500 Width0.5000.swf 32840 abf09e8993e642d1"}},
      // Values typed with more decimals than their fields show, used as typed.
      {"swim_typed_decimals",
       {"design", "--points", "64K", "--bandwidth", "10000", "--swim",
        "100.126:200.004:12.5:87.4:3:sine", "-o", "@/a.swf"},
       {"a.swf 131145 1e2538e19567d0ac"}},
      {"hadamard_typed_decimals",
       {"hadamard-set", "--generator", "tek", "--points", "16K", "--bandwidth", "1041.666",
        "--freqs", "3,520.004,1041.66667", "--width", "500.125", "--quiet", "-o", "@/had.swf"},
       {"had_0001.swf 32840 8e8fd191e65f5af9", "had_0002.swf 32840 56f84c26fca691f3",
        "had_0003.swf 32840 a8e32479e48a268c"}},
      {"convert_ni",
       {"convert", "%/scan.dat", "--awg", "ni", "-o", "@/a.swf"},
       {"a.swf 80 f57e1562caf3b2ee"}},
      {"convert_tek",
       {"convert", "%/scan.dat", "--awg", "tek", "-o", "@/a.swf"},
       {"a.swf 80 0a86cb375d4b268d"}},
  };
  return table;
}

TEST_F(GoldenTest, FilesKeepTheirBytes) {
  // Only the variable's presence counts, so setting it to 0 also turns printing on.
  const bool print = std::getenv("SWIFT_GOLDEN_PRINT") != nullptr;
  for (const Golden& g : Table()) {
    const std::vector<std::string> got = Run(g);
    if (print) {
      std::printf("%s\n", g.name);
      // The quotes and trailing comma let the lines go straight into a row's list of files.
      for (const std::string& f : got) std::printf("  \"%s\",\n", f.c_str());
      // Printing skips the comparison, so in this mode a row can fail only through the checks
      // inside Run.
      continue;
    }
    EXPECT_FALSE(got.empty()) << g.name << " wrote no file";
    // Comparing whole lists also catches a missing or an extra file, and a mismatch does not stop
    // the remaining designs from running.
    EXPECT_EQ(got, g.files) << g.name;
  }
}

}  // namespace
