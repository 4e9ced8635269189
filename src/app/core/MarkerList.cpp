/*
 * Keeps markers_ sorted by strictly rising frame and converts it to and from a comma-separated
 * text. Add and Move find their slot with lower_bound and refuse a frame already taken, so order
 * and uniqueness hold after every edit. Before, After, SectionAround and Sections rely on that
 * order. Encode percent-escapes names so the text holds no spaces, commas or colons, and Decode
 * rejects text that breaks the format or the order.
 */
#include "MarkerList.h"

#include <algorithm>
#include <charconv>

namespace sonvira {
namespace {

// Escapes bytes 0 to 32 (controls and space), DEL and the three separators; bytes from 0x80 pass
// through, so UTF-8 names stay readable. For example, "A B:1" becomes "A%20B%3A1".
bool Escaped(unsigned char c) { return c <= ' ' || c == '%' || c == ':' || c == ',' || c == 0x7F; }

std::string Escape(const std::string& name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : name) {
        if (Escaped(c)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::optional<std::string> Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        unsigned value = 0;
        // Two characters must follow the '%': a "%4" at the end has i + 2 equal to the size and is
        // rejected.
        if (i + 2 >= text.size()) return std::nullopt;
        // from_chars in base 16 takes upper- or lower-case digits, and a sign or non-hex character
        // such as in "%G1" fails.
        const auto [end, error] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        if (error != std::errc() || end != text.data() + i + 3) return std::nullopt;
        out += static_cast<char>(value);
        i += 2;
    }
    return out;
}

}  // namespace

std::size_t MarkerList::Add(int32_t frame) {
    frame = std::max(frame, 0);
    const auto at = std::lower_bound(markers_.begin(), markers_.end(), frame,
                                     [](const Marker& m, int32_t f) { return m.frame < f; });
    // A marker already at this frame is returned as it is, name kept.
    if (at != markers_.end() && at->frame == frame) return static_cast<std::size_t>(at - markers_.begin());
    // When the list is full, a new frame is refused rather than pushing another marker out.
    if (markers_.size() >= kMax) return markers_.size() - 1;
    const auto added = markers_.insert(at, Marker{frame, {}});  // before begin(): the insert may move the list
    return static_cast<std::size_t>(added - markers_.begin());
}

std::size_t MarkerList::Move(std::size_t index, int32_t frame) {
    frame = std::max(frame, 0);
    // The search includes the moving marker itself, so moving it to its own frame returns `index`
    // unchanged.
    const bool taken = std::any_of(markers_.begin(), markers_.end(), [frame](const Marker& m) { return m.frame == frame; });
    if (taken) return index;
    // An index out of range throws std::out_of_range here, before anything is erased.
    Marker moved = markers_.at(index);
    markers_.erase(markers_.begin() + static_cast<std::ptrdiff_t>(index));
    moved.frame = frame;
    const auto at = std::lower_bound(markers_.begin(), markers_.end(), frame,
                                     [](const Marker& m, int32_t f) { return m.frame < f; });
    // Example: with markers at 100, 200 and 300, moving index 0 to 250 erases it, reinserts it
    // after 200 and returns 1.
    return static_cast<std::size_t>(markers_.insert(at, std::move(moved)) - markers_.begin());
}

void MarkerList::Rename(std::size_t index, std::string name) {
    std::replace_if(name.begin(), name.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    markers_.at(index).name = std::move(name);
}

std::string MarkerList::Label(std::size_t index) const {
    const Marker& m = markers_.at(index);
    // The number is the position, so an unnamed marker's label changes when an earlier marker is
    // added or removed.
    return m.name.empty() ? std::to_string(index + 1) : m.name;
}

std::optional<int32_t> MarkerList::Before(double frame, int32_t slack) const {
    for (auto m = markers_.rbegin(); m != markers_.rend(); ++m)
        if (m->frame < frame - slack) return m->frame;
    return std::nullopt;
}

std::optional<int32_t> MarkerList::After(double frame) const {
    for (const Marker& m : markers_)
        if (m.frame > frame) return m.frame;
    return std::nullopt;
}

std::vector<Section> MarkerList::Sections(int32_t frameCount) const {
    std::vector<Section> sections;
    // Example: markers at 100 and 500 in 1000 frames give [0,100) with no marker, [100,500) at
    // marker 0 and [500,1000) at marker 1. A marker at 0 adds no leading section, and the loop
    // stops at the first marker at or past frameCount.
    for (std::size_t i = 0; i < markers_.size() && markers_[i].frame < frameCount; ++i) {
        const int32_t frame = markers_[i].frame;
        if (i == 0 && frame > 0) sections.push_back(Section{0, frame, std::nullopt});
        // Each marker closes the section before it at its own frame.
        if (!sections.empty()) sections.back().end = frame;
        sections.push_back(Section{frame, frameCount, i});
    }
    return sections;
}

std::pair<int32_t, int32_t> MarkerList::SectionAround(double frame, int32_t frameCount) const {
    int32_t start = 0, end = frameCount;
    for (const Marker& m : markers_) {
        if (m.frame >= frameCount) break;
        // A marker exactly at `frame` starts the section: with markers at 100 and 500, frame 500
        // gives [500, frameCount).
        if (m.frame <= frame)
            start = m.frame;
        else {
            end = m.frame;
            break;
        }
    }
    return {start, end};
}

void MarkerList::LimitTo(int32_t frameCount) {
    std::erase_if(markers_, [frameCount](const Marker& m) { return m.frame >= frameCount; });
}

std::string MarkerList::Encode() const {
    std::string text;
    for (const Marker& m : markers_) {
        if (!text.empty()) text += ',';
        text += std::to_string(m.frame) + ':' + Escape(m.name);
    }
    return text;
}

std::optional<MarkerList> MarkerList::Decode(std::string_view text) {
    // Without this check, the loop would end before seeing the empty item after a trailing comma.
    // An empty text reads as an empty list.
    if (!text.empty() && text.back() == ',') return std::nullopt;  // an empty last item
    MarkerList list;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string_view item = text.substr(at, comma - at);
        const std::size_t colon = item.find(':');
        int32_t frame = 0;
        if (colon == std::string_view::npos) return std::nullopt;
        const auto [end, error] = std::from_chars(item.data(), item.data() + colon, frame);
        if (error != std::errc() || end != item.data() + colon || frame < 0) return std::nullopt;
        auto name = Unescape(item.substr(colon + 1));
        if (!name) return std::nullopt;
        // Frames must strictly rise; an equal or falling frame means the text is not Encode's
        // output.
        if (!list.markers_.empty() && list.markers_.back().frame >= frame) return std::nullopt;  // not ours
        // Items past kMax are still checked for damage but are not kept.
        if (list.markers_.size() < kMax) list.markers_.push_back(Marker{frame, std::move(*name)});
        at = comma + 1;
    }
    return list;
}

}  // namespace sonvira
