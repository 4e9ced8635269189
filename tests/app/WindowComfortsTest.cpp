// What a daily user of the window expects beyond the menus and buttons: the files opened
// last, the place in each file coming back, files dropped on the window, and keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>

#include "AnswerSaveDialog.h"
#include "ControlByName.h"
#include "FakeGlobalHotKeys.h"
#include "ListeningFilter.h"
#include "PlaybackHotKeys.h"
#include "TMainForm.h"
#include "WaitForJob.h"
#include "TPaintBox.h"
#include "TempDir.h"
#include "TimerSoundOutput.h"
#include "WavFile.h"

namespace sonvira {
namespace {

// A window on a folder of its own, with a sound output that needs no device and fake
// global hot keys.
struct Window {
    // Declared before form so that its nullptr initialiser runs first; the form's constructor then
    // calls makeHotKeys, which writes the new FakeGlobalHotKeys into this member. If the order
    // were swapped, the initialiser would run after the form and reset keys to nullptr.
    FakeGlobalHotKeys* keys = nullptr;
    TMainForm form;
    // Gets the text of every message the form would have shown, through the ShowMessage hook set
    // below; tests expect it to stay empty when nothing went wrong.
    QStringList messages;

    Window(const test::TempDir& dir, bool withOutput = true)
        : form(QString::fromStdString(dir.path().string()), Platform(keys)) {
        form.SetCommandLine({});
        form.ShowMessage = [this](QMessageBox::Icon, const QString& text) { messages << text; };
        test::Control<TPaintBox>(form, "PaintBox1")->resize(760, 300);
        // With withOutput false, the form keeps whatever output it builds for itself.
        if (withOutput) form.Playback().SetOutput(std::make_unique<test::TimerSoundOutput>());
    }
    // Static because it is called from the member initialiser list, before the Window is complete.
    // keys is taken by reference so the lambda can fill the Window's own member, and it stays
    // valid as long as the Window lives.
    static PlatformParts Platform(FakeGlobalHotKeys*& keys) {
        PlatformParts platform;
        platform.makeHotKeys = [&keys](QWidget* owner) { return keys = new FakeGlobalHotKeys(owner); };
        return platform;
    }
    template <typename T>
    T* Control(const char* name) { return test::Control<T>(form, name); }
    // Looks the entry up by its object name, so a number past the last entry gives nullptr, as the
    // "eight at most" check relies on.
    QAction* RecentItem(int number) {
        return form.findChild<QAction*>(QString("RecentFile%1").arg(number));
    }
    // Emits aboutToShow without opening a popup, so the menu rebuilds its entries (and greys
    // missing files) just as it would on a real click.
    void ShowRecentMenu() { emit Control<QMenu>("RecentMenu")->aboutToShow(); }
    // Runs `action` after `ms` milliseconds, from the window's event loop (also while the
    // play loop runs).
    void During(int ms, std::function<void()> action) { QTimer::singleShot(ms, &form, std::move(action)); }
    // Lets the window's event loop run until `done` holds, at most two seconds.
    bool Await(const std::function<bool()>& done) {
        // Allows 200 waits of 10 ms, two seconds in all. Each qWait runs the event loop. The final
        // call re-checks, so a condition met during the last wait still counts.
        for (int i = 0; i < 200 && !done(); ++i) QTest::qWait(10);
        return done();
    }
};

// A second of mono 16-bit silence at 44100 Hz, `seconds` long.
std::string SilentWav(const test::TempDir& dir, const std::string& name, int seconds = 10) {
    // For each second: 44100 frames × 2 bytes for a 16-bit mono frame. Ten seconds gives 882000
    // bytes and one second gives 88200.
    const int32_t bytes = seconds * 44100 * 2;
    std::vector<uint8_t> block(static_cast<size_t>(bytes), 0);
    const std::string path = dir.file(name);
    // A failed write is recorded as a test failure, but the path is still returned.
    EXPECT_TRUE(WriteWav(path, block.data(), false, true, 44100, bytes));
    return path;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

TEST(RecentFiles, MenuListsNewestFirstGreysMissingFilesOpensAndLastsAcrossRuns) {
    test::TempDir dir;
    std::vector<std::string> paths;
    // Nine files, one more than the menu holds, so the oldest must drop off.
    for (int i = 1; i <= 9; ++i) paths.push_back(SilentWav(dir, "take" + std::to_string(i) + ".wav", 1));
    {
        Window w(dir);
        EXPECT_FALSE(w.Control<QMenu>("RecentMenu")->menuAction()->isEnabled()) << "nothing opened yet";
        for (const auto& p : paths) test::OpenAndWait(w.form, Q(p));
        w.ShowRecentMenu();
        // paths[8] was opened last, so it is entry 1. Entry 8 is paths[1], which leaves paths[0]
        // out.
        EXPECT_EQ(w.RecentItem(1)->text(), "&1 " + Q(paths[8]));
        EXPECT_EQ(w.RecentItem(8)->text(), "&8 " + Q(paths[1]));
        EXPECT_EQ(w.RecentItem(9), nullptr) << "eight at most";

        // paths[7] is entry 2; removing it must grey that entry without dropping it.
        std::filesystem::remove(paths[7]);
        w.ShowRecentMenu();
        EXPECT_FALSE(w.RecentItem(2)->isEnabled()) << "a file that is gone is greyed out";
        EXPECT_TRUE(w.RecentItem(3)->isEnabled());
        // Entry 3 is paths[6]. Opening it moves it to the top, which entry 1 then shows.
        w.RecentItem(3)->trigger();
        ASSERT_TRUE(test::WaitUntilIdle(w.form));
        EXPECT_EQ(w.form.OpenedFile(), Q(paths[6]));
        w.ShowRecentMenu();
        EXPECT_EQ(w.RecentItem(1)->text(), "&1 " + Q(paths[6]));
        EXPECT_TRUE(w.messages.isEmpty());
    }
    // The first Window was destroyed when its block ended, so this one on the same folder must
    // read the list back from its settings. The list is paths[6] first, then paths[8].
    Window next(dir);
    next.ShowRecentMenu();
    EXPECT_EQ(next.RecentItem(1)->text(), "&1 " + Q(paths[6]));
    EXPECT_EQ(next.RecentItem(2)->text(), "&2 " + Q(paths[8]));
}

// A damaged settings file costs the lists, never the start; it is written afresh.
TEST(RecentFiles, GarbageSettingsFileIsIgnoredAndRewritten) {
    test::TempDir dir;
    // NUL and 0xff bytes, which cannot be read as settings.
    test::WriteBytes(dir.file("settings.conf"), {'r', 'e', 'c', 0, '\n', 0xff, '=', '='});
    const std::string take = SilentWav(dir, "take.wav", 1);
    Window w(dir);
    // A disabled menu shows that no recent entries were taken from the damaged file.
    EXPECT_FALSE(w.Control<QMenu>("RecentMenu")->menuAction()->isEnabled());
    test::OpenAndWait(w.form, Q(take));
    // Reads the file back independently of the window, to check that opening a file rewrote it
    // with just that file's absolute path.
    SettingsFile written(dir.file("settings.conf"));
    ASSERT_TRUE(written.Load());
    RecentFiles recent;
    recent.Load(written);
    EXPECT_EQ(recent.Paths(), std::vector<std::string>{std::filesystem::absolute(take).string()});
}

TEST(FileMemory, ReopeningAFileBringsBackItsPlaceUntilTheFileChanges) {
    test::TempDir dir;
    const std::string a = SilentWav(dir, "a.wav"), b = SilentWav(dir, "b.wav");
    // Gathers the seven parts of a place in the order the FilePlace aggregate lists them, so whole
    // places can be compared with one ==.
    const auto placeOf = [](Window& w) {
        const AudioDocument& doc = w.form.Document();
        return FilePlace{doc.SelAnchor, doc.SelEnd, w.Control<QSpinBox>("ZoomOutEd")->value(),
                         w.Control<QScrollBar>("ScrollBar1")->value(),
                         w.Control<TFloatSpinEdit>("SpeedEd")->value(), w.Control<TFloatSpinEdit>("PitchEd")->value(),
                         w.Control<QComboBox>("FilterCombo")->currentIndex()};
    };
    // Selection 1000 to 50000, zoom 100, scroll 2000, speed and pitch 0.5, and the NoBass filter.
    const FilePlace left{1000, 50000, 100, 2000, 0.5, 0.5, static_cast<int32_t>(ListeningFilter::NoBass)};
    {
        Window w(dir);
        test::OpenAndWait(w.form, Q(a));
        // The zoom a freshly opened file gets, used below to show that b did not inherit a's
        // place.
        const int32_t wholeFile = w.Control<QSpinBox>("ZoomOutEd")->value();
        w.form.Document().SelAnchor = left.selAnchor;
        w.form.Document().SelEnd = left.selEnd;
        w.Control<QSpinBox>("ZoomOutEd")->setValue(left.zoom);
        w.Control<QScrollBar>("ScrollBar1")->setValue(left.scroll);
        w.Control<TFloatSpinEdit>("SpeedEd")->SetValue(left.speed);  // coupled: the pitch follows
        w.Control<QComboBox>("FilterCombo")->setCurrentIndex(left.filter);
        // Makes sure the controls really hold these values before a restore is checked against
        // them.
        ASSERT_EQ(placeOf(w), left);

        test::OpenAndWait(w.form, Q(b));  // another file starts fresh
        EXPECT_EQ(w.form.Document().SelAnchor, 0);
        EXPECT_EQ(w.Control<QSpinBox>("ZoomOutEd")->value(), wholeFile);

        test::OpenAndWait(w.form, Q(a));
        EXPECT_EQ(placeOf(w), left);
        // The restored values must also reach the playback state, not only the controls.
        EXPECT_NEAR(w.form.PlayState().SpeedFactor, 0.5, 1e-9) << "the playback takes the restored fields";
        EXPECT_EQ(w.form.PlayState().ListeningFilter.load(), left.filter);
        // The open dialog's closing click is cleared by Timer1; the remembered selection stays.
        w.form.Document().SelAnchor = 7;
        w.form.Timer1Timer();
        EXPECT_EQ(w.form.Document().SelAnchor, left.selAnchor);
        w.form.close();  // remembers where the user was in a.wav
    }
    {
        Window w(dir);  // the next run
        test::OpenAndWait(w.form, Q(a));
        EXPECT_EQ(placeOf(w), left);
        test::OpenAndWait(w.form, Q(b));
    }
    // Moves a's modification time three seconds later without changing its bytes; that alone makes
    // the window treat the file as changed.
    std::filesystem::last_write_time(a, std::filesystem::last_write_time(a) + std::chrono::seconds(3));
    Window w(dir);
    test::OpenAndWait(w.form, Q(a));
    EXPECT_EQ(w.form.Document().SelAnchor, 0) << "a changed file starts fresh";
    EXPECT_EQ(w.form.Document().SelEnd, 0);
}

TEST(FileMemory, SavingOverTheOpenedFileKeepsItsPlace) {
    test::TempDir dir;
    const std::string a = SilentWav(dir, "a.wav"), b = SilentWav(dir, "b.wav");
    Window w(dir);
    test::OpenAndWait(w.form, Q(a));
    w.form.Document().SelAnchor = 1000;
    w.form.Document().SelEnd = 50000;
    // Queues an answer to the save dialog that names a itself, so SaveBtnClick writes over the
    // opened file.
    test::AnswerSaveDialog(w.form, a, 2);
    w.form.SaveBtnClick();
    ASSERT_TRUE(test::WaitUntilIdle(w.form));
    // On failure, prints the messages the window showed.
    ASSERT_TRUE(w.messages.isEmpty()) << w.messages.join('\n').toStdString();
    // Leaving a and coming back is what brings the remembered place into play.
    test::OpenAndWait(w.form, Q(b));
    test::OpenAndWait(w.form, Q(a));
    EXPECT_EQ(w.form.Document().SelAnchor, 1000) << "the program's own save is no change by another";
    EXPECT_EQ(w.form.Document().SelEnd, 50000);
}

// The caller owns the returned object; the tests hold it in a unique_ptr, because the drag and
// drop events only borrow a const pointer.
QMimeData* FileDrag(const std::string& path) {
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(Q(path))});
    return data;
}

bool SendDragEnter(QWidget& target, const QMimeData* data) {
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    // Starts out rejected, so true is returned only if the window's handler accepts the drag.
    enter.setAccepted(false);
    QCoreApplication::sendEvent(&target, &enter);
    return enter.isAccepted();
}

// A drop, after the drag entering the window as it always does first (Qt delivers drops
// only to a widget that accepted the drag).
void SendDrop(QWidget& target, const QMimeData* data) {
    // Whether the drag was accepted is ignored here; the drop is sent either way.
    SendDragEnter(target, data);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &drop);
}

TEST(DragAndDrop, ADroppedFileOpensAndAPlayingSoundStopsFirst) {
    test::TempDir dir;
    const std::string a = SilentWav(dir, "a.wav"), b = SilentWav(dir, "b.wav");
    Window w(dir);
    // Plain text carries no URLs, so the window must refuse the drag.
    std::unique_ptr<QMimeData> text(new QMimeData);
    text->setText("not a file");
    EXPECT_FALSE(SendDragEnter(w.form, text.get()));
    std::unique_ptr<QMimeData> dragA(FileDrag(a));
    EXPECT_TRUE(SendDragEnter(w.form, dragA.get()));
    SendDrop(w.form, dragA.get());
    // Opening finishes asynchronously, so the check waits for it.
    EXPECT_TRUE(w.Await([&] { return w.form.OpenedFile() == Q(a); }));

    w.Control<QCheckBox>("SchleifeCheck")->setChecked(true);  // plays until stopped
    std::unique_ptr<QMimeData> dragB(FileDrag(b));
    bool playedWhenDropped = false;
    // The timer fires inside PlayBtnClick's play loop. It notes that playback is running (Stop is
    // enabled) and then drops b, which must stop playback before opening.
    w.During(50, [&] {
        playedWhenDropped = w.Control<QPushButton>("StopBtn")->isEnabled();
        SendDrop(w.form, dragB.get());
    });
    w.form.PlayBtnClick();  // returns once the drop has stopped it
    EXPECT_TRUE(playedWhenDropped);
    EXPECT_TRUE(w.Await([&] { return w.form.OpenedFile() == Q(b); }));
    EXPECT_TRUE(w.messages.isEmpty());
}

struct KeysFixture : ::testing::Test {
    test::TempDir dir;
    // dir is declared before w so that it exists when w is built on it. view and stopBtn follow w,
    // so they can look up its controls.
    Window w{dir};
    TPaintBox* view = w.Control<TPaintBox>("PaintBox1");
    QPushButton* stopBtn = w.Control<QPushButton>("StopBtn");

    KeysFixture() {
        test::OpenAndWait(w.form, Q(SilentWav(dir, "a.wav")));
        // With the loop box checked, a started playback runs until Stop is clicked, so keyClick
        // calls that start it return only when something stops it.
        w.Control<QCheckBox>("SchleifeCheck")->setChecked(true);
        w.form.show();
        // The window has to be shown and active for key clicks to reach the focused widget.
        QApplication::setActiveWindow(&w.form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w.form));
    }
    // Presses `key` on `target`; a play loop it starts wrongly is stopped after 300 ms.
    bool PressStartsPlaying(QWidget* target, Qt::Key key) {
        bool started = false;
        w.During(300, [&] {
            // The comma sets started and also clicks Stop, which ends the play loop so that
            // keyClick can return.
            if (stopBtn->isEnabled()) started = true, stopBtn->click();
        });
        QTest::keyClick(target, key);
        // 350 ms is longer than the 300 ms timer, so its check has always run before started is
        // read.
        QTest::qWait(350);
        return started;
    }
};

TEST_F(KeysFixture, SpacePlaysAndPausesUnlessTypedOrPressingAButton) {
    view->setFocus();
    bool playing = false, paused = false, resumed = false;
    // Runs inside the play loop started at the keyClick below: the first Space pauses, the second
    // resumes, and Stop ends the loop.
    w.During(50, [&] {
        playing = stopBtn->isEnabled();
        QTest::keyClick(view, Qt::Key_Space);
        paused = w.form.PlayState().Paused.load();
        QTest::keyClick(view, Qt::Key_Space);
        resumed = !w.form.PlayState().Paused.load();
        stopBtn->click();
    });
    QTest::keyClick(view, Qt::Key_Space);  // returns when playback has ended
    EXPECT_TRUE(playing);
    EXPECT_TRUE(paused);
    EXPECT_TRUE(resumed);

    auto* speedEd = w.Control<TFloatSpinEdit>("SpeedEd");
    speedEd->setFocus();
    EXPECT_FALSE(PressStartsPlaying(speedEd, Qt::Key_Space)) << "typed into the field";
    EXPECT_DOUBLE_EQ(speedEd->value(), 1.0);

    auto* loop = w.Control<QCheckBox>("SchleifeCheck");
    loop->setFocus();  // reached with Tab
    // The box starts checked from the fixture, so finding it unchecked shows that Space went to
    // the box.
    EXPECT_FALSE(PressStartsPlaying(loop, Qt::Key_Space));
    EXPECT_FALSE(loop->isChecked()) << "space pressed the check box";
}

// F9 steps through the listening filters while playing, and the stream takes each choice;
// Shift+F9 steps back, wrapping round.
TEST_F(KeysFixture, F9StepsTheListeningFilterWhilePlaying) {
    view->setFocus();
    auto* combo = w.Control<QComboBox>("FilterCombo");
    int32_t heard = -1;
    // Two F9 presses during playback must reach the playing stream as NoBass.
    w.During(50, [&] {
        QTest::keyClick(view, Qt::Key_F9);
        QTest::keyClick(view, Qt::Key_F9);
        heard = w.form.PlayState().ListeningFilter.load();
        stopBtn->click();
    });
    QTest::keyClick(view, Qt::Key_Space);  // returns when playback has ended
    EXPECT_EQ(heard, static_cast<int32_t>(ListeningFilter::NoBass));
    // Three steps back from two steps forward go past the first filter and wrap to the last; this
    // happens after playback has stopped, and the play state still follows the box.
    for (int i = 0; i < 3; ++i) QTest::keyClick(view, Qt::Key_F9, Qt::ShiftModifier);
    EXPECT_EQ(combo->currentIndex(), kListeningFilterCount - 1);
    EXPECT_EQ(w.form.PlayState().ListeningFilter.load(), kListeningFilterCount - 1);
}

TEST_F(KeysFixture, HotKeysWorkInsideTheWindowAndCountOnceWhenAlsoGlobal) {
    view->setFocus();
    // Ctrl+Shift+F11 lowers the speed by 0.1, from 1.0 to 0.9; Ctrl+Alt+F12 brings it back to 1.0.
    QTest::keyClick(view, Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NEAR(w.form.PlayState().SpeedFactor, 0.9, 1e-9);
    QTest::keyClick(view, Qt::Key_F12, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_NEAR(w.form.PlayState().SpeedFactor, 1.0, 1e-9);

    // A desktop that delivers the global key and the window key for one press.
    ASSERT_NE(w.keys, nullptr);
    // A global press followed at once by the window press of the same keys counts once: 1.0
    // becomes 0.9.
    w.keys->Press(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F11);
    QTest::keyClick(view, Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NEAR(w.form.PlayState().SpeedFactor, 0.9, 1e-9);
    // After 200 ms, the same keys count as a new press: 0.9 becomes 0.8.
    QTest::qWait(200);
    QTest::keyClick(view, Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NEAR(w.form.PlayState().SpeedFactor, 0.8, 1e-9) << "a later press counts again";
    // A global press right after a window press is also merged, so the speed stays 0.8. Two window
    // presses in a row both count, giving 0.7.
    w.keys->Press(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F11);  // the same press, the other way
    EXPECT_NEAR(w.form.PlayState().SpeedFactor, 0.8, 1e-9);
    QTest::keyClick(view, Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);  // two window presses
    EXPECT_NEAR(w.form.PlayState().SpeedFactor, 0.7, 1e-9);
}

TEST_F(KeysFixture, CtrlOOpensTheOpenDialog) {
    view->setFocus();
    QString shown;
    // Fires inside the modal dialog's own event loop. It records the dialog's class and closes it,
    // so that keyClick can return.
    w.During(100, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            shown = dialog->metaObject()->className();
            dialog->close();
        }
    });
    QTest::keyClick(view, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(shown, "sonvira::TOpenDialog");
}

}  // namespace
}  // namespace sonvira
