#pragma once
// The label-track text format that Audacity reads and writes, so that markers made in one
// program open in the other: one label a line, "start<TAB>end<TAB>name", times in seconds
// with a point as decimal mark; a point label has start = end. Lines Audacity adds for a
// label's frequency range (starting with a backslash) belong to the label before them.
// Plain C++; any thread.

#include <string>
#include <string_view>
#include <vector>

#include "MarkerList.h"

namespace sonvira {

struct TextLabel {
    double start = 0;
    double end = 0;
    std::string name;
    bool operator==(const TextLabel&) const = default;
};

struct LabelsRead {
    std::vector<TextLabel> labels;
    int badLines = 0;  // lines that are no label (empty lines do not count)
};

// Reads the text of a label file (Unix or Windows line ends, a UTF-8 byte-order mark).
LabelsRead ParseLabels(std::string_view text);
// The text for `labels`: six decimals, a name's tabs and line breaks as spaces.
std::string FormatLabels(const std::vector<TextLabel>& labels);

// The markers as point labels at their frames' times; an unnamed one stays unnamed (it
// shows its number again when read back).
std::vector<TextLabel> LabelsOfMarkers(const MarkerList& markers, int rate);
// Markers at the labels' starts (and a region's end, unnamed) within a sound of
// `frameCount` frames; returns how many labels lay beyond the sound and were left out.
int AddMarkersFromLabels(MarkerList& markers, const std::vector<TextLabel>& labels, int rate, int frameCount);

}  // namespace sonvira
