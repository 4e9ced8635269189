#pragma once
// Draws the waveform view into its bitmap: background, selection band, for each pixel
// column the range from the smallest to the largest sample it covers as a filled
// envelope (joined to its neighbours, so single samples at full zoom read as a line),
// the anchor line and the inverting play marker. The bitmap may have a device pixel
// ratio above 1: the picture then uses every device pixel while the view's columns stay
// logical ones.

#include <QImage>

#include "AudioDocument.h"
#include "PeakSummary.h"
#include "WaveformViewModel.h"

namespace sonvira {

// Draws into `bitmap` (already sized to the view) for the document and view geometry.
// `peaks`, when it describes the document's block, makes the columns' extremes cheap;
// without it they are read from the samples.
void DrawWaveform(QImage& bitmap, const AudioDocument& doc, ViewGeometry view, int32_t playMarkerX,
                  const PeakSummary* peaks = nullptr);

// Inverts the view column `x` of the bitmap (the play marker); drawing it twice restores it.
void InvertColumn(QImage& bitmap, int32_t x);

// The document's block as the peak summary reads it.
RawSamples SamplesOf(const AudioDocument& doc);

}  // namespace sonvira
