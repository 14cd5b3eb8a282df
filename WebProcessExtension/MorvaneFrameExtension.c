// Web-process half of the agent bridge. It tells the agent script of every frame which frame
// and page it runs in, and evaluates the bridge's calls in one given frame's agent world: the
// UI process can only evaluate scripts in a page's main frame, and runs them as a user gesture,
// while a call from here lends the page no gesture in any frame.
//
// Messages from the UI process (WebKitUserMessage "morvane.frameCall"):
//   parameters (t frame id, 0 for the page's main frame; s function body, as parameter names,
//              s JSON array of their values) in the agent world, or the same followed by
//              (s world name) in one of the page-script guard's worlds (MorvaneScriptGuard.h), or
//              with an empty world name in the page's own world
//   reply      (b ok, s text): ok with the string the async function returned ("" for a
//              non-string, flagged by the leading "\x01"), or not ok with an error message.
//   "morvane.frameEvaluate" (t frame id, s script, s world name as above): the script evaluated
//              whole; reply (b ok, s text) with its completion value as JSON ("\x01" for none).
#include <string.h>
#include <webkit/webkit-web-process-extension.h>

#include "MorvaneCardRule.h"
#include "MorvaneScriptGuard.h"
#include "MorvaneSendReading.h"
#include "MorvaneSocketHold.h"

#define AGENT_WORLD "morvane"
// The world of the mark a held view's documents carry (PageSendHold's user script): its call,
// made at the start of each main-frame document before any script of the page, holds the page
// in whatever process the document loaded in.
#define HELD_WORLD "morvane-held"

static WebKitScriptWorld* agentWorld;
static WebKitScriptWorld* heldWorld;
static GHashTable* framesById;  // guint64* -> GWeakRef* of WebKitFrame
static GHashTable* callsByFrame;  // guint64* frame id -> GPtrArray of CallBox*, calls not answered yet

// Starts the reply of a call whose frame went to a new document: the UI process takes it as the
// frame having navigated.
#define FRAME_LEFT "\x02The frame went to another page before answering."

static void freeWeakRef(gpointer data) {
    g_weak_ref_clear(data);
    g_free(data);
}

static void replyWith(WebKitUserMessage* message, gboolean ok, const char* text) {
    GVariant* params = g_variant_new("(bs)", ok, text ? text : "");
    webkit_user_message_send_reply(message, webkit_user_message_new("morvane.frameCall", params));
}

static void framesLeft(guint64 id);

static void windowObjectCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer data) {
    (void)world;
    (void)data;
    guint64 id = webkit_frame_get_id(frame);
    // The old document's promises never settle once it is gone: its calls answer now.
    framesLeft(id);
    guint64* key = g_new(guint64, 1);
    *key = id;
    GWeakRef* ref = g_new0(GWeakRef, 1);
    g_weak_ref_init(ref, frame);
    g_hash_table_replace(framesById, key, ref);

    JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, agentWorld);
    if (!context) return;
    JSCValue* global = jsc_context_get_global_object(context);
    // Read-only, in the agent world only: page scripts never see these.
    JSCValue* frameId = jsc_value_new_number(context, (double)id);
    JSCValue* pageId = jsc_value_new_number(context, (double)webkit_web_page_get_id(page));
    JSCValue* isMain = jsc_value_new_boolean(context, webkit_frame_is_main_frame(frame));
    jsc_value_object_define_property_data(global, "__morvaneFrameId", JSC_VALUE_PROPERTY_CONFIGURABLE, frameId);
    jsc_value_object_define_property_data(global, "__morvanePageId", JSC_VALUE_PROPERTY_CONFIGURABLE, pageId);
    jsc_value_object_define_property_data(global, "__morvaneMainFrame", JSC_VALUE_PROPERTY_CONFIGURABLE, isMain);
    g_object_unref(frameId);
    g_object_unref(pageId);
    g_object_unref(isMain);
    g_object_unref(global);
    morvaneCardRuleInstall(context);
    morvaneGuardAgentWorld(page, context);
    morvaneSendReadingAgentWorld(page, frame, context);
    g_object_unref(context);
}

// `__morvaneHeld(sites)`, the sites split by newlines.
static void heldCalled(const char* sites, gpointer data) {
    morvaneGuardHeldFromStart(*(guint64*)data, g_strsplit(sites ? sites : "", "\n", 16));
}

static void heldWorldCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer data) {
    (void)data;
    if (!webkit_frame_is_main_frame(frame)) return;
    JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
    if (!context) return;
    guint64* pageId = g_new(guint64, 1);
    *pageId = webkit_web_page_get_id(page);
    JSCValue* held = jsc_value_new_function(context, "held", G_CALLBACK(heldCalled), pageId, g_free, G_TYPE_NONE, 1,
                                            G_TYPE_STRING);
    JSCValue* global = jsc_context_get_global_object(context);
    jsc_value_object_define_property_data(global, "__morvaneHeld", JSC_VALUE_PROPERTY_CONFIGURABLE, held);
    g_object_unref(global);
    g_object_unref(held);
    g_object_unref(context);
}

typedef struct {
    WebKitUserMessage* message;
    gboolean done;
} PendingCall;

typedef struct {
    PendingCall* call;
    int refs;
    guint64 frameId;
    gboolean listed;
} CallBox;

static void unlist(CallBox* box) {
    if (!box->listed) return;
    box->listed = FALSE;
    GPtrArray* calls = g_hash_table_lookup(callsByFrame, &box->frameId);
    if (calls) g_ptr_array_remove_fast(calls, box);
}

static CallBox* boxNew(WebKitUserMessage* message) {
    CallBox* box = g_new0(CallBox, 1);
    box->call = g_new0(PendingCall, 1);
    box->call->message = g_object_ref(message);
    box->refs = 1;
    return box;
}
static CallBox* boxRetain(CallBox* box) {
    box->refs++;
    return box;
}
static void boxRelease(gpointer data) {
    CallBox* box = data;
    if (--box->refs > 0) return;
    unlist(box);
    if (!box->call->done) replyWith(box->call->message, FALSE, "The frame's script went away before answering.");
    g_object_unref(box->call->message);
    g_free(box->call);
    g_free(box);
}
static void boxFinish(CallBox* box, gboolean ok, const char* text) {
    if (box->call->done) return;
    box->call->done = TRUE;
    replyWith(box->call->message, ok, text);
}

static void list(CallBox* box, guint64 frameId) {
    GPtrArray* calls = g_hash_table_lookup(callsByFrame, &frameId);
    if (!calls) {
        guint64* key = g_new(guint64, 1);
        *key = frameId;
        calls = g_ptr_array_new();
        g_hash_table_insert(callsByFrame, key, calls);
    }
    box->frameId = frameId;
    box->listed = TRUE;
    g_ptr_array_add(calls, box);
}

static void framesLeft(guint64 id) {
    GPtrArray* calls = callsByFrame ? g_hash_table_lookup(callsByFrame, &id) : NULL;
    if (!calls) return;
    for (guint i = 0; i < calls->len; i++) {
        CallBox* box = g_ptr_array_index(calls, i);
        box->listed = FALSE;
        boxFinish(box, FALSE, FRAME_LEFT);
    }
    g_ptr_array_set_size(calls, 0);
}

static void settle(CallBox* box, JSCValue* value) {
    if (value && jsc_value_is_string(value)) {
        char* text = jsc_value_to_string(value);
        boxFinish(box, TRUE, text);
        g_free(text);
    } else {
        boxFinish(box, TRUE, "\x01");
    }
}

static void onFulfilled(JSCValue* value, gpointer data) { settle(data, value); }

static void onRejected(JSCValue* reason, gpointer data) {
    char* text = reason ? jsc_value_to_string(reason) : NULL;
    boxFinish(data, FALSE, text ? text : "The frame's script failed.");
    g_free(text);
}

static JSCValue* resolver(JSCContext* context, GCallback callback, CallBox* box) {
    return jsc_value_new_function(context, NULL, callback, boxRetain(box), boxRelease, G_TYPE_NONE, 1, JSC_TYPE_VALUE);
}

// The bridge sends the same few call bodies again and again: each document's agent world keeps
// their compiled functions (under their source, a few at most) instead of compiling them anew for
// every call. Page scripts never see the agent world, so they cannot swap one.
#define KEPT_CALLS "__morvaneKeptCalls"
#define MAX_KEPT_CALLS 16

static JSCValue* keptCalls(JSCContext* context) {
    JSCValue* global = jsc_context_get_global_object(context);
    JSCValue* kept = jsc_value_object_get_property(global, KEPT_CALLS);
    if (!jsc_value_is_object(kept)) {
        g_object_unref(kept);
        kept = jsc_context_evaluate(context, "new Map()", -1);
        // Read-only and hidden from enumeration, like the frame's ids.
        if (kept && jsc_value_is_object(kept)) jsc_value_object_define_property_data(global, KEPT_CALLS, 0, kept);
    }
    g_object_unref(global);
    if (jsc_context_get_exception(context)) jsc_context_clear_exception(context);
    if (kept && !jsc_value_is_object(kept)) {
        g_object_unref(kept);
        kept = NULL;
    }
    return kept;
}

static JSCValue* keptFunction(JSCContext* context, GString* source) {
    JSCValue* kept = keptCalls(context);
    if (!kept) return NULL;
    JSCValue* function = jsc_value_object_invoke_method(kept, "get", G_TYPE_STRING, source->str, G_TYPE_NONE);
    g_object_unref(kept);
    if (jsc_context_get_exception(context)) jsc_context_clear_exception(context);
    if (function && jsc_value_is_function(function)) return function;
    if (function) g_object_unref(function);
    return NULL;
}

static void keepFunction(JSCContext* context, GString* source, JSCValue* function) {
    JSCValue* kept = keptCalls(context);
    if (!kept) return;
    JSCValue* size = jsc_value_object_get_property(kept, "size");
    if (jsc_value_to_int32(size) < MAX_KEPT_CALLS) {
        JSCValue* result = jsc_value_object_invoke_method(kept, "set", G_TYPE_STRING, source->str, JSC_TYPE_VALUE, function, G_TYPE_NONE);
        if (result) g_object_unref(result);
    }
    g_object_unref(size);
    g_object_unref(kept);
    if (jsc_context_get_exception(context)) jsc_context_clear_exception(context);
}

// The context of the frame `id` (0: the page's main frame) in the world named `worldName` (NULL:
// the agent world), its frame's id in `frameId`; NULL with `error` set when there is none.
static JSCContext* frameContext(WebKitWebPage* page, guint64 id, const char* worldName, guint64* frameId,
                                const char** error) {
    WebKitFrame* frame = NULL;
    if (id == 0) {
        frame = webkit_web_page_get_main_frame(page);
        if (frame) g_object_ref(frame);
    } else {
        GWeakRef* ref = g_hash_table_lookup(framesById, &id);
        frame = ref ? g_weak_ref_get(ref) : NULL;
    }
    if (!frame) {
        *error = "The frame is gone.";
        return NULL;
    }
    *frameId = webkit_frame_get_id(frame);
    // An empty name is the page's own world, where a skill may let the agent's scripts run.
    WebKitScriptWorld* world = !worldName || strcmp(worldName, AGENT_WORLD) == 0 ? agentWorld
                               : !*worldName                                  ? webkit_script_world_get_default()
                                                                              : morvaneGuardWorldNamed(worldName);
    // Any other name, in a page's main frame, is a world of the program's own that no user script
    // runs in (a preview's read of its page): made on first use, as the engine's own call makes one
    // for a name it has not met. A child frame gets only the worlds its guard knows.
    if (!world && worldName && *worldName && webkit_frame_is_main_frame(frame)) {
        static GHashTable* plainWorlds = NULL;
        if (!plainWorlds) plainWorlds = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_object_unref);
        world = g_hash_table_lookup(plainWorlds, worldName);
        if (!world) {
            world = webkit_script_world_new_with_name(worldName);
            g_hash_table_insert(plainWorlds, g_strdup(worldName), world);
        }
    }
    if (!world) {
        g_object_unref(frame);
        *error = "Morvane has no script world of that name in frames.";
        return NULL;
    }
    JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
    g_object_unref(frame);
    if (!context) *error = "The frame has no script context.";
    return context;
}

// A script evaluated as a whole in a frame's world, with no gesture lent: its completion value
// goes back as JSON ("\x01" for none that JSON can hold).
static void frameEvaluate(WebKitWebPage* page, WebKitUserMessage* message) {
    GVariant* params = webkit_user_message_get_parameters(message);
    if (!params || !g_variant_is_of_type(params, G_VARIANT_TYPE("(tss)"))) {
        replyWith(message, FALSE, "Malformed frame call.");
        return;
    }
    guint64 id = 0;
    const char* script = NULL;
    const char* worldName = NULL;
    g_variant_get(params, "(t&s&s)", &id, &script, &worldName);
    guint64 frameId = 0;
    const char* error = NULL;
    JSCContext* context = frameContext(page, id, worldName, &frameId, &error);
    if (!context) {
        replyWith(message, FALSE, error);
        return;
    }
    JSCValue* value = jsc_context_evaluate(context, script, -1);
    JSCException* exception = jsc_context_get_exception(context);
    if (exception) {
        replyWith(message, FALSE, jsc_exception_get_message(exception));
        jsc_context_clear_exception(context);
    } else {
        char* json = value && !jsc_value_is_undefined(value) ? jsc_value_to_json(value, 0) : NULL;
        if (jsc_context_get_exception(context)) jsc_context_clear_exception(context);
        replyWith(message, TRUE, json ? json : "\x01");
        g_free(json);
    }
    if (value) g_object_unref(value);
    g_object_unref(context);
}

static void frameCall(WebKitWebPage* page, WebKitUserMessage* message) {
    GVariant* params = webkit_user_message_get_parameters(message);
    gboolean named = params && g_variant_is_of_type(params, G_VARIANT_TYPE("(tsasss)"));
    if (!named && !(params && g_variant_is_of_type(params, G_VARIANT_TYPE("(tsass)")))) {
        replyWith(message, FALSE, "Malformed frame call.");
        return;
    }
    guint64 id = 0;
    const char* body = NULL;
    const char* valuesJSON = NULL;
    const char* worldName = NULL;
    GVariantIter* names = NULL;
    if (named)
        g_variant_get(params, "(t&sas&s&s)", &id, &body, &names, &valuesJSON, &worldName);
    else
        g_variant_get(params, "(t&sas&s)", &id, &body, &names, &valuesJSON);

    guint64 frameId = 0;
    const char* error = NULL;
    JSCContext* context = frameContext(page, id, worldName, &frameId, &error);
    if (!context) {
        g_variant_iter_free(names);
        replyWith(message, FALSE, error);
        return;
    }
    const gboolean agentWorldCall = !worldName || strcmp(worldName, AGENT_WORLD) == 0;

    // The body runs as an async function of named parameters; the names are fixed texts of the
    // bridge, and the values arrive as JSON, never spliced into the source.
    GString* source = g_string_new("(async function(");
    const char* name = NULL;
    gboolean first = TRUE;
    while (g_variant_iter_next(names, "&s", &name)) {
        if (!first) g_string_append(source, ", ");
        g_string_append(source, name);
        first = FALSE;
    }
    g_variant_iter_free(names);
    g_string_append(source, ") {\n");
    g_string_append(source, body);
    g_string_append(source, "\n})");
    JSCValue* function = agentWorldCall ? keptFunction(context, source) : NULL;
    if (!function) {
        function = jsc_context_evaluate(context, source->str, (gssize)source->len);
        if (agentWorldCall && function && jsc_value_is_function(function) && !jsc_context_get_exception(context))
            keepFunction(context, source, function);
    }
    g_string_free(source, TRUE);
    JSCException* exception = jsc_context_get_exception(context);
    if (exception || !function || !jsc_value_is_function(function)) {
        replyWith(message, FALSE, exception ? jsc_exception_get_message(exception) : "The call did not compile.");
        jsc_context_clear_exception(context);
        if (function) g_object_unref(function);
        g_object_unref(context);
        return;
    }
    JSCValue* values = jsc_value_new_from_json(context, valuesJSON);
    GPtrArray* argv = g_ptr_array_new_with_free_func(g_object_unref);
    if (values && jsc_value_is_array(values)) {
        JSCValue* length = jsc_value_object_get_property(values, "length");
        int count = jsc_value_to_int32(length);
        g_object_unref(length);
        for (int i = 0; i < count; i++) g_ptr_array_add(argv, jsc_value_object_get_property_at_index(values, (guint)i));
    }
    if (values) g_object_unref(values);
    JSCValue* promise = jsc_value_function_callv(function, argv->len, (JSCValue**)argv->pdata);
    g_ptr_array_free(argv, TRUE);
    g_object_unref(function);

    CallBox* box = boxNew(message);
    if (promise && jsc_value_is_object(promise) && jsc_value_object_has_property(promise, "then")) {
        list(box, frameId);
        JSCValue* fulfilled = resolver(context, G_CALLBACK(onFulfilled), box);
        JSCValue* rejected = resolver(context, G_CALLBACK(onRejected), box);
        JSCValue* chained = jsc_value_object_invoke_method(promise, "then", JSC_TYPE_VALUE, fulfilled, JSC_TYPE_VALUE,
                                                           rejected, G_TYPE_NONE);
        if (chained) g_object_unref(chained);
        g_object_unref(fulfilled);
        g_object_unref(rejected);
    } else {
        settle(box, promise);
    }
    exception = jsc_context_get_exception(context);
    if (exception) {
        boxFinish(box, FALSE, jsc_exception_get_message(exception));
        jsc_context_clear_exception(context);
    }
    boxRelease(box);
    if (promise) g_object_unref(promise);
    g_object_unref(context);
}

static gboolean userMessageReceived(WebKitWebPage* page, WebKitUserMessage* message, gpointer data) {
    (void)data;
    if (morvaneGuardHoldMessage(page, message)) return TRUE;
    if (morvaneSocketMessage(page, message)) return TRUE;
    if (morvaneSendReadingMessage(page, message)) return TRUE;
    if (g_strcmp0(webkit_user_message_get_name(message), "morvane.frameEvaluate") == 0) {
        frameEvaluate(page, message);
        return TRUE;
    }
    if (g_strcmp0(webkit_user_message_get_name(message), "morvane.frameCall") != 0) return FALSE;
    frameCall(page, message);
    return TRUE;
}

static void pageCreated(WebKitWebProcessExtension* extension, WebKitWebPage* page, gpointer data) {
    (void)extension;
    (void)data;
    g_signal_connect(page, "user-message-received", G_CALLBACK(userMessageReceived), NULL);
    morvaneGuardPageCreated(page);
    morvaneSendReadingPageCreated(page);
}

G_MODULE_EXPORT void webkit_web_process_extension_initialize_with_user_data(WebKitWebProcessExtension* extension,
                                                                            const GVariant* userData) {
    framesById = g_hash_table_new_full(g_int64_hash, g_int64_equal, g_free, freeWeakRef);
    callsByFrame = g_hash_table_new_full(g_int64_hash, g_int64_equal, g_free, (GDestroyNotify)g_ptr_array_unref);
    morvaneGuardInitialize((GVariant*)userData);
    morvaneSocketHoldInitialize();
    morvaneSendReadingInitialize();
    agentWorld = webkit_script_world_new_with_name(AGENT_WORLD);
    // Made now, before any page, as the mark's user script runs in the world of this name.
    heldWorld = webkit_script_world_new_with_name(HELD_WORLD);
    g_signal_connect(heldWorld, "window-object-cleared", G_CALLBACK(heldWorldCleared), NULL);
    // The default world is cleared for every frame of every document, so every frame is seen.
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(windowObjectCleared), NULL);
    g_signal_connect(extension, "page-created", G_CALLBACK(pageCreated), NULL);
}
