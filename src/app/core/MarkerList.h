#pragma once
// The markers a user puts into a sound to find the parts of a piece again: frame
// positions, in order, never two at one frame, each shown with its name or, until it is
// named, its number by position (1, 2, 3 …). Plain C++; one thread at a time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sonvira {

struct Marker {
    int32_t frame = 0;
    std::string name;  // empty: shown by its number
    bool operator==(const Marker&) const = default;
};

// The stretch from one marker to the next (or from the start to the first marker, or from
// the last to the end), as frames [first, end).
struct Section {
    int32_t first = 0;
    int32_t end = 0;
    std::optional<std::size_t> marker;  // the marker it begins at; none before the first
    bool operator==(const Section&) const = default;
};

class MarkerList {
public:
    // More than anyone sets by hand; a stored list beyond it is cut there.
    static constexpr std::size_t kMax = 10000;

    const std::vector<Marker>& All() const { return markers_; }
    bool Empty() const { return markers_.empty(); }
    // Puts a marker at `frame` (not below 0) and returns its index; a marker already there
    // stays as it is. Nothing is added beyond kMax (the last index is returned).
    std::size_t Add(int32_t frame);
    void Clear() { markers_.clear(); }
    void Remove(std::size_t index) { markers_.erase(markers_.begin() + static_cast<std::ptrdiff_t>(index)); }
    // Moves a marker to `frame` (not below 0), past its neighbours if need be, and returns
    // its new index; it keeps its name. A frame another marker holds is not taken: the
    // marker stays where it was (two markers at one frame would merge and lose a name).
    std::size_t Move(std::size_t index, int32_t frame);
    // An empty name shows the number again; a line break becomes a space.
    void Rename(std::size_t index, std::string name);
    // What the view writes beside the marker.
    std::string Label(std::size_t index) const;
    // The nearest marker before `frame`, passing over those within `slack` frames of it (a
    // key pressed just after a marker was heard goes on to the one before); the nearest
    // after `frame`.
    std::optional<int32_t> Before(double frame, int32_t slack) const;
    std::optional<int32_t> After(double frame) const;
    // The section `frame` lies in: from the marker at or before it (or the start) to the
    // next marker after it (or `frameCount`), as frames [first, second).
    std::pair<int32_t, int32_t> SectionAround(double frame, int32_t frameCount) const;
    // Every section of a sound of `frameCount` frames, in order; none without markers
    // inside the sound (the whole sound is no section to pick). Markers at or past the
    // end are left out.
    std::vector<Section> Sections(int32_t frameCount) const;
    // Drops the markers at or past `frameCount` (the sound became shorter).
    void LimitTo(int32_t frameCount);

    // One word of text for the per-file memory: "frame:name" items joined by commas, the
    // name's spaces, '%', ':', ',' and control characters as %XX.
    std::string Encode() const;
    // Reads Encode's text; nothing when it is damaged.
    static std::optional<MarkerList> Decode(std::string_view text);

    bool operator==(const MarkerList&) const = default;

private:
    std::vector<Marker> markers_;
};

}  // namespace sonvira
