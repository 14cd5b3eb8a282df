#include "MorvaneKit/Browser/PagePaintCheck.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneKit/Browser/PageAgentFrames.h"
#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/GioAsync.h"
#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane::PagePaintCheck {

namespace {

// Where the target lies in the view's picture, in device pixels.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// One act under way: its view and, between the two questions, the picture with the target shown.
struct Session {
    GObjectRef<WebKitWebView> view;
    std::optional<PixelRect> rect;
    std::optional<Area> shown;
    std::size_t enough = 1;  // differing pixels that count as the target being seen
};
std::map<std::string, Session>& sessions() {
    static std::map<std::string, Session> table;
    return table;
}

// The view's visible picture, cut to the rectangle; nothing when the view gives none.
Task<std::optional<Area>> picture(GObjectRef<WebKitWebView> view, PixelRect rect) {
    WebKitWebView* v = view.get();
    auto start = [v](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
        webkit_web_view_get_snapshot(v, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, cancellable, callback, data);
    };
    auto finish = [v](GAsyncResult* result, GError** error) { return webkit_web_view_get_snapshot_finish(v, result, error); };
    auto taking = gioAsync(start, finish);
    auto snapshot = co_await std::move(taking);
    if (!snapshot) co_return std::nullopt;
    auto texture = GObjectRef<GdkTexture>::adopt(*snapshot);
    if (!texture.get()) co_return std::nullopt;
    const int width = gdk_texture_get_width(texture.get()), height = gdk_texture_get_height(texture.get());
    const int x0 = std::clamp(rect.x0, 0, width), x1 = std::clamp(rect.x1, 0, width);
    const int y0 = std::clamp(rect.y0, 0, height), y1 = std::clamp(rect.y1, 0, height);
    if (x1 <= x0 || y1 <= y0) co_return std::nullopt;
    const std::size_t stride = std::size_t(width) * 4;
    std::vector<guchar> whole(stride * std::size_t(height));
    gdk_texture_download(texture.get(), whole.data(), stride);
    Area out{x1 - x0, y1 - y0, {}};
    out.pixels.resize(std::size_t(out.width) * std::size_t(out.height));
    for (int y = y0; y < y1; ++y)
        std::memcpy(&out.pixels[std::size_t(y - y0) * std::size_t(out.width)], &whole[std::size_t(y) * stride + std::size_t(x0) * 4],
                    std::size_t(out.width) * 4);
    co_return out;
}

// Page pixels are the view's points times its zoom, and device pixels that times the scale.
double devicePixelsPerPagePixel(WebKitWebView* view) {
    return webkit_web_view_get_zoom_level(view) * std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(view)));
}

// The target's box from the script, in the main viewport's device pixels; a child frame's box is
// moved by where its frame lies.
Task<std::optional<PixelRect>> placed(GObjectRef<WebKitWebView> view, JSONValue body) {
    auto x = body["x"].numberValue(), y = body["y"].numberValue(), w = body["w"].numberValue(), h = body["h"].numberValue();
    if (!x || !y || !w || !h || !std::isfinite(*x + *y + *w + *h) || *w <= 0 || *h <= 0) co_return std::nullopt;
    double left = *x - body["vvx"].numberValue().value_or(0), top = *y - body["vvy"].numberValue().value_or(0);
    if (const std::string* path = body["path"].stringValue(); path && !path->empty()) {
        PageAgentFrames* frames = PageAgentFrames::of(view.get());
        auto offset = frames ? co_await frames->offset(*path, view.get(), false) : std::nullopt;
        if (!offset) co_return std::nullopt;
        left = offset->x + *x - offset->vvx;
        top = offset->y + *y - offset->vvy;
    }
    const double toPixels = devicePixelsPerPagePixel(view.get());
    const double bound = 1e6;
    auto px = [&](double v, bool up) { return int(std::clamp(up ? std::ceil(v * toPixels) : std::floor(v * toPixels), -bound, bound)); };
    PixelRect out{px(left, false), px(top, false), px(left + *w, true), px(top + *h, true)};
    if (out.x1 <= out.x0 || out.y1 <= out.y0) co_return std::nullopt;
    co_return out;
}

void answer(WebKitScriptMessageReply* reply, JSCContext* context, std::optional<bool> value) {
    JSCValue* v = value ? jsc_value_new_boolean(context, *value) : jsc_value_new_null(context);
    webkit_script_message_reply_return_value(reply, v);
    g_object_unref(v);
}

Task<std::optional<bool>> handle(std::string token, JSONValue body) {
    auto found = sessions().find(token);
    if (found == sessions().end()) co_return std::nullopt;
    GObjectRef<WebKitWebView> view = found->second.view;
    const std::string* step = body["step"].stringValue();
    if (step && *step == "shown") {
        found->second.rect.reset();
        found->second.shown.reset();
        auto rect = co_await placed(view, body);
        if (!rect) co_return std::nullopt;
        auto shown = co_await picture(view, *rect);
        found = sessions().find(token);
        if (!shown || found == sessions().end()) co_return std::nullopt;
        // A few page pixels' worth (a box of 4 by 4) must change for the target to count as seen.
        const double toPixels = devicePixelsPerPagePixel(view.get());
        found->second.enough = std::max<std::size_t>(1, std::size_t(std::lround(16 * toPixels * toPixels)));
        found->second.enough = std::min(found->second.enough, shown->pixels.size());
        found->second.rect = rect;
        found->second.shown = std::move(shown);
        co_return true;
    }
    if (step && *step == "hidden") {
        if (!found->second.rect || !found->second.shown) co_return std::nullopt;
        const PixelRect rect = *found->second.rect;
        auto hidden = co_await picture(view, rect);
        found = sessions().find(token);
        if (!hidden || found == sessions().end() || !found->second.shown) co_return std::nullopt;
        auto changed = differing(*found->second.shown, *hidden);
        const std::size_t enough = found->second.enough;
        found->second.rect.reset();
        found->second.shown.reset();
        if (!changed) co_return std::nullopt;
        co_return *changed >= enough;
    }
    co_return std::nullopt;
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
    if (!token || !sessions().contains(*token)) {
        answer(reply, context, std::nullopt);
        return TRUE;
    }
    webkit_script_message_reply_ref(reply);
    g_object_ref(context);
    spawn(handle(*token, std::move(*body)), [reply, context](std::optional<bool> value) {
        answer(reply, context, value);
        webkit_script_message_reply_unref(reply);
        g_object_unref(context);
    });
    return TRUE;
}

}  // namespace

void install(WebKitUserContentManager* manager, const std::string& world) {
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, messageName, world.c_str());
    g_signal_connect(manager, (std::string("script-message-with-reply-received::") + messageName).c_str(),
                     G_CALLBACK(paintMessage), nullptr);
}

std::string open(WebKitWebView* view) {
    std::string token = UUID::random().string();
    sessions().insert_or_assign(token, Session{GObjectRef<WebKitWebView>::retain(view), std::nullopt, std::nullopt, 1});
    return token;
}

void close(const std::string& token) { sessions().erase(token); }

std::optional<std::size_t> differing(const Area& a, const Area& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return std::nullopt;
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
    return n;
}

}  // namespace morvane::PagePaintCheck
