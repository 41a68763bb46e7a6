#include "core/outcome.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// A reader in the convention's shape: a value, or why not.
core::Result<std::vector<int>> ReadCounts(int errorNumber) {
  if (errorNumber != 0) return core::Outcome::SystemFailed(errorNumber);
  return std::vector<int>{1, 2, 3};
}

TEST(Outcome, CarriesWhyAndTheSystemsErrorNumber) {
  const core::Outcome done;
  EXPECT_TRUE(done.ok());
  EXPECT_TRUE(static_cast<bool>(done));
  EXPECT_EQ(done.why(), "");
  EXPECT_EQ(done.errorNumber(), 0);

  struct Case {
    core::Outcome outcome;
    std::string why;
    int errorNumber;
  };
  const Case cases[] = {
      {core::Outcome::Failed("bad header: line 2 is not empty"), "bad header: line 2 is not empty",
       0},
      {core::Outcome::Failed("is a directory, not a file", EISDIR), "is a directory, not a file",
       EISDIR},
      {core::Outcome::SystemFailed(ENOENT), "No such file or directory", ENOENT},
      // Every command says a lack of memory the same way.
      {core::Outcome::SystemFailed(ENOMEM), "not enough memory", ENOMEM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(c.outcome.ok());
    EXPECT_FALSE(static_cast<bool>(c.outcome));
    EXPECT_EQ(c.outcome.why(), c.why);
    EXPECT_EQ(c.outcome.errorNumber(), c.errorNumber);
  }
  // A failure is a failure even without words.
  EXPECT_FALSE(core::Outcome::Failed("").ok());
}

TEST(Result, HoldsAValueOrTheWhyOfItsFailure) {
  core::Result<std::vector<int>> read = ReadCounts(0);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->size(), 3u);
  EXPECT_EQ(*read, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(read.outcome().ok());
  EXPECT_EQ(read.why(), "");
  const std::vector<int> taken = std::move(read).value();
  EXPECT_EQ(taken.size(), 3u);

  const core::Result<std::vector<int>> failed = ReadCounts(EACCES);
  EXPECT_FALSE(failed.ok());
  EXPECT_FALSE(static_cast<bool>(failed));
  EXPECT_EQ(failed.why(), "Permission denied");
  EXPECT_EQ(failed.errorNumber(), EACCES);
  EXPECT_FALSE(failed.outcome().ok());
}

// An Outcome that says done holds no value: the Result made of it is a failure, never a value
// that was not given.
TEST(Result, FromADoneOutcomeIsAFailure) {
  const core::Result<int> result = core::Outcome();
  EXPECT_FALSE(result.ok());
  EXPECT_FALSE(result.why().empty());
  EXPECT_FALSE(result.outcome().ok());
}

}  // namespace
