// SHA-256 (FIPS 180-4) of bytes and of files, as lower-case hex: the `.design` file names the
// waveform and the data file it stands for by their digests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/outcome.h"

namespace core {

// The code that compresses the blocks: the processor's SHA extensions (x86 SHA-NI), about eight
// times the speed of the portable code, where the processor has them. Both give the same digest.
enum class Sha256Engine { kPortable, kShaExtensions };
bool Sha256EngineAvailable(Sha256Engine engine);

class Sha256 {
 public:
  // The fastest engine this processor has.
  Sha256();
  // That engine, which must be available.
  explicit Sha256(Sha256Engine engine);
  void Update(const void* data, std::size_t size);
  // The digest of everything given; the object is spent afterwards.
  std::array<std::uint8_t, 32> Finish();

 private:
  void Blocks(const std::uint8_t* data, std::size_t count);
  Sha256Engine engine_;
  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> buffer_{};
  std::size_t buffered_ = 0;
  std::uint64_t length_ = 0;
};

std::string HexDigest(const std::array<std::uint8_t, 32>& digest);
std::string Sha256Hex(std::string_view bytes);
// The digest of a regular file (a FIFO, device or directory is refused without being read), or
// why the file cannot be read to its end.
Result<std::string> FileSha256Hex(const std::string& path);

}  // namespace core
