#pragma once
// What the user may hear of the sound while it plays: a frequency band or a channel
// choice, applied after the speed and pitch engine. The values are stored in the memory
// per file; new choices go at the end.

#include <array>
#include <cstdint>
#include <string_view>

namespace sonvira {

enum class ListeningFilter : int32_t {
    None = 0,       // "Ohne Filter"
    BassOnly,       // low-pass at 250 Hz, raised 6 dB since the bass alone is quieter
    NoBass,         // high-pass at 250 Hz
    VoiceBand,      // band-pass 300-3000 Hz
    CentreRemoved,  // left minus right on both channels
    CentreOnly,     // the mean of left and right on both channels
    LeftOnly,
    RightOnly,
};

inline constexpr int32_t kListeningFilterCount = 8;

// The German captions, in the order of the values (the window translates them).
inline constexpr std::array<std::string_view, kListeningFilterCount> kListeningFilterCaptions = {
    "Ohne Filter",     "Nur Bass",         "Ohne Bass",  "Stimmbereich",
    "Mitte entfernen", "Nur Mitte",        "Nur links",  "Nur rechts",
};

// A stored or shared value as a filter; anything unknown is "Ohne Filter".
inline ListeningFilter ListeningFilterFrom(int32_t value) {
    return value >= 0 && value < kListeningFilterCount ? static_cast<ListeningFilter>(value)
                                                         : ListeningFilter::None;
}

// The channel choices mean nothing on a mono sound (and removing the centre of one would
// silence it): there they play the sound as it is.
inline bool IsChannelChoice(ListeningFilter f) {
    return f == ListeningFilter::CentreRemoved || f == ListeningFilter::CentreOnly ||
           f == ListeningFilter::LeftOnly || f == ListeningFilter::RightOnly;
}

// Whether `choice` changes a sound with that many channels.
inline bool ListeningFilterChangesSound(ListeningFilter choice, bool stereo) {
    return choice != ListeningFilter::None && (stereo || !IsChannelChoice(choice));
}

}  // namespace sonvira
