#pragma once
// A sound output for window tests: no device, the blocks rendered on the window thread.

#include <QTimer>
#include <chrono>
#include <utility>
#include <vector>

#include "FillBuffer.h"
#include "SoundOutput.h"

namespace sonvira::test {

// Stands in for the sound card: renders a block every few milliseconds on the window
// thread, as the stream thread would, so the play loop sees the position move.
class TimerSoundOutput : public SoundOutput {
public:
    int starts = 0, stops = 0;
    // The source frame each rendered block began at: what was heard, block by block.
    std::vector<double> heard;
    // The same with the steady clock's seconds when it was rendered.
    std::vector<std::pair<double, double>> heardAt;
    // What HeardDelay reports (seconds), and the milliseconds between blocks (2048 frames,
    // about 46 at real time).
    double delay = 0;
    int blockMs = 2;
    double HeardDelay() const override { return delay; }
    void Start(PlaybackState& state, const AudioDocument& doc) override {
        ++starts;
        timer_.callOnTimeout([&state, &doc, this] {
            heard.push_back(state.PlayPosition.load());
            heardAt.emplace_back(std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(),
                                 heard.back());
            FillBuffer(state, doc, block_.data(), 8192);
        });
        timer_.start(blockMs);
    }
    void Stop() override {
        ++stops;
        timer_.stop();
        timer_.disconnect();
    }

private:
    QTimer timer_;
    std::vector<int16_t> block_ = std::vector<int16_t>(4096);
};

}  // namespace sonvira::test
