// The section list and the note panel under the waveform: shown in the default window
// they leave the waveform room to be read, their heights are dragged on the splitter and
// kept, and a kept height that is unreadable or absurd is not taken as it stands.

#include <gtest/gtest.h>

#include <QApplication>
#include <QSplitter>
#include <QTest>
#include <fstream>
#include <iterator>

#include "ControlByName.h"
#include "TMainForm.h"
#include "TNotePanel.h"
#include "TempDir.h"

namespace sonvira {
namespace {

std::string TextOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Show(TMainForm& form) {
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
}

TEST(ViewParts, BothShownInTheDefaultWindowLeaveTheWaveformRoom) {
    test::TempDir dir;
    TMainForm form(QString::fromStdString(dir.path().string()));
    Show(form);
    auto* view = test::Control<QWidget>(form, "PaintBox1");
    auto* panel = test::Control<QWidget>(form, "NotePanel");
    auto* list = test::Control<QWidget>(form, "SectionList");
    const int before = view->height();
    form.MenuItem("Abschnittsliste1")->trigger();
    form.MenuItem("Notenanzeige1")->trigger();
    QTest::qWait(300);  // the window manager's answer to the taller window
    EXPECT_GE(view->height(), 150) << "window " << form.height() << ", waveform was " << before;
    EXPECT_EQ(panel->height(), TNotePanel::kHeight);
    EXPECT_GE(list->height(), 90);
}

// Dragging the handle above the panel makes it taller; a new window takes that height.
TEST(ViewParts, APanelHeightDraggedIsKept) {
    test::TempDir dir;
    int dragged = 0;
    {
        TMainForm form(QString::fromStdString(dir.path().string()));
        Show(form);
        form.resize(900, 800);
        form.MenuItem("Notenanzeige1")->trigger();
        QTest::qWait(100);
        auto* splitter = test::Control<QSplitter>(form, "ViewSplitter");
        auto* panel = test::Control<QWidget>(form, "NotePanel");
        ASSERT_EQ(panel->height(), TNotePanel::kHeight);
        QWidget* handle = splitter->handle(splitter->indexOf(panel));
        const QPoint middle = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, middle);
        for (int dy = -10; dy >= -60; dy -= 10) QTest::mouseMove(handle, middle + QPoint(0, dy));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, middle + QPoint(0, -60));
        dragged = panel->height();
        EXPECT_GE(dragged, TNotePanel::kHeight + 50);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return TextOf(dir.file("settings.conf")).find("view.note_panel_height=" + std::to_string(dragged)) !=
                   std::string::npos;
        }, 3000)) << TextOf(dir.file("settings.conf"));
    }
    TMainForm again(QString::fromStdString(dir.path().string()));
    Show(again);
    QTest::qWait(300);
    EXPECT_EQ(test::Control<QWidget>(again, "NotePanel")->height(), dragged);
}

struct KeptHeight {
    const char* name;
    const char* value;
    int height;
};

class ViewPartKeptHeight : public ::testing::TestWithParam<KeptHeight> {};

TEST_P(ViewPartKeptHeight, IsReadWithCare) {
    test::TempDir dir;
    std::ofstream(dir.file("settings.conf")) << "view.note_panel=true\nview.note_panel_height=" << GetParam().value << "\n";
    TMainForm form(QString::fromStdString(dir.path().string()));
    Show(form);
    form.resize(900, 700);
    QTest::qWait(300);
    EXPECT_EQ(test::Control<QWidget>(form, "NotePanel")->height(), GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ViewPartKeptHeight,
    ::testing::Values(KeptHeight{"taller", "200", 200}, KeptHeight{"unreadable", "tall", TNotePanel::kHeight},
                      KeptHeight{"below_its_least", "5", TNotePanel::kMinimumHeight}),
    [](const ::testing::TestParamInfo<KeptHeight>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace sonvira
