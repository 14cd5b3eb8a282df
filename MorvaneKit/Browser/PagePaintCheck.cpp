#include "MorvaneKit/Browser/PagePaintCheck.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneKit/Platform/Deadline.h"
#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/GioAsync.h"
#include "MorvaneKit/Platform/ResumeOnce.h"
#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane::PagePaintCheck {

namespace {

// A picture that does not come within this is no answer: the act is refused as "busy".
constexpr std::chrono::milliseconds pictureWait{2000};
// How long the calm sheet stays, past any rendering of the page the isolated pictures caused.
constexpr guint calmMilliseconds = 300;
constexpr std::size_t maxChain = 512;
constexpr std::size_t maxDocuments = 16;

// Where the target lies in the view's picture, in device pixels.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Pictures;
struct Session {
    GObjectRef<WebKitWebView> view;
    std::shared_ptr<Pictures> kept;  // a shadow tree's target: the pictures taken so far
};
std::map<std::string, Session>& sessions() {
    static std::map<std::string, Session> table;
    return table;
}

// One document to isolate: the target's (last) or a frame element's place in a document around it.
struct Document {
    std::vector<int> chain;
    std::string media;  // empty for the main document
};

// Where a texture is downloaded whole before its box is cut out (the toolkit gives no part of
// one): kept between pictures so that each does not map and clear a fresh picture's worth of
// memory, and let go when no act is checking.
std::vector<guchar>& scratch() {
    static std::vector<guchar> buffer;
    return buffer;
}

std::optional<Area> cut(GdkTexture* texture, PixelRect rect) {
    if (!texture) return std::nullopt;
    const int width = gdk_texture_get_width(texture), height = gdk_texture_get_height(texture);
    const int x0 = std::clamp(rect.x0, 0, width), x1 = std::clamp(rect.x1, 0, width);
    const int y0 = std::clamp(rect.y0, 0, height), y1 = std::clamp(rect.y1, 0, height);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    const std::size_t stride = std::size_t(width) * 4;
    std::vector<guchar>& whole = scratch();
    if (whole.size() < stride * std::size_t(height)) whole.resize(stride * std::size_t(height));
    gdk_texture_download(texture, whole.data(), stride);
    Area out{x1 - x0, y1 - y0, {}};
    out.pixels.resize(std::size_t(out.width) * std::size_t(out.height));
    for (int y = y0; y < y1; ++y)
        std::memcpy(&out.pixels[std::size_t(y - y0) * std::size_t(out.width)], &whole[std::size_t(y) * stride + std::size_t(x0) * 4],
                    std::size_t(out.width) * 4);
    return out;
}

// Page pixels are the view's points times its zoom, and device pixels that times the scale.
double devicePixelsPerPagePixel(WebKitWebView* view) {
    return webkit_web_view_get_zoom_level(view) * std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(view)));
}

// The target's box from the script, in the main viewport's page pixels (a frame's script maps its
// box through the frames around it, scale included), in the view's device pixels.
std::optional<PixelRect> placed(WebKitWebView* view, const JSONValue& body) {
    auto x = body["x"].numberValue(), y = body["y"].numberValue(), w = body["w"].numberValue(), h = body["h"].numberValue();
    if (!x || !y || !w || !h || !std::isfinite(*x + *y + *w + *h) || *w <= 0 || *h <= 0) return std::nullopt;
    const double left = *x - body["vvx"].numberValue().value_or(0), top = *y - body["vvy"].numberValue().value_or(0);
    if (!std::isfinite(left + top)) return std::nullopt;
    const double toPixels = devicePixelsPerPagePixel(view);
    const double bound = 1e6;
    auto px = [&](double v, bool up) { return int(std::clamp(up ? std::ceil(v * toPixels) : std::floor(v * toPixels), -bound, bound)); };
    PixelRect out{px(left, false), px(top, false), px(left + *w, true), px(top + *h, true)};
    if (out.x1 <= out.x0 || out.y1 <= out.y0) return std::nullopt;
    return out;
}

// A media query as the script writes it: only what such a query is made of, so it cannot end the rule.
bool plainMedia(const std::string& media) {
    if (media.size() > 300) return false;
    return std::all_of(media.begin(), media.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '(' || c == ')' || c == ':' || c == '.' || c == '-' || c == ' ';
    });
}

std::optional<std::vector<Document>> documents(const JSONValue& body) {
    const JSONValue::Array* list = body["docs"] ? body["docs"]->arrayValue() : nullptr;
    if (!list || list->empty() || list->size() > maxDocuments) return std::nullopt;
    std::vector<Document> out;
    for (const JSONValue& entry : *list) {
        Document doc;
        const JSONValue::Array* chain = entry["chain"] ? entry["chain"]->arrayValue() : nullptr;
        if (!chain || chain->empty() || chain->size() > maxChain) return std::nullopt;
        for (const JSONValue& k : *chain) {
            auto index = JSONRef(&k).integerValue(1, 1'000'000);
            if (!index) return std::nullopt;
            doc.chain.push_back(int(*index));
        }
        if (const std::string* media = entry["media"].stringValue()) doc.media = *media;
        if (!plainMedia(doc.media)) return std::nullopt;
        out.push_back(std::move(doc));
    }
    // Only the target's own document may stand in the main one's place, and only as the first.
    for (std::size_t i = 1; i < out.size(); i++)
        if (out[i].media.empty()) return std::nullopt;
    return out;
}

// The user style sheets of one stage, one per document; the target's document is the last.
struct Sheets {
    GObjectRef<WebKitUserContentManager> manager;
    std::vector<WebKitUserStyleSheet*> added;
    Sheets() = default;
    Sheets(const Sheets&) = delete;
    Sheets& operator=(const Sheets&) = delete;
    ~Sheets() { take(); }
    void add(WebKitUserContentManager* to, const std::vector<Document>& docs, Stage stage) {
        manager = GObjectRef<WebKitUserContentManager>::retain(to);
        for (std::size_t i = 0; i < docs.size(); i++) {
            if (stage == Stage::bare && i + 1 < docs.size()) continue;
            const std::string css = isolationSheet(docs[i].chain, stage, docs[i].media);
            WebKitUserStyleSheet* sheet = webkit_user_style_sheet_new(
                css.c_str(), docs[i].media.empty() ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
            webkit_user_content_manager_add_style_sheet(to, sheet);
            added.push_back(sheet);
        }
    }
    void take() {
        for (WebKitUserStyleSheet* sheet : added) {
            if (manager.get()) webkit_user_content_manager_remove_style_sheet(manager.get(), sheet);
            webkit_user_style_sheet_unref(sheet);
        }
        added.clear();
    }
};

// The three pictures, asked for one after the other with the sheets changed between, in one go:
// the web process takes them in the order asked, before it renders the page again, and the page
// is calm again (its own styles, no transition to play) before any answer comes. Each is cut to
// the target's box as it comes, while the web process is still making the next.
enum Picture { onScreen, bare, alone, pictures };
struct Pictures {
    std::optional<Area> taken[pictures];
    int pending = pictures;
    bool failed = false;
};
struct SnapshotCall {
    GObjectRef<WebKitWebView> view;
    std::shared_ptr<Pictures> into;
    Picture which;
    PixelRect rect;
    ResumeOnce<bool> once;
};
void snapshotTaken(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<SnapshotCall> call(static_cast<SnapshotCall*>(data));
    GError* error = nullptr;
    GdkTexture* texture = webkit_web_view_get_snapshot_finish(call->view.get(), result, &error);
    if (error) g_error_free(error);
    auto taken = GObjectRef<GdkTexture>::adopt(texture);
    call->into->taken[call->which] = cut(taken.get(), call->rect);
    if (!call->into->taken[call->which]) call->into->failed = true;
    if (--call->into->pending == 0) call->once.resume(!call->into->failed);
}

// The calm sheet of each view's last pictures, until its time is up or the view's next pictures
// are taken (a view's pictures work out the styles of every document it shows); never destroyed
// at exit, when the engine may be gone. The view is only a key: it is not kept alive.
struct Calm {
    std::unique_ptr<Sheets> sheets;
    guint timer = 0;
};
std::map<WebKitWebView*, Calm>& calms() {
    static auto* table = new std::map<WebKitWebView*, Calm>;
    return *table;
}

// Puts `calm` in place of the one before, which goes in the same restyle: the pictures just
// taken had the page's styles worked out with it, so what it held back has already come back.
void keepCalm(WebKitWebView* view, std::unique_ptr<Sheets> calm) {
    Calm& slot = calms()[view];
    if (slot.timer) g_source_remove(slot.timer);
    slot.sheets = std::move(calm);
    slot.timer = g_timeout_add(
        calmMilliseconds,
        +[](gpointer key) -> gboolean {
            auto found = calms().find(static_cast<WebKitWebView*>(key));
            if (found != calms().end()) {
                found->second.timer = 0;
                calms().erase(found);
            }
            return G_SOURCE_REMOVE;
        },
        view);
}

// Takes the wanted pictures, in their order; `docs` is needed for all but the screen's.
Task<std::optional<std::shared_ptr<Pictures>>> takePictures(GObjectRef<WebKitWebView> view, std::vector<Document> docs,
                                                            std::vector<Picture> wanted, PixelRect rect) {
    auto into = std::make_shared<Pictures>();
    into->pending = int(wanted.size());
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view.get());
    if (!manager || wanted.empty()) co_return std::nullopt;
    auto asking = withResumeOnce<bool>([&](ResumeOnce<bool> once) {
        std::unique_ptr<Sheets> now;
        bool styled = false;
        for (Picture which : wanted) {
            std::unique_ptr<Sheets> next;
            if (which != onScreen) {
                next = std::make_unique<Sheets>();
                next->add(manager, docs, which == bare ? Stage::bare : Stage::alone);
                styled = true;
            }
            now = std::move(next);
            // The target alone is pictured over nothing: what it lets through comes in the alpha.
            webkit_web_view_get_snapshot(view.get(), WEBKIT_SNAPSHOT_REGION_VISIBLE,
                                         which == alone ? WEBKIT_SNAPSHOT_OPTIONS_TRANSPARENT_BACKGROUND : WEBKIT_SNAPSHOT_OPTIONS_NONE,
                                         nullptr, snapshotTaken, new SnapshotCall{view, into, which, rect, once});
        }
        if (styled) {
            auto calm = std::make_unique<Sheets>();
            calm->add(manager, docs, Stage::calm);
            now.reset();
            keepCalm(view.get(), std::move(calm));
        }
    });
    auto taken = co_await asking;
    if (!taken || !*taken) co_return std::nullopt;
    co_return into;
}

PaintVerdict measure(const Pictures& all) {
    for (const auto& area : all.taken)
        if (!area) return PaintVerdict::unknown;
    const Backed backed = overBlackAndWhite(*all.taken[alone]);
    auto measured = share(*all.taken[onScreen], *all.taken[bare], backed.overBlack, backed.overWhite);
    if (!measured) return PaintVerdict::unknown;
    return judge(*measured);
}

// "look" takes all three pictures in one go. A target inside a shadow tree, whose neighbours there
// the script makes transparent itself, asks in three: "screen", "bare" (the script has made the
// target transparent), then "alone" (the neighbours), which answers.
Task<std::string> look(std::string token, JSONValue body) {
    auto found = sessions().find(token);
    if (found == sessions().end()) co_return "unknown";
    GObjectRef<WebKitWebView> view = found->second.view;
    const std::string step = body["step"].stringValue() ? *body["step"].stringValue() : "";
    auto rect = placed(view.get(), body);
    auto docs = documents(body);
    std::vector<Picture> wanted;
    if (step == "look") wanted = {onScreen, bare, alone};
    else if (step == "screen") wanted = {onScreen};
    else if (step == "bare") wanted = {onScreen};
    else if (step == "alone") wanted = {alone};
    if (wanted.empty() || !rect || (!docs && step != "screen" && step != "bare")) co_return "unknown";
    auto taking = takePictures(view, docs ? std::move(*docs) : std::vector<Document>{}, wanted, *rect);
    auto taken = co_await withDeadline(pictureWait, "The page's pictures", std::move(taking));
    found = sessions().find(token);
    if (found == sessions().end() || !taken || !*taken) co_return "unknown";
    Pictures& now = ***taken;
    Session& session = found->second;
    if (step == "screen") {
        session.kept = std::make_shared<Pictures>();
        session.kept->taken[onScreen] = std::move(now.taken[onScreen]);
        co_return "taken";
    }
    if (step == "bare") {
        if (!session.kept) co_return "unknown";
        session.kept->taken[bare] = std::move(now.taken[onScreen]);
        co_return "taken";
    }
    if (step == "alone") {
        auto kept = std::move(session.kept);
        if (!kept || !kept->taken[onScreen] || !kept->taken[bare]) co_return "unknown";
        kept->taken[alone] = std::move(now.taken[alone]);
        co_return std::string(rawValue(measure(*kept)));
    }
    co_return std::string(rawValue(measure(now)));
}

void answer(WebKitScriptMessageReply* reply, JSCContext* context, const std::string& said) {
    JSCValue* v = jsc_value_new_string(context, said.c_str());
    webkit_script_message_reply_return_value(reply, v);
    g_object_unref(v);
}

// Only the agent world can post here, and only with the token of an act under way.
gboolean paintMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
    JSCContext* context = jsc_value_get_context(value);
    std::optional<JSONValue> body;
    if (char* json = jsc_value_to_json(value, 0)) {
        if (auto parsed = JSONValue::parse(json)) body = std::move(*parsed);
        g_free(json);
    }
    const std::string* token = body ? (*body)["token"].stringValue() : nullptr;
    auto found = token ? sessions().find(*token) : sessions().end();
    if (found == sessions().end()) {
        answer(reply, context, "unknown");
        return TRUE;
    }
    webkit_script_message_reply_ref(reply);
    g_object_ref(context);
    spawn(look(*token, std::move(*body)), [reply, context](std::string said) {
        answer(reply, context, said);
        webkit_script_message_reply_unref(reply);
        g_object_unref(context);
    });
    return TRUE;
}

}  // namespace

std::string_view rawValue(PaintVerdict verdict) {
    switch (verdict) {
        case PaintVerdict::seen: return "seen";
        case PaintVerdict::covered: return "covered";
        case PaintVerdict::unknown: return "unknown";
    }
    return "unknown";
}

void install(WebKitUserContentManager* manager, const std::string& world) {
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, messageName, world.c_str());
    g_signal_connect(manager, (std::string("script-message-with-reply-received::") + messageName).c_str(),
                     G_CALLBACK(paintMessage), nullptr);
}

std::string open(WebKitWebView* view) {
    std::string token = UUID::random().string();
    sessions().insert_or_assign(token, Session{GObjectRef<WebKitWebView>::retain(view), nullptr});
    return token;
}

void close(const std::string& token) {
    sessions().erase(token);
    if (sessions().empty()) std::vector<guchar>().swap(scratch());
}

std::optional<Share> share(const Area& screen, const Area& bare, const Area& overBlack, const Area& overWhite) {
    auto same = [](const Area& a, const Area& b) { return a.width == b.width && a.height == b.height && a.pixels.size() == b.pixels.size(); };
    if (!same(screen, bare) || !same(bare, overBlack) || !same(overBlack, overWhite)) return std::nullopt;
    // Over black a pixel of the target alone is its colour times its cover, over white that plus
    // what it lets through: laid over the page without it, that is what the user would see there.
    // Where that differs plainly from the page without it, the screen must show it, give or take a
    // faint tint.
    constexpr int plain = 40, tint = 48;
    auto channel = [](std::uint32_t p, int c) { return int((p >> (8 * c)) & 0xff); };
    Share out;
    for (std::size_t i = 0; i < screen.pixels.size(); ++i) {
        int differs = 0, off = 0;
        for (int c = 0; c < 3; c++) {
            const int low = channel(overBlack.pixels[i], c), through = std::max(0, channel(overWhite.pixels[i], c) - low);
            const int behind = channel(bare.pixels[i], c);
            const int expected = std::min(255, low + (through * behind + 127) / 255);
            differs = std::max(differs, std::abs(expected - behind));
            off = std::max(off, std::abs(channel(screen.pixels[i], c) - expected));
        }
        if (differs < plain) continue;
        ++out.visible;
        out.reached += off <= tint;
    }
    return out;
}

Backed overBlackAndWhite(const Area& alone) {
    Backed out{{alone.width, alone.height, {}}, {alone.width, alone.height, {}}};
    out.overBlack.pixels.reserve(alone.pixels.size());
    out.overWhite.pixels.reserve(alone.pixels.size());
    for (std::uint32_t p : alone.pixels) {
        const std::uint32_t a = p >> 24, through = 255 - a;
        std::uint32_t black = 0xff000000, white = 0xff000000;
        for (int c = 0; c < 3; c++) {
            const std::uint32_t paint = (p >> (8 * c)) & 0xff;
            black |= paint << (8 * c);
            white |= std::min<std::uint32_t>(255, paint + through) << (8 * c);
        }
        out.overBlack.pixels.push_back(black);
        out.overWhite.pixels.push_back(white);
    }
    return out;
}

PaintVerdict judge(const Share& s) {
    if (s.visible == 0) return PaintVerdict::covered;
    return s.reached * 10 >= s.visible * 9 ? PaintVerdict::seen : PaintVerdict::covered;
}

std::string isolationSheet(const std::vector<int>& chain, Stage stage, const std::string& media) {
    std::string prefix = ":root", others, holders;
    auto join = [](std::string& list, const std::string& selector) { list += (list.empty() ? "" : ",\n") + selector; };
    for (std::size_t i = 0; i < chain.size(); i++) {
        const std::string nth = ":nth-child(" + std::to_string(chain[i]) + ")";
        join(others, prefix + " > :not(" + nth + ")");
        join(others, prefix + "::before");
        join(others, prefix + "::after");
        prefix += " > " + nth;
        if (i + 1 < chain.size()) join(holders, prefix);
    }
    const std::string target = prefix;
    std::string out;
    if (stage == Stage::bare) {
        out = target + " { opacity: 0 !important; transition: none !important; }\n";
    } else if (stage == Stage::calm) {
        std::string all = others + ",\n:root";
        if (!holders.empty()) all += ",\n" + holders;
        out = all + ",\n" + target + " { transition: none !important; }\n";
    } else {
        // The target alone, over nothing: the snapshot's alpha is what it covers.
        out = others + " { opacity: 0 !important; transition: none !important; }\n";
        if (!holders.empty())
            out += holders + " { background: transparent !important; box-shadow: none !important; border-color: transparent !important;"
                             " outline-color: transparent !important; transition: none !important; }\n";
        out += ":root { background: transparent !important; box-shadow: none !important; outline-color: transparent !important;"
               " transition: none !important; }\n";
        // The target comes back from the picture without it: a transition of its own would start there.
        out += target + " { transition: none !important; }\n";
    }
    if (!media.empty()) out = "@media " + media + " {\n" + out + "}\n";
    return out;
}

}  // namespace morvane::PagePaintCheck
