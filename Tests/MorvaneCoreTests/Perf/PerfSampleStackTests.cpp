/*
 * Runs the sample parser on small hand-made call graphs and compares the lines it returns: count,
 * symbol, library and an indent for depth. The second argument is the share of the main thread's
 * samples a frame needs, and the third limits the number of lines.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Perf/PerfSampleStack.h"

using namespace morvane;

namespace {

// The default header gives the main thread 2515 samples, so a share of 0.1 asks for at least
// 251.5. The Thread_2 line at the end closes the section.
std::string sample(std::initializer_list<std::string> frames, std::string header = "    2515 Thread_1   DispatchQueue_1: com.apple.main-thread  (serial)") {
    std::string text = "Call graph:\n" + header + "\n";
    for (const auto& f : frames) text += f + "\n";
    return text + "    1 Thread_2\n";
}

}  // namespace

TEST(PerfSampleStack, KeepsTheMainThreadsHeavyFramesIndentedByDepth) {
    // This header's total is 1000, so 0.1 asks for 100 samples: the frame with 99 goes and the one
    // with 100 stays. The indent is half the distance in columns from the first frame, so 4
    // columns give 2 spaces. The deep frame is 100 columns further right and would get 50, but
    // stops at 30.
    auto text = sample({"    + 1000 start  (in dyld) + 1942  [0x18f0b60e0]",
                        "    +     1000 main  (in Qor) + 12  [0x1]",
                        "    +         99 light  (in Qor) + 4  [0x2]",
                        "    +         100 heavy(int)  (in AppKit) + 8  [0x3]",
                        "    +" + std::string(101, ' ') + "1000 deep  (in Qor)",
                        "    +     400 no library here  "},
                       "    1000 Thread_1   DispatchQueue_1: com.apple.main-thread  (serial)");
    EXPECT_EQ(PerfSampleStack::mainThread(text, 0.1, 10),
              (std::vector<std::string>{"1000 start [dyld]", "  1000 main [Qor]", "    100 heavy(int) [AppKit]",
                                        std::string(30, ' ') + "1000 deep [Qor]", "  400 no library here"}));
    EXPECT_EQ(PerfSampleStack::mainThread(text, 0.1, 2).size(), 2u);
    // A limit of 0 still gives one line.
    EXPECT_EQ(PerfSampleStack::mainThread(text, 0.1, 0), std::vector<std::string>{"1000 start [dyld]"});
}

TEST(PerfSampleStack, TheBaseIsTheFirstFrameTakenAndTheSectionEndsAtAForeignLine) {
    // Skipped frames before the first one taken do not set the base column.
    auto text = sample({"    + 10 tiny  (in Qor)", "    +     2000 big  (in Qor)", "    +       2000 bigger  (in Qor)", "",
                        "    + 2000 after the gap  (in Qor)"});
    // The blank line ends the section, so the heavy frame after it is not taken.
    EXPECT_EQ(PerfSampleStack::mainThread(text, 0.1, 10), (std::vector<std::string>{"2000 big [Qor]", " 2000 bigger [Qor]"}));
}

TEST(PerfSampleStack, GivesNothingWithoutAMainThreadTotal) {
    std::string frames = "    + 5 f  (in Qor)\n";
    // The share is 0, so no frame can be dropped for being light. The three headers lack the main
    // thread's name, lack a count, and have a count of zero.
    EXPECT_TRUE(PerfSampleStack::mainThread("Thread_1 DispatchQueue_1\n" + frames, 0, 10).empty());
    EXPECT_TRUE(PerfSampleStack::mainThread("    Thread_x: com.apple.main-thread\n" + frames, 0, 10).empty());
    EXPECT_TRUE(PerfSampleStack::mainThread(sample({"    + 5 f  (in Qor)"}, "    0 Thread_1: com.apple.main-thread"), 0, 10).empty());
    // A count too long to read ends the section.
    EXPECT_TRUE(PerfSampleStack::mainThread(sample({"    + 99999999999999999999 f  (in Qor)"}), 0, 10).empty());
}

TEST(PerfSampleStack, CutsASymbolTo160CharactersAndCountsColumnsInCharacters) {
    auto text = sample({"    + 2515 " + std::string(200, 'x'), "    + ▸▸ 2515 wide  (in Qor"});
    auto lines = PerfSampleStack::mainThread(text, 0.5, 10);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "2515 " + std::string(160, 'x'));
    // Three columns halved and rounded down give one space, where seven bytes would give three.
    // The library is read even though its closing bracket is missing.
    EXPECT_EQ(lines[1], " 2515 wide [Qor]");  // three characters further right, in seven bytes
}
