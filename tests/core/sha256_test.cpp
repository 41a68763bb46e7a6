// SHA-256 against the published test vectors, whole and fed in pieces that cross block ends.
#include "core/sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<core::Sha256Engine> Engines() {
  std::vector<core::Sha256Engine> engines{core::Sha256Engine::kPortable};
  if (core::Sha256EngineAvailable(core::Sha256Engine::kShaExtensions))
    engines.push_back(core::Sha256Engine::kShaExtensions);
  return engines;
}

TEST(Sha256, PublishedVectors) {
  struct Case {
    std::string input;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(core::Sha256Hex(c.input), c.digest) << c.input.size() << " bytes";
    // The same bytes in pieces of 1, 7, 63 and 64 bytes, by each engine the processor has.
    for (std::size_t piece : {1u, 7u, 63u, 64u, 1000u})
      for (core::Sha256Engine engine : Engines()) {
        core::Sha256 h(engine);
        for (std::size_t at = 0; at < c.input.size(); at += piece)
          h.Update(c.input.data() + at, std::min(piece, c.input.size() - at));
        EXPECT_EQ(core::HexDigest(h.Finish()), c.digest) << c.input.size() << " by " << piece;
      }
  }
}

// Every byte value in every position of a block, and lengths around the padding's limits, give the
// same digest by both engines.
TEST(Sha256, EnginesAgreeOnEveryLength) {
  if (!core::Sha256EngineAvailable(core::Sha256Engine::kShaExtensions))
    GTEST_SKIP() << "this processor has no SHA extensions";
  std::mt19937 random(7);
  std::string bytes(70000, '\0');
  for (char& b : bytes) b = static_cast<char>(random());
  for (std::size_t length : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u, 4097u, 70000u}) {
    core::Sha256 portable(core::Sha256Engine::kPortable),
        extensions(core::Sha256Engine::kShaExtensions);
    portable.Update(bytes.data(), length);
    extensions.Update(bytes.data(), length);
    EXPECT_EQ(core::HexDigest(portable.Finish()), core::HexDigest(extensions.Finish())) << length;
  }
}

TEST(Sha256, UnreadableFileSaysWhy) {
  const core::Result<std::string> missing = core::FileSha256Hex("/nonexistent/file.swf");
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(missing.why(), "No such file or directory");
  EXPECT_EQ(missing.errorNumber(), ENOENT);
  EXPECT_EQ(missing.value_or("unreadable"), "unreadable");
  const core::Result<std::string> folder = core::FileSha256Hex("/");
  EXPECT_EQ(folder.why(), "is a directory, not a file");
}

}  // namespace
