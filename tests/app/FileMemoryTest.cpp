/*
 * Checks the per-file memory: a place stored for a path comes back only while the file's size and
 * modification time still match, at most a hundred paths are kept, and entries survive a save and
 * a load of the settings file. Each stored entry is a line of space-separated fields. On load, a
 * line that breaks any field rule is dropped without affecting the others.
 */
#include "FileMemory.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace sonvira {
namespace {

// Only compared as a whole, so its six values need no meaning here.
const FilePlace kPlace{1000, 52000, 64, 300, 0.5, 0.75};

TEST(FileMemory, RecallsOnlyTheSameStateOfTheSameFile) {
    FileMemory memory;
    const FileStamp stamp{12345, 1700000000123456789};
    memory.Remember("/music/solo.wav", stamp, kPlace);
    EXPECT_EQ(memory.Recall("/music/solo.wav", stamp), kPlace);
    // A difference in either half of the stamp is enough to refuse the recall.
    EXPECT_EQ(memory.Recall("/music/solo.wav", FileStamp{12346, stamp.modified}), std::nullopt) << "size changed";
    EXPECT_EQ(memory.Recall("/music/solo.wav", FileStamp{stamp.size, stamp.modified + 1}), std::nullopt) << "touched";
    EXPECT_EQ(memory.Recall("/music/other.wav", stamp), std::nullopt);

    // Leaving the file again replaces its entry.
    const FilePlace later{0, 0, 1, 0, 2.0, 2.0};
    memory.Remember("/music/solo.wav", FileStamp{1, 2}, later);
    EXPECT_EQ(memory.Recall("/music/solo.wav", FileStamp{1, 2}), later);
    EXPECT_EQ(memory.Recall("/music/solo.wav", stamp), std::nullopt);
}

TEST(FileMemory, KeepsTheHundredMostRecentlyLeft) {
    FileMemory memory;
    // Remembering 101 paths pushes out the first one left, /f0, and keeps /f1 to /f100.
    for (int i = 0; i < 101; ++i) memory.Remember("/f" + std::to_string(i), FileStamp{1, 1}, kPlace);
    EXPECT_EQ(memory.Recall("/f0", FileStamp{1, 1}), std::nullopt);
    EXPECT_EQ(memory.Recall("/f1", FileStamp{1, 1}), kPlace);
    EXPECT_EQ(memory.Recall("/f100", FileStamp{1, 1}), kPlace);
}

// Through the settings file and back, exactly (factors included); a damaged entry is
// skipped and the others still count.
TEST(FileMemory, SurvivesTheSettingsFileAndSkipsDamagedEntries) {
    test::TempDir dir;
    const std::string path = dir.file("settings.conf");
    // These values sit at the edges: a negative first field, the largest int32, factors such as
    // 0.1+0.2 and 1/3 that have no short decimal form, and a marker name with ':', '%', ',' and a
    // non-ASCII letter; all must come back equal.
    FilePlace odd{-5, 2147483647, 1000000, 12, 0.1 + 0.2, 1.0 / 3, 4};
    odd.markers.Add(0);
    odd.markers.Add(44100);
    odd.markers.Rename(1, "Refrain 2: 100% laut, ü");
    {
        SettingsFile settings(path);
        FileMemory memory;
        memory.Remember("/a b/c d.wav", FileStamp{1, -2}, kPlace);
        // A path with '=' and a non-ASCII letter, together with the largest 64-bit size, checks
        // that both the path and the stamp round-trip.
        memory.Remember("/x=y/ü.mp3", FileStamp{18446744073709551615u, 9}, odd);
        memory.Store(settings);
        settings.Set("place.3", "1 2 3 4 5 6 0.5");             // too short
        settings.Set("place.4", "1 2 3 4 5 6 nan 1 /nan.wav");  // not a factor
        settings.Set("place.5", "1 2 3 4 5 6 0 1 /zero.wav");   // not a factor
        settings.Set("place.6", "1 2 3 4 5 6 1 1 ");            // no path
        settings.Set("place.7", "1 2 3 4 5 6 1 1 /good.wav");               // no filter (an older entry)
        settings.Set("place.8", "1 2 3 4 5 6 1 1 filter=x /bad filter.wav");  // a filter without a number
        settings.Set("place.9", "1 2 3 4 5 6 1 1 filter=-1 /negative.wav");
        settings.Set("place.10", "1 2 3 4 5 6 1 1 markers=5:a,3:b /unordered.wav");
        settings.Set("place.11", "1 2 3 4 5 6 1 1 markers=5:%4 /cut escape.wav");
        ASSERT_TRUE(settings.Save());
    }
    SettingsFile settings(path);
    ASSERT_TRUE(settings.Load());
    FileMemory memory;
    memory.Load(settings);
    EXPECT_EQ(memory.Recall("/a b/c d.wav", FileStamp{1, -2}), kPlace);
    EXPECT_EQ(memory.Recall("/x=y/ü.mp3", FileStamp{18446744073709551615u, 9}), odd);
    EXPECT_EQ(memory.Recall("/nan.wav", FileStamp{1, 2}), std::nullopt);
    EXPECT_EQ(memory.Recall("/zero.wav", FileStamp{1, 2}), std::nullopt);
    // In /good.wav's line, 1 and 2 are the stamp, and 3 to 6 with the factors 1 and 1 make up the
    // place; a line with no filter field still loads.
    EXPECT_EQ(memory.Recall("/good.wav", FileStamp{1, 2}), (FilePlace{3, 4, 5, 6, 1.0, 1.0}));
    EXPECT_EQ(memory.Recall("/bad filter.wav", FileStamp{1, 2}), std::nullopt);
    EXPECT_EQ(memory.Recall("/negative.wav", FileStamp{1, 2}), std::nullopt);
    // Markers given out of order, or a name cut off in the middle of an escape, drop the whole
    // entry.
    EXPECT_EQ(memory.Recall("/unordered.wav", FileStamp{1, 2}), std::nullopt);
    EXPECT_EQ(memory.Recall("/cut escape.wav", FileStamp{1, 2}), std::nullopt);
}

TEST(FileMemory, StampFollowsTheFile) {
    test::TempDir dir;
    const std::string path = dir.file("take.wav");
    EXPECT_EQ(StampOf(path), std::nullopt);
    test::WriteBytes(path, {1, 2, 3});
    const auto first = StampOf(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size, 3u);
    // The write time moves 5 seconds forward while the size stays the same, and the stamp must
    // still change.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    const auto touched = StampOf(path);
    ASSERT_TRUE(touched);
    EXPECT_NE(*touched, *first);
}

}  // namespace
}  // namespace sonvira
