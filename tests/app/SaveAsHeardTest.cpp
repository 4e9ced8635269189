// "Auswahl wie gehört speichern...": the file holds the selection (or the whole sound) at the
// speed in use, in the type chosen in the save dialog, while the sound, its selection, its
// undo steps, its "geändert" state and the file it came from stay as they were.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QTimer>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <vector>

#include "AnswerSaveDialog.h"
#include "ControlByName.h"
#include "TFloatSpinEdit.h"
#include "TMainForm.h"
#include "TPaintBox.h"
#include "TempDir.h"
#include "WaitForJob.h"
#include "WavFile.h"

namespace sonvira {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

TEST(SaveAsHeard, WritesTheHeardSelectionAndLeavesTheSoundAlone) {
    const struct {
        const char* name;
        int fileType;  // 1 MP3, 2 WAV
        const char* written;
        bool select;  // frames 11025 … 33075, else nothing (the whole second)
        double speed;
        bool highQuality;
        int32_t frames;  // expected in a WAV file
    } cases[] = {
        {"slow", 2, "slow.wav", true, 0.5, true, 44100},
        {"fast.wav", 2, "fast.wav", false, 2.0, false, 22050},
        {"slow", 1, "slow.mp3", true, 0.5, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        test::TempDir dir;
        TMainForm form(Q(dir.path().string()));
        QStringList messages;
        form.ShowMessage = [&](QMessageBox::Icon, const QString& text) { messages << text; };
        test::Control<TPaintBox>(form, "PaintBox1")->resize(200, 100);
        // One second of a 16-bit stereo 440 Hz tone, opened and then edited.
        std::vector<int16_t> tone(2 * 44100);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = static_cast<int16_t>(std::lround(12000 * std::sin(2 * M_PI * 440 * double(i / 2) / 44100)));
        const std::string source = dir.file("tone.wav");
        ASSERT_TRUE(WriteWav(source, reinterpret_cast<const uint8_t*>(tone.data()), true, true, 44100,
                             static_cast<int32_t>(tone.size() * 2)));
        test::OpenAndWait(form, Q(source));
        form.MenuItem("Leiser101")->trigger();
        ASSERT_TRUE(test::WaitUntilIdle(form));
        AudioDocument& doc = form.Document();
        doc.SelAnchor = c.select ? 2 * 33075 : 0;
        doc.SelEnd = c.select ? 2 * 11025 : 0;
        test::Control<QCheckBox>(form, "HighQualityCheck")->setChecked(c.highQuality);
        test::Control<TFloatSpinEdit>(form, "SpeedEd")->SetValue(c.speed);  // the pitch follows
        const std::vector<uint8_t> samples(doc.SampleData, doc.SampleData + doc.DataSize);
        const int32_t anchor = doc.SelAnchor, end = doc.SelEnd;

        test::AnswerSaveDialog(form, dir.file(c.name), c.fileType);
        form.MenuItem("Auswahlwiegehrtspeichern1")->trigger();
        ASSERT_TRUE(test::WaitUntilIdle(form));

        EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
        const std::string written = dir.file(c.written);
        if (c.fileType == 2) {
            WavSound wav;
            ASSERT_TRUE(ReadWav(written, wav));
            EXPECT_TRUE(wav.stereo && wav.is16Bit);
            EXPECT_EQ(wav.rate, 44100);
            EXPECT_NEAR(wav.size / 4, c.frames, 2048);
        } else {
            const std::vector<uint8_t> mp3 = test::ReadBytes(written);
            ASSERT_GT(mp3.size(), 1000u);
            EXPECT_TRUE(mp3[0] == 0xFF && (mp3[1] & 0xE0) == 0xE0) << "an MPEG frame, not a WAV file";
        }
        EXPECT_EQ(std::vector<uint8_t>(doc.SampleData, doc.SampleData + doc.DataSize), samples);
        EXPECT_EQ(doc.SelAnchor, anchor);
        EXPECT_EQ(doc.SelEnd, end);
        EXPECT_TRUE(form.History().Modified()) << "the sound itself is still unsaved";
        EXPECT_TRUE(form.History().CanUndo());
        EXPECT_EQ(form.OpenedFile(), Q(source));
    }
}

// 10 million frames at 8000 Hz played at 0.1 would be 551 million frames of 16-bit stereo,
// more than a file holds: said before the save dialog is shown.
TEST(SaveAsHeard, ResultTooLongForAFileIsRefusedBeforeTheDialog) {
    test::TempDir dir;
    TMainForm form(Q(dir.path().string()));
    QStringList messages;
    form.ShowMessage = [&](QMessageBox::Icon, const QString& text) { messages << text; };
    form.Document().InstallBlock(static_cast<uint8_t*>(std::calloc(20'000'000, 1)), 20'000'000, 8000, true, false);
    test::Control<TFloatSpinEdit>(form, "SpeedEd")->SetValue(0.1);
    bool dialogShown = false;
    QTimer::singleShot(0, &form, [&] {
        auto* dialog = test::Control<TOpenDialog>(form, "SaveDialog1");
        dialogShown = dialog->isVisible();
        if (dialogShown) dialog->reject();
    });
    form.MenuItem("Auswahlwiegehrtspeichern1")->trigger();
    ASSERT_TRUE(test::WaitUntilIdle(form));
    EXPECT_FALSE(dialogShown);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("fassen")) << messages[0].toStdString();
}

}  // namespace
}  // namespace sonvira
