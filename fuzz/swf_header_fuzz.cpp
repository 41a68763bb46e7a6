// .swf files as `swiftgen info` reads them: any bytes, as a regular file (a memory file seen
// through /proc/self/fd), through ReadSwf and its header parser.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "synth/swf_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  synth::SwfContents header;
  const std::string_view head = bytes.substr(0, synth::kSwfHeaderLimit);
  const core::Outcome parsed = synth::ParseSwfHeader(head, size > head.size(), header);
  if (parsed) {
    FUZZ_REQUIRE(parsed.why().empty());
    // Only headers the writer writes get through: the five lines come back from SwfHeader's
    // pieces, the count without a leading zero, the bandwidth finite and above 0.
    FUZZ_REQUIRE(header.numPoints > 0);
    FUZZ_REQUIRE(std::isfinite(header.bandwidthHz) && header.bandwidthHz > 0.0);
    FUZZ_REQUIRE(header.headerBytes <= head.size());
    const std::string_view lines = head.substr(0, header.headerBytes);
    const std::string count = "\nData Points:" + std::to_string(header.numPoints) + "\n";
    FUZZ_REQUIRE(lines.rfind("VORNA SWIFT File v3.0\n\nData Points:", 0) == 0);
    FUZZ_REQUIRE(lines.find(count) != std::string_view::npos);
    FUZZ_REQUIRE(lines.substr(lines.size() - 7) == "\nData:\n");
  } else {
    const std::string& problem = parsed.why();
    FUZZ_REQUIRE(problem.rfind("bad header: ", 0) == 0 || problem.rfind("file too short", 0) == 0);
  }

  const int fd = ::memfd_create("swf", 0);
  FUZZ_REQUIRE(fd >= 0);
  FUZZ_REQUIRE(::write(fd, data, size) == static_cast<ssize_t>(size));
  const core::Result<synth::SwfContents> read =
      synth::ReadSwf("/proc/self/fd/" + std::to_string(fd));
  ::close(fd);
  // The whole reader agrees with the header parser and takes exactly the bytes the header names.
  FUZZ_REQUIRE(
      read.ok() ==
      (parsed.ok() && size == header.headerBytes + 2 * static_cast<std::size_t>(header.numPoints)));
  if (read) {
    FUZZ_REQUIRE(read->numPoints == header.numPoints);
    FUZZ_REQUIRE(read->bandwidthHz == header.bandwidthHz);
    FUZZ_REQUIRE(read->codes.size() == static_cast<std::size_t>(header.numPoints));
  } else {
    FUZZ_REQUIRE(!read.why().empty());
    // A header the parser refused is refused by the reader in the same words.
    if (!parsed) FUZZ_REQUIRE(read.why() == parsed.why());
  }
  return 0;
}
