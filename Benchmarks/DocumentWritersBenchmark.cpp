// A 100-page Word document and a 50-slide deck written from Markdown, each beside LibreOffice
// converting the same text as plain text. Peak memory: our bytes at most live at once while writing (counted by the
// allocator), and the converter's peak resident size.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Office/DocWord.h"
#include "MorvaneCore/Office/MobileDeckPowerPoint.h"
#include "Benchmarks/CountedAllocations.h"

using namespace morvane::bench;

namespace {

using namespace morvane;

// About 100 A4 pages: sections of headings, paragraphs with inline marks and links, lists and
// a table each.
std::string hundredPages() {
    std::string md;
    // Every section has the same shape and differs only in its numbers, so the text is the same on
    // every run.
    for (int section = 1; section <= 100; ++section) {
        md += "# Section " + std::to_string(section) + "\n\n";
        for (int p = 0; p < 4; ++p) {
            md += "This paragraph talks about **the plan** for part " + std::to_string(p) +
                  ", with *some emphasis*, a bit of `code`, and [a source](https://example.com/" + std::to_string(section) +
                  "). It goes on for a while so that the page fills up the way a real report would, sentence after sentence, "
                  "until the reader has what they came for and a little more besides.\n\n";
        }
        md += "## Steps\n\n1. Gather the figures\n2. Check them twice\n3. Write it up\n\n- One point\n- Another point\n\n";
        md += "| Name | Qty | Price |\n|---|---|---|\n";
        // Row 7, for example, reads "| Item 7 | 21 | 1.7 |".
        for (int r = 0; r < 8; ++r) md += "| Item " + std::to_string(r) + " | " + std::to_string(r * 3) + " | 1." + std::to_string(r) + " |\n";
        // The leading newline leaves a blank line after the last row, which ends the table before
        // the quote begins.
        md += "\n> A quote to finish the section.\n\n";
    }
    return md;
}

void BM_DocxFromMarkdown100Pages(benchmark::State& state) {
    const std::string md = hundredPages();
    // Declared outside the loop because each document is gone by the end of its pass; the counter
    // reports the size of the last one.
    std::size_t bytes = 0;
    // The Markdown already exists at this point, so its own bytes stay out of the peak.
    peak = 0;
    live = 0;
    counting = true;
    for (auto _ : state) {
        auto docx = DocWord::docx(md);
        bytes = docx->size();
        benchmark::DoNotOptimize(docx);
    }
    counting = false;
    state.counters["docx_bytes"] = double(bytes);
    // The highest level reached over the whole loop, not a sum or a mean over the passes.
    state.counters["peak_MiB"] = double(peak.load()) / (1024 * 1024);
    state.counters["markdown_bytes"] = double(md.size());
}
BENCHMARK(BM_DocxFromMarkdown100Pages)->Unit(benchmark::kMillisecond);

std::string fiftySlides() {
    std::string md;
    for (int k = 1; k <= 50; ++k) {
        // The rule goes between slides only: fifty slides get 49 of them, and none comes before
        // the first slide.
        if (k > 1) md += "\n---\n\n";
        // The remainder picks the kind of slide. Remainders 3 and 4 both fall to the default, so
        // 20 slides carry points and the other three kinds get 10 each.
        switch (k % 5) {
        case 0: md += "> Words worth repeating, number " + std::to_string(k) + "\n— Who said them\n"; break;
        case 1: md += "### Part " + std::to_string(k) + "\n# A title slide\n\nA line under it\n"; break;
        // Slide 2 shows 14% and slide 47 shows 329%; the figure only has to differ from slide to
        // slide.
        case 2: md += "# " + std::to_string(k * 7) + "%\n\nWhat the number is\n"; break;
        default:
            md += "## Points of slide " + std::to_string(k) + "\n\n- The first point, said plainly\n- A second one\n- And a third\n\nNotes: say it slowly\n";
        }
    }
    return md;
}

void BM_PptxFromMarkdown50Slides(benchmark::State& state) {
    const std::string md = fiftySlides();
    std::size_t bytes = 0;
    peak = 0;
    live = 0;
    counting = true;
    for (auto _ : state) {
        // Parsing the Markdown happens inside the loop, so both the time and the peak cover it as
        // well as the writing.
        auto pptx = DeckPowerPoint::make(Deck::parse(md), "Deck");
        bytes = pptx->size();
        benchmark::DoNotOptimize(pptx);
    }
    counting = false;
    state.counters["pptx_bytes"] = double(bytes);
    state.counters["peak_MiB"] = double(peak.load()) / (1024 * 1024);
}
BENCHMARK(BM_PptxFromMarkdown50Slides)->Unit(benchmark::kMillisecond);

// The same text handed to LibreOffice as plain text and converted.
void libreOffice(benchmark::State& state, const std::string& text, const char* format) {
    namespace fs = std::filesystem;
    // The process id keeps two runs of the program at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("morvane-office-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    writeFileAtomically(dir / "text.txt", text);
    // A profile of its own keeps the converter from handing the job to an office already open
    // under the user's profile. It lasts for the whole loop, so the first pass sets it up and the
    // later ones find it there.
    const std::string profile = "-env:UserInstallation=file://" + (dir / "profile").string();
    long peakKiB = 0;
    for (auto _ : state) {
        // Taken before the fork, so starting the converter's process counts towards the time.
        const auto start = std::chrono::steady_clock::now();
        pid_t child = ::fork();
        // A successful exec never returns, so the exit is reached only when soffice cannot be
        // started. _exit leaves without running the exit handlers or flushing the stream buffers
        // copied from the parent.
        if (child == 0) {
            ::execlp("soffice", "soffice", profile.c_str(), "--headless", "--convert-to", format, "--outdir", dir.c_str(),
                     (dir / "text.txt").c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        rusage usage{};
        ::wait4(child, &status, 0, &usage);
        // Linux gives this figure in KiB, hence the single division by 1024 below.
        peakKiB = std::max(peakKiB, usage.ru_maxrss);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // The exit code means something only after a normal exit, so that is tested first. A
        // converter killed by a signal fails the first test; the 127 of a failed exec fails the
        // second.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("soffice failed");
    }
    state.counters["peak_MiB"] = double(peakKiB) / 1024;
    fs::remove_all(dir);
}

void BM_LibreOfficeTextToDocx100Pages(benchmark::State& state) { libreOffice(state, hundredPages(), "docx"); }
// Manual time makes the report use the span set in the loop, as the work is done in another
// process.
BENCHMARK(BM_LibreOfficeTextToDocx100Pages)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// LibreOffice makes no presentation from plain text; the deck's text converted to PDF stands
// beside it.
void BM_LibreOfficeTextToPdf50Slides(benchmark::State& state) { libreOffice(state, fiftySlides(), "pdf"); }
BENCHMARK(BM_LibreOfficeTextToPdf50Slides)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
