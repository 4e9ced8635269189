// How soon the note panel shows the notes at a place clicked in the waveform: the real
// main window (offscreen) with a 10 s sound, A4 for its first half and E5 for the second;
// each trial clicks into the other half and waits, handling the window's events, until
// the notes line names the other note and the panel has been painted. Target: 50 ms.
//
//   app_note_panel_latency [trials, default 60]
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QMouseEvent>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "TMainForm.h"
#include "TwoNoteSound.h"

namespace {

void Wait(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A press and release of the left button, as the window system delivers them.
void Click(QWidget* widget, QPoint at) {
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(widget, &release);
}

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int trials = argc > 1 ? std::max(2, std::atoi(argv[1])) : 60;
    QTemporaryDir folder;
    std::ofstream(folder.filePath("settings.conf").toStdString()) << "view.note_panel=true\n";
    sonvira::TMainForm form(folder.path());
    form.SetCommandLine({});
    form.show();
    Wait(300);
    sonvira::test::InstallTwoNoteSound(form.Document());
    auto* zoom = form.findChild<QSpinBox*>("ZoomOutEd");
    auto* view = form.findChild<QWidget*>("PaintBox1");
    auto* panel = form.findChild<QWidget*>("NotePanel");
    auto* notes = form.findChild<QLabel*>("NotesLabel");
    if (!zoom || !view || !panel || !notes || panel->isHidden()) {
        std::fprintf(stderr, "the window lacks its note panel\n");
        return 1;
    }
    zoom->setValue(2 * sonvira::test::kTwoNoteRate);  // a pixel a second (the figure counts both channels' samples)
    Wait(200);

    std::vector<double> delays;
    for (int i = 0; i < trials; ++i) {
        const bool second = i % 2 == 0;
        const int x = second ? 6 + i % 4 : 1 + i % 4;
        const QString wanted = second ? QStringLiteral("E5 ") : QStringLiteral("A4 ");
        QElapsedTimer clock;
        clock.start();
        Click(view, QPoint(x, view->height() / 2));
        while (!notes->text().startsWith(wanted) && clock.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        panel->repaint();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (!notes->text().startsWith(wanted)) {
            std::fprintf(stderr, "trial %d: the panel showed \"%s\" after 2 s\n", i, qPrintable(notes->text()));
            return 1;
        }
        if (i > 0) delays.push_back(ms);  // the first pays for warming up
        Wait(30);
    }
    std::printf("click in the waveform -> notes shown and panel painted, %zu trials: median %.1f ms, "
                "90th percentile %.1f ms, largest %.1f ms (target <= 50 ms)\n",
                delays.size(), Percentile(delays, 0.5), Percentile(delays, 0.9), Percentile(delays, 1.0));
    return 0;
}
