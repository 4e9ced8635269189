/*
 * Renders each block with the engine the state asks for, then runs the chosen listening filter
 * over it in place.
 */
#include "BlockRenderer.h"

#include "FillBuffer.h"

namespace sonvira {

void BlockRenderer::Render(PlaybackState& state, const AudioDocument& doc, int16_t* output, int32_t bytes) {
    const bool highQuality = state.HighQuality.load();
    if (highQuality && !usingHighQuality_) highQuality_.Reset();
    usingHighQuality_ = highQuality;
    if (highQuality) highQuality_.Render(state, doc, output, bytes);
    else FillBuffer(state, doc, output, bytes);
    // Four bytes per 16-bit stereo frame.
    filter_.Apply(ListeningFilterFrom(state.ListeningFilter.load()), doc.IsStereo, output, bytes / 4);
}

}  // namespace sonvira
