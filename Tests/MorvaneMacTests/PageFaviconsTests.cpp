#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glibmm/main.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>
#include <functional>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneKit/Platform/IconImage.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneMac/Browser/MacFavicons.h"
#include "Tests/MorvaneMacTests/PageTestSupport.h"
#include "Tests/Support/BusyIcons.h"
#include "Tests/Support/TestResolver.h"

namespace morvane::test {
namespace {

const auto* const gtkEnvironment = ::testing::AddGlobalTestEnvironment(new GtkEnvironment);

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

// A PNG of side × side one-bit grey pixels, all black: some tens of kilobytes that a reader
// decoding it whole turns into side² full pixels (a gigabyte at 16000).
std::string bombPNG(int side) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    auto u32 = [](std::string& to, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) to += static_cast<char>((v >> shift) & 0xff);
    };
    auto chunk = [&](const char* type, const std::string& data) {
        u32(out, static_cast<std::uint32_t>(data.size()));
        std::string body = type + data;
        out += body;
        u32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
    };
    std::string header;
    u32(header, side);
    u32(header, side);
    header += std::string("\x01\x00\x00\x00\x00", 5);  // depth 1, grey, no interlace
    chunk("IHDR", header);
    const std::string row((side + 7) / 8 + 1, '\0');  // filter byte, then the row's bits
    z_stream stream{};
    deflateInit(&stream, 9);
    std::string data;
    char buffer[64 * 1024];
    for (int y = 0; y < side; ++y) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        stream.avail_in = static_cast<uInt>(row.size());
        const int flush = y == side - 1 ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            data.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_in > 0 || (flush == Z_FINISH && stream.avail_out == 0));
    }
    deflateEnd(&stream);
    chunk("IDAT", data);
    chunk("IEND", "");
    return out;
}

std::string svg(int side) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(side) + "\" height=\"" +
           std::to_string(side) + "\"><rect width=\"100%\" height=\"100%\" fill=\"#36c\"/></svg>";
}

// The picture saved by gdk-pixbuf's own writer of `format` ("ico", "bmp", "jpeg", "tiff").
std::string saved(const char* format, int width, int height = 0) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, std::string_view(format) == "ico", 8, width, height ? height : width);
    gdk_pixbuf_fill(pixbuf, 0x3366ccff);
    gchar* buffer = nullptr;
    gsize size = 0;
    const bool done = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, format, nullptr, nullptr);
    std::string bytes = done ? std::string(buffer, size) : std::string();
    g_free(buffer);
    g_object_unref(pixbuf);
    return bytes;
}

std::string le16(unsigned v) { return {static_cast<char>(v & 0xff), static_cast<char>(v >> 8 & 0xff)}; }
std::string le32(std::uint32_t v) { return le16(v & 0xffff) + le16(v >> 16); }

// An icon file of one 16 × 16 entry whose picture is said to lie `offset` bytes in, and whose
// bitmap of 32 bits a pixel declares `width` × `height` (its mask doubling the height) and a
// palette of `colours`, padded to `size` bytes.
std::string icoFile(std::uint32_t offset, std::int32_t width, std::int32_t height, std::size_t size, std::uint32_t colours = 0) {
    std::string out = le16(0) + le16(1) + le16(1);
    out += std::string("\x10\x10\0\0", 4) + le16(1) + le16(32) + le32(40 + 16 * 16 * 4 + 64) + le32(offset);
    out += le32(40) + le32(static_cast<std::uint32_t>(width)) + le32(static_cast<std::uint32_t>(height * 2)) + le16(1) + le16(32) +
           le32(0) + le32(0) + le32(0) + le32(0) + le32(colours) + le32(0);
    out.resize(std::max(out.size(), size), '\0');
    return out;
}

// A 9 × 256 bitmap of one bit a pixel whose info header says it is `header` bytes long and whose
// palette count says `colours` (its two colours follow the header).
std::string bmpFile(std::uint32_t header, std::uint32_t colours = 0) {
    std::string out = "BM" + le32(14 + 40 + 8 + 4 * 256) + le32(0) + le32(14 + 40 + 8);
    out += le32(header) + le32(9) + le32(256) + le16(1) + le16(1) + std::string(16, '\0') + le32(colours) + le32(0);
    out += std::string("\0\0\0\0\xff\xff\xff\0", 8) + std::string(4 * 256, '\0');
    return out;
}

// A 3 × 2 bitmap with the oldest (OS/2, 12-byte) info header, of `bits` a pixel: its palette, of
// three bytes an entry, is as long as eight bits or fewer index (`paletteKept` of it kept), and a
// bitmap of more bits has none.
std::string os2Bitmap(unsigned bits, std::size_t paletteKept = std::string::npos) {
    const std::size_t palette = std::min<std::size_t>(bits <= 8 ? 3u << bits : 0, paletteKept);
    const std::size_t row = (3 * bits + 31) / 32 * 4;
    const auto start = static_cast<std::uint32_t>(14 + 12 + palette);
    std::string out = "BM" + le32(start + static_cast<std::uint32_t>(2 * row)) + le32(0) + le32(start);
    out += le32(12) + le16(3) + le16(2) + le16(1) + le16(bits);
    for (std::size_t i = 0; i < palette; ++i) out += static_cast<char>(i % 3 == 2 ? 0xcc : 0x33);
    return out + std::string(2 * row, '\0');
}

// A GIF with a 16 × 16 screen and one frame of width × height: a few bytes of picture data,
// after `stray` bytes that start no block.
std::string gifFrame(unsigned width, unsigned height, std::string_view stray = {}) {
    return std::string("GIF89a", 6) + le16(16) + le16(16) + std::string("\x80\0\0\0\0\0\xff\xff\xff", 9) + std::string(stray) + "\x2c" + le16(0) +
           le16(0) + le16(width) + le16(height) + std::string("\0\x02\x02\x44\x01\0\x3b", 7);
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The process's resident memory now and at its peak since the last reset, in kilobytes.
struct Memory {
    static long field(std::string_view name) {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with(name)) return std::stol(line.substr(name.size()));
        return 0;
    }
    static long resident() { return field("VmRSS:"); }
    static long peak() { return field("VmHWM:"); }
    // The peak starts again from what is resident now.
    static void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
};

// How far past its size the address space of a copy of this process grew while it ran `work`:
// what a reader asked for, whether it touched it or not.
long addressSpaceGrowthKB(const std::function<void()>& work) {
    int pipe[2];
    if (::pipe(pipe) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(pipe[0]);
        // A new process's peak starts at its size.
        const long before = Memory::field("VmSize:");
        work();
        const long grown = Memory::field("VmPeak:") - before;
        (void)!write(pipe[1], &grown, sizeof grown);
        _exit(0);
    }
    close(pipe[1]);
    long grown = -1;
    if (child < 0 || read(pipe[0], &grown, sizeof grown) != sizeof grown) grown = -1;
    close(pipe[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    return grown;
}

// Ticks on the main context and keeps the longest time between two ticks: a step of the main
// loop that blocks shows as a gap.
struct Heartbeat {
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    Clock::duration longest{};
    sigc::connection tick = Glib::signal_timeout().connect(
        [this] {
            auto now = Clock::now();
            longest = std::max(longest, now - last);
            last = now;
            return true;
        },
        5);
    ~Heartbeat() { tick.disconnect(); }
    long longestMilliseconds() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::max(longest, Clock::now() - last)).count();
    }
};

struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        char pattern[] = "/tmp/morvane-icons-XXXXXX";
        path = g_mkdtemp(pattern);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
};

// A site on loopback that counts every request by path.
class IconSite {
public:
    IconSite() {
        server = std::move(*LoopbackServer::start());
        server->handle("/", [this](const LoopbackRequest& request, LoopbackResponder r) {
            ++hits[request.path];
            auto it = pages.find(request.path);
            if (it == pages.end()) return r.send(404, "missing");
            if (it->second.starts_with("redirect:")) return r.redirect(302, it->second.substr(9));
            r.send(200, it->second, request.path.ends_with(".png") || request.path.ends_with(".ico") ? "image/png" : "text/html");
        });
    }
    std::unique_ptr<LoopbackServer> server;
    std::map<std::string, std::string> pages;
    std::map<std::string, int> hits;
    int total() const {
        int n = 0;
        for (auto& [path, count] : hits) n += count;
        return n;
    }
};

// Loads the picture readers and starts the worker threads and the network client on a cache of
// its own, so what a test measures afterwards is its own.
void warmUp(IconSite& site) {
    ASSERT_TRUE(IconImages::decode(png(16)));
    ASSERT_TRUE(IconImages::decode(svg(16)));
    TempFolder folder;
    site.pages["/warm.png"] = png(16);
    MacFavicons warm(folder.path);
    int warmed = 0;
    warm.didChange().connect([&] { ++warmed; });
    warm.fetch(site.server->url("/warm"), {site.server->url("/warm.png")});
    ASSERT_TRUE(runUntil([&] { return warmed == 1; }));
    site.hits.clear();
}

TEST(MacFavicons, APageFetchTriesCandidatesInOrderOncePerRunAndKeepsTheFile) {
    TempFolder folder;
    IconSite site;
    site.pages["/tiny.png"] = png(4);
    site.pages["/good.png"] = png(16);
    site.pages["/favicon.ico"] = png(32);
    MacFavicons cache(folder.path);
    int changes = 0;
    cache.didChange().connect([&] { ++changes; });

    std::string page = site.server->url("/articles/one");
    cache.fetch(page, {"/missing.png", "tiny.png", site.server->url("/good.png")});
    ASSERT_TRUE(runUntil([&] { return changes == 1; }));
    EXPECT_EQ(site.hits["/missing.png"], 1);
    EXPECT_EQ(site.hits["/articles/tiny.png"], 1);  // relative to the page: 404 as well
    EXPECT_EQ(site.hits["/good.png"], 1);
    EXPECT_EQ(site.hits["/favicon.ico"], 0);  // not tried once one worked
    auto icon = cache.icon(page);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->get_width(), 16);
    EXPECT_TRUE(std::filesystem::exists(folder.path / "127.0.0.1.png"));

    // Once per run from pages, whatever the page.
    int before = site.total();
    cache.fetch(site.server->url("/other"), {site.server->url("/favicon.ico")});
    for (int i = 0; i < 20; ++i) g_main_context_iteration(nullptr, FALSE);
    EXPECT_EQ(site.total(), before);

    // After a restart the file serves the icon without any request.
    MacFavicons restarted(folder.path);
    auto again = restarted.icon(site.server->url("/anything"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->get_width(), 16);
    EXPECT_EQ(site.total(), before);
}

TEST(MacFavicons, SiteKeysDropALeadingWwwAndNothingElse) {
    EXPECT_EQ(MacFavicons::siteKey("https://WWW.Example.com/a"), "example.com");
    EXPECT_EQ(MacFavicons::siteKey("http://example.com:8080/"), "example.com");
    EXPECT_EQ(MacFavicons::siteKey("https://news.example.com"), "news.example.com");
    EXPECT_EQ(MacFavicons::siteKey("https://wwwexample.com"), "wwwexample.com");
    EXPECT_EQ(MacFavicons::siteKey("about:blank"), std::nullopt);
    EXPECT_EQ(MacFavicons::siteKey("not an address"), std::nullopt);
    TempFolder folder;
    MacFavicons cache(folder.path);
    EXPECT_EQ(cache.fileFor("a/b"), folder.path / "a_b.png");
    // Addresses without a web scheme are never fetched.
    cache.fetch("file:///tmp/page.html", {"file:///tmp/icon.png"});
    cache.fetchFromHomePage("ftp://example.com/");
    for (int i = 0; i < 20; ++i) g_main_context_iteration(nullptr, FALSE);
    EXPECT_FALSE(cache.icon("file:///tmp/page.html"));
}

TEST(MacFavicons, TheHomePageFollowsRedirectsAndResolvesAgainstTheFinalAddress) {
    TempFolder folder;
    IconSite site;
    site.pages["/"] = "redirect:" + site.server->url("/home/");
    site.pages["/home/"] = "<html><head><link rel=icon href=\"mark.png\"></head><body></body></html>";
    site.pages["/home/mark.png"] = png(24);
    MacFavicons cache(folder.path);
    int changes = 0;
    cache.didChange().connect([&] { ++changes; });
    cache.fetchFromHomePage(site.server->url("/deep/page?q=1"));
    ASSERT_TRUE(runUntil([&] { return changes == 1; }));
    EXPECT_EQ(site.hits["/home/mark.png"], 1);
    EXPECT_EQ(cache.icon(site.server->url("/"))->get_width(), 24);
    // Known now: nothing more is fetched.
    int before = site.total();
    cache.fetchFromHomePage(site.server->url("/"));
    for (int i = 0; i < 20; ++i) g_main_context_iteration(nullptr, FALSE);
    EXPECT_EQ(site.total(), before);
}

TEST(MacFavicons, APublicSiteWhoseNameLeadsHereIsNeverReached) {
    TempFolder folder;
    IconSite site;
    site.pages["/"] = "<head><link rel=icon href=\"http://127.0.0.1:" + std::to_string(site.server->port()) + "/mark.png\"></head>";
    site.pages["/mark.png"] = png(16);
    site.pages["/ok.png"] = png(16);
    // A skill's site name that a rebinding name server points at this machine.
    const std::string name = "skills.public-looking.example";
    TestResolver resolver(std::map<std::string, std::vector<std::string>>{{name, {"127.0.0.1"}}});
    MacFavicons cache(folder.path);
    int changes = 0;
    cache.didChange().connect([&] { ++changes; });
    cache.fetchFromHomePage("http://" + name + ":" + std::to_string(site.server->port()) + "/");
    // Its home page, then its /favicon.ico, are looked up and refused as they connect.
    ASSERT_TRUE(runUntil([&] { return resolver.lookups(name) == 2; }));
    // A page of this machine's own is still served; by then the refused fetches have ended.
    cache.fetch(site.server->url("/a"), {site.server->url("/ok.png")});
    ASSERT_TRUE(runUntil([&] { return changes == 1; }));
    EXPECT_EQ(site.hits["/"], 0);
    EXPECT_EQ(site.hits["/favicon.ico"], 0);
    EXPECT_EQ(site.hits["/mark.png"], 0);
    EXPECT_FALSE(cache.icon("http://" + name + "/"));
}

TEST(MacFavicons, ASiteWithoutAnIconIsFetchedOncePerRunAndItsMissIsRemembered) {
    TempFolder folder;
    IconSite site;
    site.pages["/"] = "<head><link rel=icon href=/broken.png></head>";
    site.pages["/broken.png"] = "not an image";
    MacFavicons cache(folder.path);
    int changes = 0;
    cache.didChange().connect([&] { ++changes; });
    std::string address = site.server->url("/x");
    cache.fetchFromHomePage(address);
    // The ranked fallback and the one appended at the end: /favicon.ico is asked twice.
    ASSERT_TRUE(runUntil([&] { return site.hits["/favicon.ico"] == 2; }));
    for (int i = 0; i < 50; ++i) g_main_context_iteration(nullptr, FALSE);
    EXPECT_EQ(site.hits["/broken.png"], 1);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(cache.icon(address));

    // Every later redraw asks again: no further request, and no disk read either (a file
    // appearing meanwhile is only seen after a restart).
    int before = site.total();
    for (int i = 0; i < 3; ++i) {
        cache.fetchFromHomePage(address);
        EXPECT_FALSE(cache.icon(address));
    }
    for (int i = 0; i < 50; ++i) g_main_context_iteration(nullptr, FALSE);
    EXPECT_EQ(site.total(), before);
    ASSERT_TRUE(writeFileAtomically(cache.fileFor("127.0.0.1"), png(16)).has_value());
    EXPECT_FALSE(cache.icon(address));
    EXPECT_TRUE(MacFavicons(folder.path).icon(address));

    // A live page's links are still tried once.
    site.pages["/late.png"] = png(16);
    cache.fetch(address, {site.server->url("/late.png")});
    ASSERT_TRUE(runUntil([&] { return changes == 1; }));
    EXPECT_TRUE(cache.icon(address));
}

TEST(MacFavicons, APageFetchWhileTheHomePageIsInFlightDoesNothingAndMarksNothing) {
    TempFolder folder;
    IconSite site;
    std::vector<LoopbackResponder> held;
    site.server->handle("/", [&](const LoopbackRequest& request, LoopbackResponder r) {
        ++site.hits[request.path];
        if (request.path == "/") return held.push_back(r);  // the home page answers late
        if (request.path == "/page.png") return r.send(200, png(16), "image/png");
        r.send(404, "");
    });
    MacFavicons cache(folder.path);
    int changes = 0;
    cache.didChange().connect([&] { ++changes; });
    cache.fetchFromHomePage(site.server->url("/"));
    ASSERT_TRUE(runUntil([&] { return !held.empty(); }));
    cache.fetch(site.server->url("/a"), {site.server->url("/page.png")});
    for (int i = 0; i < 20; ++i) g_main_context_iteration(nullptr, FALSE);
    EXPECT_EQ(site.hits["/page.png"], 0);
    held.front().send(200, "<title>no icons</title>", "text/html");
    ASSERT_TRUE(runUntil([&] { return site.hits["/favicon.ico"] == 2; }));
    for (int i = 0; i < 50; ++i) g_main_context_iteration(nullptr, FALSE);
    // The page path was never marked: a later page of the site does fetch.
    cache.fetch(site.server->url("/b"), {site.server->url("/page.png")});
    ASSERT_TRUE(runUntil([&] { return changes == 1; }));
    EXPECT_EQ(site.hits["/page.png"], 1);
}

TEST(MacFavicons, AHomePageIsReadAsAStreamUpToItsLimit) {
    TempFolder folder;
    IconSite site;
    std::size_t written = 0;
    bool closed = false;
    const std::size_t chunk = 64 * 1024, total = 8 * 1024 * 1024;
    site.server->handle("/", [&](const LoopbackRequest& request, LoopbackResponder r) {
        ++site.hits[request.path];
        if (request.path != "/") return r.send(404, "");
        r.beginStream(200, "text/html");
        // Padding without a head end, then an icon link well past the limit.
        Glib::signal_timeout().connect(
            [&, r]() mutable {
                if (r.isClosed()) {
                    closed = true;
                    return false;
                }
                if (written >= total) {
                    r.finish();
                    return false;
                }
                std::string piece(chunk, ' ');
                if (written + chunk >= 1024 * 1024 && written < 1024 * 1024)
                    piece.replace(0, 40, "<link rel=icon href=/far.png>");
                r.write(piece);
                written += chunk;
                return true;
            },
            2);
    });
    MacFavicons cache(folder.path);
    cache.fetchFromHomePage(site.server->url("/"));
    ASSERT_TRUE(runUntil([&] { return site.hits["/favicon.ico"] == 2; }, std::chrono::seconds(20)));
    EXPECT_EQ(site.hits["/far.png"], 0);
    ASSERT_TRUE(runUntil([&] { return closed; }, std::chrono::seconds(20)));
    EXPECT_LT(written, total);
}

TEST(IconImages, PicturesDecodeAtIconSizeAndAbsurdSizesAreRefusedFromTheirHeader) {
    ASSERT_TRUE(IconImages::decode(png(16)));  // loads the readers before anything is measured
    ASSERT_TRUE(IconImages::decode(svg(16)));
    // A GIF whose screen is 16000 × 16000, holding one pixel.
    const std::string gif("GIF89a\x80\x3e\x80\x3e\x80\0\0\0\0\0\xff\xff\xff\x2c\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0\x3b", 35);
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<PixelSize> decoded;
        std::optional<PixelSize> declared;
    };
    for (const auto& c : std::vector<Case>{
             {"an icon", png(16), PixelSize{16, 16}, PixelSize{16, 16}},
             {"a wide picture", png(200, 100), PixelSize{64, 32}, PixelSize{200, 100}},
             {"a tall one keeps a pixel", png(2, 300), PixelSize{1, 64}, PixelSize{2, 300}},
             {"a PNG bomb", bombPNG(16000), std::nullopt, PixelSize{16000, 16000}},
             {"a GIF bomb", gif, std::nullopt, PixelSize{16000, 16000}},
             {"an SVG drawn at icon size", svg(12000), PixelSize{64, 64}, PixelSize{12000, 12000}},
             {"an SVG past any side", svg(40000), std::nullopt, PixelSize{40000, 40000}},
             {"not a picture", "not an image", std::nullopt, std::nullopt},
         }) {
        Memory::resetPeak();
        const long before = Memory::resident();
        auto decoded = IconImages::decode(c.bytes);
        EXPECT_LT(Memory::peak() - before, 16 * 1024) << c.name;
        EXPECT_EQ(IconImages::declaredSize(c.bytes), c.declared) << c.name;
        ASSERT_EQ(decoded.has_value(), c.decoded.has_value()) << c.name;
        if (!decoded) continue;
        EXPECT_EQ(decoded->declared, *c.declared) << c.name;
        EXPECT_EQ((PixelSize{gdk_pixbuf_get_width(decoded->pixbuf.get()), gdk_pixbuf_get_height(decoded->pixbuf.get())}),
                  *c.decoded)
            << c.name;
        // What is stored is the small picture.
        EXPECT_EQ(IconImages::declaredSize(decoded->png), *c.decoded) << c.name;
    }
}

TEST(IconImages, AnIconFilesDirectoryAndAPicturesSizeAreCheckedBeforeAnyReaderAsksForMemory) {
    struct Case {
        const char* name;
        std::string bytes;
        bool decodes;
        std::optional<PixelSize> declared;
    };
    const std::vector<Case> cases{
        {"an icon file", saved("ico", 16), true, PixelSize{16, 16}},
        {"a bitmap", saved("bmp", 200, 100), true, PixelSize{200, 100}},
        {"a JPEG", saved("jpeg", 32), true, PixelSize{32, 32}},
        {"an icon file whose picture lies past its bytes", icoFile(0x70000000, 16, 16, 895), false, std::nullopt},
        {"an icon file whose picture overlaps its directory", icoFile(4, 16, 16, 2000), false, std::nullopt},
        {"an icon file whose bitmap declares 30000 a side", icoFile(22, 30000, 30000, 22 + 1128), false, PixelSize{30000, 30000}},
        {"a GIF whose frame is far larger than its screen", gifFrame(11700, 11700), false, PixelSize{16, 16}},
        {"a GIF whose large frame follows a byte that starts no block", gifFrame(11700, 11700, "\xf7"), false, PixelSize{16, 16}},
        {"a format no icon needs", saved("tiff", 16), false, std::nullopt},
        {"a bitmap of the header size it claims", bmpFile(40), true, PixelSize{9, 256}},
        {"a bitmap whose info header claims a gigabyte", bmpFile(0x40000000), false, std::nullopt},
        // A palette count is held to what the bits index and to the bytes that follow the header.
        {"a bitmap that counts its two colours", bmpFile(40, 2), true, PixelSize{9, 256}},
        {"a bitmap of one bit that counts three colours", bmpFile(40, 3), false, std::nullopt},
        {"a bitmap whose palette count claims four billion colours", bmpFile(40, 0xFFFFFFFF), false, std::nullopt},
        {"an icon file whose bitmap claims a palette of 1.9 GB", icoFile(22, 16, 16, 1350, 0x1E000000), false, std::nullopt},
        {"an icon file whose bitmap counts more palette hints than any bitmap carries", icoFile(22, 16, 16, 1350, 257), false, std::nullopt},
        {"an icon file whose bitmap carries a small palette hint", icoFile(22, 16, 16, 1350, 16), true, PixelSize{16, 16}},
        // The oldest header has no count: its palette is what the bits index, none past eight bits.
        {"an OS/2 bitmap of 24 bits", os2Bitmap(24), true, PixelSize{3, 2}},
        {"an OS/2 bitmap of 8 bits and its palette", os2Bitmap(8), true, PixelSize{3, 2}},
        {"an OS/2 bitmap of 8 bits whose palette is cut short", os2Bitmap(8, 600), false, std::nullopt},
    };
    // The readers are loaded here, before any copy of the process is measured.
    for (const auto& c : cases) {
        ASSERT_FALSE(c.bytes.empty()) << c.name;
        (void)IconImages::decode(c.bytes);
    }
    (void)IconImages::decode(gifFrame(8, 8));
    for (const auto& c : cases) {
        EXPECT_EQ(IconImages::decode(c.bytes).has_value(), c.decodes) << c.name;
        EXPECT_EQ(IconImages::declaredSize(c.bytes), c.declared) << c.name;
        const long grown = addressSpaceGrowthKB([&] {
            (void)IconImages::decode(c.bytes);
            (void)IconImages::declaredSize(c.bytes);
        });
        EXPECT_GE(grown, 0) << c.name;
        EXPECT_LT(grown, 64 * 1024) << c.name;
    }
}

// A progressive reader draws the whole picture again for every scan, so the scans are counted
// from the header walk before any reader is handed the bytes.
TEST(IconImages, AJPEGOfMoreScansThanAnEncoderWritesIsRefusedFromItsMarkers) {
    struct Case {
        int scans;
        bool decodes;
    };
    for (const auto& c : std::vector<Case>{{1, true}, {10, true}, {IconImages::maxScans, true}, {IconImages::maxScans + 1, false},
                                           {2000, false}}) {
        const std::string jpeg = progressiveJPEG(c.scans);
        EXPECT_EQ(IconImages::declaredSize(jpeg), (PixelSize{64, 64})) << c.scans;
        const auto decoded = IconImages::decode(jpeg);
        EXPECT_EQ(decoded.has_value(), c.decodes) << c.scans;
        if (decoded) EXPECT_EQ(IconImages::declaredSize(decoded->png), (PixelSize{64, 64})) << c.scans;
    }
    // Stuffed zeros, restarts and fill bytes inside the coded data start no scan.
    std::string stuffed = progressiveJPEG(IconImages::maxScans);
    const std::string firstScan("\xFF\xDA\x00\x08\x01\x01\x00\x00\x00\x00", 10);
    const auto data = stuffed.find(firstScan) + firstScan.size();
    stuffed.insert(data, std::string("\xFF\x00\xFF\xD0\xFF\xFF\xD1", 7));
    EXPECT_EQ(IconImages::declaredSize(stuffed), (PixelSize{64, 64}));
    EXPECT_NE(IconImages::decode(saved("jpeg", 32)), std::nullopt);
    // Bytes between segments that start no marker are passed over, by the JPEG reader as by the
    // count: what lies behind them is read, and its scans are counted.
    struct Stray {
        const char* what;
        std::string bytes;
        int scans;
        std::string before;  // the marker they come before
        bool decodes;
    };
    for (const auto& c : std::vector<Stray>{
             {"a stray byte before 200 scans", std::string(1, '\0'), 200, "\xFF\xC4", false},
             {"stray bytes before the first of 200 scans", "\x42\x42", 200, "\xFF\xDA", false},
             {"a stuffed zero before 200 scans", std::string("\xFF\x00", 2), 200, "\xFF\xC4", false},
             {"a stray byte before the frame header of 200 scans", "\x42", 200, "\xFF\xC2", false},
             {"a stray byte before 10 scans", std::string(1, '\0'), 10, "\xFF\xC4", true},
             {"a stray byte before the frame header of 10 scans", "\x42", 10, "\xFF\xC2", true},
         }) {
        std::string jpeg = progressiveJPEG(c.scans);
        const auto at = jpeg.find(c.before);
        ASSERT_NE(at, std::string::npos) << c.what;
        jpeg.insert(at, c.bytes);
        EXPECT_EQ(IconImages::declaredSize(jpeg), (PixelSize{64, 64})) << c.what;
        EXPECT_EQ(IconImages::decode(jpeg).has_value(), c.decodes) << c.what;
    }
    // A segment length under two ends the walk before the scans behind it are counted, and a
    // reader steps over it: such a picture is malformed, however few scans follow.
    struct Marker {
        const char* what;
        std::string marker;
        int scans;
        bool betweenScans;
    };
    for (const auto& c : std::vector<Marker>{
             {"an empty marker before 200 scans", std::string("\xFF\xE3\x00\x00", 4), 200, false},
             {"a marker of length one before 200 scans", std::string("\xFF\xE3\x00\x01", 4), 200, false},
             {"an empty marker before 10 scans", std::string("\xFF\xE3\x00\x00", 4), 10, false},
             {"an empty marker between scans", std::string("\xFF\xE3\x00\x00", 4), 80, true},
         }) {
        std::string jpeg = progressiveJPEG(c.scans);
        const auto at = c.betweenScans ? jpeg.find("\xFF\xDA", jpeg.find(firstScan) + 1) : jpeg.find("\xFF\xC4");
        ASSERT_NE(at, std::string::npos) << c.what;
        jpeg.insert(at, c.marker);
        EXPECT_EQ(IconImages::decode(jpeg), std::nullopt) << c.what;
        EXPECT_EQ(IconImages::declaredSize(jpeg), std::nullopt) << c.what;
    }
}

// Only a GIF's first frame is shown, so the reader is handed no more: a long animation costs the
// reader one frame, and what follows the first frame, broken or not, is not read.
TEST(IconImages, AGIFIsReadUpToTheEndOfItsFirstFrame) {
    // A 2×2 screen of two colours, each frame 2×2 of colour 1: clear, 1, end, at two bits a code.
    const std::string screen("GIF89a\x02\x00\x02\x00\xF0\x00\x00\x00\x00\x00\xFF\x00\x00", 19);
    const std::string frame("\x2C\x00\x00\x00\x00\x02\x00\x02\x00\x00\x02\x02\x4C\x01\x00", 15);
    // A code size past what the format allows, which the GIF reader refuses as corrupt.
    const std::string broken("\x2C\x00\x00\x00\x00\x02\x00\x02\x00\x00\x0F\x02\x4C\x01\x00", 15);
    struct Case {
        const char* what;
        std::string bytes;
        bool decodes;
    };
    for (const auto& c : std::vector<Case>{
             {"one frame", screen + frame + ";", true},
             {"a broken frame first", screen + broken + frame + ";", false},
             {"a broken frame after the first", screen + frame + broken + ";", true},
             {"a broken frame after the first, no trailer", screen + frame + broken, true},
         }) {
        const auto decoded = IconImages::decode(c.bytes);
        EXPECT_EQ(decoded.has_value(), c.decodes) << c.what;
        if (decoded) EXPECT_EQ(decoded->declared, (PixelSize{2, 2})) << c.what;
    }
}

// A picture that is no icon moves on to the next candidate; one that keeps a reader busy past its
// bound ends the site's candidates for the run: a site that sent one such icon may send more.
TEST(MacFavicons, AnIconBuiltToKeepAReaderBusyIsStoppedAndTheSiteTriedNoFurtherThisRun) {
    TempFolder folder;
    IconSite site;
    warmUp(site);
    site.pages["/busy.svg"] = fanningSVG();
    site.pages["/scans.jpg"] = progressiveJPEG(2000, 2048);
    site.pages["/good.png"] = png(16);
    site.pages["/"] = "<link rel=icon href=/good.png>";
    MacFavicons cache(folder.path);
    int changes = 0;
    cache.didChange().connect([&] { ++changes; });
    Heartbeat heartbeat;
    const std::string page = site.server->url("/page");
    cache.fetch(page, {site.server->url("/scans.jpg"), site.server->url("/busy.svg"), site.server->url("/good.png")});
    // Decoded whole, the SVG alone keeps a reader busy for minutes; stopped at its bound, it takes seconds.
    ASSERT_TRUE(runUntil([&] { return site.hits["/busy.svg"] == 1 && !cache.fetching(page); }, std::chrono::seconds(30)));
    EXPECT_EQ(site.hits["/scans.jpg"], 1);
    EXPECT_EQ(site.hits["/good.png"], 0);
    EXPECT_EQ(site.hits["/favicon.ico"], 0);
    EXPECT_FALSE(cache.icon(page));
    // Neither the home page nor another page of the site is asked again this run.
    cache.fetchFromHomePage(page);
    cache.fetch(site.server->url("/other"), {site.server->url("/good.png")});
    for (int i = 0; i < 50; ++i) g_main_context_iteration(nullptr, FALSE);
    EXPECT_FALSE(cache.fetching(page));
    EXPECT_EQ(site.hits["/"], 0);
    EXPECT_EQ(site.hits["/good.png"], 0);
    EXPECT_EQ(changes, 0);
    EXPECT_LT(heartbeat.longestMilliseconds(), 100);
}

// How many reader programs this process runs now (one that ended and waits to be reaped is not counted).
int readerChildren() {
    int count = 0;
    const std::string self = std::to_string(::getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // "pid (comm) state ppid …": the name may hold spaces, so it is read up to the last ")".
        const auto close = line.rfind(')');
        const auto open = line.find('(');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        std::string state, parent;
        rest >> state >> parent;
        if (parent == self && state != "Z" && line.substr(open + 1, close - open - 1) == "morvane-reader") ++count;
    }
    return count;
}

// Icons are decoded on a queue of their own: however many sites decode slow icons at once, no
// more than two reader programs run.
TEST(MacFavicons, NoMoreThanTwoIconsAreDecodedAtOnce) {
    IconSite site;
    warmUp(site);
    site.pages["/busy.svg"] = fanningSVG();
    // Caches of their own, each asking for the same slow icon at once.
    std::vector<std::unique_ptr<TempFolder>> folders;
    std::vector<std::unique_ptr<MacFavicons>> caches;
    for (int i = 0; i < 5; ++i) {
        folders.push_back(std::make_unique<TempFolder>());
        caches.push_back(std::make_unique<MacFavicons>(folders.back()->path));
    }
    int most = 0;
    sigc::connection sample = Glib::signal_timeout().connect([&] {
        most = std::max(most, readerChildren());
        return true;
    }, 5);
    const std::string page = site.server->url("/page");
    for (auto& cache : caches) cache->fetch(page, {site.server->url("/busy.svg")});
    const bool done = runUntil([&] {
        return std::none_of(caches.begin(), caches.end(), [&](const auto& cache) { return cache->fetching(page); });
    }, std::chrono::seconds(90));
    sample.disconnect();
    ASSERT_TRUE(done);
    EXPECT_EQ(site.hits["/busy.svg"], 5);
    EXPECT_GE(most, 1);
    EXPECT_LE(most, 2);
}

TEST(MacFavicons, AHeadOfThousandsOfIconLinksFetchesOnlyTheBestFew) {
    TempFolder folder;
    IconSite site;
    warmUp(site);
    std::string head = "<head>";
    for (int i = 0; i < 5403; ++i) {
        head += "<link rel=icon href=/i" + std::to_string(i) + ".png>";
        if (i == 20) head += "<link rel=stylesheet href=/s.css><link rel=icon sizes=64x64 href=/best.png>";
    }
    site.pages["/"] = head + "</head>";
    MacFavicons cache(folder.path);
    // Every candidate fails: the ranked ones come first, then the site's /favicon.ico.
    cache.fetchFromHomePage(site.server->url("/"));
    ASSERT_TRUE(runUntil([&] { return site.hits["/favicon.ico"] == 1 || site.total() > 20; }, std::chrono::seconds(30)));
    for (int i = 0; i < 50; ++i) g_main_context_iteration(nullptr, FALSE);
    EXPECT_EQ(site.hits["/best.png"], 1);
    EXPECT_EQ(site.hits["/i0.png"], 1);
    EXPECT_EQ(site.hits["/i5402.png"], 0);
    EXPECT_EQ(site.hits["/s.css"], 0);
    EXPECT_LE(site.total(), 8) << "the home page, a few icons and /favicon.ico";

    // A live page's links alike: its first few, in its order, then /favicon.ico.
    TempFolder other;
    MacFavicons fromPage(other.path);
    site.hits.clear();
    std::vector<std::string> links;
    for (int i = 0; i < 5403; ++i) links.push_back(site.server->url("/p" + std::to_string(i) + ".png"));
    fromPage.fetch(site.server->url("/page"), links);
    ASSERT_TRUE(runUntil([&] { return site.hits["/favicon.ico"] == 1 || site.total() > 20; }, std::chrono::seconds(30)));
    for (int i = 0; i < 50; ++i) g_main_context_iteration(nullptr, FALSE);
    EXPECT_EQ(site.hits["/p0.png"], 1);
    EXPECT_EQ(site.hits["/p5402.png"], 0);
    EXPECT_LE(site.total(), 7);
}

TEST(MacFavicons, HostileIconsAndHeadsLeaveTheMainLoopFreeAndOnlyASmallIconIsKept) {
    TempFolder folder;
    IconSite site;
    warmUp(site);
    std::string head;
    while (head.size() < MacFavicons::homePageLimit) head += "<link";
    site.pages["/"] = head;
    site.pages["/favicon.ico"] = bombPNG(16000);
    site.pages["/bomb.svg"] = svg(12000);
    MacFavicons cache(folder.path);
    int changes = 0;
    cache.didChange().connect([&] { ++changes; });
    const std::string page = site.server->url("/page");
    Memory::resetPeak();
    const long before = Memory::resident();
    Heartbeat heartbeat;

    // The home page's head never closes a tag; its /favicon.ico is the PNG bomb, asked twice.
    cache.fetchFromHomePage(page);
    // A page fetch is turned away while the home page is in flight, and starts once it ended.
    ASSERT_TRUE(runUntil(
        [&] {
            cache.fetch(page, {site.server->url("/bomb.svg")});
            return changes == 1;
        },
        std::chrono::seconds(30)));
    EXPECT_EQ(site.hits["/favicon.ico"], 2);
    EXPECT_EQ(site.hits["/bomb.svg"], 1);
    EXPECT_LT(heartbeat.longestMilliseconds(), 100);
    EXPECT_LT(Memory::resident() - before, 8 * 1024);
    EXPECT_LT(Memory::peak() - before, 32 * 1024);

    auto icon = cache.icon(page);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->get_width(), 64);
    const std::string stored = readFile(cache.fileFor("127.0.0.1"));
    EXPECT_LT(stored.size(), 16u * 1024);
    EXPECT_EQ(IconImages::declaredSize(stored), (PixelSize{64, 64}));
}

TEST(MacFavicons, AFileStoredAtFullSizeIsReadAgainSmallAndABombIsLeftUnread) {
    TempFolder folder;
    IconSite site;
    warmUp(site);
    site.pages["/"] = "<head><link rel=icon href=/fresh.png></head>";
    site.pages["/fresh.png"] = png(16);
    // What an earlier version stored: a site's picture at its own size, and a bomb.
    MacFavicons cache(folder.path);
    ASSERT_TRUE(writeFileAtomically(cache.fileFor("legacy.example"), png(300, 150)).has_value());
    ASSERT_TRUE(writeFileAtomically(cache.fileFor("127.0.0.1"), bombPNG(16000)).has_value());
    int changes = 0;
    cache.didChange().connect([&] { ++changes; });
    Memory::resetPeak();
    const long before = Memory::resident();
    Heartbeat heartbeat;

    EXPECT_FALSE(cache.icon("https://legacy.example/a"));
    ASSERT_TRUE(runUntil([&] { return changes == 1; }));
    auto icon = cache.icon("https://www.legacy.example/b");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->get_width(), 64);
    EXPECT_EQ(icon->get_height(), 32);
    EXPECT_EQ(IconImages::declaredSize(readFile(cache.fileFor("legacy.example"))), (PixelSize{64, 32}));

    // The bomb is refused from its header and not shown; the site's home page is asked only once
    // that is known, and its icon replaces the file.
    const std::string address = site.server->url("/x");
    EXPECT_FALSE(cache.icon(address));
    ASSERT_TRUE(runUntil([&] {
        cache.fetchFromHomePage(address);
        return site.hits["/"] == 1;
    }));
    ASSERT_TRUE(runUntil([&] { return changes == 2; }));
    EXPECT_EQ(cache.icon(address)->get_width(), 16);
    EXPECT_EQ(IconImages::declaredSize(readFile(cache.fileFor("127.0.0.1"))), (PixelSize{16, 16}));
    EXPECT_LT(heartbeat.longestMilliseconds(), 100);
    EXPECT_LT(Memory::peak() - before, 32 * 1024);

    // After a restart the small files are read at once.
    MacFavicons restarted(folder.path);
    EXPECT_TRUE(restarted.icon("https://legacy.example/"));
    EXPECT_TRUE(restarted.icon(address));
}

}  // namespace
}  // namespace morvane::test
