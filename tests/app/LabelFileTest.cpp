#include "LabelFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace sonvira {
namespace {

// What we write reads back as it was, except that a name's tabs and line breaks become
// spaces (the format has no way to hold them).
TEST(LabelFile, WrittenLabelsReadBack) {
    const std::vector<TextLabel> labels = {
        {0, 0, "Anfang"}, {1.5, 1.5, "Übergang – Strophe 2"}, {2.25, 7.125, "Solo\tGitarre"}, {10, 10, ""}};
    const LabelsRead read = ParseLabels(FormatLabels(labels));
    EXPECT_EQ(read.badLines, 0);
    std::vector<TextLabel> expected = labels;
    expected[2].name = "Solo Gitarre";
    EXPECT_EQ(read.labels, expected);
    EXPECT_EQ(FormatLabels({{1.5, 2, "a"}}), "1.500000\t2.000000\ta\n");
}

// Files as other programs write them: Windows line ends, a byte-order mark, the frequency
// lines of a spectral label, no name; lines that are no label are counted and skipped,
// the others still read.
TEST(LabelFile, ReadsOtherWritersAndCountsBadLines) {
    const struct {
        const char* what;
        std::string text;
        std::vector<TextLabel> labels;
        int bad;
    } cases[] = {
        {"empty", "", {}, 0},
        {"Windows line ends and a mark", "\xEF\xBB\xBF" "1.0\t2.0\tIntro\r\n3\t3\tB\r\n", {{1, 2, "Intro"}, {3, 3, "B"}}, 0},
        {"frequency line", "1\t2\tX\n\\\t100.0\t2000.0\n", {{1, 2, "X"}}, 0},
        {"no name", "4\t4\n", {{4, 4, ""}}, 0},
        {"a tab in the name", "1\t1\ta\tb\n", {{1, 1, "a\tb"}}, 0},
        {"bad lines", "x\t1\tA\n1,5\t2\tB\n-1\t0\tC\n2\t1\tD\n5\n\n7\t7\tE\nnan\tnan\tF\n", {{7, 7, "E"}}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LabelsRead read = ParseLabels(c.text);
        EXPECT_EQ(read.labels, c.labels);
        EXPECT_EQ(read.badLines, c.bad);
    }
}

// Markers to labels and back: points at their times, a region gives a marker at each end,
// labels beyond the sound are counted and left out.
TEST(LabelFile, MarkersAndLabels) {
    MarkerList markers;
    markers.Add(44100);
    markers.Rename(markers.Add(22050), "Refrain");
    EXPECT_EQ(LabelsOfMarkers(markers, 44100), (std::vector<TextLabel>{{0.5, 0.5, "Refrain"}, {1, 1, ""}}));

    MarkerList read;
    EXPECT_EQ(AddMarkersFromLabels(read,
                                   {{0.5, 0.5, "Refrain"}, {1, 1, ""}, {2, 3, "Solo"}, {9, 9, "after"},
                                    {1e300, 1e300, "far beyond any frame number"}, {3.5, 1e300, ""}},
                                   44100, 4 * 44100),
              2);
    ASSERT_EQ(read.All().size(), 5u) << "a region whose end lies beyond keeps its start";
    EXPECT_EQ(read.All()[0], (Marker{22050, "Refrain"}));
    EXPECT_EQ(read.All()[1], (Marker{44100, ""}));
    EXPECT_EQ(read.All()[2], (Marker{88200, "Solo"}));
    EXPECT_EQ(read.All()[3], (Marker{132300, ""}));
    EXPECT_EQ(read.All()[4], (Marker{154350, ""}));
}

// A second, independent reader: Python's own splitting of our file gives the same times
// and names.
TEST(LabelFile, AnIndependentReaderReadsOurFile) {
    test::TempDir dir;
    const std::string path = dir.file("labels.txt");
    std::ofstream(path, std::ios::binary) << FormatLabels({{0.25, 0.25, "Ä b"}, {1, 2.5, "Teil 2"}});
    const std::string command = "timeout 20 python3 -c \"import sys\n"
                                "for line in open(sys.argv[1], encoding='utf-8'):\n"
                                "    s, e, n = line.rstrip('\\n').split('\\t')\n"
                                "    print(float(s), float(e), n, sep='|')\" " + path;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[256];
    while (const size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(out, "0.25|0.25|Ä b\n1.0|2.5|Teil 2\n");
}

}  // namespace
}  // namespace sonvira
