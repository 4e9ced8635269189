// Widget tests run offscreen inside the program's own application object.
#include <gtest/gtest.h>

#include "SonviraApplication.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    sonvira::SonviraApplication app(argc, argv);
    // The tests never run the main loop. A test that closes its last window (a message box
    // before the main window is shown) would otherwise post the application's quit, after
    // which every nested event loop of later tests in the same process (the play loop's
    // steps) returns at once without handling a timer, and playback tests spin forever.
    app.setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
