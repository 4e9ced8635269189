/*
 * Converts between Audacity's label text and TextLabel lists, and between those labels and
 * MarkerList frames. ParseLabels splits the text into lines, keeps each line it can read as a
 * label and counts the rest; FormatLabels writes the same layout back. LabelsOfMarkers and
 * AddMarkersFromLabels convert seconds and frames at a given rate, treating a rate below 1 as 1.
 */
#include "LabelFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace sonvira {
namespace {

// A time in seconds as Audacity writes it; the whole field must be the number.
bool ReadSeconds(std::string_view field, double& value) {
    if (field.empty()) return false;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The whole field must parse to a finite value of at least 0: "1.5" passes, while "1.5s", "
    // 1.5", "-1" and "inf" fail.
    return error == std::errc() && end == field.data() + field.size() && std::isfinite(value) && value >= 0;
}

std::string Flattened(std::string name) {
    for (char& c : name)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return name;
}

}  // namespace

LabelsRead ParseLabels(std::string_view text) {
    LabelsRead read;
    // A leading UTF-8 byte-order mark is dropped so that the first line's start time parses.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty()) {
        const std::size_t lineEnd = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, lineEnd);
        // For a last line without a newline, removing min(lineEnd + 1, size) empties the text
        // instead of reaching past its end.
        text.remove_prefix(std::min(lineEnd + 1, text.size()));
        if (line.ends_with('\r')) line.remove_suffix(1);
        // Backslash lines hold frequency data and are skipped without counting as bad.
        if (line.empty() || line.starts_with('\\')) continue;
        // start, end and the name (the rest of the line; a line without it has none).
        const std::size_t first = line.find('\t');
        const std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
        const std::size_t endField = std::min(second, line.size());
        TextLabel label;
        // Example: "1.5\t2\tIntro" gives 1.5, 2 and "Intro", and "3\t3" gives an unnamed point
        // label. "3" alone, "2\t1" or a non-number field each count as one bad line.
        const bool ok = first != std::string_view::npos && ReadSeconds(line.substr(0, first), label.start) &&
                        ReadSeconds(line.substr(first + 1, endField - first - 1), label.end) &&
                        label.end >= label.start;
        if (!ok) {
            ++read.badLines;
            continue;
        }
        // The name keeps everything after the second tab, any further tabs included.
        if (second != std::string_view::npos) label.name = std::string(line.substr(second + 1));
        read.labels.push_back(std::move(label));
    }
    return read;
}

std::string FormatLabels(const std::vector<TextLabel>& labels) {
    std::string text;
    for (const TextLabel& label : labels) {
        char times[80];
        std::snprintf(times, sizeof times, "%.6f\t%.6f\t", label.start, label.end);
        // Example: start and end 1.5 with name "A\tB" give "1.500000\t1.500000\tA B\n".
        text += times + Flattened(label.name) + "\n";
    }
    return text;
}

std::vector<TextLabel> LabelsOfMarkers(const MarkerList& markers, int rate) {
    std::vector<TextLabel> labels;
    for (const Marker& m : markers.All()) {
        // max(rate, 1) avoids dividing by zero; frame 66150 at 44100 gives 1.5 s.
        const double at = static_cast<double>(m.frame) / std::max(rate, 1);
        labels.push_back({at, at, m.name});
    }
    return labels;
}

int AddMarkersFromLabels(MarkerList& markers, const std::vector<TextLabel>& labels, int rate, int frameCount) {
    int beyond = 0;
    // The frame at `seconds`, when the sound holds it; a time of any size is only compared,
    // never rounded into an integer it does not fit.
    const auto frameAt = [rate, frameCount](double seconds) -> std::optional<int32_t> {
        const double frame = std::round(seconds * std::max(rate, 1));  // halves away from zero
        // The negated comparison also counts NaN as beyond the sound. Example: 1.00001 s at 44100
        // is 44100.44, which rounds to 44100 and is kept only when frameCount exceeds 44100.
        if (!(frame < frameCount)) return std::nullopt;
        return static_cast<int32_t>(frame);
    };
    for (const TextLabel& label : labels) {
        const auto start = frameAt(label.start);
        if (!start) {
            ++beyond;
            continue;
        }
        // Add returns the index of a marker already at that frame, so a named label renames that
        // existing marker.
        const std::size_t index = markers.Add(*start);
        if (!label.name.empty()) markers.Rename(index, label.name);
        const auto end = frameAt(label.end);
        // A region's end becomes a second, unnamed marker only inside the sound and after the
        // start; an end beyond the sound is dropped and not counted in `beyond`.
        if (end && *end > *start) markers.Add(*end);
    }
    return beyond;
}

}  // namespace sonvira
