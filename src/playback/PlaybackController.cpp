/*
 * Drives the play command on the window thread. BeginPlay copies the selection's frame range and a
 * start position into the shared PlaybackState, restarts the position history and starts the
 * output, whose stream thread then reads that state. The play loop calls PlayGoesOn and
 * NotePlayPosition at each step and ends with EndPlay, while StopNow and the destructor raise the
 * stop flag and stop the output at once. cue_ keeps the last clicked or sought position so a later
 * play starts there when it lies inside the range. The factor field handlers copy each field into
 * the state and, when the factors are coupled, mirror it to the other field under a guard.
 */
#include "PlaybackController.h"

#include <algorithm>
#include <chrono>

namespace sonvira {

PlaybackController::PlaybackController(AudioDocument& doc, PlaybackControls& controls)
    : doc_(doc), controls_(controls) {}

PlaybackController::~PlaybackController() {
    stopRequested_ = true;
    if (output_) output_->Stop();
}

void PlaybackController::SetOutput(std::unique_ptr<SoundOutput> output) {
    // The old output is stopped before it is replaced and destroyed.
    if (output_) output_->Stop();
    output_ = std::move(output);
}

void PlaybackController::TakeFactorsFromFields(bool loop) {
    state_.SpeedFactor = controls_.SpeedFieldValue();
    state_.PitchFactor = controls_.PitchFieldValue();
    state_.Loop = loop;
}

// The play range from the selection (sample positions, smaller first, frames for
// stereo), or the whole sound. Not limited to the frame count here: the renderer's
// test does that.
PlayRange PlaybackController::SelectionRange() const {
    // An empty selection plays the whole sound wherever its caret is: anchor 10 and end 10 give
    // {0, FrameCount()}.
    if (doc_.SelAnchor == doc_.SelEnd) return {0, doc_.FrameCount()};
    // min and max order the pair, so a selection dragged backwards (anchor 800, end 200) gives the
    // same range as one dragged forwards.
    return {doc_.FrameOfSamplePosition(std::min(doc_.SelAnchor, doc_.SelEnd)),
            doc_.FrameOfSamplePosition(std::max(doc_.SelAnchor, doc_.SelEnd))};
}

void PlaybackController::SetUpPlayRange() {
    state_.Paused = false;
    state_.FrameCount = doc_.FrameCount();
    const PlayRange range = SelectionRange();
    state_.RangeStart = range.start;
    state_.RangeEnd = range.end;
    // The cue is used only inside the range: in [200, 800) cue 500 starts at 500, while cue 900
    // starts at 200.
    state_.PlayPosition = StartFrame(cue_, range);
}

double PlaybackController::StartPosition() const { return StartFrame(cue_, SelectionRange()); }

void PlaybackController::SetPlayPosition(double frame) {
    cue_ = frame;
    state_.PlayPosition = frame;
}

void PlaybackController::Seek(SeekKind kind, double seconds) {
    // Position() is the live render position while playing and the would-be start while stopped,
    // so a seek made while stopped moves from where play would begin.
    SetPlayPosition(SeekTarget(Position(), kind, seconds, doc_.SampleRate.load(), SelectionRange(), doc_.FrameCount()));
}

void PlaybackController::SelectionChanged() {
    // While stopped nothing needs updating, because BeginPlay reads the selection afresh.
    if (!playing_) return;
    const PlayRange range = SelectionRange();
    state_.RangeStart = range.start;
    state_.RangeEnd = range.end;
}

bool PlaybackController::BeginPlay() {
    // Checked before anything changes, so a refused call leaves the state as it was.
    if (!output_ || playing_) return false;
    SetUpPlayRange();
    positions_.Restart(state_.PlayPosition);
    controls_.ShowTransport(true);
    // Cleared before the output starts; a stop flag left over from earlier would otherwise end
    // this play at its first PlayGoesOn.
    stopRequested_ = false;
    playing_ = true;
    output_->Start(state_, doc_);
    return true;
}

bool PlaybackController::PlayGoesOn() const {
    if (stopRequested_) return false;
    // The end is the smaller of the range end and the frame count, since the selection may run
    // past a sound that got shorter: range end 900 with 600 frames gives 600.
    const int32_t end = std::min(state_.RangeEnd.load(), state_.FrameCount.load());
    // A looping play over a non-empty range goes on whatever the position; over an empty range it
    // ends like a single pass.
    if (state_.Loop && state_.RangeStart < end) return true;
    return state_.PlayPosition < end;
}

namespace {
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void PlaybackController::NotePlayPosition() { positions_.Note(SteadySeconds(), state_.PlayPosition); }

double PlaybackController::HeardPosition() {
    if (!playing_) return StartPosition();
    const double now = SteadySeconds();
    // Noting now first means the history always holds a note at or before the time asked for.
    positions_.Note(now, state_.PlayPosition);
    // With no output the delay is 0, and At returns the note just taken.
    return positions_.At(now - (output_ ? output_->HeardDelay() : 0.0));
}

void PlaybackController::EndPlay() {
    if (output_) output_->Stop();
    playing_ = false;
    controls_.ShowTransport(false);
}

void PlaybackController::StopNow() {
    // Does nothing while stopped.
    if (!playing_) return;
    stopRequested_ = true;
    output_->Stop();
}

void PlaybackController::PauseOrResume() {
    if (state_.Paused) {
        // Resuming: the stream thread may publish a block's advance meanwhile; the
        // rewind wins.
        double position = state_.PlayPosition.load();
        double rewound;
        // When the stream thread published a new position meanwhile, compare_exchange_weak loads
        // it into `position`, and the rewind is recomputed from that value and retried; a spurious
        // failure just retries.
        do {
            rewound = position - controls_.RewindSeconds() * doc_.SampleRate.load();
            // The negated test also catches NaN. At 44100 Hz, position 22050 with a 1 s rewind
            // gives -22050, which becomes 0.
            if (!(rewound >= 0)) rewound = 0;
        } while (!state_.PlayPosition.compare_exchange_weak(position, rewound));
    }
    // Paused toggles only after the rewind is stored, so the renderer cannot advance from the old
    // position first.
    state_.Paused = !state_.Paused;
}

bool PlaybackController::HotKey(int id) {
    switch (id) {
        case 0:
            // While stopped the caller is asked to run the play command.
            if (!playing_) return true;
            PauseOrResume();
            return false;
        case 1:
            controls_.SetSpeedField(controls_.SpeedFieldValue() - 0.1);
            return false;
        case 2:
            controls_.SetSpeedField(controls_.SpeedFieldValue() + 0.1);
            return false;
        default:
            return false;
    }
}

void PlaybackController::SpeedFieldChanged() {
    state_.SpeedFactor = controls_.SpeedFieldValue();
    // couplingGuard_ stops the echo: if setting the other field calls its handler, that handler
    // only takes its factor and returns.
    if (couplingGuard_ || !controls_.FactorsCoupled()) return;
    couplingGuard_ = true;
    controls_.SetPitchField(controls_.SpeedFieldValue());
    couplingGuard_ = false;
}

void PlaybackController::PitchFieldChanged() {
    state_.PitchFactor = controls_.PitchFieldValue();
    if (couplingGuard_ || !controls_.FactorsCoupled()) return;
    couplingGuard_ = true;
    controls_.SetSpeedField(controls_.PitchFieldValue());  // the field keeps 0.1 … 10
    couplingGuard_ = false;
}

}  // namespace sonvira
