// A chat's made-files index of 200 files and 1,000 versions: each store operation with the
// whole-index save that follows it.
#include <filesystem>

#include <benchmark/benchmark.h>
#include <glib.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneKit/Agent/MacMadeFiles.h"

using namespace morvane;
namespace fs = std::filesystem;

namespace {

// One id serves the index, the folder the seed file goes into and the store calls, so all of them
// mean the same chat.
const UUID chat = *UUID::fromString("3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B");

MobileMadeFiles bigIndex() {
    MobileMadeFiles index(chat);
    // An hour back, so the seeded versions are older than the writes and edits the benchmarks date
    // with the current time.
    auto t = std::chrono::system_clock::now() - std::chrono::hours(1);
    for (int f = 0; f < 200; ++f)
        for (int v = 0; v < 5; ++v) {
            // The name depends on f alone, so five writes in a row go to one name: 200 names,
            // 1,000 writes. Each begun write is finished before the next begins.
            auto w = index.beginWrite("file " + std::to_string(f) + ".md", {}, "A note about version " + std::to_string(v),
                                      UUID::random(), false, t);
            index.finishWrite(*w, 1000);
        }
    return index;
}

// A temporary folder that holds the encoded index before a store is made on it, and is removed
// with its contents when the object goes out of scope.
struct Folder {
    fs::path path;
    Folder() {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable string.
        std::string pattern = (fs::temp_directory_path() / "morvane-made-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
        auto index = bigIndex();
        (void)writeFileAtomically(path / "morvane-made-files" / chat.string() / "index.json", index.encoded());
    }
    ~Folder() { fs::remove_all(path); }
};

void IndexOperationAndEncode(benchmark::State& state) {
    const MobileMadeFiles base = bigIndex();
    const UUID file = base.files()[100].id;
    for (auto _ : state) {
        // A fresh copy each round keeps the index at its starting size; the copy is part of the
        // measured time.
        MobileMadeFiles index = base;
        auto w = index.beginWrite("file 100.md", {}, std::nullopt, UUID::random(), false, std::chrono::system_clock::now());
        index.finishWrite(*w, 10);
        benchmark::DoNotOptimize(index.encoded());
        benchmark::DoNotOptimize(index.card(file, w->number));
    }
}
BENCHMARK(IndexOperationAndEncode)->Unit(benchmark::kMillisecond);

void IndexDecode(benchmark::State& state) {
    const std::string text = bigIndex().encoded();
    state.counters["bytes"] = double(text.size());
    for (auto _ : state) benchmark::DoNotOptimize(MobileMadeFiles::decode(text));
}
BENCHMARK(IndexDecode)->Unit(benchmark::kMillisecond);

// Store operations that save the index: a user edit (bytes too), a rename, an undo of a change.
void StoreOperationWithSave(benchmark::State& state) {
    // Declared before the store, so it is destroyed after it and the folder outlasts the store.
    Folder folder;
    auto store = MacMadeFiles::create(folder.path);
    store->load(chat);
    const auto files = store->files(chat).files();
    std::size_t next = 0;
    for (auto _ : state) {
        const UUID file = files[next++ % files.size()].id;
        switch (state.range(0)) {
            case 0: store->saveEdit(chat, file, "edited", std::chrono::system_clock::now()); break;
            case 1: store->rename(chat, file, "renamed " + std::to_string(next), {}); break;
            case 2: store->undoChange(chat, file); break;
        }
    }
}
// With 200 files and 200 iterations each file is touched once in a run, so no undo meets a file
// already undone.
BENCHMARK(StoreOperationWithSave)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"edit0_rename1_undo2"})->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
