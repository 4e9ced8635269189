#pragma once
// Draws the sound's markers over the waveform: a thin gold line at each marker's column
// with its label at the top on a dark plate, apart from the cyan anchor line and the
// inverting play marker.

#include <QImage>
#include <QPoint>
#include <optional>

#include "MarkerList.h"
#include "WaveformViewModel.h"

namespace sonvira {

// `channels`: the sound's (a marker's frame is a sample position times this).
// The bitmap is the view's (RGB32, any device pixel ratio).
void DrawMarkers(QImage& bitmap, const MarkerList& markers, int channels, ViewGeometry view);

// The marker whose label DrawMarkers drew on `bitmap` under view point `at`, if any (a
// label left out for want of room is nobody's).
std::optional<std::size_t> MarkerLabelAt(const QImage& bitmap, const MarkerList& markers, int channels,
                                         ViewGeometry view, QPoint at);

}  // namespace sonvira
