// Files read in the reader program's child process: the same content as in this process, a PDF
// built to exhaust the parser's memory, and children that fail every way a child can.
#include <gtest/gtest.h>

#include <filesystem>

#include <zlib.h>

#include "MorvaneCore/Attachments/AttachmentReaders.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneKit/Attachments/ChildAttachmentReader.h"
#include "Tests/Support/PeakMemory.h"

using namespace morvane;
using namespace std::chrono_literals;
using F = AttachmentFormat;

namespace {

constexpr std::string_view uploadable = " It can still be uploaded as it is.";

// One page whose content stream inflates to `lines` lines of `width` letters, each letter at its
// own place on a page large enough to hold them all: a few kilobytes that ask a text extractor
// for some hundred bytes per letter.
std::string textBombPDF(int lines, int width) {
    std::string stream = "BT /F1 10 Tf 0 " + std::to_string(12 * lines + 5) + " Td ";
    const std::string line = "0 -12 Td (" + std::string(std::size_t(width), 'A') + ") Tj ";
    for (int i = 0; i < lines; ++i) stream += line;
    stream += "ET";
    uLongf packedSize = compressBound(uLong(stream.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(stream.data()), uLong(stream.size()), 9);
    packed.resize(packedSize);
    const std::vector<std::string> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(7 * width + 10) + " " + std::to_string(12 * lines + 10) +
            "] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>",
        "<< /Length " + std::to_string(packed.size()) + " /Filter /FlateDecode >>\nstream\n" + packed + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t table = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (auto offset : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
    return pdf;
}

std::string fixture(const std::string& path) { return readFile(std::filesystem::path(MORVANE_FIXTURES_DIR) / path).value(); }

}  // namespace

TEST(AttachmentChildReader, ReadsWhatTheReadersReadInThisProcess) {
    for (const std::string path : {"office/readers/budget.xlsx", "office/readers/budget.ods", "office/readers/report.docx",
                                   "office/readers/report.odt", "office/readers/deck.pptx", "office/readers/deck.odp",
                                   "mail/message.eml", "pictures/text-layer.pdf", "pictures/printed.png"}) {
        const std::string bytes = fixture(path);
        const std::string name = std::filesystem::path(path).filename().string();
        const F format = classifyAttachment(name);
        ASSERT_NE(dynamic_cast<const ChildAttachmentReader*>(platformAttachmentReaders().reader(format).get()), nullptr) << path;
        const AttachmentContent read = platformAttachmentReaders().read(bytes, name, format);
        EXPECT_FALSE(read.sections.empty()) << path << ": " << read.note.value_or("");
        EXPECT_EQ(read, inProcessAttachmentReaders().read(bytes, name, format)) << path;
    }
    EXPECT_EQ(platformAttachmentReaders().read("not a picture", "x.jpg", F::image).note,
              "This picture couldn\u2019t be opened: it may be damaged, or of a kind this computer doesn\u2019t decode." +
                  std::string(uploadable));
}

TEST(AttachmentChildReader, APDFBuiltToExhaustMemoryCostsOnlyAFailedRead) {
    // 20 million letters: some 2 GB of text boxes in the parser, from a file of a few kilobytes.
    const std::string bomb = textBombPDF(5000, 4000);
    ASSERT_LT(bomb.size(), 100'000u);
    AttachmentContent content;
    const std::int64_t grown = test::peakMemoryGrowth([&] { content = platformAttachmentReaders().read(bomb, "report.pdf", F::pdf); });
    EXPECT_TRUE(content.sections.empty());
    EXPECT_EQ(content.note, "Reading it needed more memory than Morvane gives one file, so Morvane stopped." + std::string(uploadable));
    EXPECT_LT(grown, 100 << 20);
}

TEST(AttachmentChildReader, AChildThatFailsIsAFailedReadThatSaysWhy) {
    const std::string broke = "Morvane\u2019s file reader stopped on it: it may be damaged.";
    const std::string memory = "Reading it needed more memory than Morvane gives one file, so Morvane stopped.";
    struct Case { std::vector<std::string> command; std::string note; };
    for (const auto& c : std::vector<Case>{
             {{"/bin/sh", "-c", "cat >/dev/null; kill -SEGV $$"}, broke},
             {{"/bin/sh", "-c", "cat >/dev/null; echo '{\"sections\": 1}'"}, broke},
             {{"/bin/sh", "-c", "exit 0"}, broke},
             {{"/bin/sh", "-c", "cat >/dev/null; exit 3"}, memory},
             {{"/bin/sh", "-c", "cat >/dev/null; kill -ABRT $$"}, memory},
             {{"/bin/sh", "-c", "cat >/dev/null; exec sleep 60"}, "Reading it took longer than 1 seconds, so Morvane stopped."},
             {{"/nonexistent/morvane-reader"}, "Couldn\u2019t read it: Morvane\u2019s file reader didn\u2019t start."},
         }) {
        AttachmentReaders readers({std::make_shared<ChildAttachmentReader>(std::vector{F::pdf}, ChildAttachmentReader::Limits{1s, 1ull << 30, 0ms},
                                                                           c.command)});
        EXPECT_EQ(readers.read(std::string(200'000, 'x'), "a.pdf", F::pdf).note, c.note + std::string(uploadable)) << c.command.back();
    }
}

TEST(AttachmentChildReader, TheChildRunsBoundedAndItsAnswerIsTheContent) {
    // A stand-in that reports the bounds it runs under as the content it read.
    const std::string report =
        R"sh(cat >/dev/null; printf '{"sections":[{"role":"text","name":"bounds","text":"%s %s"}],"metadata":[]}\n' "$(ulimit -v)" "$(ulimit -t)")sh";
    ChildAttachmentReader reader({F::docx}, {10s, 512ull << 20}, {"/bin/sh", "-c", report});
    auto content = reader.read("PK", "a.docx", F::docx);
    ASSERT_TRUE(content.has_value()) << content.error().message;
    EXPECT_EQ(content->sections, (std::vector{AttachmentSection(AttachmentSection::Role::text, "bounds", std::nullopt, "524288 50")}));
    ASSERT_TRUE(ChildAttachmentReader::program());
    EXPECT_EQ(ChildAttachmentReader::program()->filename(), "morvane-reader");
}
