/*
 * Keeps the per-file places as a list of entries, most recently left first, and turns each entry
 * into one settings value under a "place.N" key. That value holds eight space-ended numbers: the
 * stamp's size and time, the selection anchor and end, zoom, scroll, speed and pitch. Optional
 * "filter=" and "markers=" fields follow, then the path runs to the end, and the whole is wrapped
 * with the time it was left through ReadTimedText and WriteTimedText. Load reads place.1 up to
 * place.kMax and skips what fails to parse, while Store rewrites every "place." key from the
 * list's order. Remember and Merge keep paths unique, newest first and at most kMax entries, and
 * Join chains Load, Merge and Store over two settings files.
 */
#include "FileMemory.h"

#include "ListEntryTime.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace sonvira {
namespace {

// Store clears every key with this prefix before writing, so keys left over from an earlier,
// longer list do not survive a shorter one.
constexpr char kPrefix[] = "place.";

// Keys count from 1: index 0 is "place.1" and index 99 is "place.100".
std::string KeyOf(std::size_t index) { return kPrefix + std::to_string(index + 1); }

// Reads one space-ended number from `text` at `at` and moves past the space.
template <class Number>
bool ReadNumber(const std::string& text, std::size_t& at, Number& value) {
    const char* first = text.data() + at;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // The number must be followed by a space inside the text, so a number running to the end
    // fails; reading "12 34" from 0 leaves `at` at 3.
    if (error != std::errc() || end == last || *end != ' ') return false;
    at = static_cast<std::size_t>(end - text.data()) + 1;
    return true;
}

template <class Number>
void WriteNumber(std::string& text, Number value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // 64 characters hold any integer or shortest double form; if conversion failed, only the space
    // would be written.
    text.append(buffer, error == std::errc() ? end : buffer);
    text += ' ';
}

// Rejects NaN, infinities, zero and negatives; Load drops any entry whose speed or pitch fails
// this.
bool FactorIsSane(double v) { return std::isfinite(v) && v > 0.0; }

// The listening filter goes between the numbers and the path, only when one is chosen, as
// "filter=N ": entries without it (written before filters existed) read as no filter, and
// the path, always absolute, cannot be taken for it.
constexpr std::string_view kFilterTag = "filter=";

bool ReadFilter(const std::string& text, std::size_t& at, int32_t& filter) {
    // A missing tag is not an error: the filter keeps its 0 and `at` stays put, so markers or the
    // path are read next. A negative number after the tag makes the whole entry unreadable.
    if (text.compare(at, kFilterTag.size(), kFilterTag) != 0) return true;
    at += kFilterTag.size();
    return ReadNumber(text, at, filter) && filter >= 0;
}

// The markers follow in the same way, as "markers=… " (MarkerList's text has no spaces).
constexpr std::string_view kMarkersTag = "markers=";

bool ReadMarkers(const std::string& text, std::size_t& at, MarkerList& markers) {
    // Likewise a missing tag leaves the list empty. The encoded text runs to the next space, which
    // Encode's escaping keeps out of names; no space after it, or text Decode rejects, drops the
    // entry.
    if (text.compare(at, kMarkersTag.size(), kMarkersTag) != 0) return true;
    at += kMarkersTag.size();
    const std::size_t space = text.find(' ', at);
    if (space == std::string::npos) return false;
    auto read = MarkerList::Decode(std::string_view(text).substr(at, space - at));
    if (!read) return false;
    markers = std::move(*read);
    at = space + 1;
    return true;
}

}  // namespace

std::optional<FileStamp> StampOf(const std::string& path) {
    // The error_code overloads turn a missing or unreadable file into nothing instead of an
    // exception; the time is a raw count since the file clock's epoch, only ever compared for
    // equality.
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    const auto modified = std::filesystem::last_write_time(path, error);
    if (error) return std::nullopt;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count();
    return FileStamp{static_cast<uint64_t>(size), static_cast<int64_t>(ns)};
}

void FileMemory::Load(const SettingsFile& settings) {
    entries_.clear();
    // Keys are read in order, so place.1 becomes index 0; a missing key is skipped without
    // shifting the rest.
    for (std::size_t i = 0; i < kMax; ++i) {
        const auto value = settings.Get(KeyOf(i));
        if (!value) continue;
        const TimedText timed = ReadTimedText(*value);
        const std::string& text = timed.text;
        Entry e;
        e.left = timed.time;
        std::size_t at = 0;
        FilePlace& p = e.place;
        // Fields must come in Store's exact order and the chain stops at the first failure.
        // Example: "1234 5678 0 100 4 0 1 1 filter=2 /music/a.wav" gives size 1234, time 5678,
        // selection 0 to 100, zoom 4, scroll 0, speed and pitch 1, filter 2, no markers and path
        // "/music/a.wav".
        const bool read = ReadNumber(text, at, e.stamp.size) && ReadNumber(text, at, e.stamp.modified) &&
                          ReadNumber(text, at, p.selAnchor) && ReadNumber(text, at, p.selEnd) &&
                          ReadNumber(text, at, p.zoom) && ReadNumber(text, at, p.scroll) &&
                          ReadNumber(text, at, p.speed) && ReadNumber(text, at, p.pitch) &&
                          ReadFilter(text, at, p.filter) && ReadMarkers(text, at, p.markers);
        // `at` must stop short of the end, so an entry always has a non-empty path.
        if (!read || at >= text.size() || !FactorIsSane(p.speed) || !FactorIsSane(p.pitch)) continue;
        e.path = text.substr(at);
        // The path under the lower key wins; a later duplicate key is dropped.
        const bool known = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& o) { return o.path == e.path; });
        if (!known) entries_.push_back(std::move(e));
    }
}

void FileMemory::Store(SettingsFile& settings) const {
    settings.RemoveFrom(kPrefix);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        std::string text;
        WriteNumber(text, e.stamp.size);
        WriteNumber(text, e.stamp.modified);
        WriteNumber(text, e.place.selAnchor);
        WriteNumber(text, e.place.selEnd);
        WriteNumber(text, e.place.zoom);
        WriteNumber(text, e.place.scroll);
        WriteNumber(text, e.place.speed);
        WriteNumber(text, e.place.pitch);
        // A filter of 0 and an empty marker list are not written at all, which is exactly how Load
        // reads their absence.
        if (e.place.filter != 0) {
            text += kFilterTag;
            WriteNumber(text, e.place.filter);
        }
        if (!e.place.markers.Empty()) text += std::string(kMarkersTag) + e.place.markers.Encode() + ' ';
        // The path goes last and unquoted because Load takes everything after the fields as the
        // path, spaces included.
        settings.Set(KeyOf(i), WriteTimedText(e.left, text + e.path));
    }
}

void FileMemory::Remember(const std::string& path, const FileStamp& stamp, const FilePlace& place) {
    // Empty paths and paths holding CR, LF or NUL are ignored; the explicit length 3 keeps the NUL
    // in the search set.
    if (path.empty() || path.find_first_of(std::string("\n\r\0", 3)) != std::string::npos) return;
    // The time is taken before this path's old entry is erased, so even when that entry is the
    // front one, its time feeds EntryTimeAfter.
    const int64_t left = EntryTimeAfter(entries_.empty() ? 0 : entries_.front().left);
    std::erase_if(entries_, [&](const Entry& e) { return e.path == path; });
    entries_.insert(entries_.begin(), Entry{path, stamp, place, left});
    // Inserting at the front and cutting the tail forgets the least recently left file when a
    // 101st one arrives.
    if (entries_.size() > kMax) entries_.resize(kMax);
}

void FileMemory::Merge(const FileMemory& other) {
    for (const Entry& theirs : other.entries_) {
        const auto ours = std::find_if(entries_.begin(), entries_.end(),
                                       [&](const Entry& e) { return e.path == theirs.path; });
        // Only a strictly later time replaces ours; on equal times our entry stays.
        if (ours == entries_.end())
            entries_.push_back(theirs);
        else if (theirs.left > ours->left)
            *ours = theirs;
    }
    // Stable: untimed entries of older versions keep their order, ours before theirs.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.left > b.left; });
    if (entries_.size() > kMax) entries_.resize(kMax);
}

// Each side is loaded on its own, so a damaged entry in either file is skipped and only what
// survives the merge is written to `joined`.
void FileMemory::Join(const SettingsFile& ours, const SettingsFile& theirs, SettingsFile& joined) {
    FileMemory memory, other;
    memory.Load(ours);
    other.Load(theirs);
    memory.Merge(other);
    memory.Store(joined);
}

std::optional<FilePlace> FileMemory::Recall(const std::string& path, const FileStamp& stamp) const {
    for (const Entry& e : entries_)
        if (e.path == path) return e.stamp == stamp ? std::optional(e.place) : std::nullopt;
    return std::nullopt;
}

}  // namespace sonvira
