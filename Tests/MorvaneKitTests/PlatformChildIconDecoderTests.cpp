// Site icons decoded in the reader program's child process: the same icon as in this process, a
// picture built to keep the reader busy stopped at its processor bound, and children that fail
// or answer what no icon decode answers.
#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "MorvaneCore/Foundation/Base64.h"
#include "MorvaneKit/Platform/ChildIconDecoder.h"
#include "Tests/Support/BusyIcons.h"
#include "Tests/Support/ScratchFolder.h"

using namespace morvane;
using namespace morvane::test;
using namespace std::chrono_literals;
using Failure = ChildIconDecoder::Failure;

namespace {

std::string png(int width, int height = 0) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height ? height : width);
    gdk_pixbuf_fill(pixbuf, 0x3366ccff);
    gchar* buffer = nullptr;
    gsize size = 0;
    gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr);
    std::string bytes(buffer, size);
    g_free(buffer);
    g_object_unref(pixbuf);
    return bytes;
}

std::string svg(int side) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(side) + "\" height=\"" + std::to_string(side) +
           "\"><rect width=\"100%\" height=\"100%\" fill=\"#36c\"/></svg>";
}

PixelSize sizeOf(const IconImage& image) {
    return {gdk_pixbuf_get_width(image.pixbuf.get()), gdk_pixbuf_get_height(image.pixbuf.get())};
}

std::string failureName(Failure f) {
    switch (f) {
    case Failure::notAnIcon: return "not an icon";
    case Failure::tooSlow: return "too slow";
    case Failure::outOfMemory: return "out of memory";
    case Failure::broke: return "broke";
    case Failure::couldNotStart: return "could not start";
    }
    return "?";
}

TEST(ChildIconDecoder, DecodesWhatThisProcessDecodesAndStopsAReaderKeptBusy) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected;  // "<width>x<height> of <declared width>x<declared height>", or the failure
    };
    for (const auto& c : std::vector<Case>{
             {"an icon", png(16), "16x16 of 16x16"},
             {"a wide picture", png(200, 100), "64x32 of 200x100"},
             {"an SVG drawn at icon size", svg(12000), "64x64 of 12000x12000"},
             {"a JPEG of few scans", progressiveJPEG(10), "64x64 of 64x64"},
             {"not a picture", "not an image", "not an icon"},
             {"an SVG whose uses fan out over a blur", fanningSVG(), "too slow"},
         }) {
        const auto decoded = ChildIconDecoder::decode(c.bytes);
        const std::string got = decoded ? std::to_string(sizeOf(*decoded).width) + "x" + std::to_string(sizeOf(*decoded).height) +
                                              " of " + std::to_string(decoded->declared.width) + "x" +
                                              std::to_string(decoded->declared.height)
                                        : failureName(decoded.error());
        EXPECT_EQ(got, c.expected) << c.name;
        if (!decoded) continue;
        // What this side keeps is its own small PNG, as an in-process decode gives it.
        const auto here = IconImages::decode(c.bytes);
        ASSERT_TRUE(here) << c.name;
        EXPECT_EQ(IconImages::declaredSize(decoded->png), sizeOf(*here)) << c.name;
        EXPECT_EQ(decoded->declared, here->declared) << c.name;
    }
}

TEST(ChildIconDecoder, AChildThatFailsOrAnswersPastAnIconGivesNoIcon) {
    // What a child that read its input then answered `line` gives.
    const auto answering = [](const std::string& line) {
        return std::vector<std::string>{"/bin/sh", "-c", "cat >/dev/null; printf '%s\\n' '" + line + "'"};
    };
    const auto answer = [](int w, int h, const std::string& picture) {
        return "{\"declaredWidth\":" + std::to_string(w) + ",\"declaredHeight\":" + std::to_string(h) + ",\"png\":\"" +
               Base64::encoded(picture) + "\"}";
    };
    struct Case {
        const char* name;
        std::vector<std::string> command;
        Failure expected;
    };
    for (const auto& c : std::vector<Case>{
             {"a crash", {"/bin/sh", "-c", "cat >/dev/null; kill -SEGV $$"}, Failure::broke},
             {"no answer", {"/bin/sh", "-c", "exit 0"}, Failure::broke},
             {"an answer that is not JSON", answering("nonsense"), Failure::broke},
             {"a picture larger than the icon", answering(answer(200, 200, png(200))), Failure::broke},
             {"a picture that is not a PNG", answering(answer(16, 16, svg(16))), Failure::broke},
             {"a declared size past every bound", answering(answer(40000, 40000, png(16))), Failure::broke},
             {"a declared size of nothing", answering(answer(0, 16, png(16))), Failure::broke},
             {"an empty answer", answering("{}"), Failure::notAnIcon},
             {"no memory", {"/bin/sh", "-c", "cat >/dev/null; exit 3"}, Failure::outOfMemory},
             {"an abort", {"/bin/sh", "-c", "cat >/dev/null; kill -ABRT $$"}, Failure::outOfMemory},
             {"a child past its wall time", {"/bin/sh", "-c", "cat >/dev/null; exec sleep 60"}, Failure::tooSlow},
             {"a child past its processor time", {"/bin/sh", "-c", "cat >/dev/null; while :; do :; done"}, Failure::tooSlow},
             {"no program", {"/nonexistent/morvane-reader"}, Failure::couldNotStart},
         }) {
        const auto decoded = ChildIconDecoder::decode(png(16), IconImages::side, {1, 3s, 512ull << 20}, c.command);
        ASSERT_FALSE(decoded) << c.name;
        EXPECT_EQ(failureName(decoded.error()), failureName(c.expected)) << c.name;
    }
    // A well-formed answer of the icon's size is the icon, whoever sent it.
    const auto decoded = ChildIconDecoder::decode(png(16), IconImages::side, {}, answering(answer(300, 300, png(64))));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(sizeOf(*decoded), (PixelSize{64, 64}));
    EXPECT_EQ(decoded->declared, (PixelSize{300, 300}));
}

// An SVG from a site draws only what it holds: pictures, uses, styles and inclusions it names in
// local files stay unread, however it names them.
TEST(ChildIconDecoder, AnSVGNeverDrawsALocalFile) {
    ScratchFolder scratch("icon-local-files");
    const std::string red = (scratch.folder / "red.png").string();
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 64, 64);
    gdk_pixbuf_fill(pixbuf, 0xff0000ff);
    ASSERT_TRUE(gdk_pixbuf_save(pixbuf, red.c_str(), "png", nullptr, nullptr));
    g_object_unref(pixbuf);
    const std::string redSVG = (scratch.folder / "red.svg").string();
    ASSERT_TRUE(g_file_set_contents(redSVG.c_str(),
                                    "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect id=\"r\" width=\"64\" height=\"64\" fill=\"red\"/></svg>",
                                    -1, nullptr));
    ASSERT_TRUE(g_file_set_contents((scratch.folder / "red.css").c_str(), "rect { fill: red !important; }", -1, nullptr));
    const auto drawing = [](const std::string& inside) {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
               "xmlns:xi=\"http://www.w3.org/2001/XInclude\" width=\"64\" height=\"64\"><rect width=\"64\" height=\"64\" "
               "fill=\"#36c\"/>" + inside + "</svg>";
    };
    const auto reddish = [](const IconImage& image) {
        const GdkPixbuf* icon = image.pixbuf.get();
        const guchar* pixels = gdk_pixbuf_read_pixels(icon);
        const int channels = gdk_pixbuf_get_n_channels(icon), stride = gdk_pixbuf_get_rowstride(icon);
        int count = 0;
        for (int y = 0; y < gdk_pixbuf_get_height(icon); ++y)
            for (int x = 0; x < gdk_pixbuf_get_width(icon); ++x)
                if (pixels[y * stride + x * channels] > 200) ++count;
        return count;
    };
    // The same picture inside the SVG is drawn: what the cases below leave out is the file.
    gchar* bytes = nullptr;
    gsize length = 0;
    ASSERT_TRUE(g_file_get_contents(red.c_str(), &bytes, &length, nullptr));
    const std::string picture = "<image width=\"64\" height=\"64\" href=\"data:image/png;base64," + Base64::encoded(std::string(bytes, length)) + "\"/>";
    g_free(bytes);
    const auto shown = ChildIconDecoder::decode(drawing(picture));
    ASSERT_TRUE(shown);
    EXPECT_GT(reddish(*shown), 1000);
    for (const std::string& inside : std::vector<std::string>{
             "<image width=\"64\" height=\"64\" href=\"file://" + red + "\"/>",
             "<image width=\"64\" height=\"64\" xlink:href=\"" + red + "\"/>",
             "<image width=\"64\" height=\"64\" xlink:href=\"red.png\"/>",
             "<use href=\"file://" + redSVG + "#r\"/>",
             "<filter id=\"f\"><feImage href=\"file://" + red + "\"/></filter><rect width=\"64\" height=\"64\" filter=\"url(#f)\"/>",
             "<style>@import url(file://" + scratch.folder.string() + "/red.css);</style>",
             "<xi:include href=\"file://" + redSVG + "\"/>",
         }) {
        const auto decoded = ChildIconDecoder::decode(drawing(inside));
        ASSERT_TRUE(decoded) << inside;
        EXPECT_EQ(reddish(*decoded), 0) << inside;
    }
}

TEST(ChildIconDecoder, TheChildRunsWithinItsBounds) {
    // The child reports its own bounds as the declared size: processor seconds and address space in MB.
    const std::string report = R"sh(cat >/dev/null; printf '{"declaredWidth":%s,"declaredHeight":%s,"png":"%s"}\n' )sh"
                               R"sh("$(ulimit -t)" "$(( $(ulimit -v) / 1024 ))" "$0")sh";
    const auto decoded = ChildIconDecoder::decode(png(16), IconImages::side, {2, 10s, 256ull << 20},
                                                  {"/bin/sh", "-c", report, Base64::encoded(png(16))});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->declared, (PixelSize{2, 256}));
}

}  // namespace
