// The sample block of a stored data file (.dat) for fixtures: 4-byte IEEE 754 single-precision
// values, least significant byte first, whatever the machine's byte order.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace synth_test {

inline std::string LittleEndian(const std::vector<float>& samples) {
  std::string bytes;
  for (float value : samples) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(bits >> shift));
  }
  return bytes;
}

}  // namespace synth_test
