/*
 * Plays a document through an OutputDevice. Start first stops whatever runs, then primes the ring
 * and starts the stream thread with the one renderer this object owns. Stop and the destructor end
 * it through StopAndJoin.
 */
#include "DeviceSoundOutput.h"

#include "PlaybackStream.h"
#include "PortAudioOutputDevice.h"

namespace sonvira {

DeviceSoundOutput::DeviceSoundOutput(std::unique_ptr<OutputDevice> device)
    : device_(std::move(device)) {}

// The device is stopped and the stream thread joined before either is released.
DeviceSoundOutput::~DeviceSoundOutput() { Stop(); }

std::unique_ptr<SoundOutput> DeviceSoundOutput::OpenDefault() {
    auto device = PortAudioOutputDevice::Create();
    if (!device) return nullptr;
    return std::make_unique<DeviceSoundOutput>(std::move(device));
}

void DeviceSoundOutput::Start(PlaybackState& state, const AudioDocument& doc) {
    Stop();
    stream_ = PrimeAndStart(*device_, state, doc, renderer_);
}

void DeviceSoundOutput::Stop() { StopAndJoin(*device_, stream_); }

double DeviceSoundOutput::HeardDelay() const {
    // 16384 bytes / 4 / 44100 ≈ 92.9 ms, so the delay comes to about 69.7 ms plus the device's
    // latency.
    constexpr double kRingSeconds = DeviceBuffer::kBytes / 4 / 44100.0;  // 16-bit stereo frames
    return 0.75 * kRingSeconds + device_->OutputLatency();
}

}  // namespace sonvira
