#include "MorvaneKit/Browser/PagePaintCheck.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneKit/Platform/Deadline.h"
#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/GioAsync.h"
#include "MorvaneKit/Platform/ResumeOnce.h"
#include "MorvaneKit/Platform/TexturePixels.h"
#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane::PagePaintCheck {

namespace {

// Pictures that do not come within this are no answer: the act is refused as "busy". Each sheet
// the view adds or takes away has the engine work out the styles of the whole page again, which on
// a page of many thousand boxes takes a large part of a second.
constexpr std::chrono::milliseconds pictureWait{8000};
// How long the calm sheet stays at most, past any rendering of the page the isolated pictures
// caused, when no script says its document worked out its styles with it (a frame's pictures
// restyle the documents between it and the main one only when they next render).
constexpr guint calmMilliseconds = 300;
constexpr std::size_t maxChain = 512;
constexpr std::size_t maxDocuments = 16;
constexpr std::size_t maxLabels = 4;
constexpr std::size_t maxGenerated = 32;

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

// One document to isolate: the target's (last, with the labels that name it) or a frame element's
// place in a document around it.
struct Document {
    std::vector<Kept> kept;
    std::string media;  // empty for the main document
};

// Where a texture is downloaded whole before its box is cut out (the toolkit gives no part of
// one): kept between pictures so that each does not map and clear a fresh picture's worth of
// memory, one for each picture being cut at once, and let go when no act is checking.
// Never destroyed at exit, where a thread may still be cutting a picture.
std::mutex& scratchLock() {
    static auto* lock = new std::mutex;
    return *lock;
}
std::vector<std::vector<guchar>>& scratchKept() {
    static auto* kept = new std::vector<std::vector<guchar>>;
    return *kept;
}
struct Scratch {
    std::vector<guchar> buffer;
    Scratch() {
        std::lock_guard<std::mutex> held(scratchLock());
        if (!scratchKept().empty()) {
            buffer = std::move(scratchKept().back());
            scratchKept().pop_back();
        }
    }
    ~Scratch() {
        std::lock_guard<std::mutex> held(scratchLock());
        scratchKept().push_back(std::move(buffer));
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
};

// One area cut out of a picture, with where it lay in it.
struct Cut {
    Area area;
    int x0 = 0, y0 = 0;
};
// Every wanted area of one picture, read in place or from one download of it; nothing for an area
// outside it. Pure work on a picture no one changes, so it may run on a worker thread.
std::vector<std::optional<Cut>> cut(GdkTexture* texture, const std::vector<PixelRect>& rects) {
    std::vector<std::optional<Cut>> out(rects.size());
    if (!texture) return out;
    const int width = gdk_texture_get_width(texture), height = gdk_texture_get_height(texture);
    std::optional<Scratch> scratch;
    std::optional<TexturePixels> pixels;
    for (std::size_t k = 0; k < rects.size(); k++) {
        const PixelRect& rect = rects[k];
        const int x0 = std::clamp(rect.x0, 0, width), x1 = std::clamp(rect.x1, 0, width);
        const int y0 = std::clamp(rect.y0, 0, height), y1 = std::clamp(rect.y1, 0, height);
        if (x1 <= x0 || y1 <= y0) continue;
        if (!pixels) {
            scratch.emplace();
            pixels = texturePixels(texture, scratch->buffer);
        }
        const guchar* rows = pixels->data;
        const std::size_t stride = pixels->stride;
        Cut c{{x1 - x0, y1 - y0, {}}, x0, y0};
        c.area.pixels.resize(std::size_t(c.area.width) * std::size_t(c.area.height));
        for (int y = y0; y < y1; ++y)
            std::memcpy(&c.area.pixels[std::size_t(y - y0) * std::size_t(c.area.width)], &rows[std::size_t(y) * stride + std::size_t(x0) * 4],
                        std::size_t(c.area.width) * 4);
        out[k] = std::move(c);
    }
    return out;
}

// Page pixels are the view's points times its zoom, and device pixels that times the scale.
double devicePixelsPerPagePixel(WebKitWebView* view) {
    return webkit_web_view_get_zoom_level(view) * std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(view)));
}

// A box from the script (the target's, or the words of what names it), in the main viewport's
// page pixels (a frame's script maps its box through the frames around it, scale included), in
// the view's device pixels; the visual viewport's offsets come with the target's box.
std::optional<PixelRect> placed(WebKitWebView* view, const JSONValue& box, const JSONValue& body) {
    auto x = box["x"].numberValue(), y = box["y"].numberValue(), w = box["w"].numberValue(), h = box["h"].numberValue();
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

// A colour as the page computes one: only what rgb() and rgba() are made of.
bool plainColour(const std::string& colour) {
    if (colour.size() > 64 || !(colour.starts_with("rgb(") || colour.starts_with("rgba("))) return false;
    return std::all_of(colour.begin(), colour.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == 'r' || c == 'g' || c == 'b' || c == 'a' || c == '(' || c == ')' || c == ',' || c == '.' ||
               c == ' ' || c == '/' || c == '%';
    });
}

// A tag as a selector can name it bare, alike in any case: small letters, figures and hyphens,
// starting with a letter.
bool plainTag(const std::string& tag) {
    if (tag.empty() || tag.size() > 64 || tag[0] < 'a' || tag[0] > 'z') return false;
    return std::all_of(tag.begin(), tag.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

std::optional<std::vector<int>> chainFrom(const JSONValue* value, bool mayBeEmpty) {
    const JSONValue::Array* chain = value ? value->arrayValue() : nullptr;
    if (!chain || (!mayBeEmpty && chain->empty()) || chain->size() > maxChain) return std::nullopt;
    std::vector<int> out;
    for (const JSONValue& k : *chain) {
        auto index = JSONRef(&k).integerValue(1, 1'000'000);
        if (!index) return std::nullopt;
        out.push_back(int(*index));
    }
    return out;
}

std::optional<Kept> keptFrom(const JSONValue& entry) {
    auto chain = chainFrom(entry["chain"].get(), false);
    if (!chain) return std::nullopt;
    Kept kept{std::move(*chain), {}, {}, {}};
    if (auto crowd = chainFrom(entry["crowd"].get(), true); crowd && crowd->size() == kept.chain.size()) kept.crowd = std::move(*crowd);
    if (const JSONValue::Array* tags = entry["tags"] ? entry["tags"]->arrayValue() : nullptr; tags && tags->size() == kept.chain.size()) {
        for (const JSONValue& tag : *tags) {
            const std::string* name = tag.stringValue();
            kept.tags.push_back(name && name->size() <= 64 ? *name : std::string());
        }
    }
    if (const JSONValue::Array* list = entry["generated"] ? entry["generated"]->arrayValue() : nullptr) {
        if (list->size() > maxGenerated) return std::nullopt;
        for (const JSONValue& g : *list) {
            auto at = chainFrom(g["chain"].get(), true);
            const std::string* fill = g["fill"].stringValue();
            if (!at || !fill || !plainColour(*fill)) return std::nullopt;
            kept.generated.push_back({std::move(*at), g["after"].boolValue() == std::optional<bool>(true), *fill});
        }
    }
    return kept;
}

std::optional<std::vector<Document>> documents(const JSONValue& body) {
    const JSONValue::Array* list = body["docs"] ? body["docs"]->arrayValue() : nullptr;
    if (!list || list->empty() || list->size() > maxDocuments) return std::nullopt;
    std::vector<Document> out;
    for (std::size_t i = 0; i < list->size(); i++) {
        const JSONValue& entry = (*list)[i];
        Document doc;
        auto kept = keptFrom(entry);
        if (!kept) return std::nullopt;
        // Only the target's own document says what its words are drawn with.
        if (i + 1 < list->size()) kept->generated.clear();
        doc.kept.push_back(std::move(*kept));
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
            const std::vector<Kept>& kept = docs[i].kept;
            const std::string css = stage == Stage::bare ? isolationSheetKeeping(std::vector<Kept>{kept.front()}, stage, docs[i].media)
                                                         : isolationSheetKeeping(kept, stage, docs[i].media);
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

// The pictures, asked for one after the other with the sheets changed between, in one go: the web
// process takes them in the order asked, before it renders the page again. Each is cut to the
// target's box (and the words of the labels that name it) as it comes, read in place, or where the
// toolkit must download it whole (converting every pixel, which takes as long as the web process
// takes to make a picture of a small page), on a thread of its own while the next is made.
enum Picture { onScreen, bare, alone, unwritten, emptied, pictures };
struct Pictures {
    std::vector<std::optional<Cut>> taken[pictures];
    int pending = pictures;
    bool failed = false;
};
struct SnapshotCall {
    GObjectRef<WebKitWebView> view;
    std::shared_ptr<Pictures> into;
    Picture which;
    std::vector<PixelRect> rects;
    ResumeOnce<bool> once;
};
// Keeps one picture's areas (none when it could not be read); the last picture lets the asker go on.
void keep(SnapshotCall& call, std::vector<std::optional<Cut>> areas) {
    auto& into = call.into->taken[call.which];
    into = std::move(areas);
    if (into.empty() || !into.front()) call.into->failed = true;
    if (--call.into->pending == 0) call.once.resume(!call.into->failed);
}
// A picture being cut on a thread of the check's own: only the areas are written there, and
// everything else of it (the call, the picture and the engine's memory behind it) is let go back
// on the main context, which is where they are used.
struct CutJob {
    std::unique_ptr<SnapshotCall> call;
    GObjectRef<GdkTexture> taken;
    GMainContext* context = nullptr;  // the one the picture came on, held
    std::vector<std::optional<Cut>> areas;
    ~CutJob() {
        if (context) g_main_context_unref(context);
    }
};
// A few threads of the check's own, so that the pictures never wait behind other work's.
GThreadPool* cutters() {
    static GThreadPool* pool = [] {
        GError* error = nullptr;
        GThreadPool* made = g_thread_pool_new(
            [](gpointer data, gpointer) {
                auto* job = static_cast<CutJob*>(data);
                job->areas = cut(job->taken.get(), job->call->rects);
                // Always as a source of the context the picture came on, never here, even where this
                // thread could take that context.
                GSource* back = g_idle_source_new();
                g_source_set_priority(back, G_PRIORITY_DEFAULT);
                g_source_set_callback(
                    back,
                    +[](gpointer data) -> gboolean {
                        std::unique_ptr<CutJob> job(static_cast<CutJob*>(data));
                        keep(*job->call, std::move(job->areas));
                        return G_SOURCE_REMOVE;
                    },
                    job, nullptr);
                g_source_attach(back, job->context);
                g_source_unref(back);
            },
            nullptr, pictures, FALSE, &error);
        if (!made) g_error("Could not start the threads that cut the view's pictures: %s", error->message);
        return made;
    }();
    return pool;
}
void snapshotTaken(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<SnapshotCall> call(static_cast<SnapshotCall*>(data));
    GError* error = nullptr;
    GdkTexture* texture = webkit_web_view_get_snapshot_finish(call->view.get(), result, &error);
    if (error) g_error_free(error);
    auto taken = GObjectRef<GdkTexture>::adopt(texture);
    // A picture read in place is cut at once. Only one in memory is downloaded on another thread: any
    // other may need the toolkit's drawing context.
    if (!taken.get() || !GDK_IS_MEMORY_TEXTURE(taken.get()) || texturePixelsInPlace(taken.get())) {
        keep(*call, cut(taken.get(), call->rects));
        return;
    }
    g_thread_pool_push(cutters(), new CutJob{std::move(call), std::move(taken), g_main_context_ref_thread_default(), {}}, nullptr);
}

// The calm sheet of each view's last pictures, until the script that asked has seen its document
// restyled with it, its time is up, or the view's next pictures are taken (a view's pictures work
// out the styles of every document it shows); never destroyed at exit, when the engine may be
// gone. The view is only a key: it is not kept alive.
struct Calm {
    std::unique_ptr<Sheets> sheets;
    guint timer = 0;
    bool framed = false;  // the documents around a frame other than the main one are not restyled at once
};
std::map<WebKitWebView*, Calm>& calms() {
    static auto* table = new std::map<WebKitWebView*, Calm>;
    return *table;
}

void endCalm(WebKitWebView* view) {
    auto found = calms().find(view);
    if (found == calms().end()) return;
    if (found->second.timer) g_source_remove(found->second.timer);
    calms().erase(found);
}

// Lets the view's calm sheet go after `milliseconds`, in place of any time it was given before.
void calmFor(WebKitWebView* view, guint milliseconds) {
    auto found = calms().find(view);
    if (found == calms().end()) return;
    if (found->second.timer) g_source_remove(found->second.timer);
    found->second.timer = g_timeout_add(
        milliseconds,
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

// Puts `calm` in place of the one before, which goes in the same restyle: the pictures just
// taken had the page's styles worked out with it, so what it held back has already come back.
// Its time starts once those pictures are taken (`calmFor`): on a large page they take longer
// than it, and a calm gone before the page restyled with it holds nothing back.
void keepCalm(WebKitWebView* view, std::unique_ptr<Sheets> calm, bool framed) {
    Calm& slot = calms()[view];
    slot.sheets = std::move(calm);
    slot.framed = framed;
    calmFor(view, guint(pictureWait.count()) + calmMilliseconds);
}

// The world the agent's scripts run in, for a read that makes the main document work out its
// styles with the calm sheet before it goes.
std::string& agentWorld() {
    static std::string world;
    return world;
}

// Asks the main document for one computed style in the agent's world: the web process works out
// its styles, with the sheets as they are, before it answers.
Task<bool> restyleMainDocument(GObjectRef<WebKitWebView> view) {
    auto asking = withResumeOnce<bool>([&](ResumeOnce<bool> once) {
        struct Call {
            GObjectRef<WebKitWebView> view;
            ResumeOnce<bool> once;
        };
        webkit_web_view_evaluate_javascript(
            view.get(), "void getComputedStyle(document.documentElement).opacity", -1, agentWorld().empty() ? nullptr : agentWorld().c_str(),
            nullptr, nullptr,
            [](GObject*, GAsyncResult* result, gpointer data) {
                std::unique_ptr<Call> call(static_cast<Call*>(data));
                GError* error = nullptr;
                JSCValue* value = webkit_web_view_evaluate_javascript_finish(call->view.get(), result, &error);
                if (value) g_object_unref(value);
                if (error) g_error_free(error);
                call->once.resume(true);
            },
            new Call{view, once});
    });
    auto asked = co_await asking;
    co_return asked.value_or(false);
}

// The name of the attribute each view's one sheet of pictures keys its rules on, by the view's
// content manager: a new one for each, unknown to its pages until the first picture marks them.
// Never destroyed at exit, when the engine may be gone.
std::map<WebKitUserContentManager*, std::string>& markNames() {
    static auto* names = new std::map<WebKitUserContentManager*, std::string>;
    return *names;
}

const char* stageName(Picture which) {
    switch (which) {
        case bare: return "bare";
        case alone: return "alone";
        case unwritten: return "unwritten";
        case emptied: return "emptied";
        default: return "";
    }
}

// One of the marks' calls into the agent's script, asked in its turn among the pictures: the web
// process runs it and takes the next picture in the order they were asked. Anything but the answer
// it must give leaves the pictures unread.
struct StageCall {
    GObjectRef<WebKitWebView> view;
    std::shared_ptr<Pictures> into;
    std::string expected;
    ResumeOnce<bool> once;
};
void askStage(const StageCall& what, const std::string& token, const std::string& stage, const std::string& name) {
    const std::string script = "morvanePaintStage(\"" + token + "\", \"" + stage + "\", \"" + name + "\")";
    webkit_web_view_evaluate_javascript(
        what.view.get(), script.c_str(), -1, agentWorld().empty() ? nullptr : agentWorld().c_str(), nullptr, nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
            std::unique_ptr<StageCall> call(static_cast<StageCall*>(data));
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_evaluate_javascript_finish(call->view.get(), result, &error);
            bool answered = false;
            if (value && jsc_value_is_string(value)) {
                char* said = jsc_value_to_string(value);
                answered = said && call->expected == said;
                g_free(said);
            }
            if (value) g_object_unref(value);
            if (error) g_error_free(error);
            if (!answered) call->into->failed = true;
            if (--call->into->pending == 0) call->once.resume(!call->into->failed);
        },
        new StageCall(what));
}

// The pictures of a target in the main document under the view's one sheet: the screen first,
// before anything is marked, then each picture once the agent's script has marked the page for it,
// and at last the script takes every mark away (holding the page's transitions while its looks come
// back, with `calm`) and says whether the page changed a mark, or what is kept, meanwhile.
Task<std::optional<std::shared_ptr<Pictures>>> takeMarkedPictures(GObjectRef<WebKitWebView> view, std::string token, std::vector<Picture> wanted,
                                                                  std::vector<PixelRect> rects, bool calm) {
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view.get());
    auto named = manager ? markNames().find(manager) : markNames().end();
    if (named == markNames().end() || wanted.empty() || wanted.front() != onScreen) co_return std::nullopt;
    const std::string name = named->second;
    auto into = std::make_shared<Pictures>();
    auto asking = withResumeOnce<bool>([&](ResumeOnce<bool> once) {
        std::string staged = "kept";
        into->pending = 1;
        for (Picture which : wanted) into->pending += which == onScreen ? 1 : 2;
        for (Picture which : wanted) {
            if (which != onScreen) {
                askStage(StageCall{view, into, "staged", once}, token, stageName(which), name);
                staged += std::string(" ") + stageName(which);
            }
            webkit_web_view_get_snapshot(view.get(), WEBKIT_SNAPSHOT_REGION_VISIBLE,
                                         which == onScreen || which == bare ? WEBKIT_SNAPSHOT_OPTIONS_NONE
                                                                            : WEBKIT_SNAPSHOT_OPTIONS_TRANSPARENT_BACKGROUND,
                                         nullptr, snapshotTaken, new SnapshotCall{view, into, which, rects, once});
        }
        askStage(StageCall{view, into, staged, once}, token, calm ? "end calm" : "end", name);
    });
    auto taken = co_await asking;
    if (!taken || !*taken) co_return std::nullopt;
    co_return into;
}

// Takes the wanted pictures, in their order; `docs` is needed for all but the screen's.
// `calm`: whether what the sheets change would ease back when they go (see `keepCalm`).
Task<std::optional<std::shared_ptr<Pictures>>> takePictures(GObjectRef<WebKitWebView> view, std::vector<Document> docs,
                                                            std::vector<Picture> wanted, std::vector<PixelRect> rects, bool calm) {
    auto into = std::make_shared<Pictures>();
    into->pending = int(wanted.size());
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view.get());
    if (!manager || wanted.empty()) co_return std::nullopt;
    bool styled = false;
    auto asking = withResumeOnce<bool>([&](ResumeOnce<bool> once) {
        std::unique_ptr<Sheets> now;
        for (Picture which : wanted) {
            std::unique_ptr<Sheets> next;
            if (which != onScreen) {
                next = std::make_unique<Sheets>();
                next->add(manager, docs,
                          which == bare    ? Stage::bare
                          : which == alone ? Stage::alone
                          : which == unwritten ? Stage::unwritten
                                               : Stage::emptied);
                styled = true;
            }
            now = std::move(next);
            // The target alone is pictured over nothing: what it lets through comes in the alpha.
            webkit_web_view_get_snapshot(view.get(), WEBKIT_SNAPSHOT_REGION_VISIBLE,
                                         which == onScreen || which == bare ? WEBKIT_SNAPSHOT_OPTIONS_NONE
                                                                            : WEBKIT_SNAPSHOT_OPTIONS_TRANSPARENT_BACKGROUND,
                                         nullptr, snapshotTaken, new SnapshotCall{view, into, which, rects, once});
        }
        if (styled && calm) {
            auto sheets = std::make_unique<Sheets>();
            sheets->add(manager, docs, Stage::calm);
            now.reset();
            keepCalm(view.get(), std::move(sheets), docs.size() > 2);
        } else if (styled) {
            // Nothing there eases: the page comes back in one restyle, with a calm left from before.
            now.reset();
            endCalm(view.get());
        }
    });
    auto taken = co_await asking;
    if (styled && calm) calmFor(view.get(), calmMilliseconds);
    if (!taken || !*taken) co_return std::nullopt;
    co_return into;
}

// What is drawn under a box's words, when no picture of it without them was needed (it generates
// no words of its own to tell apart): the colour most of their box shows, everywhere.
Area unwrittenAs(const Area& alone, Box within) {
    std::map<std::uint32_t, int> seen;
    for (int y = std::max(0, within.y0); y < std::min(alone.height, within.y1); y++)
        for (int x = std::max(0, within.x0); x < std::min(alone.width, within.x1); x++)
            seen[alone.pixels[std::size_t(y) * std::size_t(alone.width) + std::size_t(x)]]++;
    std::uint32_t most = 0;
    int count = -1;
    for (const auto& [colour, n] : seen)
        if (n > count) count = n, most = colour;
    return Area{alone.width, alone.height, std::vector<std::uint32_t>(alone.pixels.size(), most)};
}

// The words' box in the area's pixels.
Box within(const Cut& area, const PixelRect& words) {
    return {std::max(0, words.x0 - area.x0), std::max(0, words.y0 - area.y0), std::min(area.area.width, words.x1 - area.x0),
            std::min(area.area.height, words.y1 - area.y0)};
}

// What the script tells of the target beyond its place: the box of its own words, and of its
// icon when it has no words.
struct Told {
    std::optional<PixelRect> ownWords, marks;
    bool themed = false, line = false;
    // The boxes beside the way were hidden near the kept ones only: what still paints there may lie
    // under them, and is "leaked" rather than a cover (the script asks again with them all hidden).
    bool near = false;
};

// The target first, as it shows, then its words; then each label's words, answered as "label <i> <verdict>".
std::string measure(const Pictures& all, const Told& told, std::size_t labels) {
    const std::optional<PixelRect>& ownWords = told.ownWords;
    auto area = [&](Picture p, std::size_t k) -> const Cut* { return k < all.taken[p].size() && all.taken[p][k] ? &*all.taken[p][k] : nullptr; };
    for (Picture p : {onScreen, bare, alone})
        if (!area(p, 0)) return "unknown";
    // With the target hidden too nothing may paint: what does slipped out of the rules that hide
    // the boxes beside it, and may be what the user sees there.
    if (!all.taken[emptied].empty()) {
        for (std::size_t k = 0; k < all.taken[emptied].size(); k++) {
            const Cut* left = area(emptied, k);
            if (!left) {
                if (k == 0) return "unknown";
                continue;
            }
            if (std::any_of(left->area.pixels.begin(), left->area.pixels.end(), [](std::uint32_t p) { return (p >> 24) > 24; }))
                return told.near ? "leaked" : std::string(rawValue(PaintVerdict::covered));
        }
    }
    const Backed backed = overBlackAndWhite(area(alone, 0)->area);
    auto measured = share(area(onScreen, 0)->area, area(bare, 0)->area, backed.overBlack, backed.overWhite,
                          told.marks ? std::optional<Box>(within(*area(onScreen, 0), *told.marks)) : std::nullopt);
    if (!measured) return "unknown";
    measured->themed = told.themed;
    const PaintVerdict boxed = judge(*measured);
    // A box covered at its edges may still show its words whole: they decide.
    const bool edges = boxed == PaintVerdict::covered && ownWords && measured->reached * 4 >= measured->visible * 3;
    if (boxed != PaintVerdict::seen && !edges) return std::string(rawValue(boxed));
    const bool pictured = !all.taken[unwritten].empty();
    if (ownWords) {
        if (pictured && !area(unwritten, 0)) return "unknown";
        const Box box = within(*area(onScreen, 0), *ownWords);
        const Area without = pictured ? area(unwritten, 0)->area : unwrittenAs(area(alone, 0)->area, box);
        auto drawn = words(area(onScreen, 0)->area, &area(bare, 0)->area, area(alone, 0)->area, without, box);
        if (!drawn) return "unknown";
        drawn->line = told.line;
        const PaintVerdict v = judge(*drawn);
        if (edges && !seenByItsWords(*measured, v)) return std::string(rawValue(boxed));
        if (v != PaintVerdict::seen) return std::string(rawValue(v));
    }
    for (std::size_t i = 0; i < labels; i++) {
        const std::size_t k = 1 + i;
        const Cut *screen = area(onScreen, k), *kept = area(alone, k), *bareWords = area(unwritten, k);
        // The script asks only about labels in sight; one the picture still misses is not judged.
        if (!screen || !kept || (pictured && !bareWords)) continue;
        const Box box{0, 0, screen->area.width, screen->area.height};
        auto drawn = words(screen->area, nullptr, kept->area, pictured ? bareWords->area : unwrittenAs(kept->area, box), box);
        if (!drawn) return "unknown";
        if (PaintVerdict v = judge(*drawn); v != PaintVerdict::seen) return "label " + std::to_string(i) + " " + std::string(rawValue(v));
    }
    return "seen";
}

// "look" takes its pictures in one go. A target inside a shadow tree, whose neighbours there
// the script makes transparent itself, asks in four: "screen", "bare" (the script has made the
// target transparent), "alone" (the neighbours), then "unwritten" (its words and its labels'),
// which answers; each names the same labels.
// Before the answer the main document works out its styles with the calm sheet in place; the
// script then does the same for its own and says "calm", and the sheet goes. A look whose script
// says nothing there eases ("calm": false) has no calm sheet, and answers once it is measured.
Task<std::string> look(std::string token, JSONValue body) {
    auto found = sessions().find(token);
    if (found == sessions().end()) co_return "unknown";
    GObjectRef<WebKitWebView> view = found->second.view;
    const std::string step = body["step"].stringValue() ? *body["step"].stringValue() : "";
    if (step == "calm") {
        auto calm = calms().find(view.get());
        if (calm != calms().end() && !calm->second.framed) endCalm(view.get());
        co_return "calm";
    }
    auto rect = placed(view.get(), body, body);
    auto docs = documents(body);
    Told told;
    told.themed = body["themed"].boolValue() == std::optional<bool>(true);
    told.line = body["line"].boolValue() == std::optional<bool>(true);
    told.near = step == "look" && body["marked"].boolValue() == std::optional<bool>(true) && body["near"].boolValue() == std::optional<bool>(true);
    // Of no size, a box is one pixel outside everything: words there draw no glyph, and an icon
    // there no mark.
    auto boxOf = [&](const char* key) -> std::optional<PixelRect> {
        if (!body[key]) return std::nullopt;
        return placed(view.get(), *body[key], body).value_or(PixelRect{-2, -2, -1, -1});
    };
    told.ownWords = boxOf("words");
    told.marks = boxOf("marks");
    const std::optional<PixelRect>& ownWords = told.ownWords;
    std::vector<PixelRect> rects;
    if (rect) rects.push_back(*rect);
    std::size_t labels = 0;
    if (const JSONValue::Array* list = body["labels"] ? body["labels"]->arrayValue() : nullptr; list && docs) {
        if (list->size() > maxLabels) co_return "unknown";
        for (const JSONValue& entry : *list) {
            auto kept = keptFrom(entry);
            auto at = placed(view.get(), entry, body);
            if (!kept || !at) co_return "unknown";
            docs->back().kept.push_back(std::move(*kept));
            rects.push_back(*at);
            labels++;
        }
    }
    std::vector<Picture> wanted;
    if (step == "look") {
        wanted = {onScreen, bare, alone};
        // Words the target or a label generates are told apart from their own by a picture with
        // only their own unwritten; other words stand out from what most of their box shows.
        // So are words in a box that paints more than them (a picture or a box may lie over them).
        const bool unwrite = body["unwrite"].boolValue() == std::optional<bool>(true);
        if ((ownWords || labels) && docs &&
            (unwrite || std::any_of(docs->back().kept.begin(), docs->back().kept.end(), [](const Kept& k) { return !k.generated.empty(); })))
            wanted.push_back(unwritten);
        if (told.near || (docs && std::any_of(docs->begin(), docs->end(), [](const Document& d) { return hidesFromSightOnly(d.kept); })))
            wanted.push_back(emptied);
    }
    else if (step == "screen") wanted = {onScreen};
    else if (step == "bare") wanted = {onScreen};
    else if (step == "alone") wanted = {alone};
    else if (step == "unwritten") wanted = {unwritten};
    if (wanted.empty() || !rect || (!docs && step != "screen" && step != "bare")) co_return "unknown";
    // The script says when nothing the sheets change eases (false); a target in a shadow tree,
    // or in a frame, is always calmed.
    const bool calm = body["calm"].boolValue() != std::optional<bool>(false) || step != "look" || (docs && docs->size() > 1);
    // A target in the main document whose kept boxes generate no words is pictured by marks under
    // the view's one sheet, which restyles only what is marked; others by sheets made for it.
    const bool marked = step == "look" && docs && docs->size() == 1 && body["marked"].boolValue() == std::optional<bool>(true) &&
                        std::none_of(docs->back().kept.begin(), docs->back().kept.end(), [](const Kept& k) { return !k.generated.empty(); });
    // Under sheets made for it, a crowded holder is hidden whole.
    if (!marked) told.near = false;
    auto taking = marked ? takeMarkedPictures(view, token, wanted, rects, body["calm"].boolValue() != std::optional<bool>(false))
                         : takePictures(view, docs ? std::move(*docs) : std::vector<Document>{}, wanted, rects, calm);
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
        if (!session.kept) co_return "unknown";
        session.kept->taken[alone] = std::move(now.taken[alone]);
        co_return "taken";
    }
    if ((step == "look" && calm && !marked) || step == "unwritten") {
        Task<bool> restyling = restyleMainDocument(view);
        co_await std::move(restyling);
    }
    if (step == "unwritten") {
        auto kept = std::move(session.kept);
        if (!kept) co_return "unknown";
        kept->taken[unwritten] = std::move(now.taken[unwritten]);
        co_return measure(*kept, told, labels);
    }
    co_return measure(now, told, labels);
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

void install(WebKitUserContentManager* manager, const std::string& world) {
    agentWorld() = world;
    if (!markNames().contains(manager)) {
        std::string name = "data-m";
        for (char c : UUID::random().string())
            if (c != '-') name += char(std::tolower(static_cast<unsigned char>(c)));
        WebKitUserStyleSheet* sheet =
            webkit_user_style_sheet_new(markSheet(name).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
        webkit_user_content_manager_add_style_sheet(manager, sheet);
        webkit_user_style_sheet_unref(sheet);
        markNames().emplace(manager, std::move(name));
        g_object_weak_ref(G_OBJECT(manager), [](gpointer, GObject* gone) { markNames().erase(reinterpret_cast<WebKitUserContentManager*>(gone)); }, nullptr);
    }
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
    if (sessions().empty()) {
        std::lock_guard<std::mutex> held(scratchLock());
        scratchKept().clear();
    }
}

std::string isolationSheet(const std::vector<int>& chain, Stage stage, const std::string& media) {
    return isolationSheetKeeping(std::vector<Kept>{Kept{chain, {}, {}, {}}}, stage, media);
}

bool hidesFromSightOnly(const std::vector<Kept>& kept) {
    return std::any_of(kept.begin(), kept.end(), [](const Kept& k) {
        return std::any_of(k.crowd.begin(), k.crowd.end(), [](int n) { return n > crowded; });
    });
}

namespace {
// The kept boxes' places as a tree from the root: a box on the way to one is a holder.
struct Place {
    std::map<int, Place> below;
    const Kept* kept = nullptr;
    int crowd = 0;  // how many boxes it holds, when told
    std::string tag;  // its tag, when told
};
// The first box is named as one with no box before it: a rule the engine checks for being the
// first (:nth-child(1), :first-child) against every first box of the page makes each restyle of a
// long table slower by a good part, and one that counts from the second costs nothing of the kind.
std::string nth(int k) { return k == 1 ? ":not(:nth-child(n+2))" : ":nth-child(" + std::to_string(k) + ")"; }
// Every box but the k-th.
std::string notNth(int k) { return k == 1 ? ":nth-child(n+2)" : ":not(" + nth(k) + ")"; }
// Among many, a box near the first is named by the siblings before it: the engine counts every
// sibling before each box it checks against :nth-child, on each restyle.
// `tag`, when known, names the box itself as well.
std::string nthAmong(int k, int crowd, const std::string& tag) {
    if (crowd <= crowded || k > 64 || k == 1) return tag + nth(k);
    std::string out = nth(1);
    for (int i = 1; i < k - 1; i++) out += " + *";
    return out + " + " + (tag.empty() ? "*" : tag);
}
struct Selectors {
    std::string others, hidden, shown, calmed, holders, kept, words, keptPseudo;
    std::vector<std::pair<std::string, std::string>> fills;
};
void join(std::string& list, const std::string& selector) { list += (list.empty() ? "" : ",\n") + selector; }
void walk(const Place& place, const std::string& at, bool root, Selectors& out) {
    if (place.kept) {
        join(out.kept, at);
        join(out.words, at + ", " + at + " *");
        join(out.keptPseudo, at + "::before, " + at + "::after, " + at + " *::before, " + at + " *::after");
        for (const Generated& g : place.kept->generated) {
            std::string box = at;
            for (int k : g.chain) box += " > " + nth(k);
            out.fills.emplace_back(box + (g.after ? "::after" : "::before"), g.fill);
        }
        return;
    }
    if (!root) join(out.holders, at);
    std::string others = at + " > ";
    if (place.below.size() == 1) others += notNth(place.below.begin()->first);
    else {
        others += "*";
        for (const auto& [k, _] : place.below) others += notNth(k);
    }
    if (place.crowd > crowded) {
        // Many beside the way: the holder is hidden from sight, all it holds with it, but the way.
        join(out.hidden, at);
        join(out.calmed, at + " *");
        for (const auto& [k, next] : place.below) join(out.shown, at + " > " + nthAmong(k, place.crowd, next.tag));
    } else {
        join(out.others, others);
    }
    join(out.others, at + "::before");
    join(out.others, at + "::after");
    for (const auto& [k, next] : place.below) walk(next, at + " > " + nthAmong(k, place.crowd, next.tag), false, out);
}
}  // namespace

std::string isolationSheetKeeping(const std::vector<Kept>& kept, Stage stage, const std::string& media) {
    Place tree;
    for (const Kept& k : kept) {
        if (k.chain.empty()) continue;
        Place* at = &tree;
        for (std::size_t i = 0; i < k.chain.size(); i++) {
            if (at->kept) break;  // kept whole already, with all it holds
            if (i < k.crowd.size()) at->crowd = std::max(at->crowd, k.crowd[i]);
            at = &at->below[k.chain[i]];
            if (at->tag.empty() && i < k.tags.size() && plainTag(k.tags[i])) at->tag = k.tags[i];
        }
        if (!at->kept) {
            at->below.clear();
            at->kept = &k;
        }
    }
    Selectors s;
    walk(tree, ":root", true, s);
    std::string out;
    if (stage == Stage::bare) {
        out = s.kept + " { opacity: 0 !important; transition: none !important; }\n";
    } else if (stage == Stage::calm) {
        std::string all = s.others + ",\n:root";
        if (!s.calmed.empty()) all += ",\n" + s.calmed;
        if (!s.holders.empty()) all += ",\n" + s.holders;
        out = all + ",\n" + s.kept + " { transition: none !important; }\n";
    } else {
        // What is kept alone, over nothing: the snapshot's alpha is what it covers.
        out = s.others + " { opacity: 0 !important; transition: none !important; }\n";
        if (!s.hidden.empty()) {
            out += s.hidden + " { visibility: hidden !important; transition: none !important; }\n";
            out += s.shown + " { visibility: visible !important; }\n";
        }
        if (!s.holders.empty())
            out += s.holders + " { background: transparent !important; box-shadow: none !important; border-color: transparent !important;"
                               " outline-color: transparent !important; transition: none !important; }\n";
        out += ":root { background: transparent !important; box-shadow: none !important; outline-color: transparent !important;"
               " transition: none !important; }\n";
        // What is kept comes back from the picture without it: a transition of its own would start there.
        out += s.kept + " { transition: none !important; }\n";
        if (stage == Stage::emptied) out += s.words + ",\n" + s.keptPseudo + " { visibility: hidden !important; transition: none !important; }\n";
        if (stage == Stage::unwritten) {
            // Its own words go; words its boxes generate keep the fill they are drawn with.
            out += s.words + " { -webkit-text-fill-color: transparent !important; }\n";
            for (const auto& [selector, fill] : s.fills) out += selector + " { -webkit-text-fill-color: " + fill + " !important; }\n";
        }
    }
    if (!media.empty()) out = "@media " + media + " {\n" + out + "}\n";
    return out;
}

std::string markSheet(const std::string& name) {
    if (name.empty() || name.size() > 63 || !std::all_of(name.begin(), name.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }))
        return {};
    // Every mark carries the picture's name beside its part, so that a change of picture restyles
    // the marked boxes and those they hold next, and never has the engine look through the whole
    // page for what a rule keyed on the root alone could reach. The boxes kept go under a name of
    // their own, the only one whose rules reach below what a box holds next but a crowded holder's
    // calm: a change of a holder's mark then looks through nothing more. A crowded holder's mark goes
    // under a third, which no rule for the boxes it holds keys on: the engine would look again at
    // every one of them at each change of it, and it hides them by what they inherit.
    const std::string n = name, k = name + "k", cn = name + "c", nn = name + "n";
    auto mark = [](const std::string& attribute, const std::string& part) { return "[" + attribute + "~=\"" + part + "\"]"; };
    const std::string t = mark(k, "t"), l = mark(k, "l"), v = mark(k, "v"), h = mark(n, "h"), any = "[" + n + "]", kept = "[" + k + "]";
    const std::string unmarked = ":not(" + any + "):not(" + kept + "):not([" + cn + "]):not([" + nn + "])";
    auto each = [&](const std::function<std::string(const std::string& holder, const std::string& kept, const std::string& crowd)>& rule) {
        std::string out;
        for (const char* stage : {"alone", "unwritten", "emptied"})
            out += (out.empty() ? "" : ",\n") + rule(mark(n, stage), mark(k, stage), mark(cn, stage));
        return out;
    };
    const std::string root = ":root";
    std::string out;
    // What a holder paints of its own goes only where the script found it painted ("hb" or "nb" a
    // background, "x" a shadow, "d" a border, "o" an outline, "p" a box before or after, "t" a
    // transition, and "kt" a kept box's transition): beside a long table, a change of any of these
    // that the page does not paint anyway restyles all the table holds.
    auto own = [&](const std::string& attribute, const std::string& prefix) {
        auto on = [&](const char* what, const std::string& after = {}) {
            std::string list;
            for (const char* stage : {"alone", "unwritten", "emptied"})
                list += (list.empty() ? "" : ",\n") + mark(attribute, prefix + what) + mark(attribute, stage) + after;
            return list;
        };
        return on("b") + " { background: transparent !important; }\n" + on("x") + " { box-shadow: none !important; }\n" + on("d") +
               " { border-color: transparent !important; }\n" + on("o") + " { outline-color: transparent !important; }\n" + on("p", "::before") +
               ",\n" + on("p", "::after") + " { opacity: 0 !important; transition: none !important; }\n" + on("t") + " { transition: none !important; }\n";
    };
    const std::string keptMoves = mark(k, "kt"), holderMoves = mark(n, "ht"), nearMoves = mark(nn, "nt");
    out += t + mark(k, "bare") + " { opacity: 0 !important; }\n" + keptMoves + mark(k, "bare") + " { transition: none !important; }\n";
    // Beside the way, made transparent; beside a crowded way, hidden from sight with all the holder holds.
    using Part = const std::string&;
    out += each([&](Part s, Part, Part) { return root + s + " > " + unmarked; }) + ",\n" +
           each([&](Part s, Part, Part) { return h + s + " > " + unmarked; }) + ",\n" +
           each([&](Part s, Part, Part) { return root + s + "::before"; }) + ",\n" +
           each([&](Part s, Part, Part) { return root + s + "::after"; }) + ",\n" +
           each([&](Part, Part, Part s) { return s + "::before"; }) + ",\n" +
           each([&](Part, Part, Part s) { return s + "::after"; }) + " { opacity: 0 !important; transition: none !important; }\n";
    out += each([&](Part, Part, Part s) { return s; }) + " { visibility: hidden !important; transition: none !important; }\n";
    // The way through a crowded holder, by its own marks. Of no more weight than the rules that hide
    // what is kept in the picture of it hidden too.
    out += each([&](Part s, Part ks, Part) { return ":where(" + mark(n, "w") + s + ", " + mark(k, "w") + ks + ")"; }) + " { visibility: visible !important; }\n";
    // A holder on the way paints none of its own.
    out += own(n, "h");
    // A crowded holder pictured near the kept boxes only ("n"): what it holds stays as it is but for
    // the boxes that lie over theirs ("v"), and nothing else may paint there (the picture of it
    // emptied tells, and the pictures are taken again with the holder hidden whole where something
    // does). No rule keys on its mark above what it holds, so a change of it restyles it alone.
    out += own(nn, "n");
    out += each([&](Part, Part s, Part) { return v + s; }) + " { visibility: hidden !important; transition: none !important; }\n";
    out += each([&](Part s, Part, Part) { return root + s; }) +
           " { background: transparent !important; box-shadow: none !important; outline-color: transparent !important;"
           " transition: none !important; }\n";
    out += each([&](Part, Part s, Part) { return keptMoves + s; }) + " { transition: none !important; }\n";
    for (const std::string& box : {t, l}) {
        const std::string r = box + mark(k, "emptied");
        out += r + ", " + r + " *, " + r + "::before, " + r + "::after, " + r + " *::before, " + r + " *::after { visibility: hidden !important; transition: none !important; }\n";
        const std::string u = box + mark(k, "unwritten");
        out += u + ", " + u + " * { -webkit-text-fill-color: transparent !important; }\n";
    }
    // The calm: everything the pictures changed comes back with no transition, all a crowded holder
    // holds too.
    const std::string calm = mark(n, "calm"), keptCalm = mark(k, "calm"), crowdCalm = mark(cn, "calm"), nearCalm = mark(nn, "calm");
    const std::string holderPseudo = mark(n, "hp"), nearPseudo = mark(nn, "np");
    out += root + calm + ",\n" + holderMoves + calm + ",\n" + keptMoves + keptCalm + ",\n" + v + keptCalm + ",\n" + root + calm + " > " + unmarked + ",\n" + h +
           calm + " > " + unmarked + ",\n" + root + calm + "::before,\n" + root + calm + "::after,\n" + holderPseudo + calm + "::before,\n" + holderPseudo +
           calm + "::after,\n" + crowdCalm + ",\n" + crowdCalm + " *,\n" + crowdCalm + " *::before,\n" + crowdCalm + " *::after,\n" + nearMoves +
           nearCalm + ",\n" + nearPseudo + nearCalm + "::before,\n" + nearPseudo + nearCalm + "::after,\n" + v + keptCalm + " *,\n" + v + keptCalm + "::before,\n" + v + keptCalm + "::after,\n" + v + keptCalm + " *::before,\n" + v +
           keptCalm + " *::after { transition: none !important; }\n";
    return out;
}

}  // namespace morvane::PagePaintCheck
