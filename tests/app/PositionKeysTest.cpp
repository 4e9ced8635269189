// Seeking and adjusting the loop in the real window: a click or a seek key while stopped
// is where F11 starts; during playback the keys move the sound heard at once, and moved
// loop edges take effect without stopping.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QCheckBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "ControlByName.h"
#include "TMainForm.h"
#include "TPaintBox.h"
#include "TempDir.h"
#include "TimerSoundOutput.h"
#include "WaitForJob.h"
#include "WavFile.h"

namespace sonvira {
namespace {

constexpr int32_t kRate = 44100;

struct PositionFixture : ::testing::Test {
    test::TempDir dir;
    TMainForm form{QString::fromStdString(dir.path().string())};
    AudioDocument& doc = form.Document();
    PlaybackState& state = form.PlayState();
    TPaintBox* view = test::Control<TPaintBox>(form, "PaintBox1");
    QSpinBox* zoomOutEd = test::Control<QSpinBox>(form, "ZoomOutEd");
    QPushButton* stopBtn = test::Control<QPushButton>(form, "StopBtn");
    test::TimerSoundOutput* output = new test::TimerSoundOutput;

    PositionFixture() {
        form.Playback().SetOutput(std::unique_ptr<SoundOutput>(output));
        form.show();
        QApplication::setActiveWindow(&form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        view->setFocus();
        // Twenty seconds of silent mono sound, one second per column.
        const int32_t bytes = 20 * kRate * 2;
        doc.InstallBlock(static_cast<uint8_t*>(std::calloc(size_t(bytes), 1)), bytes, kRate, false, true);
        doc.SelAnchor = doc.SelEnd = 0;
        zoomOutEd->setValue(kRate);
    }
    void Click(int x) {
        form.PaintBox1MouseDown(x);
        form.PaintBox1MouseUp(x);
    }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(view, key, modifiers); }
    // Plays with F11, runs `during` once the play loop runs, then stops.
    void PlayWith(const std::function<void()>& during) {
        QTimer::singleShot(20, &form, [&] {
            during();
            stopBtn->click();
        });
        Press(Qt::Key_F11);  // returns when playback has ended
    }
    // The frame the next block starts at, once the output has rendered it.
    double NextBlockAfter(size_t blocks) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return output->heard.size() > blocks; }, 2000));
        return output->heard.size() > blocks ? output->heard[blocks] : -1;
    }
};

TEST_F(PositionFixture, AClickOrASeekWhileStoppedIsWhereF11Starts) {
    Click(15);
    PlayWith([] {});
    ASSERT_FALSE(output->heard.empty());
    EXPECT_EQ(output->heard.front(), 15 * kRate) << "F11 starts at the click";

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double frame;
    } keys[] = {
        {Qt::Key_Right, Qt::NoModifier, 16 * kRate},    {Qt::Key_Left, Qt::ShiftModifier, 11 * kRate},
        {Qt::Key_Left, Qt::NoModifier, 10 * kRate},      {Qt::Key_Home, Qt::NoModifier, 0},
        {Qt::Key_Left, Qt::NoModifier, 0},               // not before the start
        {Qt::Key_End, Qt::NoModifier, 0},  // the cue at the end: F11 plays from the start
    };
    for (const auto& c : keys) {
        Press(c.key, c.modifiers);
        EXPECT_EQ(form.Playback().StartPosition(), c.frame) << "key " << c.key;
    }

    doc.SelAnchor = 8 * kRate;  // a selection 4 s … 8 s: Home and End keep to it
    doc.SelEnd = 4 * kRate;
    Press(Qt::Key_Home);
    EXPECT_EQ(form.Playback().StartPosition(), 4 * kRate);
    Press(Qt::Key_Right, Qt::ShiftModifier);  // 9 s
    EXPECT_EQ(form.Playback().StartPosition(), 4 * kRate) << "outside the selection: its start";
    Press(Qt::Key_Right);  // from 4 s, where F11 would start
    Press(Qt::Key_Right);
    output->heard.clear();
    PlayWith([] {});
    ASSERT_FALSE(output->heard.empty());
    EXPECT_EQ(output->heard.front(), 6 * kRate) << "a cue inside the selection";
}

TEST_F(PositionFixture, SeekKeysMoveARunningPlayAtOnce) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double jump;  // seconds from where the sound was
    } keys[] = {
        {Qt::Key_Right, Qt::NoModifier, 1}, {Qt::Key_Right, Qt::ShiftModifier, 5},
        {Qt::Key_Left, Qt::NoModifier, -1}, {Qt::Key_Left, Qt::ShiftModifier, -5},
    };
    Click(5);
    PlayWith([&] {
        for (const auto& c : keys) {
            const double before = state.PlayPosition;
            const size_t blocks = output->heard.size();
            Press(c.key, c.modifiers);
            EXPECT_EQ(NextBlockAfter(blocks), before + c.jump * kRate) << "key " << c.key;
        }
        size_t blocks = output->heard.size();
        Press(Qt::Key_Home);
        EXPECT_EQ(NextBlockAfter(blocks), 0);
        EXPECT_TRUE(stopBtn->isEnabled()) << "still playing";
    });
}

TEST_F(PositionFixture, TypingInAFieldKeepsTheArrowKeys) {
    Click(5);
    auto* speedEd = test::Control<TFloatSpinEdit>(form, "SpeedEd");
    speedEd->setFocus();
    QTest::keyClick(speedEd, Qt::Key_Left);
    QTest::keyClick(speedEd, Qt::Key_Home);
    EXPECT_EQ(form.Playback().StartPosition(), 5 * kRate);
    view->setFocus();  // the window goes with the focus where it rests
}

TEST_F(PositionFixture, MovedLoopEdgesTakeEffectWithoutStopping) {
    test::Control<QCheckBox>(form, "SchleifeCheck")->setChecked(true);
    zoomOutEd->setValue(100);
    doc.SelAnchor = 2 * kRate;
    doc.SelEnd = 3 * kRate;
    const struct {
        Qt::KeyboardModifiers modifiers;
        Qt::Key arrow;
        int32_t start, end;  // frames after the key
    } nudges[] = {
        {Qt::ControlModifier, Qt::Key_Left, 2 * kRate - 441, 3 * kRate},
        {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Right, 2 * kRate - 341, 3 * kRate},  // a column
        {Qt::AltModifier, Qt::Key_Right, 2 * kRate - 341, 3 * kRate + 441},
        {Qt::AltModifier | Qt::ShiftModifier, Qt::Key_Left, 2 * kRate - 341, 3 * kRate + 341},
    };
    PlayWith([&] {
        for (const auto& c : nudges) {
            Press(c.arrow, c.modifiers);
            EXPECT_EQ(state.RangeStart, c.start);
            EXPECT_EQ(state.RangeEnd, c.end);
        }
        // Drag the end in before the sound: the loop goes back to its start, not to a stop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return state.PlayPosition > 2.3 * kRate; }, 2000));
        const size_t blocks = output->heard.size();
        // Columns at zoom 100 in the view as it is now (it may follow the marker).
        const auto column = [&](int32_t sample) { return sample / 100 - form.CurrentView().scroll; };
        const int newEnd = column(2 * kRate + 5000);
        form.PaintBox1MouseDown(column(3 * kRate + 341) + 2);  // two columns right of the end
        form.PaintBox1MouseMove(newEnd, true);
        form.PaintBox1MouseUp(newEnd);
        EXPECT_EQ(state.RangeEnd, 2 * kRate + 5000) << "the end dragged";
        EXPECT_EQ(state.RangeStart, 2 * kRate - 341);
        // The block under way runs past the new end; the next starts the new pass.
        EXPECT_EQ(NextBlockAfter(blocks + 1), 2 * kRate - 341);
        EXPECT_TRUE(stopBtn->isEnabled());
    });
    EXPECT_EQ(output->stops, 1);

    const double cue = form.Playback().StartPosition();
    const int beyond = 10 * kRate / 100 - form.CurrentView().scroll;
    form.PaintBox1MouseDown(beyond, true);  // Shift+click beyond: extends the end
    form.PaintBox1MouseUp(beyond);
    EXPECT_EQ(std::min(doc.SelAnchor, doc.SelEnd), 2 * kRate - 341);
    EXPECT_EQ(std::max(doc.SelAnchor, doc.SelEnd), 10 * kRate);
    EXPECT_EQ(form.Playback().StartPosition(), cue) << "an extended selection does not seek";
}

TEST_F(PositionFixture, TheViewFollowsThePlayMarkerUntilScrolledAway) {
    auto* scrollBar = test::Control<QScrollBar>(form, "ScrollBar1");
    zoomOutEd->setValue(100);
    scrollBar->setValue(0);
    form.SetPlayPosition(5 * kRate);  // F11 starts beyond the first page
    const int width = view->width();
    bool turned = false;
    int32_t column = -1;
    int away = -1, later = -2;
    QTimer::singleShot(100, &form, [&] {
        turned = scrollBar->value() > 0;
        column = MarkerColumn(state.ReadIndex, form.CurrentView());
        scrollBar->triggerAction(QAbstractSlider::SliderToMaximum);  // the user looks elsewhere
        away = scrollBar->value();
    });
    QTimer::singleShot(300, &form, [&] {
        later = scrollBar->value();
        stopBtn->click();
    });
    Press(Qt::Key_F11);  // returns when playback has ended
    EXPECT_TRUE(turned);
    // In sight, give or take what the sound moved since the last marker step.
    EXPECT_GT(column, -width);
    EXPECT_LT(column, 2 * width);
    EXPECT_EQ(later, away) << "no following while scrolled away";
}

TEST_F(PositionFixture, ZoomKeys) {
    zoomOutEd->setValue(100);
    Press(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(zoomOutEd->value(), 67);
    Press(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(zoomOutEd->value(), 100);
    Press(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(zoomOutEd->value(), ZoomToShow(doc.SampleCount(), view->width()));
}

}  // namespace
}  // namespace sonvira

namespace sonvira {
namespace {

std::vector<int32_t> Frames(const MarkerList& markers) {
    std::vector<int32_t> frames;
    for (const Marker& m : markers.All()) frames.push_back(m.frame);
    return frames;
}

// M puts a marker where F11 would start (the click) or, playing, where the sound plays;
// Page Up / Page Down step between them, moving a running sound at once; while playing,
// a marker just passed is passed over on the way back.
TEST_F(PositionFixture, MarkersAtTheClickOrThePlayPositionAndStepsBetweenThem) {
    Click(3);
    Press(Qt::Key_M);
    Click(10);
    Press(Qt::Key_M);
    Press(Qt::Key_M);  // not twice at one place
    EXPECT_EQ(Frames(form.Markers()), (std::vector<int32_t>{3 * kRate, 10 * kRate}));
    const struct {
        Qt::Key key;
        double frame;
    } steps[] = {{Qt::Key_PageUp, 3 * kRate}, {Qt::Key_PageUp, 3 * kRate}, {Qt::Key_PageDown, 10 * kRate},
                 {Qt::Key_PageDown, 10 * kRate}};
    for (const auto& s : steps) {
        Press(s.key);
        EXPECT_EQ(form.Playback().StartPosition(), s.frame) << "key " << s.key;
    }

    Click(15);
    double marked = -1, heardAfterStep = -1;
    PlayWith([&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !output->heard.empty(); }, 2000));
        marked = state.PlayPosition;
        Press(Qt::Key_M);
        const size_t blocks = output->heard.size();
        Press(Qt::Key_PageUp);  // the marker just set is passed over: 10 s
        heardAfterStep = NextBlockAfter(blocks);
    });
    ASSERT_EQ(form.Markers().All().size(), 3u);
    EXPECT_NEAR(form.Markers().All()[2].frame, marked, 2048) << "within a block of the play position";
    EXPECT_EQ(heardAfterStep, 10 * kRate);

    // A sound cut short: a marker beyond its end is no place to go.
    doc.DataSize = 12 * kRate * 2;
    Press(Qt::Key_PageDown);
    EXPECT_EQ(form.Playback().StartPosition(), 10 * kRate) << "stays at the last marker left";
    EXPECT_EQ(Frames(form.Markers()), (std::vector<int32_t>{3 * kRate, 10 * kRate}));
    doc.DataSize = 20 * kRate * 2;

    form.MenuItem("AlleMarkenlschen1")->trigger();
    EXPECT_TRUE(form.Markers().Empty());
}

// Set by ear while playing, a marker goes where the sound being heard is (where the
// renderer was the output's delay ago), within one block.
TEST_F(PositionFixture, AMarkerSetWhilePlayingGoesWhereTheSoundIsHeard) {
    output->delay = 0.25;
    output->blockMs = 46;  // 2048 frames: real time
    Click(2);
    double heard = -1, rendered = -1;
    QTimer::singleShot(600, &form, [&] {  // the play loop runs meanwhile, as with a user
        const double now =
            std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        Press(Qt::Key_M);
        rendered = state.PlayPosition;
        // The output says a block is heard `delay` after it was rendered, frame by frame.
        for (const auto& [seconds, first] : output->heardAt)
            if (seconds <= now - output->delay) heard = first + (now - output->delay - seconds) * kRate;
        stopBtn->click();
    });
    Press(Qt::Key_F11);  // returns when playback has ended
    ASSERT_EQ(form.Markers().All().size(), 1u);
    ASSERT_GT(heard, 0) << "blocks were rendered";
    EXPECT_NEAR(form.Markers().All()[0].frame, heard, 2048);
    EXPECT_GT(rendered - form.Markers().All()[0].frame, 0.2 * kRate) << "behind the renderer by the delay";
}

// A double-click selects the section under the mouse; S the one around the play position,
// with the loop on, and a running sound takes it as its play range.
TEST_F(PositionFixture, SectionsByDoubleClickAndKey) {
    for (const int32_t second : {4, 9, 14}) {
        Click(second);
        Press(Qt::Key_M);
    }
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(6, 10));
    EXPECT_EQ(doc.SelAnchor, 4 * kRate);
    EXPECT_EQ(doc.SelEnd, 9 * kRate);
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(2, 10));
    EXPECT_EQ(std::make_pair(doc.SelAnchor, doc.SelEnd), std::make_pair(0, 4 * kRate)) << "from the start";

    auto* loop = test::Control<QCheckBox>(form, "SchleifeCheck");
    loop->setChecked(false);
    Click(16);
    Press(Qt::Key_S);
    EXPECT_EQ(std::make_pair(doc.SelAnchor, doc.SelEnd), std::make_pair(14 * kRate, 20 * kRate)) << "to the end";
    EXPECT_TRUE(loop->isChecked());
    int32_t rangeStart = -1, rangeEnd = -1;
    doc.SelAnchor = doc.SelEnd = 0;  // playing the whole sound from 10 s
    Click(10);
    PlayWith([&] {
        Press(Qt::Key_S);
        rangeStart = state.RangeStart;
        rangeEnd = state.RangeEnd;
    });
    EXPECT_EQ(rangeStart, 9 * kRate);
    EXPECT_EQ(rangeEnd, 14 * kRate);
}

// The waveform's context menu renames or deletes the marker nearest the click (within a
// few columns), or all of them.
TEST_F(PositionFixture, ContextMenuRenamesAndDeletesMarkers) {
    for (const int32_t second : {4, 9}) {
        Click(second);
        Press(Qt::Key_M);
    }
    std::optional<QString> answer = "Solo";
    form.AskMarkerName = [&](const QString&) { return answer; };
    const auto choose = [&](int x, const QString& item) {
        std::unique_ptr<QMenu> menu(form.MarkerMenuAt(x));
        for (QAction* action : menu->actions())
            if (action->text() == item) {
                if (!action->isEnabled()) return false;
                action->trigger();
                return true;
            }
        ADD_FAILURE() << "no item " << item.toStdString();
        return false;
    };
    EXPECT_TRUE(choose(10, "Marke umbenennen..."));
    EXPECT_EQ(form.Markers().Label(1), "Solo");
    answer.reset();  // cancelled: the name stays
    EXPECT_TRUE(choose(9, "Marke umbenennen..."));
    EXPECT_EQ(form.Markers().Label(1), "Solo");
    EXPECT_FALSE(choose(15, "Marke löschen")) << "no marker near";
    EXPECT_TRUE(choose(6, "Marke löschen"));  // 2 columns from 4 s, 3 from 9 s
    EXPECT_EQ(Frames(form.Markers()), (std::vector<int32_t>{9 * kRate}));
    EXPECT_TRUE(choose(15, "Alle Marken löschen"));
    EXPECT_TRUE(form.Markers().Empty());
    EXPECT_FALSE(choose(15, "Alle Marken löschen"));
}

// The section list shows the sections (name, start, length) and follows the markers; a
// click on a row selects that section and plays it as a loop from its start.
TEST_F(PositionFixture, SectionListSelectsAndPlaysASection) {
    for (const int32_t second : {4, 9, 14}) {
        Click(second);
        Press(Qt::Key_M);
    }
    auto* list = test::Control<QTreeWidget>(form, "SectionList");
    EXPECT_FALSE(list->isVisible());
    form.MenuItem("Abschnittsliste1")->trigger();
    ASSERT_TRUE(list->isVisible());
    const auto rows = [&] {
        QStringList shown;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            shown << item->text(0) + " " + item->text(1) + " " + item->text(2);
        }
        return shown.join(" | ");
    };
    EXPECT_EQ(rows(), "Vor der ersten Marke 0:00.000 0:04.000 | 1 0:04.000 0:05.000 | 2 0:09.000 0:05.000 | "
                      "3 0:14.000 0:06.000");
    Click(0);
    Press(Qt::Key_M);
    EXPECT_EQ(rows(), "1 0:00.000 0:04.000 | 2 0:04.000 0:05.000 | 3 0:09.000 0:05.000 | 4 0:14.000 0:06.000")
        << "a marker at the start: no lead-in";

    auto* loop = test::Control<QCheckBox>(form, "SchleifeCheck");
    loop->setChecked(false);
    int32_t rangeStart = -1, rangeEnd = -1;
    double firstBlock = -1;
    bool stopped = false;
    QTimer::singleShot(150, &form, [&] {  // inside the play command's loop
        rangeStart = state.RangeStart;
        rangeEnd = state.RangeEnd;
        if (!output->heard.empty()) firstBlock = output->heard.front();
        stopBtn->click();
        stopped = true;
    });
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->topLevelItem(2)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return stopped && !form.Playback().Playing(); }, 3000));
    EXPECT_EQ(std::make_pair(doc.SelAnchor, doc.SelEnd), std::make_pair(9 * kRate, 14 * kRate));
    EXPECT_TRUE(loop->isChecked());
    EXPECT_EQ(std::make_pair(rangeStart, rangeEnd), std::make_pair(9 * kRate, 14 * kRate));
    EXPECT_EQ(firstBlock, 9 * kRate) << "played from the section's start";

    form.MenuItem("Abschnittsliste1")->trigger();
    EXPECT_FALSE(list->isVisible());
}

// A marker's label is its handle: dragged, the marker moves (past a neighbour too), and
// neither the selection nor the play position moves; a double-click on it renames it.
TEST_F(PositionFixture, MarkersDraggedAndRenamedByTheirLabels) {
    for (const int32_t second : {4, 9}) {
        Click(second);
        Press(Qt::Key_M);
    }
    Click(2);
    const double cue = form.Playback().StartPosition();
    const auto selection = std::make_pair(doc.SelAnchor, doc.SelEnd);
    const int labelY = 6;
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(4 + 4, labelY));  // the label of 4 s
    QTest::mouseMove(view, QPoint(12, labelY));
    QTest::mouseMove(view, QPoint(15, labelY));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(15, labelY));
    EXPECT_EQ(Frames(form.Markers()), (std::vector<int32_t>{9 * kRate, 15 * kRate}));
    EXPECT_EQ(std::make_pair(doc.SelAnchor, doc.SelEnd), selection);
    EXPECT_EQ(form.Playback().StartPosition(), cue);

    int asked = 0;
    form.AskMarkerName = [&](const QString& current) -> std::optional<QString> {
        ++asked;
        EXPECT_EQ(current, "");
        return QString("Vers");
    };
    // QTest sends a double-click alone; a real one ends with a release, as here.
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(9 + 4, labelY));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(9 + 4, labelY));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(form.Markers().Label(0), "Vers");
    EXPECT_EQ(Frames(form.Markers()), (std::vector<int32_t>{9 * kRate, 15 * kRate})) << "not moved by the clicks";
    EXPECT_EQ(std::make_pair(doc.SelAnchor, doc.SelEnd), selection) << "no section selected";
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(11, 200));  // below the labels
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(11, 200));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(std::make_pair(doc.SelAnchor, doc.SelEnd), std::make_pair(9 * kRate, 15 * kRate)) << "the section";
}

// A file's markers come back when it is opened again; another file
// starts without them.
TEST(Markers, KeptPerFile) {
    test::TempDir dir;
    TMainForm form{QString::fromStdString(dir.path().string())};
    std::vector<uint8_t> silence(44100 * 2);
    for (const char* name : {"a.wav", "b.wav"}) ASSERT_TRUE(WriteWav(dir.file(name), silence.data(), false, true, 22050, 44100 * 2));
    test::OpenAndWait(form, QString::fromStdString(dir.file("a.wav")));
    form.SetPlayPosition(1000);
    form.SetMarkerClick();
    form.SetPlayPosition(20000);
    form.SetMarkerClick();
    const MarkerList set = form.Markers();
    test::OpenAndWait(form, QString::fromStdString(dir.file("b.wav")));
    EXPECT_TRUE(form.Markers().Empty());
    test::OpenAndWait(form, QString::fromStdString(dir.file("a.wav")));
    EXPECT_EQ(form.Markers(), set);
}

// Export and import through a label file: the markers come back; another program's file
// adds its labels, a region's end too, and what is skipped is counted in one message; a file
// that cannot be read says so.
TEST(Markers, ExportAndImportAsALabelFile) {
    test::TempDir dir;
    TMainForm form{QString::fromStdString(dir.path().string())};
    QStringList messages;
    form.ShowMessage = [&](QMessageBox::Icon, const QString& text) { messages << text; };
    QString answer;
    form.AskLabelFileName = [&](bool) { return answer; };
    std::vector<uint8_t> silence(44100 * 2);
    ASSERT_TRUE(WriteWav(dir.file("a.wav"), silence.data(), false, true, 22050, 44100 * 2));
    test::OpenAndWait(form, QString::fromStdString(dir.file("a.wav")));
    const auto write = [](const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; };
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };

    form.ExportMarkersClick();
    EXPECT_EQ(messages.join("|"), "Es sind keine Marken gesetzt.");
    messages.clear();
    for (const int32_t frame : {11025, 33075}) {
        form.SetPlayPosition(frame);
        form.SetMarkerClick();
    }
    answer = QString::fromStdString(dir.file("marks.txt"));
    form.ExportMarkersClick();
    EXPECT_EQ(read(dir.file("marks.txt")), "0.500000\t0.500000\t\n1.500000\t1.500000\t\n");
    form.DeleteMarkersClick();
    form.ImportMarkersClick();
    EXPECT_EQ(Frames(form.Markers()), (std::vector<int32_t>{11025, 33075}));
    EXPECT_TRUE(messages.isEmpty());

    write(dir.file("other.txt"), "Titel\r\n1.0\t1.25\tSolo\r\n9\t9\tdanach\r\n");
    answer = QString::fromStdString(dir.file("other.txt"));
    form.ImportMarkersClick();
    EXPECT_EQ(Frames(form.Markers()), (std::vector<int32_t>{11025, 22050, 27563, 33075}));
    EXPECT_EQ(form.Markers().Label(1), "Solo");
    EXPECT_EQ(messages.join("|"), "Zeilen ohne Marke übersprungen: 1\nMarken hinter dem Ende des Klangs ausgelassen: 1");
    messages.clear();

    answer = QString::fromStdString(dir.file("missing.txt"));
    form.ImportMarkersClick();
    EXPECT_EQ(messages.join("|"), "Die Datei konnte nicht als Marken gelesen werden:\n" + answer);
    EXPECT_EQ(form.Markers().All().size(), 4u);
}

}  // namespace
}  // namespace sonvira
