#pragma once
// "Notenanzeige": what the note analysis found, under the waveform. A piano keyboard
// A0 … C8 with a bar above each key for the energy of its semitone (−90 … 0 dB), the
// strongest notes named on their bars and in a line with their cents, the guessed chord,
// the reference pitch field and "Auswahl analysieren". Shows results only: the window
// asks the analysis worker and hands its results here. Window thread.

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>

#include "NoteAnalyser.h"

namespace sonvira {

// The keyboard with its bars, painted.
class TNoteBars : public QWidget {
public:
    explicit TNoteBars(QWidget* parent);
    void Show(const notes::NoteAnalysis& analysis, notes::NoteNaming naming);
    void Clear();

    static constexpr float kLowestDb = -90.f;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    notes::NoteAnalysis analysis_;
    notes::NoteNaming naming_ = notes::NoteNaming::Sharps;
};

class TNotePanel : public QWidget {
public:
    explicit TNotePanel(QWidget* parent);

    // A result of the worker; German naming writes H for B and B for B♭.
    void ShowAnalysis(const notes::NoteAnalysis& analysis, notes::NoteNaming naming);
    // No sound: empty bars, no notes, no chord.
    void ShowNothing();

    static constexpr int kHeight = 140;  // until the user drags it
    static constexpr int kMinimumHeight = 110;
    static constexpr int kLowestReference = 415;
    static constexpr int kHighestReference = 466;

    QLabel* ChordLabel = nullptr;   // the chord's name, "–" when none
    QLabel* NotesLabel = nullptr;   // the strongest notes with their cents
    QSpinBox* ReferenceEd = nullptr;  // "Kammerton A4:" in Hz
    QPushButton* AnalyseSelectionBtn = nullptr;
    TNoteBars* Bars = nullptr;
};

}  // namespace sonvira
