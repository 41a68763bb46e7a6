/*
 * Folds bytes, 64 at a time, into eight 32-bit state words, with portable code or the processor's
 * SHA instructions; the choice is made once per process. Update feeds whole blocks straight from
 * the caller's memory and holds back a remainder of under 64 bytes for the next call. Finish sends
 * its padding through Update as well, so it changes the state and must come last. The text and
 * file helpers at the end run that same sequence and spell the digest in hex.
 */
#include "core/sha256.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/files.h"

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace core {
namespace {

constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must lie in 1..31: with 0 the left shift would be by 32, which is undefined.
std::uint32_t Rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void PortableBlock(std::uint32_t* state, const std::uint8_t* p) {
  std::uint32_t m[64];
  for (int i = 0; i < 16; ++i)
    m[i] = std::uint32_t{p[4 * i]} << 24 | std::uint32_t{p[4 * i + 1]} << 16 |
           std::uint32_t{p[4 * i + 2]} << 8 | std::uint32_t{p[4 * i + 3]};
  // Each further word mixes the words 16, 15, 7 and 2 places before it, so they must be filled in
  // rising order.
  for (int i = 16; i < 64; ++i) {
    const std::uint32_t s0 = Rotr(m[i - 15], 7) ^ Rotr(m[i - 15], 18) ^ (m[i - 15] >> 3);
    const std::uint32_t s1 = Rotr(m[i - 2], 17) ^ Rotr(m[i - 2], 19) ^ (m[i - 2] >> 10);
    m[i] = m[i - 16] + s0 + m[i - 7] + s1;
  }
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4], f = state[5],
                g = state[6], h = state[7];
  for (int i = 0; i < 64; ++i) {
    const std::uint32_t t1 =
        h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + m[i];
    const std::uint32_t t2 =
        (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    // The letters move down one place starting from h, so that each is copied before it is
    // overwritten; t1 and t2 were taken from the old values.
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
  state[5] += f;
  state[6] += g;
  state[7] += h;
}

#if defined(__x86_64__)
// The state is kept as the two registers the SHA instructions take, ABEF and CDGH; each
// sha256rnds2 does two rounds, each group of four message words is scheduled by sha256msg1 and
// sha256msg2 from the four groups before it.
__attribute__((target("sha,sse4.1,ssse3"))) void ShaExtensionBlocks(std::uint32_t* state,
                                                                    const std::uint8_t* p,
                                                                    std::size_t count) {
  // Reverses the bytes within each 32-bit lane: message words are big-endian, while the load is
  // little-endian.
  const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  // Register names list the lanes from highest to lowest. The state in memory is a, b, c, d from
  // the lowest lane up, so swapping neighbours gives cdab and reversing the second half gives
  // efgh.
  __m128i cdab = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
  __m128i efgh =
      _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
  for (; count > 0; --count, p += 64) {
    const __m128i abefBefore = abef, cdghBefore = cdgh;
    __m128i w[4];
    // Sixteen groups of four rounds make the 64. w is a ring of the last four groups, so w[group %
    // 4] still holds the words 16 back until it is overwritten.
    for (int group = 0; group < 16; ++group) {
      __m128i& words = w[group % 4];
      if (group < 4) {
        words = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * group)),
                                 byteSwap);
      } else {
        const __m128i earlier = _mm_sha256msg1_epu32(w[group % 4], w[(group + 1) % 4]);
        // The words seven back straddle two groups: for words 16..19 they are 9..12, cut from
        // 8..11 and 12..15.
        const __m128i sevenBack = _mm_alignr_epi8(w[(group + 3) % 4], w[(group + 2) % 4], 4);
        words = _mm_sha256msg2_epu32(_mm_add_epi32(earlier, sevenBack), w[(group + 3) % 4]);
      }
      __m128i withRound = _mm_add_epi32(
          words, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kRound + 4 * group)));
      // Two rounds turn the old ABEF into the new CDGH, so after this call the two variables have
      // swapped roles; the second call swaps them back. It reads only the low two lanes, hence the
      // shuffle in between.
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, withRound);
      withRound = _mm_shuffle_epi32(withRound, 0x0E);
      abef = _mm_sha256rnds2_epu32(abef, cdgh, withRound);
    }
    abef = _mm_add_epi32(abef, abefBefore);
    cdgh = _mm_add_epi32(cdgh, cdghBefore);
  }
  // Undoes the lane order of the load, so that state is again a to h in memory, as PortableBlock
  // and Finish read it.
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}

bool ProcessorHasShaExtensions() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
  // Must be worked out before the second query overwrites c. SSSE3 and SSE4.1 are needed too, as
  // the block code uses their shuffles and blends.
  const bool sse = (c & bit_SSSE3) != 0 && (c & bit_SSE4_1) != 0;
  if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return false;
  return sse && (b & bit_SHA) != 0;
}
#else
// With the check below false, BestEngine picks the portable code, and Blocks needs no processor
// conditions of its own.
void ShaExtensionBlocks(std::uint32_t*, const std::uint8_t*, std::size_t) {}
bool ProcessorHasShaExtensions() { return false; }
#endif

Sha256Engine BestEngine() {
  // A function-local static, so the processor is queried on the first call only, even with several
  // threads.
  static const Sha256Engine best =
      ProcessorHasShaExtensions() ? Sha256Engine::kShaExtensions : Sha256Engine::kPortable;
  return best;
}

}  // namespace

bool Sha256EngineAvailable(Sha256Engine engine) {
  return engine == Sha256Engine::kPortable || BestEngine() == Sha256Engine::kShaExtensions;
}

Sha256::Sha256() : Sha256(BestEngine()) {}

Sha256::Sha256(Sha256Engine engine)
    : engine_(engine), state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                              0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

// Reads 64 * count bytes from data, which need not be aligned; a count of 0 leaves the state
// alone.
void Sha256::Blocks(const std::uint8_t* data, std::size_t count) {
  if (engine_ == Sha256Engine::kShaExtensions) {
    ShaExtensionBlocks(state_.data(), data, count);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) PortableBlock(state_.data(), data + 64 * i);
}

// Between calls buffered_ stays below 64. With 10 bytes held and 150 given, 54 complete the
// buffer, 64 are compressed in place and the last 32 are kept.
void Sha256::Update(const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  length_ += size;
  if (buffered_ > 0) {
    const std::size_t take = std::min(size, buffer_.size() - buffered_);
    std::memcpy(buffer_.data() + buffered_, p, take);
    buffered_ += take;
    p += take;
    size -= take;
    // Still not full means that all the input was taken.
    if (buffered_ < buffer_.size()) return;
    Blocks(buffer_.data(), 1);
    buffered_ = 0;
  }
  const std::size_t whole = size / 64;
  Blocks(p, whole);
  p += 64 * whole;
  size -= 64 * whole;
  std::memcpy(buffer_.data(), p, size);
  buffered_ = size;
}

std::array<std::uint8_t, 32> Sha256::Finish() {
  // Taken before the padding, because Update adds the padding bytes to length_ too.
  const std::uint64_t bits = length_ * 8;
  const std::uint8_t one = 0x80;
  Update(&one, 1);
  // Zeros run up to byte 56 of a block, leaving 8 for the bit length. A 3-byte message gets 52
  // zeros and fits one block; with 60 bytes held, the padding runs on into a second block.
  const std::uint8_t zero = 0;
  while (buffered_ != 56) Update(&zero, 1);
  std::uint8_t tail[8];
  // Highest byte first, as for the digest words below. These 8 bytes complete the block, so Update
  // compresses it and state_ is final.
  for (int i = 0; i < 8; ++i) tail[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
  Update(tail, 8);
  std::array<std::uint8_t, 32> digest;
  for (int i = 0; i < 8; ++i)
    for (int k = 0; k < 4; ++k)
      digest[4 * i + k] = static_cast<std::uint8_t>(state_[i] >> (24 - 8 * k));
  return digest;
}

std::string HexDigest(const std::array<std::uint8_t, 32>& digest) {
  static const char* const hex = "0123456789abcdef";
  std::string text;
  for (std::uint8_t b : digest) {
    // High half first, and leading zeros are kept: 0x0a becomes "0a", and the text has 64
    // characters.
    text += hex[b >> 4];
    text += hex[b & 15];
  }
  return text;
}

std::string Sha256Hex(std::string_view bytes) {
  Sha256 h;
  h.Update(bytes.data(), bytes.size());
  return HexDigest(h.Finish());
}

Result<std::string> FileSha256Hex(const std::string& path) {
  // A regular file only, read to the size it had when opened: a FIFO would block and a device
  // such as /dev/zero never end.
  InputFile file(path);
  if (!file.ok()) return file.outcome();
  Sha256 h;
  std::vector<char> block(1 << 20);
  std::uint64_t total = 0;
  // The last, short read sets the stream's fail state but still delivers bytes, so gcount decides
  // whether there is a piece left to hash.
  while (file.stream().read(block.data(), static_cast<std::streamsize>(block.size())) ||
         file.stream().gcount() > 0) {
    const auto got = static_cast<std::size_t>(file.stream().gcount());
    h.Update(block.data(), got);
    total += got;
  }
  // The loop ends alike on a read error and at the end of the file; only the byte count tells a
  // complete digest from a partial one.
  if (total != file.size())
    return Outcome::Failed("the file ended before its " + std::to_string(file.size()) +
                           " bytes were read");
  return HexDigest(h.Finish());
}

}  // namespace core
