// The series runner every series goes through: what it writes, counts and says for the three
// series (batch notch, SWIM set, Hadamard set) run to their end, stopped by Cancel and with a
// member that cannot be written, on one thread and on workers; its rule for threads and memory;
// and the refusal of a series whose members cannot be had.
#include "synth/series_runner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ui/dialogs/set_files.h"
#include "sets/sets_kernels.h"
#include "synth/batch_notch_kernels.h"
#include "synth/swf_file.h"

namespace fs = std::filesystem;

namespace {

// The calibration dialog's defaults.
constexpr double kCoeffA = 144294492.759753;
constexpr double kCoeffB = -354277414.101084;
constexpr std::size_t kBins = 4096;

enum class Kind { kBatchNotch, kSwimSet, kHadamardSet };
enum class Ending { kAllWritten, kCancelAfterTwo, kSecondUnwritable };

const char* Name(Kind kind) {
  switch (kind) {
    case Kind::kBatchNotch:
      return "batch notch";
    case Kind::kSwimSet:
      return "SWIM set";
    case Kind::kHadamardSet:
      return "Hadamard set";
  }
  return "";
}

// Each series' own job as its window command makes it, into dir.
synth::SeriesJob JobOf(Kind kind, const fs::path& dir) {
  synth::SeriesJob job;
  switch (kind) {
    case Kind::kBatchNotch:
      // Four centres, 200 to 200.9 m/z, on 1000 kHz, smoothed with 3 bins.
      job = synth::NotchSeriesJob({200.0, 201.0, 0.3, 0.5, 10.0},
                                  {static_cast<int>(kBins), 1000.0, kCoeffA, kCoeffB, true, 3}, 4,
                                  dir.string());
      job.direction = 1;
      break;
    case Kind::kSwimSet:
      // Node counts 1 to 4 over bins 100 .. 2000, unsmoothed.
      job = sets::SetSeriesJob((dir / "mod.swf").string(), 1, 4, false,
                               [](unsigned nodes, std::span<double> spectrum) {
                                 sets::SwimShape(spectrum, 100, 2000, 0.0, 100.0, nodes,
                                                 sets::kShapeSinusoidal);
                                 return true;
                               },
                               kBins);
      break;
    case Kind::kHadamardSet:
      // Rows 1 to 7 of four frequencies, smoothed, on the Tektronix generator.
      job = sets::SetSeriesJob((dir / "had.SWF").string(), 1, 7, true,
                               [](unsigned row, std::span<double> spectrum) {
                                 const float freqs[] = {100.0f, 200.0f, 300.0f, 400.0f};
                                 return sets::HadamardRowSpectrum(freqs, static_cast<int>(row),
                                                                  500.0, 625.0, spectrum);
                               },
                               kBins);
      job.generator = core::Generator::kTektronix;
      break;
  }
  if (job.bandwidthKHz == 0.0) job.bandwidthKHz = kind == Kind::kHadamardSet ? 625.0 : 1000.0;
  return job;
}

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Member i made by hand from the kernels: its spectrum, its one-thread synthesis, and its file
// (written into `scratch`).
struct Reference {
  std::vector<double> spectrum, waveform;
  std::string file;
};
Reference ReferenceMember(const synth::SeriesJob& job, int i, const fs::path& scratch) {
  Reference r;
  r.spectrum.assign(job.bins, 0.0);
  EXPECT_TRUE(job.spectrum(i, r.spectrum));
  r.waveform.assign(2 * job.bins, 0.0);
  synth::SynthOptions one;
  one.direction = job.direction;
  one.threads = 1;
  const synth::SynthStatus status = synth::SynthesizeWaveform(r.spectrum, one, r.waveform).status;
  EXPECT_EQ(status, synth::SynthStatus::kOk);
  const fs::path path = scratch / "reference.swf";
  EXPECT_TRUE(synth::WriteSwf(path.string(), static_cast<int>(r.waveform.size()), job.bandwidthKHz,
                              job.generator, r.waveform, 1)
                  .ok());
  r.file = Bytes(path);
  fs::remove(path);
  return r;
}

class SeriesRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("series_runner_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "scratch");
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path Directory(const std::string& name) {
    const fs::path dir = root_ / name;
    fs::create_directories(dir);
    return dir;
  }
  fs::path root_;
};

TEST_F(SeriesRunnerTest, EverySeriesCountsWritesAndSaysTheSameWay) {
  int made = 0;
  for (Kind kind : {Kind::kBatchNotch, Kind::kSwimSet, Kind::kHadamardSet}) {
    for (Ending run : {Ending::kAllWritten, Ending::kCancelAfterTwo, Ending::kSecondUnwritable}) {
      for (int threads : {1, 4}) {
        const fs::path dir = Directory("run" + std::to_string(made++));
        synth::SeriesJob job = JobOf(kind, dir);
        job.threads = threads;
        SCOPED_TRACE(std::string(Name(kind)) + ", run " + std::to_string(static_cast<int>(run)) +
                     ", " + std::to_string(threads) + " threads");
        const std::string blocked = job.path(1);
        if (run == Ending::kSecondUnwritable) fs::create_directories(fs::path(blocked) / "inside");
        std::vector<int> asked;
        const synth::BetweenMembers between = [&](int done, int total) {
          EXPECT_EQ(total, job.count);
          asked.push_back(done);
          return run == Ending::kCancelAfterTwo && done == 2;
        };
        core::BigArray reuse;
        synth::LastMember last;
        const synth::SeriesOutcome outcome = synth::RunSeries(job, between, reuse, last);

        const int count = job.count;
        const int expectMade = run == Ending::kCancelAfterTwo ? 2 : count;
        const int expectFailed = run == Ending::kSecondUnwritable ? 1 : 0;
        EXPECT_EQ(outcome.count, count);
        EXPECT_EQ(outcome.made, expectMade);
        EXPECT_EQ(outcome.written, expectMade - expectFailed);
        EXPECT_EQ(outcome.failed, expectFailed);
        EXPECT_EQ(outcome.emptyMembers, 0);
        EXPECT_EQ(outcome.cancelled, run == Ending::kCancelAfterTwo);
        EXPECT_TRUE(outcome.refused.empty()) << outcome.refused;
        EXPECT_EQ(outcome.workers, threads == 1 ? 0 : std::min(threads, count));
        std::vector<int> before;
        for (int i = 0; i < expectMade + (run == Ending::kCancelAfterTwo ? 1 : 0); ++i)
          before.push_back(i);
        EXPECT_EQ(asked, before);

        // Every member made is written as a one-thread run writes it, in its own name; nothing
        // else is in the directory.
        std::vector<std::string> expectedNames, names;
        for (int i = 0; i < expectMade; ++i) {
          const std::string path = job.path(i);
          if (path == blocked && run == Ending::kSecondUnwritable) continue;
          expectedNames.push_back(fs::path(path).filename().string());
          EXPECT_TRUE(Bytes(path) == ReferenceMember(job, i, root_ / "scratch").file) << path;
        }
        if (run == Ending::kSecondUnwritable)
          expectedNames.push_back(fs::path(blocked).filename().string());
        for (const fs::directory_entry& entry : fs::directory_iterator(dir))
          names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        std::sort(expectedNames.begin(), expectedNames.end());
        EXPECT_EQ(names, expectedNames);

        // The one message: nothing when every file was written, else the count and the first.
        const std::string text = synth::SeriesReportText(outcome);
        if (run == Ending::kSecondUnwritable) {
          EXPECT_EQ(outcome.firstFailedPath, blocked);
          EXPECT_NE(outcome.firstFailure.find("is a directory"), std::string::npos)
              << outcome.firstFailure;
          EXPECT_EQ(text, "1 of " + std::to_string(count) +
                              " files could not be written. The first:\n" + blocked + "\n" +
                              outcome.firstFailure);
        } else {
          EXPECT_EQ(text, "");
        }

        // The last member made, with its spectrum, for the workspace; after a Cancel on workers
        // the members made ahead are not it.
        const Reference lastMade = ReferenceMember(job, expectMade - 1, root_ / "scratch");
        EXPECT_EQ(last.index, expectMade - 1);
        EXPECT_TRUE(last.synthesized);
        EXPECT_TRUE(
            last.spectrum.size() == lastMade.spectrum.size() &&
            std::equal(last.spectrum.begin(), last.spectrum.end(), lastMade.spectrum.begin()));
        EXPECT_TRUE(last.waveform.size() == lastMade.waveform.size() &&
                    0 == std::memcmp(last.waveform.data(), lastMade.waveform.data(),
                                     lastMade.waveform.size() * sizeof(double)));
      }
    }
  }
}

// A series whose members would not fit in memory is refused before its first member, says so
// in the one message, and gives the caller's waveform back as it was.
TEST_F(SeriesRunnerTest, MembersThatCannotBeHadRefuseTheSeries) {
  const fs::path dir = Directory("huge");
  synth::SeriesJob job = JobOf(Kind::kSwimSet, dir);
  job.bins = std::size_t{1} << 61;
  core::BigArray reuse(8, 0.5);
  synth::LastMember last;
  bool asked = false;
  const synth::SeriesOutcome outcome = synth::RunSeries(
      job,
      [&](int, int) {
        asked = true;
        return false;
      },
      reuse, last);
  EXPECT_EQ(outcome.made, 0);
  EXPECT_FALSE(asked);
  EXPECT_EQ(last.index, -1);
  EXPECT_EQ(reuse, core::BigArray(8, 0.5));
  EXPECT_EQ(synth::SeriesReportText(outcome),
            "Not enough memory to make members of 2305843009213693952 bins and "
            "4611686018427387904 samples.\nNo file was written.");
  EXPECT_TRUE(fs::is_empty(dir));
}

// Members one at a time are made in the caller's waveform when it has their size, and an
// all-zero member is counted and said with the series' cause.
TEST_F(SeriesRunnerTest, OneAtATimeTheCallersWaveformIsUsedAndEmptyMembersAreSaid) {
  // An eject window no wider than the notch leaves every member's spectrum empty.
  synth::SeriesJob job = synth::NotchSeriesJob(
      {200.0, 201.0, 0.3, 0.5, 0.5}, {static_cast<int>(kBins), 1000.0, kCoeffA, kCoeffB, false, 3},
      4, Directory("empty").string());
  job.threads = 1;
  core::BigArray reuse(2 * kBins, 0.25);
  const double* const storage = reuse.data();
  synth::LastMember last;
  const synth::SeriesOutcome outcome = synth::RunSeries(job, nullptr, reuse, last);
  EXPECT_EQ(outcome.written, 4);
  EXPECT_EQ(outcome.emptyMembers, 4);
  EXPECT_TRUE(reuse.empty());
  EXPECT_EQ(last.waveform.data(), storage);
  EXPECT_EQ(std::count(last.waveform.begin(), last.waveform.end(), 0.0),
            static_cast<long>(2 * kBins));
  EXPECT_EQ(synth::SeriesReportText(outcome, "an eject width no larger than the notch width"),
            "4 of 4 files hold an all-zero waveform: the member's spectrum was empty (an eject "
            "width no larger than the notch width).");
}

// Members in flight are bounded by the memory a series may hold, not only by the threads: at
// the largest sizes one member at a time, whatever the thread count.
TEST(SeriesRunner, WorkersFollowTheMemoryASeriesMayHold) {
  constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;
  struct Case {
    int threads, count;
    std::size_t bins;
    double available;
    int workers;
  } const cases[] = {
      {15, 100, 1 << 25, 22 * kGiB, 0},  // 64M samples: one member, made on the caller's thread
      {4, 100, 1 << 25, 22 * kGiB, 0},   //
      {15, 100, 1 << 25, 1 * kGiB, 0},   //
      {15, 100, 1 << 24, 22 * kGiB, 1},  // 32M: one worker beside the writer fits 1 GiB
      {4, 100, 1 << 19, 22 * kGiB, 4},   // 1M: as many as the threads
      {15, 3, 1 << 19, 22 * kGiB, 3},    // no more than the members
      {8, 100, 1 << 19, 200.0 * 1024 * 1024, 7},  // 100 MiB to hold: 7 of 12 MiB beside 16 MiB
      {15, 100, 1 << 19, 50.0 * 1024 * 1024, 0},  // not even one worker beside the writer
      {1, 100, 1 << 19, 22 * kGiB, 0},            // one thread: no worker
  };
  for (const Case& c : cases)
    EXPECT_EQ(synth::PipelineWorkers(c.threads, c.count, c.bins, c.available), c.workers)
        << c.threads << " threads, " << c.bins << " bins, " << c.available << " bytes";
}

// A member made alone, its passes on several threads and its transform on one, has the bits of
// a one-thread synthesis of its spectrum.
TEST_F(SeriesRunnerTest, AMemberAloneOnSeveralThreadsHasTheBitsOfAOneThreadRun) {
  const synth::NotchSeries series{500.0, 510.0, 0.25, 0.5, 10.0};
  const synth::MemberDesign design{1 << 18, 1000.0, kCoeffA, kCoeffB, true, 3};
  std::vector<double> spectrum(static_cast<std::size_t>(design.bins));
  synth::MakeMemberSpectrum(series, design, series.initMz, spectrum);
  for (int direction : {-1, 1}) {
    std::vector<double> expected(2 * spectrum.size());
    synth::SynthOptions one;
    one.direction = direction;
    ASSERT_EQ(synth::SynthesizeWaveform(spectrum, one, expected).status, synth::SynthStatus::kOk);
    for (int threads : {1, 4}) {
      synth::SeriesJob job = synth::NotchSeriesJob(series, design, 1, Directory("alone").string());
      job.direction = direction;
      job.threads = threads;
      core::BigArray reuse;
      synth::LastMember last;
      ASSERT_EQ(synth::RunSeries(job, nullptr, reuse, last).written, 1);
      EXPECT_TRUE(
          std::equal(last.spectrum.begin(), last.spectrum.end(), spectrum.begin(), spectrum.end()));
      ASSERT_EQ(last.waveform.size(), expected.size());
      EXPECT_EQ(
          0, std::memcmp(last.waveform.data(), expected.data(), expected.size() * sizeof(double)))
          << threads << " threads, sweep " << direction;
    }
  }
}

}  // namespace
