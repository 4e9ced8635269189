// No edited sound is replaced or closed without asking: each command that brings in a new
// sound (open, a drop, a recent file, record, CD import) and closing the window ask
// "Änderungen speichern?" first, and each answer does what it says: Save writes the sound
// and then goes on, Discard goes on, Cancel leaves everything as it was. The status bar
// shows "geändert" while the sound has unsaved changes.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <memory>

#include "AnswerSaveDialog.h"
#include "ControlByName.h"
#include "FakeCaptureDevice.h"
#include "TMainForm.h"
#include "TwoTrackCd.h"
#include "TMusikCDForm.h"
#include "TPaintBox.h"
#include "TempDir.h"
#include "WaitForJob.h"
#include "WavFile.h"

namespace sonvira {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// One window with an edited-to-be sound; each case makes its own.
struct UnsavedFixture {
    test::TempDir dir;
    FakeCaptureDevice input;
    std::unique_ptr<TMainForm> window = std::make_unique<TMainForm>(Q(dir.path().string()), Platform());
    TMainForm& form = *window;
    AudioDocument& doc = form.Document();
    QLabel* modifiedLabel = test::Control<QLabel>(form, "ModifiedLabel");
    std::string oldFile = ToneWav("old.wav", 400);
    std::string newFile = ToneWav("new.wav", 600);
    std::string savedFile = dir.file("saved.wav");
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    int asked = 0;
    QStringList messages;
    QStringList okCancelQuestions;
    bool cdDialogShown = false;
    bool recordingStarted = false;

    PlatformParts Platform() {
        PlatformParts platform;
        platform.openCapture = [this] { return input.Share(); };
        platform.openCd = [] { return test::TwoTrackCd(); };
        return platform;
    }
    UnsavedFixture() {
        form.SetCommandLine({});
        form.ShowMessage = [this](QMessageBox::Icon, const QString& text) { messages << text; };
        form.AskOkCancel = [this](const QString&, const QString& text) {
            okCancelQuestions << text;
            return false;  // the recording's own question: not now
        };
        form.AskSaveChanges = [this](bool canSave) {
            ++asked;
            EXPECT_TRUE(canSave);
            if (answer == QMessageBox::Save) test::AnswerSaveDialog(form, savedFile, 2);
            return answer;
        };
        test::Control<TPaintBox>(form, "PaintBox1")->resize(200, 100);
        test::OpenAndWait(form, Q(oldFile));
    }
    std::string ToneWav(const char* name, int32_t bytes) {
        std::vector<uint8_t> block(static_cast<size_t>(bytes));
        for (size_t k = 0; k < block.size(); ++k) block[k] = static_cast<uint8_t>(k * 37);
        const std::string path = dir.file(name);
        EXPECT_TRUE(WriteWav(path, block.data(), false, false, 22050, bytes));
        return path;
    }
    // An edit: the old sound, reversed.
    void Edit() {
        form.MenuItem("Rckwrts1")->trigger();
        ASSERT_TRUE(test::WaitUntilIdle(form));
        ASSERT_TRUE(form.History().Modified());
    }
};

struct ReplacingCommand {
    const char* name;
    std::function<void(UnsavedFixture&)> run;
    // Whether the command went on (past the question): the new sound is in, or the
    // command's own next step has come.
    std::function<bool(UnsavedFixture&)> wentOn;
};

bool NewSoundIn(UnsavedFixture& f) { return f.form.OpenedFile() == Q(f.newFile); }

// A drop reaches only a window that accepted the drag first.
void Drop(UnsavedFixture& f, const std::string& file) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Q(file))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&f.form, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&f.form, &drop);
}

const std::vector<ReplacingCommand>& ReplacingCommands() {
    static const std::vector<ReplacingCommand> commands = {
        {"open", [](UnsavedFixture& f) { f.form.OpenFileWithName(Q(f.newFile)); }, NewSoundIn},
        {"drop", [](UnsavedFixture& f) { Drop(f, f.newFile); }, NewSoundIn},
        {"recent file", [](UnsavedFixture& f) { f.form.OpenWhenStopped(Q(f.newFile)); }, NewSoundIn},
        {"record",
         [](UnsavedFixture& f) {
             // A recording that starts is stopped at once.
             auto* stop = test::Control<QPushButton>(f.form, "StopBtn");
             auto* watch = new QTimer(&f.form);
             QObject::connect(watch, &QTimer::timeout, &f.form, [&f, stop, watch] {
                 if (!stop->isEnabled()) return;
                 f.recordingStarted = true;
                 f.form.StopBTNClick();
                 watch->deleteLater();
             });
             watch->start(10);
             f.form.RecordBtnClick();
         },
         [](UnsavedFixture& f) { return f.recordingStarted; }},
        {"CD import",
         [](UnsavedFixture& f) {
             // The dialog is closed once it shows, which after a save comes later.
             auto* dialog = test::Control<TMusikCDForm>(f.form, "MusikCDForm");
             auto* watch = new QTimer(dialog);
             QObject::connect(watch, &QTimer::timeout, dialog, [&f, dialog, watch] {
                 if (!dialog->isVisible()) return;
                 f.cdDialogShown = true;
                 dialog->close();
                 watch->deleteLater();
             });
             watch->start(10);
             f.form.MusikCDBtnClick();
         },
         [](UnsavedFixture& f) { return f.cdDialogShown; }},
    };
    return commands;
}

// Lets queued steps run (a drop opens after its answer, a save's follow-up after its job).
void Settle(TMainForm& form) {
    for (int k = 0; k < 5; ++k) {
        QTest::qWait(20);
        ASSERT_TRUE(test::WaitUntilIdle(form));
    }
}

TEST(UnsavedChanges, EachReplacingCommandAsksFirstAndFollowsTheAnswer) {
    for (const auto& command : ReplacingCommands()) {
        for (const auto choice : {QMessageBox::Cancel, QMessageBox::Discard, QMessageBox::Save}) {
            SCOPED_TRACE(std::string(command.name) + " " + std::to_string(choice));
            UnsavedFixture f;
            f.Edit();
            const std::vector<uint8_t> edited(f.doc.SampleData, f.doc.SampleData + f.doc.DataSize);
            f.answer = choice;
            command.run(f);
            Settle(f.form);
            EXPECT_EQ(f.asked, 1);
            EXPECT_TRUE(f.okCancelQuestions.isEmpty()) << "the recording's own warning is not asked as well";
            if (choice == QMessageBox::Cancel) {
                EXPECT_FALSE(command.wentOn(f));
                EXPECT_TRUE(std::equal(edited.begin(), edited.end(), f.doc.SampleData));
                EXPECT_TRUE(f.form.History().CanUndo()) << "the history stays";
                EXPECT_TRUE(f.form.History().Modified());
                EXPECT_FALSE(std::filesystem::exists(f.savedFile));
                continue;
            }
            EXPECT_TRUE(command.wentOn(f));
            EXPECT_EQ(std::filesystem::exists(f.savedFile), choice == QMessageBox::Save);
            if (choice == QMessageBox::Save) {
                WavSound saved;
                ASSERT_TRUE(ReadWav(f.savedFile, saved));
                ASSERT_EQ(static_cast<size_t>(saved.size), edited.size());
                EXPECT_TRUE(std::equal(edited.begin(), edited.end(), saved.block.get())) << "the edited sound";
            }
        }
    }
}

TEST(UnsavedChanges, ClosingAsksFirstAndFollowsTheAnswer) {
    for (const auto choice : {QMessageBox::Cancel, QMessageBox::Discard, QMessageBox::Save}) {
        SCOPED_TRACE(choice);
        UnsavedFixture f;
        f.form.show();
        f.Edit();
        f.answer = choice;
        const bool closed = f.form.close();
        Settle(f.form);
        EXPECT_EQ(f.asked, 1);
        EXPECT_EQ(closed, choice == QMessageBox::Discard);
        EXPECT_EQ(f.form.isVisible(), choice == QMessageBox::Cancel) << "a save closes once written";
        EXPECT_EQ(std::filesystem::exists(f.savedFile), choice == QMessageBox::Save);
        EXPECT_EQ(f.form.History().Modified(), choice != QMessageBox::Save);
    }
}

// Nothing is asked for a sound as opened, as saved, or edited and undone back to it; the
// status bar shows "geändert" only while there are changes.
TEST(UnsavedChanges, OnlyUnsavedChangesAskAndShowInTheStatusBar) {
    UnsavedFixture f;
    auto& form = f.form;
    auto& modifiedLabel = f.modifiedLabel;
    auto& savedFile = f.savedFile;
    const QString oldFile = Q(f.oldFile), newFile = Q(f.newFile);
    EXPECT_EQ(modifiedLabel->text(), "");
    form.OpenFileWithName(newFile);
    ASSERT_TRUE(test::WaitUntilIdle(form));
    f.Edit();
    EXPECT_EQ(modifiedLabel->text(), "geändert");
    form.MenuItem("Rckgngig1")->trigger();
    EXPECT_EQ(modifiedLabel->text(), "");
    form.OpenFileWithName(oldFile);
    ASSERT_TRUE(test::WaitUntilIdle(form));
    EXPECT_EQ(f.asked, 0);
    EXPECT_EQ(form.OpenedFile(), oldFile);
    EXPECT_FALSE(form.History().CanRedo()) << "a new sound, a new history";

    f.Edit();
    test::AnswerSaveDialog(form, savedFile, 2);
    form.SaveBtnClick();
    ASSERT_TRUE(test::WaitUntilIdle(form));
    EXPECT_EQ(modifiedLabel->text(), "");
    EXPECT_TRUE(form.History().CanUndo()) << "saving keeps the steps";
    form.OpenFileWithName(newFile);
    ASSERT_TRUE(test::WaitUntilIdle(form));
    EXPECT_EQ(f.asked, 0);
    EXPECT_TRUE(f.messages.isEmpty()) << f.messages.join("\n").toStdString();
}

}  // namespace
}  // namespace sonvira
