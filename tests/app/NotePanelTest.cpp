// "Notenanzeige" in the real window: hidden until chosen in "Ansicht" (and kept so), the
// note at a clicked place as heard at the current pitch and tuning, the average over the
// selection with N, and the notes following a sound while it plays.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>

#include "ControlByName.h"
#include "TFloatSpinEdit.h"
#include "TMainForm.h"
#include "TPaintBox.h"
#include "TempDir.h"
#include "TimerSoundOutput.h"
#include "TwoNoteSound.h"

namespace sonvira {
namespace {

constexpr int32_t kRate = test::kTwoNoteRate;

struct NotePanelFixture : ::testing::Test {
    test::TempDir dir;
    TMainForm form{QString::fromStdString(dir.path().string())};
    AudioDocument& doc = form.Document();
    TPaintBox* view = test::Control<TPaintBox>(form, "PaintBox1");
    QWidget* panel = test::Control<QWidget>(form, "NotePanel");
    QLabel* notesLabel = test::Control<QLabel>(form, "NotesLabel");
    QSpinBox* referenceEd = test::Control<QSpinBox>(form, "ReferenceEd");
    test::TimerSoundOutput* output = new test::TimerSoundOutput;

    NotePanelFixture() {
        form.Playback().SetOutput(std::unique_ptr<SoundOutput>(output));
        form.show();
        QApplication::setActiveWindow(&form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        view->setFocus();
        test::InstallTwoNoteSound(doc);  // one second per column
        test::Control<QSpinBox>(form, "ZoomOutEd")->setValue(2 * kRate);  // samples count both channels
    }
    void Click(int x) {
        form.PaintBox1MouseDown(x);
        form.PaintBox1MouseUp(x);
    }
    // Waits until the notes line starts with `note` and a space.
    bool Shows(const QString& note, int limitMs = 5000) {
        return QTest::qWaitFor([&] { return notesLabel->text().startsWith(note + ' '); }, limitMs);
    }
    std::string SettingsText() const {
        std::ifstream in(dir.file("settings.conf"));
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(NotePanelFixture, HiddenUntilChosen_ThenNamesTheNoteHeardAtTheClickedPlace) {
    QAction* item = form.MenuItem("Notenanzeige1");
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(item->isChecked());
    Click(3);
    QTest::qWait(100);
    EXPECT_EQ(notesLabel->text(), QStringLiteral("–")) << "a hidden panel asks nothing";

    item->trigger();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_NE(SettingsText().find("view.note_panel=true"), std::string::npos);
    EXPECT_TRUE(Shows("A4")) << notesLabel->text().toStdString();
    Click(7);
    EXPECT_TRUE(Shows("E5")) << notesLabel->text().toStdString();
    Click(2);
    EXPECT_TRUE(Shows("A4")) << notesLabel->text().toStdString();

    // Pitch 2 with the speed kept: an octave lower.
    test::Control<QCheckBox>(form, "PitchSpeedCombineCheck")->setChecked(false);
    test::Control<TFloatSpinEdit>(form, "PitchEd")->SetValue(2);
    EXPECT_TRUE(Shows("A3")) << notesLabel->text().toStdString();
    EXPECT_NEAR(form.PlayState().SpeedFactor, 1.0, 1e-9);

    // Tuned to 432 Hz, the same tone is 32 cents sharp; the tuning is kept.
    referenceEd->setValue(432);
    EXPECT_TRUE(QTest::qWaitFor([&] { return notesLabel->text().startsWith(QStringLiteral("A3 +32 ct")); }, 5000))
        << notesLabel->text().toStdString();
    EXPECT_NE(SettingsText().find("notes.reference=432"), std::string::npos);

    item->trigger();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_NE(SettingsText().find("view.note_panel=false"), std::string::npos);
}

// The play position lies in the A4 part; the selection reaches far into the E5 part.
TEST_F(NotePanelFixture, SelectionAverageWithN) {
    form.MenuItem("Notenanzeige1")->trigger();
    form.PaintBox1MouseDown(4);
    form.PaintBox1MouseMove(10, true);
    form.PaintBox1MouseUp(10);
    ASSERT_NE(doc.SelAnchor, doc.SelEnd);
    EXPECT_TRUE(Shows("A4")) << notesLabel->text().toStdString();
    QTest::keyClick(view, Qt::Key_N);
    EXPECT_TRUE(Shows("E5")) << notesLabel->text().toStdString();
    QTest::qWait(200);
    EXPECT_TRUE(notesLabel->text().startsWith(QStringLiteral("E5 "))) << "the selection's average stays";
}

struct NotePanelWhilePlaying : NotePanelFixture, ::testing::WithParamInterface<bool> {};

// Playing from 4 s at real time, the notes follow the sound into the E5 part, with the
// standard engine and with Rubber Band ("Hohe Klangqualität").
TEST_P(NotePanelWhilePlaying, FollowsTheSound) {
    test::Control<QCheckBox>(form, "HighQualityCheck")->setChecked(GetParam());
    ASSERT_EQ(form.PlayState().HighQuality.load(), GetParam());
    form.MenuItem("Notenanzeige1")->trigger();
    output->blockMs = 46;
    Click(4);
    ASSERT_TRUE(Shows("A4"));
    // Looked at from a clock of its own: the play loop must keep stepping meanwhile.
    bool followed = false;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &form, [&] {
        followed = followed || notesLabel->text().startsWith(QStringLiteral("E5 "));
        if (followed || clock.elapsed() > 6000) test::Control<QPushButton>(form, "StopBtn")->click();
    });
    poll.start();
    form.PlayBtnClick();  // returns when playback has ended
    poll.stop();
    EXPECT_TRUE(followed) << notesLabel->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, NotePanelWhilePlaying, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& c) {
                             return std::string(c.param ? "high_quality" : "standard");
                         });

}  // namespace
}  // namespace sonvira

namespace sonvira {
namespace {

struct StoredNoteSettings {
    const char* name;
    const char* settings;  // settings.conf as found at the start
    bool shown;
    int reference;
};

class NotePanelAtStart : public ::testing::TestWithParam<StoredNoteSettings> {};

// The panel and the tuning come back as kept; a tuning out of range or unreadable is
// limited or left at 440 Hz.
TEST_P(NotePanelAtStart, TakesTheKeptSettings) {
    const StoredNoteSettings& c = GetParam();
    test::TempDir dir;
    std::ofstream(dir.file("settings.conf")) << c.settings;
    TMainForm form(QString::fromStdString(dir.path().string()));
    EXPECT_EQ(!test::Control<QWidget>(form, "NotePanel")->isHidden(), c.shown);
    EXPECT_EQ(form.MenuItem("Notenanzeige1")->isChecked(), c.shown);
    EXPECT_EQ(test::Control<QSpinBox>(form, "ReferenceEd")->value(), c.reference);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, NotePanelAtStart,
    ::testing::Values(StoredNoteSettings{"nothing_kept", "", false, 440},
                      StoredNoteSettings{"shown_baroque", "view.note_panel=true\nnotes.reference=415\n", true, 415},
                      StoredNoteSettings{"too_high", "view.note_panel=false\nnotes.reference=500\n", false, 466},
                      StoredNoteSettings{"unreadable", "notes.reference=abc\n", false, 440}),
    [](const ::testing::TestParamInfo<StoredNoteSettings>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace sonvira
