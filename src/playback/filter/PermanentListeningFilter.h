#pragma once
// Writes a listening filter into the sound itself, as it would be heard played at the
// sound's own rate: the bands at their frequencies in Hz of that rate, the channel choices
// on a stereo sound. The permanent change runs it after the speed and pitch, when the
// user asks for the filter too.

#include "AudioDocument.h"
#include "ListeningFilter.h"
#include "PermanentChange.h"

namespace sonvira {

// Runs `choice` over every whole frame of `doc` in place, from rest at the first frame, in
// chunks under the sample lock. 16-bit results are rounded and held within the 16-bit
// range, 8-bit ones (128 as zero line) within 0 … 255, so a raised bass or a removed
// centre saturates instead of wrapping. Reports progress in percent once per chunk and 0
// when done; does nothing (and reports nothing) when the choice leaves the sound as it is.
// Thread: the one running the edit.
void ApplyListeningFilter(AudioDocument& doc, ListeningFilter choice, const ProgressCallback& progress);

}  // namespace sonvira
