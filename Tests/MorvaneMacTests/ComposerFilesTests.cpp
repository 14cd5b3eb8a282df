#include <filesystem>
#include <vector>

#include <gio/gio.h>
#include <gtest/gtest.h>

#include "MorvaneMac/UI/Agent/MorvaneComposerChips.h"

namespace morvane {
namespace {

// A file dialog answers a list of the platform's own file objects (GLocalFile), which the C++
// bindings cannot wrap: their paths are still read, in order, and files without one left out.
TEST(ComposerFiles, TheDialogsLocalFilesAreReadInOrderAndOthersLeftOut) {
    GListStore* store = g_list_store_new(G_TYPE_FILE);
    for (const char* path : {"/home/ana/Documents/report.pdf", "/home/ana/sheet 2.xlsx"}) {
        GFile* file = g_file_new_for_path(path);
        g_list_store_append(store, file);
        g_object_unref(file);
    }
    GFile* remote = g_file_new_for_uri("https://example.com/remote.docx");
    g_list_store_append(store, remote);
    g_object_unref(remote);

    EXPECT_EQ(MorvaneComposerFiles::localPaths(G_LIST_MODEL(store)),
              (std::vector<std::filesystem::path>{"/home/ana/Documents/report.pdf", "/home/ana/sheet 2.xlsx"}));
    EXPECT_TRUE(MorvaneComposerFiles::localPaths(nullptr).empty());
    g_object_unref(store);
}

}  // namespace
}  // namespace morvane
