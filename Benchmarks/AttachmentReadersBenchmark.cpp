// Reading big attachments: a 30 MiB workbook, a 500-page PDF with a text layer and a 10 MB
// mail message, each with its peak memory; LibreOffice's and pdftotext's own conversions of the
// same files to text run beside them for comparison. Reads go through the reader program's child
// process as the application's do; the same reads in this process, and small files both ways,
// show what the child costs.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>

#include "MorvaneCore/Attachments/AttachmentPager.h"
#include "MorvaneCore/Attachments/AttachmentReaders.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Office/ZipWriter.h"
#include "MorvaneKit/Attachments/ChildAttachmentReader.h"
#include "MorvaneKit/Attachments/PDFAttachmentReader.h"

using namespace morvane;
namespace fs = std::filesystem;

namespace {

// Shared by all the fixtures and the peers' output. Files found here are used again, so after
// changing how a fixture is built, delete its file or the old one is still read.
const fs::path folder = fs::temp_directory_path() / "morvane-attachment-bench";

std::string words(std::mt19937& rng, int n) {
    static const char* pool[] = {"Jakarta", "invoice", "tea", "milk", "Surabaya", "order", "paid", "due", "Bandung", "credit"};
    std::string out;
    for (int i = 0; i < n; ++i) out += std::string(i ? " " : "") + pool[rng() % 10] + std::to_string(rng() % 100000);
    return out;
}

// A workbook of some 30 MiB: one sheet of inline strings and numbers, deflated. Kept between
// runs, so a run that finds it measures the reader's memory alone.
const std::string& workbook() {
    // Built on the first call and held for the life of the process, so later callers get the same
    // bytes without reading the disk again.
    static const std::string bytes = [] {
        if (auto kept = readFile(folder / "big.xlsx")) return std::move(*kept);
        std::mt19937 rng(7);
        std::string sheet = "<worksheet><sheetData>";
        std::string zip;
        // The loop has no row limit; it ends only when the zipped file reaches 29 MiB.
        for (int r = 1;; ++r) {
            sheet += "<row r=\"" + std::to_string(r) + "\">";
            // Eight cells to a row: even columns hold inline strings of two words, odd ones a
            // number such as 48213.7.
            for (int c = 0; c < 8; ++c)
                sheet += c % 2 ? "<c><v>" + std::to_string(rng() % 1000000) + "." + std::to_string(rng() % 100) + "</v></c>"
                               : "<c t=\"inlineStr\"><is><t>" + words(rng, 2) + "</t></is></c>";
            sheet += "</row>";
            // Zipping is slow: try only every ten thousand rows once the sheet is near its size.
            if (r % 10000 == 0 && sheet.size() > (60u << 20)) {
                // Each try zips the whole workbook from the start. The closing tags go onto a
                // temporary copy of the sheet, so that more rows can follow if the result is still
                // too small.
                ZipWriter w;
                (void)w.add("xl/workbook.xml", R"(<workbook><sheets><sheet name="Data" r:id="rId1"/></sheets></workbook>)", ZipWriter::Method::deflated);
                (void)w.add("xl/_rels/workbook.xml.rels", R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)",
                            ZipWriter::Method::deflated);
                (void)w.add("xl/worksheets/sheet1.xml", sheet + "</sheetData></worksheet>", ZipWriter::Method::deflated);
                zip = w.finish();
                if (zip.size() >= (29u << 20)) break;
            }
        }
        fs::create_directories(folder);
        (void)writeFileAtomically(folder / "big.xlsx", zip);
        return zip;
    }();
    return bytes;
}

// 500 pages of running text, written by LibreOffice once and kept between runs.
const std::string& longPDF() {
    static const std::string bytes = [] {
        fs::create_directories(folder);
        const fs::path pdf = folder / "long.pdf";
        // Only the PDF is looked for: while it exists, neither the source document nor the
        // conversion is made again.
        if (!fs::exists(pdf)) {
            std::mt19937 rng(3);
            std::string body;
            // The style breaks the page before each paragraph, so 500 paragraphs of 200 words
            // start on 500 pages.
            for (int p = 0; p < 500; ++p)
                body += "<text:p text:style-name=\"Break\">" + words(rng, 200) + "</text:p>";
            const std::string fodt =
                R"(<?xml version="1.0" encoding="UTF-8"?><office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text"><office:automatic-styles><style:style style:name="Break" style:family="paragraph"><style:paragraph-properties fo:break-before="page"/></style:style></office:automatic-styles><office:body><office:text>)" +
                body + "</office:text></office:body></office:document>";
            (void)writeFileAtomically(folder / "long.fodt", fodt);
            // A profile of its own keeps the conversion apart from a LibreOffice the user has
            // open, which could otherwise take over the command. The output takes the source's
            // name, so long.fodt becomes long.pdf, the path looked for above.
            std::system(("soffice -env:UserInstallation=file://" + (folder / "profile").string() +
                         " --headless --convert-to pdf --outdir '" + folder.string() + "' '" + (folder / "long.fodt").string() + "' >/dev/null 2>&1")
                            .c_str());
        }
        // Without LibreOffice there is no file and the string is empty; readAttachment then skips
        // with an error instead of timing an empty read.
        return readFile(pdf).value_or("");
    }();
    return bytes;
}

// A message of some 10 MB: a quoted-printable body and a base64 attachment.
const std::string& bigMessage() {
    static const std::string bytes = [] {
        if (auto kept = readFile(folder / "big.eml")) return std::move(*kept);
        std::mt19937 rng(5);
        std::string m = "From: a@example.com\r\nTo: b@example.com\r\nSubject: =?utf-8?q?Laporan_bulanan?=\r\n"
                        "Content-Type: multipart/mixed; boundary=\"XX\"\r\n\r\n--XX\r\nContent-Type: text/plain; charset=utf-8\r\n"
                        "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
        while (m.size() < (5u << 20)) m += words(rng, 8) + " caf=C3=A9=\r\n";
        m += "\r\n--XX\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"data.bin\"\r\n"
             "Content-Transfer-Encoding: base64\r\n\r\n";
        static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        while (m.size() < 10'000'000) {
            // 76 characters are 19 groups of four, so each line decodes to 57 whole bytes and the
            // data can stop after any line without padding.
            for (int i = 0; i < 76; ++i) m += alphabet[rng() % 64];
            m += "\r\n";
        }
        m += "--XX--\r\n";
        (void)writeFileAtomically(folder / "big.eml", m);
        return m;
    }();
    return bytes;
}

// On Linux ru_maxrss is in KiB, hence one division for MiB. It is this process's high-water mark
// and never falls, so fixtures built and benchmarks run earlier in the same process count too; run
// one benchmark by filter for a figure of its own.
double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

// A peer's own conversion, timed by the benchmark, its peak memory read from the child's usage.
double runPeer(const std::string& command) {
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", (command + " >/dev/null 2>&1").c_str(), nullptr);
        // Reached only if the shell could not be started. _exit leaves without running the
        // parent's exit handlers or flushing its copied output buffers a second time.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // Waits for this child alone and takes its usage, which includes descendants it has waited
    // for. The peak is that of the largest single process, not the sum of them.
    wait4(pid, &status, 0, &usage);
    return double(usage.ru_maxrss) / 1024;
}

void readAttachment(benchmark::State& state, const std::string& bytes, const char* name, AttachmentFormat format,
                    const AttachmentReaders& readers = platformAttachmentReaders()) {
    // Checked before the timed loop, so a missing fixture shows as an error and not as a very fast
    // read.
    if (bytes.empty()) {
        state.SkipWithError("fixture missing");
        return;
    }
    std::size_t sections = 0;
    for (auto _ : state) {
        auto content = readers.read(bytes, name, format);
        sections = content.sections.size();
        benchmark::DoNotOptimize(content);
    }
    // Decimal megabytes, unlike the peak below in MiB: a workbook of 29 MiB shows here as 30.4.
    state.counters["MB"] = double(bytes.size()) / 1e6;
    state.counters["sections"] = double(sections);
    state.counters["peakRSS_MiB"] = peakMiB();
}

// The fixture is an argument, so it is built or loaded before readAttachment starts its loop, and
// even a first run does not time the zipping.
void BM_ReadWorkbook30MiB(benchmark::State& state) { readAttachment(state, workbook(), "big.xlsx", AttachmentFormat::xlsx); }
void BM_ReadPDF500Pages(benchmark::State& state) { readAttachment(state, longPDF(), "long.pdf", AttachmentFormat::pdf); }
void BM_ReadMessage10MB(benchmark::State& state) { readAttachment(state, bigMessage(), "big.eml", AttachmentFormat::eml); }
// The same bytes, name and format as the benchmark above, so the difference in wall time is the
// child process's share.
void BM_ReadPDF500PagesInProcess(benchmark::State& state) {
    readAttachment(state, longPDF(), "long.pdf", AttachmentFormat::pdf, inProcessAttachmentReaders());
}

// A one-page PDF and a small document: the reader program's start, the pipe and the answer's coding.
const std::string& smallFile(const char* path) {
    static std::map<std::string, std::string> kept;
    // References into a std::map stay valid as other files are added, so the returned one can be
    // kept. An empty entry is read again on the next call.
    auto& bytes = kept[path];
    if (bytes.empty()) bytes = readFile(fs::path(MORVANE_FIXTURES_DIR) / path).value_or("");
    return bytes;
}
void BM_ReadSmallPDF(benchmark::State& state) {
    readAttachment(state, smallFile("pictures/text-layer.pdf"), "invoice.pdf", AttachmentFormat::pdf);
}
void BM_ReadSmallPDFInProcess(benchmark::State& state) {
    readAttachment(state, smallFile("pictures/text-layer.pdf"), "invoice.pdf", AttachmentFormat::pdf, inProcessAttachmentReaders());
}
void BM_ReadSmallDocument(benchmark::State& state) {
    readAttachment(state, smallFile("office/readers/report.docx"), "report.docx", AttachmentFormat::docx);
}
void BM_ReadSmallDocumentInProcess(benchmark::State& state) {
    readAttachment(state, smallFile("office/readers/report.docx"), "report.docx", AttachmentFormat::docx, inProcessAttachmentReaders());
}

// One window of a 4,000,000-character text, as read_attachment pages it.
void BM_PageCharacters4M(benchmark::State& state) {
    // The loop counts UTF-8 bytes. Each 37-byte piece has 34 code points, two of them combining
    // marks, so byte offsets, code points and visible characters all differ in this text.
    std::string text;
    while (text.size() < 4'000'000) text += "Caf\u00E9 prices rose again, e\u0301 by e\u0301. ";
    const AttachmentContent content({AttachmentSection(AttachmentSection::Role::text, "t.txt", std::nullopt, text)});
    for (auto _ : state) benchmark::DoNotOptimize(AttachmentPager::page(content, "t.txt", {std::nullopt, 3'000'000, 12'000}));
}

void peer(benchmark::State& state, const std::string& command) {
    double peak = 0;
    // Each pass overwrites the peak, so the last one is reported; the peers are registered for a
    // single iteration.
    for (auto _ : state) peak = runPeer(command);
    state.counters["peakRSS_MiB"] = peak;
}

void BM_LibreOfficeWorkbookToCSV(benchmark::State& state) {
    // Called only so that big.xlsx is on disk before the clock starts; the peer reads the file,
    // not the returned bytes.
    workbook();
    peer(state, "soffice -env:UserInstallation=file://" + (folder / "profile").string() + " --headless --convert-to csv --outdir '" +
                    (folder / "out").string() + "' '" + (folder / "big.xlsx").string() + "'");
}
void BM_LibreOfficePDFToText(benchmark::State& state) {
    longPDF();
    // The import filter opens the PDF as a Writer document; by default LibreOffice opens PDFs in
    // Draw, which has no plain text export.
    peer(state, "soffice -env:UserInstallation=file://" + (folder / "profile").string() +
                    " --headless --infilter=writer_pdf_import --convert-to txt:Text --outdir '" + (folder / "out").string() + "' '" +
                    (folder / "long.pdf").string() + "'");
}
void BM_PdftotextPDF(benchmark::State& state) {
    // Makes sure the PDF is there first, so a conversion by LibreOffice never falls into
    // pdftotext's time.
    longPDF();
    peer(state, "pdftotext '" + (folder / "long.pdf").string() + "' '" + (folder / "out.txt").string() + "'");
}

}  // namespace

// Long reads get a fixed, small number of iterations; the small files further down leave the count
// to the library. Compare wall times: the CPU column does not include work done in a child
// process.
BENCHMARK(BM_ReadWorkbook30MiB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadPDF500Pages)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadMessage10MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadPDF500PagesInProcess)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadSmallPDF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSmallPDFInProcess)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSmallDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSmallDocumentInProcess)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageCharacters4M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibreOfficeWorkbookToCSV)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LibreOfficePDFToText)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PdftotextPDF)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
