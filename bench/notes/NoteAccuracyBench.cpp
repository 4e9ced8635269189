// Accuracy and cost of the note analysis on rendered instruments and generated sines.
// Usage: notes_accuracy_bench <folder with manifest.txt and the rendered WAV files>
// (note_accuracy.sh makes the folder). Prints the figures; no pass or fail.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "NoteAnalyser.h"
#include "WavFile.h"

using namespace sonvira;
using namespace sonvira::notes;

namespace {

// One manifest line. A line of kind "single" fills program, its one MIDI note, onset and length,
// and takes its label from the WAV name. Any other kind fills root, quality, inversion, register_,
// onset and length, followed by the list of MIDI notes.
struct Item {
    std::string kind, wav, label, quality, register_;
    int32_t program = 0, root = 0, inversion = 0;
    double onset = 0, length = 0;
    std::vector<int32_t> midi;
};

// A WAV that is read once and shared by every manifest line that names it.
struct LoadedSound {
    WavSound wav;
    // Returns a view over the WAV's bytes, not a copy, so the LoadedSound must outlive it. Frames
    // are bytes over two bytes a sample times the channels: 176400 bytes of stereo give 44100
    // frames.
    PcmFrames Pcm() const {
        const int32_t channels = wav.stereo ? 2 : 1;
        return {reinterpret_cast<const int16_t*>(wav.block.get()), wav.size / (2 * channels), channels};
    }
};

// Keys count from MIDI 21 as key 0, so key 12 is MIDI 33 and key 48 is MIDI 69, the key SineCents
// places at 440 Hz.
int32_t KeyOfMidi(int32_t midi) { return midi - 21; }

// An empty tally prints as 0% instead of dividing by zero.
double Percent(int a, int b) { return b ? 100.0 * a / b : 0.0; }

// Maps the manifest's quality words to ChordQuality. An unknown word makes kQualities.at throw.
const std::map<std::string, ChordQuality> kQualities = {
    {"major", ChordQuality::Major},     {"minor", ChordQuality::Minor},
    {"7", ChordQuality::Dominant7},     {"maj7", ChordQuality::Major7},
    {"m7", ChordQuality::Minor7},       {"dim", ChordQuality::Diminished},
    {"aug", ChordQuality::Augmented},   {"sus2", ChordQuality::Sus2},
    {"sus4", ChordQuality::Sus4},
};

// As a set, the tones compare without regard to order, so two chord names built from the same
// tones compare equal. Tones below zero are left out.
std::set<int32_t> ToneSet(int32_t root, ChordQuality quality) {
    std::set<int32_t> set;
    for (int32_t t : ChordTones(root, quality))
        if (t >= 0) set.insert(t);
    return set;
}

// Counts right answers out of all answers. Pct gives 0 while nothing has been added.
struct Tally {
    int right = 0, total = 0;
    void Add(bool ok) { right += ok; ++total; }
    double Pct() const { return Percent(right, total); }
};

void Singles(const std::string& folder, const std::vector<Item>& items,
             std::map<std::string, LoadedSound>& sounds) {
    std::printf("\nSingle notes (strongest peak = the played key, analysed 0.45 s after the onset)\n");
    std::printf("  %-8s %12s %12s   misses from A1 up (played → shown)\n", "", "A0…C8", "A1…C8");
    std::map<std::string, std::pair<Tally, Tally>> tallies;
    std::map<std::string, std::string> misses;
    std::map<std::string, Tally> chordShown;
    std::map<std::string, std::string> chordsSeen;
    NoteAnalyser analyser(44100);
    NoteAnalysis out;
    for (const Item& item : items) {
        if (item.kind != "single") continue;
        const LoadedSound& sound = sounds.at(item.wav);
        // The analysis centres on the frame 0.45 s after the onset: an onset of 2.0 s at 44100 Hz
        // gives frame 108045.
        analyser.Analyse(sound.Pcm(), int32_t((item.onset + 0.45) * sound.wav.rate), {}, out);
        const int32_t key = KeyOfMidi(item.midi[0]);
        // A note is right only when the strongest peak, peaks[0], is the played key. A result with
        // no peaks counts as a miss.
        const bool ok = out.peakCount > 0 && out.peaks[0].key == key;
        // A chord found for a lone note is counted and recorded with the note, the chord's name
        // and every peak's key, to show which peaks led to it.
        chordShown[item.label].Add(out.chord.found);
        if (out.chord.found) {
            std::string& text = chordsSeen[item.label];
            text.append(" ").append(KeyName(key)).append("→").append(ChordName(out.chord)).append(" (");
            for (int32_t i = 0; i < out.peakCount; ++i) text.append(i ? " " : "").append(KeyName(out.peaks[i].key));
            text.append(")");
        }
        // first tallies every key, second only keys from 12 up. Misses are listed only for the
        // second.
        auto& [all, fromA1] = tallies[item.label];
        all.Add(ok);
        if (key >= 12) {
            fromA1.Add(ok);
            if (!ok) {
                std::string& text = misses[item.label];
                text.append(" ").append(KeyName(key)).append("→");
                text.append(out.peakCount ? KeyName(out.peaks[0].key) : std::string("none"));
            }
        }
    }
    (void)folder;
    // The piano again at pitch 2 (speed 1): every note heard an octave lower.
    Tally lowered;
    for (const Item& item : items) {
        // Only piano notes from MIDI 45 (key 24) up are used, so the expected key twelve lower is
        // still key 12 or above.
        if (item.kind != "single" || item.label != "piano" || item.midi[0] < 45) continue;
        const LoadedSound& sound = sounds.at(item.wav);
        // With {0.5, 440.0} in place of {}, each note is expected to show twelve keys below the
        // played one.
        analyser.Analyse(sound.Pcm(), int32_t((item.onset + 0.45) * sound.wav.rate), {0.5, 440.0}, out);
        lowered.Add(out.peakCount > 0 && out.peaks[0].key == KeyOfMidi(item.midi[0]) - 12);
    }
    // Rows print in label order. misses[label] yields an empty string for a label with no misses.
    for (const auto& [label, t] : tallies)
        std::printf("  %-8s %6d/%-2d %3.0f%% %6d/%-2d %3.0f%%  %s\n", label.c_str(), t.first.right,
                    t.first.total, t.first.Pct(), t.second.right, t.second.total, t.second.Pct(),
                    misses[label].c_str());
    std::printf("  piano at pitch 2, played A2…C8, shown an octave lower: %d/%d %.0f%%\n", lowered.right,
                lowered.total, lowered.Pct());
    std::printf("  a chord named for a single note (should be \"–\"):");
    for (const auto& [label, t] : chordShown) std::printf(" %s %d/%d", label.c_str(), t.right, t.total);
    std::printf("\n");
    for (const auto& [label, text] : chordsSeen) std::printf("    %s:%s\n", label.c_str(), text.c_str());
}

void Chords(const std::vector<Item>& items, std::map<std::string, LoadedSound>& sounds) {
    std::printf("\nPiano chords (analysed 0.5 s after the onset; 4 roots × every inversion)\n");
    std::printf("  notes in peaks: every chord key among the labelled peaks (≤ %d within %.0f dB)\n",
                kMaxPeaks, double(kPeakRangeDb));
    std::printf("  in n+2 bars / in 8 bars: every chord key among the n + 2 (n notes) or 8 strongest bars as shown\n");
    std::printf("    (harmonics of lower notes dimmed); n+2 undimmed: the same over the plain key energies\n");
    std::printf("  guess: root and quality; a chord of the same tones (Csus2 = Gsus4, aug) counts too\n");
    // Each map is keyed by a grouping. Every chord adds to one entry in each of the three
    // groupings and to the matching *All tally.
    std::map<std::string, Tally> peaksBy, barsBy, eightBy, energyBy, guessBy, exactBy;
    Tally peaksAll, barsAll, eightAll, energyAll, guessAll, exactAll;
    std::map<std::string, int> wrong;
    NoteAnalyser analyser(44100);
    NoteAnalysis out;
    for (const Item& item : items) {
        if (item.kind != "chord") continue;
        const LoadedSound& sound = sounds.at(item.wav);
        analyser.Analyse(sound.Pcm(), int32_t((item.onset + 0.5) * sound.wav.rate), {}, out);
        bool inPeaks = true;
        for (int32_t m : item.midi) {
            bool found = false;
            // A played key counts if it matches any of the peakCount labelled peaks, wherever it
            // is in the order. inPeaks needs every played key found.
            for (int32_t i = 0; i < out.peakCount; ++i) found = found || out.peaks[i].key == KeyOfMidi(m);
            inPeaks = inPeaks && found;
        }
        // Every chord key among the `top` strongest bars of `levels`.
        auto amongStrongest = [&](const std::array<float, kKeyCount>& levels, size_t top) {
            // Sorts the key indices by level, strongest first, then looks for each played key
            // among the first top of them. For a three-note chord, top = n + 2 means its keys must
            // be among the 5 strongest.
            std::vector<int32_t> order(kKeyCount);
            for (int32_t k = 0; k < kKeyCount; ++k) order[k] = k;
            std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return levels[a] > levels[b]; });
            bool all = true;
            for (int32_t m : item.midi)
                all = all && std::find(order.begin(), order.begin() + top, KeyOfMidi(m)) != order.begin() + top;
            return all;
        };
        // As the legend above prints, noteLevelDb holds the shown bars with harmonics dimmed and
        // keyLevelDb the plain key energies.
        const bool inBars = amongStrongest(out.noteLevelDb, item.midi.size() + 2);
        const bool inEightBars = amongStrongest(out.noteLevelDb, 8);
        const bool inEnergyBars = amongStrongest(out.keyLevelDb, item.midi.size() + 2);
        const ChordQuality quality = kQualities.at(item.quality);
        // exact demands the played root and quality. sameTones also accepts another name over the
        // same tone set, such as Csus2 for Gsus4.
        const bool exact = out.chord.found && out.chord.root == item.root && out.chord.quality == quality;
        const bool sameTones =
            out.chord.found && ToneSet(out.chord.root, out.chord.quality) == ToneSet(item.root, quality);
        const bool guess = exact || sameTones;
        // Each miss is counted under the played quality, an arrow and ChordName of the guess.
        if (!guess) ++wrong[item.quality + "→" + ChordName(out.chord)];
        // Each chord lands in three groupings. The maps print in key order, so the inversion rows
        // come before the quality and register rows.
        for (const std::string& by : {"register " + item.register_, "quality " + item.quality,
                                      "inversion " + std::to_string(item.inversion)}) {
            peaksBy[by].Add(inPeaks);
            barsBy[by].Add(inBars);
            eightBy[by].Add(inEightBars);
            energyBy[by].Add(inEnergyBars);
            guessBy[by].Add(guess);
            exactBy[by].Add(exact);
        }
        peaksAll.Add(inPeaks);
        barsAll.Add(inBars);
        eightAll.Add(inEightBars);
        energyAll.Add(inEnergyBars);
        guessAll.Add(guess);
        exactAll.Add(exact);
    }
    std::printf("  %-18s %15s %15s %15s %15s %15s %15s\n", "", "notes in peaks", "in n+2 bars", "in 8 bars",
                "n+2 undimmed", "guess right", "exact root+qual");
    auto row = [](const std::string& name, std::initializer_list<Tally> tallies) {
        std::printf("  %-18s", name.c_str());
        for (const Tally& t : tallies) std::printf(" %8d/%-3d%3.0f%%", t.right, t.total, t.Pct());
        std::printf("\n");
    };
    // peaksBy has the same keys as the other five maps, since all six are filled together, so its
    // keys drive every row.
    for (const auto& [by, t] : peaksBy) row(by, {t, barsBy[by], eightBy[by], energyBy[by], guessBy[by], exactBy[by]});
    row("all", {peaksAll, barsAll, eightAll, energyAll, guessAll, exactAll});
    std::printf("  wrong guesses (played → shown ×count):");
    for (const auto& [what, n] : wrong) std::printf(" %s×%d", what.c_str(), n);
    std::printf("\n");
}

// Tests the cents reading on pure sines: 75 keys (12 to 86) at 7 offsets each, plus 452 Hz, at two
// amplitudes. 16384 is 20·log10(16384/32768) ≈ −6 dBFS, and 164 is about −46 dBFS. Each one-second
// sine is analysed at its middle frame, 22050.
void SineCents() {
    // Every key A1 … B7 at offsets between semitones, and 452 Hz, at −6 and −46 dBFS.
    NoteAnalyser analyser(44100);
    NoteAnalysis out;
    std::vector<int16_t> samples(44100);
    std::printf("\nSines between semitones (A1 … B7, 7 offsets each)\n");
    for (double peak : {16384.0, 164.0}) {
        double worst = 0;
        std::string worstAt;
        int within = 0, total = 0, keyRight = 0;
        auto measure = [&](double frequency) {
            for (size_t n = 0; n < samples.size(); ++n)
                samples[n] = int16_t(std::lround(peak * std::sin(2 * std::numbers::pi * frequency * double(n) / 44100)));
            analyser.Analyse({samples.data(), int32_t(samples.size()), 1}, 22050, {}, out);
            // The expected key and cents come from position 48 = 440 Hz. Key 48 at +25 cents is
            // about 446.4 Hz, position 48.25, which gives key 48 and 25 cents. 452 Hz gives
            // position ≈ 48.47, so about +46.6 cents. Offsets stay within ±49, so rounding returns
            // the played key.
            const double position = 48 + 12 * std::log2(frequency / 440.0);
            const int32_t key = int32_t(std::lround(position));
            const double cents = (position - key) * 100;
            const bool right = out.peakCount > 0 && out.peaks[0].key == key;
            // A wrong key counts as a 100-cent error, so it never falls within ±3 and can set the
            // worst.
            const double error = right ? std::abs(out.peaks[0].cents - cents) : 100.0;
            keyRight += right;
            within += error <= 3.0;
            ++total;
            if (error > worst) {
                worst = error;
                worstAt = std::to_string(frequency);
            }
            return error;
        };
        for (int32_t key = 12; key < 87; ++key)
            for (double offset : {-47.0, -31.0, -12.0, 8.0, 25.0, 41.0, 49.0})
                measure(440.0 * std::pow(2.0, (key - 48 + offset / 100.0) / 12.0));
        const double at452 = measure(452.0);
        std::printf("  %.0f dBFS: key right %d/%d, cents within ±3: %d/%d (%.1f%%), worst error %.3f ct"
                    " at %s Hz, 452 Hz: %.3f ct\n",
                    20 * std::log10(peak / 32768.0), keyRight, total, within, total,
                    Percent(within, total), worst, worstAt.c_str(), at452);
    }
}

// Times one sound (main passes chords.wav) in four ways: the analyser's construction, 2000 Analyse
// calls, 20 AnalyseRange calls over 2 s, and 200 calls on white noise.
void Timing(const LoadedSound& sound) {
    using Clock = std::chrono::steady_clock;
    const auto built = Clock::now();
    NoteAnalyser analyser(sound.wav.rate);
    const double constructMs = std::chrono::duration<double, std::milli>(Clock::now() - built).count();
    NoteAnalysis out;
    const PcmFrames pcm = sound.Pcm();
    const int32_t calls = 2000;
    // Wall-clock time per call, and the thread's own processor time (which leaves out
    // the time other processes on a shared machine took the core away).
    auto threadMicros = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
    };
    std::vector<double> micros;
    std::vector<double> cpuMicros;
    for (int32_t i = 0; i < calls; ++i) {
        // Spreads the centres evenly over the sound. The product is taken in 64 bits because
        // frameCount × i can pass the int32 range, e.g. 2,000,000 frames × 1999.
        const int32_t centre = int32_t(int64_t(pcm.frameCount) * i / calls);
        const double cpuStart = threadMicros();
        const auto start = Clock::now();
        analyser.Analyse(pcm, centre, {1.0, 440.0}, out);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        cpuMicros.push_back(threadMicros() - cpuStart);
    }
    std::sort(micros.begin(), micros.end());
    std::sort(cpuMicros.begin(), cpuMicros.end());
    double sum = 0;
    for (double m : cpuMicros) sum += m;
    const double mean = sum / calls;
    std::vector<double> range;
    for (int32_t i = 0; i < 20; ++i) {
        // Start frames run from 0 up to 19/20 of (frameCount − 88200), so each 2 s range ends
        // inside the sound. This needs a sound longer than 2 s.
        const int32_t first = int32_t(int64_t(pcm.frameCount - 2 * 44100) * i / 20);
        const auto start = Clock::now();
        analyser.AnalyseRange(pcm, first, first + 2 * 44100, {}, out);
        range.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(range.begin(), range.end());
    std::printf("\nCost (one thread; windows of %d frames and shorter at 44100 Hz)\n",
                analyser.LongestWindow());
    // mean µs × 20 calls a second gives µs per second, and dividing by 1e6 then multiplying by 100
    // is dividing by 1e4. A 250 µs mean prints as 0.50% of a core.
    std::printf("  Analyse, processor time: mean %.0f µs, median %.0f µs, 99th percentile %.0f µs"
                " over %d calls; at 20 calls a second %.2f%% of a core\n",
                mean, cpuMicros[calls / 2], cpuMicros[calls * 99 / 100], calls, mean * 20 / 1e4);
    std::printf("  Analyse, wall clock: fastest %.0f µs, median %.0f µs, 99th percentile %.0f µs"
                " (the machine's load: see uptime)\n",
                micros.front(), micros[calls / 2], micros[calls * 99 / 100]);
    // White noise: a spectrum of thousands of peaks.
    std::vector<int16_t> noise(size_t(4 * 44100));
    // A linear congruential generator. Its top 16 bits, shifted down by 32768, give full-scale
    // samples from −32768 to 32767.
    uint32_t state = 12345;
    for (int16_t& s : noise) {
        state = state * 1664525u + 1013904223u;
        s = int16_t(int32_t(state >> 16) - 32768);
    }
    std::vector<double> noiseMicros;
    for (int32_t i = 0; i < 200; ++i) {
        const double start = threadMicros();
        // Centres step 600 frames from 22050 to 141450, all inside the 176400-frame buffer.
        analyser.Analyse({noise.data(), int32_t(noise.size()), 1}, 22050 + i * 600, {}, out);
        noiseMicros.push_back(threadMicros() - start);
    }
    std::sort(noiseMicros.begin(), noiseMicros.end());
    // Of the 200 sorted times, index 100 is the median and index 198 stands for the 99th
    // percentile.
    std::printf("  Analyse on full-scale white noise, processor time: median %.0f µs, 99th percentile %.0f µs\n",
                noiseMicros[100], noiseMicros[198]);
    std::printf("  AnalyseRange over a 2 s selection: median %.1f ms; construction %.1f ms\n",
                range[range.size() / 2], constructMs);
}

}  // namespace

// Reads the manifest, loads each WAV once, then runs the four reports in order. It exits with 2
// when the folder argument is missing, and with 1 on an unreadable WAV or an empty manifest.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <material folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // A manifest that fails to open reads no lines, so it ends at the empty-items check.
    std::ifstream manifest(folder + "/manifest.txt");
    std::vector<Item> items;
    std::map<std::string, LoadedSound> sounds;
    for (std::string line; std::getline(manifest, line);) {
        std::istringstream in(line);
        Item item;
        in >> item.kind >> item.wav;
        if (item.kind == "single") {
            int32_t midi;
            in >> item.program >> midi >> item.onset >> item.length;
            item.midi = {midi};
            // "piano.wav" gives the label "piano", which Singles groups by and its pitch-2 pass
            // selects.
            item.label = item.wav.substr(0, item.wav.find('.'));
        } else {
            in >> item.root >> item.quality >> item.inversion >> item.register_ >> item.onset >> item.length;
            // The numbers left on a chord line are its MIDI notes.
            for (int32_t m; in >> m;) item.midi.push_back(m);
        }
        if (!sounds.count(item.wav)) {
            // Map nodes stay in place, so views from Pcm stay valid as more files are added. A
            // failed read ends the program at once.
            LoadedSound& sound = sounds[item.wav];
            // Only 16-bit WAVs are accepted, because Pcm reads the bytes as int16_t.
            if (!ReadWav(folder + "/" + item.wav, sound.wav) || !sound.wav.is16Bit) {
                std::fprintf(stderr, "cannot read %s/%s as 16-bit WAV\n", folder.c_str(), item.wav.c_str());
                return 1;
            }
        }
        items.push_back(item);
    }
    if (items.empty()) {
        std::fprintf(stderr, "no manifest in %s\n", folder.c_str());
        return 1;
    }
    Singles(folder, items, sounds);
    Chords(items, sounds);
    SineCents();
    // sounds.at throws unless the manifest names a file "chords.wav".
    Timing(sounds.at("chords.wav"));
    return 0;
}
