#pragma once
// "Auswahl wie gehört speichern...": a range of the sound rendered as it plays (the speed and
// pitch factors, the engine, the listening filter) into a new sound and written to a file,
// while the sound itself stays as it is. The range goes once through a private
// PlaybackState and BlockRenderer, the same renderer the stream thread uses, not looping,
// so the file holds what the user hears, down to the engine's rounding.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "AudioDocument.h"
#include "ListeningFilter.h"
#include "Mp3Encoder.h"
#include "SaveCommand.h"

namespace sonvira {

// What the listener hears the sound through (the window's fields, read once on its thread).
struct HeardSettings {
    double speed = 1.0;  // clamped as the engines clamp it
    double pitch = 1.0;
    bool highQuality = false;  // "Hohe Klangqualität": Rubber Band instead of the standard engine
    ListeningFilter filter = ListeningFilter::None;
};

// Output frames (44100 Hz) a range of `sourceFrames` frames at `rate` lasts when played at
// `speed`: the frames the play position takes to pass the range's end, so that the engine's
// last partial block and the tail of Rubber Band's delay are in.
int64_t HeardFrameCount(int64_t sourceFrames, int32_t rate, double speed);

// The most output frames a new sound of that many channels can hold (its byte count is a
// 32-bit number, as in the WAV file).
int64_t MaxHeardFrames(bool stereo);

enum class RenderStatus { Rendered, Cancelled, TooLong };

// Renders frames [range.lo, range.hi) of `doc` into `out` (which gets a new block: 44100 Hz,
// 16-bit, mono for a mono sound, else stereo; its selection is 0). TooLong, before anything
// is allocated, when the result would exceed MaxHeardFrames; Cancelled when `cancel` (may be
// null) is set, looked at between blocks of 2048 frames; `out` is then left alone.
// `progress` (may be empty) gets 0 … 100 percent. Throws std::bad_alloc when the new block
// cannot be had.
// Thread: any one, but the standard engine's pitch shifter has one scratch area for the
// program: playback must be stopped meanwhile (the window runs it as a job, which stops it).
// `doc` must not change meanwhile.
RenderStatus RenderAsHeard(const AudioDocument& doc, FrameRange range, const HeardSettings& settings,
                           AudioDocument& out, const std::function<void(int)>& progress,
                           const std::atomic<bool>* cancel = nullptr);

struct HeardExportOutcome {
    bool tooLong = false;  // refused before anything was rendered or written
    SaveOutcome save;      // save.cancelled when the user stopped the render or the MP3 encoding
};

// RenderAsHeard, then SaveDocument(path, fileType, …) of the result: the same rules for the
// file (atomic replace, refused targets, MP3 settings) as "Speichern als WAV/MP3...". Nothing
// is written when the render is refused or cancelled. Progress runs 0 … 100 over both steps.
HeardExportOutcome ExportAsHeard(const AudioDocument& doc, FrameRange range, const HeardSettings& settings,
                                 const std::string& path, int fileType, const Mp3Settings& mp3,
                                 const std::function<void(int)>& progress, Mp3Encoder& encoder,
                                 const std::atomic<bool>* cancel = nullptr);

}  // namespace sonvira
