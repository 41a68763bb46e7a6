// The notches a design asks for, read from the words of its `swiftgen design` command: each
// notch word (--notch-freq, --notch-mz, --notch-list) sets its range to its amplitude, in order,
// over a spectrum that starts at 0; the notches are the runs below the notch level of that
// spectrum's peak inside its excited band. Smoothing leaves them as asked. A waveform file does
// not say what was asked; its design file does.
#pragma once

#include <string>
#include <vector>

#include "synth/profile_kernels.h"

namespace synth {

struct AskedNotches {
  bool asked = false;            // the words are a design's, shaped by notch words alone
  std::vector<KHzRange> ranges;  // in increasing frequency, apart
  std::string why;               // why not, when not asked
};

// The notches of the words in the band 0 .. bandwidthKHz.
AskedNotches NotchesOfDesignWords(const std::vector<std::string>& words, double bandwidthKHz);

}  // namespace synth
