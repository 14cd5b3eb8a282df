// What a page writes to a WebSocket it opened before a send hold passes no request the gate sees,
// so every frame's socket send is wrapped in the page's own world as its window object is made,
// before any script of the page runs, and asks the gate (MorvaneScriptGuard.h) first. The wrapper
// keeps the engine's send and the calls it needs to itself: a page that swaps or deletes
// `WebSocket.prototype.send`, `Function.prototype.call` or `Reflect.apply` afterwards, or takes
// the send of another of its frames, still passes the gate. Workers have no window object: what
// a worker writes to a socket it opened itself is not held. Nor is a frame whose scripts are off
// (sandboxed without allow-scripts) told of its window object: a same-site parent can reach the
// engine's own send there.
//
// The same wrapper counts the sockets and workers each page's documents have made; the UI process
// asks with MORVANE_HOLD_SOCKETS (MorvaneCore/Page/PageSendMessages.h), and the reply is how many
// sockets and workers were made since the page's current main document began.
#include "MorvaneSocketHold.h"

#include "MorvaneCore/Page/PageSendMessages.h"
#include "MorvaneScriptGuard.h"

static GHashTable* socketsMade;  // guint64* page id -> gint64* sockets and workers its documents made

static const char wrapperSource[] =
    "(function (ask, made) {\n"
    "  'use strict';\n"
    "  const Socket = globalThis.WebSocket;\n"
    "  if (typeof Socket !== 'function') return;\n"
    "  const proto = Socket.prototype;\n"
    "  const send = proto.send;\n"
    "  const apply = Reflect.apply;\n"
    "  const construct = Reflect.construct;\n"
    "  const address = Object.getOwnPropertyDescriptor(proto, 'url').get;\n"
    "  const wrapped = { send(data) {\n"
    "    if (ask(apply(address, this, []))) return;\n"
    "    return apply(send, this, arguments);\n"
    "  } }.send;\n"
    "  Object.defineProperty(proto, 'send', { value: wrapped, writable: true, enumerable: true, configurable: true });\n"
    "  const counting = { construct(target, args, newTarget) {\n"
    "    const object = construct(target, args, newTarget);\n"
    "    made();\n"
    "    return object;\n"
    "  } };\n"
    "  for (const name of ['WebSocket', 'Worker']) {\n"
    "    const maker = globalThis[name];\n"
    "    if (typeof maker === 'function')\n"
    "      Object.defineProperty(globalThis, name, { value: new Proxy(maker, counting), writable: true, enumerable: false, configurable: true });\n"
    "  }\n"
    "})";

static gboolean asked(const char* address, gpointer data) {
    return morvaneGuardHoldsSocketWrite(*(guint64*)data, address);
}

static void made(gpointer data) {
    gint64* count = g_hash_table_lookup(socketsMade, data);
    if (!count) {
        guint64* key = g_new(guint64, 1);
        *key = *(guint64*)data;
        count = g_new0(gint64, 1);
        g_hash_table_insert(socketsMade, key, count);
    }
    (*count)++;
}

static void windowObjectCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer data) {
    (void)data;
    guint64 pageId = webkit_web_page_get_id(page);
    if (webkit_frame_is_main_frame(frame)) g_hash_table_remove(socketsMade, &pageId);
    JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
    if (!context) return;
    JSCValue* install = jsc_context_evaluate(context, wrapperSource, -1);
    if (install && jsc_value_is_function(install)) {
        guint64* askPage = g_new(guint64, 1);
        *askPage = pageId;
        guint64* madePage = g_new(guint64, 1);
        *madePage = pageId;
        JSCValue* ask = jsc_value_new_function(context, NULL, G_CALLBACK(asked), askPage, g_free, G_TYPE_BOOLEAN, 1,
                                               G_TYPE_STRING);
        JSCValue* count = jsc_value_new_function(context, NULL, G_CALLBACK(made), madePage, g_free, G_TYPE_NONE, 0);
        JSCValue* done = jsc_value_function_call(install, JSC_TYPE_VALUE, ask, JSC_TYPE_VALUE, count, G_TYPE_NONE);
        if (done) g_object_unref(done);
        g_object_unref(count);
        g_object_unref(ask);
    }
    if (install) g_object_unref(install);
    if (jsc_context_get_exception(context)) jsc_context_clear_exception(context);
    g_object_unref(context);
}

gboolean morvaneSocketMessage(WebKitWebPage* page, WebKitUserMessage* message) {
    if (g_strcmp0(webkit_user_message_get_name(message), MORVANE_HOLD_SOCKETS) != 0) return FALSE;
    guint64 pageId = webkit_web_page_get_id(page);
    const gint64* count = g_hash_table_lookup(socketsMade, &pageId);
    webkit_user_message_send_reply(message, webkit_user_message_new(MORVANE_HOLD_SOCKETS, morvaneHoldCountNew(count ? *count : 0)));
    return TRUE;
}

void morvaneSocketHoldInitialize(void) {
    socketsMade = g_hash_table_new_full(g_int64_hash, g_int64_equal, g_free, g_free);
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(windowObjectCleared), NULL);
}
