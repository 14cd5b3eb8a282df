#include <malloc.h>

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>
#include <gtkmm.h>

#include "MorvaneMac/App/MacMemory.h"
#include "Tests/Support/MainLoopWait.h"

using namespace morvane;
using namespace std::chrono_literals;

// Once a large block has come and gone, the allocator serves blocks below its size from the heap
// and keeps them there when freed, as it does with the pictures software drawing makes each
// frame. A window's frames are followed by a trim that hands them back.
TEST(MacMemory, AWindowsFramesAreFollowedByATrim) {
    Gtk::Window window;
    window.set_default_size(200, 100);
    window.present();
    ASSERT_TRUE(test::runUntil([&] { return window.get_mapped() && window.get_frame_clock(); }));
    auto* clock = window.get_frame_clock()->gobj();
    int painted = 0;
    g_signal_connect(clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, int* count) { ++*count; }), &painted);
    ASSERT_TRUE(test::runUntil([&] { return painted > 0; }));

    void* volatile large = std::malloc(16 << 20);
    std::free(large);
    std::vector<void*> blocks;
    for (int i = 0; i < 64; ++i) blocks.push_back(std::malloc(128 << 10));
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) std::free(*it);
    ASSERT_GT(mallinfo2().keepcost, std::size_t(4) << 20);

    MacMemory::trimAfterFrames(clock, 50ms);
    const int before = painted;
    window.queue_draw();
    ASSERT_TRUE(test::runUntil([&] { return painted > before; }));
    EXPECT_TRUE(test::runUntil([] { return mallinfo2().keepcost < (std::size_t(1) << 20); }));
    g_signal_handlers_disconnect_matched(clock, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, &painted);
    window.destroy();
}
