#include "MorvaneSendReading.h"

#include <string.h>

#include "MorvaneScriptGuard.h"

#define READING_WORLD "morvane-sends"

static WebKitScriptWorld* readingWorld;

// The form being submitted, read after every submit and formdata listener of the page has run;
// its request follows at once, in this process.
static char* pendingAddress;
static char* pendingMethod;
static char* pendingFields;

// In the reading world of each frame: the entries each form is sent with, kept as the engine
// makes them, and the calls that read forms. Everything it uses is this world's own.
static const char readerSource[] =
    "(function () {\n"
    "  'use strict';\n"
    "  const getter = (proto, key) => Object.getOwnPropertyDescriptor(proto, key).get;\n"
    "  const elementsOf = getter(HTMLFormElement.prototype, 'elements');\n"
    "  const methodOf = getter(HTMLFormElement.prototype, 'method');\n"
    "  const actionOf = getter(HTMLFormElement.prototype, 'action');\n"
    "  const formsOf = getter(Document.prototype, 'forms');\n"
    "  const keys = FormData.prototype.keys;\n"
    "  const entries = new WeakMap();\n"
    "  let last = null;\n"
    "  const seen = __morvaneFormSeen;\n"
    "  addEventListener('formdata', (event) => { entries.set(event.target, event.formData); last = event.target; seen(); }, true);\n"
    "  const clean = (name) => String(name).replace(/[\\t,\\n*]/g, '_');\n"
    "  const controls = (form) => {\n"
    "    const names = [];\n"
    "    const all = elementsOf.call(form);\n"
    "    for (let i = 0; i < all.length; i++) {\n"
    "      const name = all[i].getAttribute('name');\n"
    "      if (name && all[i].localName !== 'fieldset' && all[i].localName !== 'output' && all[i].localName !== 'object')\n"
    "        names.push(clean(name));\n"
    "    }\n"
    "    return names;\n"
    "  };\n"
    "  const sent = (form) => {\n"
    "    const data = entries.get(form);\n"
    "    entries.delete(form);\n"
    "    if (!data) return controls(form);\n"
    "    const names = [];\n"
    "    for (const key of keys.call(data)) names.push(clean(key));\n"
    "    return names;\n"
    "  };\n"
    "  const query = Document.prototype.querySelectorAll;\n"
    "  const own = (proto, key) => { const d = Object.getOwnPropertyDescriptor(proto, key); return d && d.get; };\n"
    "  const inner = { iframe: own(HTMLIFrameElement.prototype, 'contentDocument'),\n"
    "                  frame: own(HTMLFrameElement.prototype, 'contentDocument') };\n"
    "  const localNameOf = getter(Element.prototype, 'localName');\n"
    "  // The posting forms of a document and of the frames in it this one may read (its own\n"
    "  // origin's), as deep as 8 and as many as 16.\n"
    "  const posting = (doc, depth, out) => {\n"
    "    const all = formsOf.call(doc);\n"
    "    for (let i = 0; i < all.length && out.length < 16; i++)\n"
    "      if (methodOf.call(all[i]) === 'post') out.push([methodOf.call(all[i]), actionOf.call(all[i]), controls(all[i]).join(',')]);\n"
    "    if (depth >= 8) return;\n"
    "    const holders = query.call(doc, 'iframe, frame');\n"
    "    for (let i = 0; i < holders.length && out.length < 16; i++) {\n"
    "      let within = null;\n"
    "      const read = inner[localNameOf.call(holders[i])];\n"
    "      try { within = read ? read.call(holders[i]) : null; } catch (e) { within = null; }\n"
    "      if (within) posting(within, depth + 1, out);\n"
    "    }\n"
    "  };\n"
    "  const bare = (address) => String(address).split('#')[0];\n"
    "  const reader = {\n"
    "    submitted: (form) => [methodOf.call(form), actionOf.call(form), sent(form).join(',')],\n"
    "    // The form whose entries were made last, as it would send them to `address`; null for another.\n"
    "    pending: (method, address) => {\n"
    "      if (!last || bare(actionOf.call(last)) !== bare(address) || methodOf.call(last) !== String(method).toLowerCase()) return null;\n"
    "      const data = entries.get(last);\n"
    "      const names = [];\n"
    "      if (data) { for (const key of keys.call(data)) names.push(clean(key)); } else names.push(...controls(last));\n"
    "      return [methodOf.call(last), actionOf.call(last), names.join(',')];\n"
    "    },\n"
    "    forms: () => { const out = []; posting(document, 0, out); return out; },\n"
    "  };\n"
    "  Object.defineProperty(globalThis, '__morvaneSendReader', { value: reader });\n"
    "})()";

static JSCValue* readerOf(JSCContext* context) {
    JSCValue* global = jsc_context_get_global_object(context);
    JSCValue* reader = jsc_value_object_get_property(global, "__morvaneSendReader");
    g_object_unref(global);
    if (reader && jsc_value_is_object(reader)) return reader;
    if (reader) g_object_unref(reader);
    return NULL;
}

static char* withoutFragment(const char* address) {
    const char* hash = address ? strchr(address, '#') : NULL;
    return hash ? g_strndup(address, (gsize)(hash - address)) : g_strdup(address ? address : "");
}

static char* lineOf(const char* method, const char* address, const char* fields) {
    GUri* uri = address ? g_uri_parse(address, G_URI_FLAGS_NONE, NULL) : NULL;
    const char* host = uri ? g_uri_get_host(uri) : NULL;
    const char* path = uri ? g_uri_get_path(uri) : NULL;
    char* upper = g_ascii_strup(method ? method : "POST", -1);
    char* lower = g_ascii_strdown(host && *host ? host : "this page", -1);
    char* line = g_strdup_printf("%s\t%s\t%s\t%s", upper, lower, path && *path ? path : "/", fields);
    g_free(lower);
    g_free(upper);
    if (uri) g_uri_unref(uri);
    return line;
}

char* morvaneSendLine(const char* method, const char* address) {
    char* bare = withoutFragment(address);
    const gboolean form = pendingAddress && strcmp(pendingAddress, bare) == 0 && pendingMethod &&
                          method && !g_ascii_strcasecmp(pendingMethod, method);
    char* line = lineOf(method, bare, form ? pendingFields : "*");
    if (form) g_clear_pointer(&pendingAddress, g_free);
    g_free(bare);
    return line;
}

gboolean morvaneSendWithin(const char* line, const char* shown) {
    char** sent = g_strsplit(line ? line : "", "\t", 5);
    char** card = g_strsplit(shown ? shown : "", "\t", 5);
    gboolean within = g_strv_length(sent) == 4 && g_strv_length(card) == 4;
    for (int i = 0; within && i < 3; i++) within = strcmp(sent[i], card[i]) == 0;
    if (within) {
        const gboolean sentScript = strcmp(sent[3], "*") == 0;
        const gboolean cardScript = strcmp(card[3], "*") == 0;
        if (sentScript || cardScript) {
            within = sentScript && cardScript;
        } else {
            char** names = g_strsplit(sent[3], ",", -1);
            char** allowed = g_strsplit(card[3], ",", -1);
            for (char** name = names; within && *name; name++)
                within = !**name || g_strv_contains((const char* const*)allowed, *name);
            g_strfreev(allowed);
            g_strfreev(names);
        }
    }
    g_strfreev(card);
    g_strfreev(sent);
    return within;
}

// A reader's answer [method, action, fields] as a line; NULL for anything else.
static char* answerLine(JSCValue* answer) {
    if (!answer || !jsc_value_is_array(answer)) return NULL;
    JSCValue* parts[3];
    for (guint i = 0; i < 3; i++) parts[i] = jsc_value_object_get_property_at_index(answer, i);
    char* method = jsc_value_to_string(parts[0]);
    char* action = jsc_value_to_string(parts[1]);
    char* fields = jsc_value_to_string(parts[2]);
    char* bare = withoutFragment(action);
    char* line = lineOf(method, bare, fields ? fields : "");
    g_free(bare);
    g_free(fields);
    g_free(action);
    g_free(method);
    for (guint i = 0; i < 3; i++) g_object_unref(parts[i]);
    return line;
}

static void willSubmitForm(WebKitWebFormManager* manager, JSCValue* form, WebKitFrame* source, WebKitFrame* target,
                           gpointer data) {
    (void)manager;
    (void)source;
    (void)target;
    (void)data;
    g_clear_pointer(&pendingAddress, g_free);
    JSCContext* context = jsc_value_get_context(form);
    JSCValue* reader = context ? readerOf(context) : NULL;
    if (!reader) return;
    JSCValue* answer = jsc_value_object_invoke_method(reader, "submitted", JSC_TYPE_VALUE, form, G_TYPE_NONE);
    if (answer && jsc_value_is_array(answer)) {
        JSCValue* parts[3];
        for (guint i = 0; i < 3; i++) parts[i] = jsc_value_object_get_property_at_index(answer, i);
        g_free(pendingMethod);
        g_free(pendingFields);
        pendingMethod = jsc_value_to_string(parts[0]);
        char* action = jsc_value_to_string(parts[1]);
        pendingAddress = withoutFragment(action);
        pendingFields = jsc_value_to_string(parts[2]);
        g_free(action);
        for (guint i = 0; i < 3; i++) g_object_unref(parts[i]);
    }
    if (answer) g_object_unref(answer);
    if (jsc_context_get_exception(context)) jsc_context_clear_exception(context);
    g_object_unref(reader);
}

// Per page, the reading world of the frame whose form made its entries last: the form whose
// navigation the view decides on next. guint64* page id -> JSCContext*
static GHashTable* lastForms;

static void formSeen(gpointer data) {
    JSCContext* context = jsc_context_get_current();
    if (!context) return;
    guint64* key = g_new(guint64, 1);
    *key = *(guint64*)data;
    g_hash_table_replace(lastForms, key, g_object_ref(context));
}

// The reader in the frame's reading world, made there unless it is there already. A world costs
// its frame a script context of its own, so only the frames of a held page get one (and a frame
// whose forms a card reads): as its document starts, before the page's scripts, or as a hold
// goes on over a page already shown.
static void install(WebKitFrame* frame, guint64 id) {
    JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, readingWorld);
    if (!context) return;
    JSCValue* present = readerOf(context);
    if (present) {
        g_object_unref(present);
        g_object_unref(context);
        return;
    }
    guint64* pageId = g_new(guint64, 1);
    *pageId = id;
    JSCValue* seen = jsc_value_new_function(context, "formSeen", G_CALLBACK(formSeen), pageId, g_free, G_TYPE_NONE, 0);
    JSCValue* global = jsc_context_get_global_object(context);
    jsc_value_object_set_property(global, "__morvaneFormSeen", seen);
    g_object_unref(global);
    g_object_unref(seen);
    JSCValue* done = jsc_context_evaluate(context, readerSource, -1);
    if (done) g_object_unref(done);
    if (jsc_context_get_exception(context)) jsc_context_clear_exception(context);
    g_object_unref(context);
}

// The frames each page has shown, for a hold that goes on later. guint64* page id -> GPtrArray
// of GWeakRef* (WebKitFrame)
static GHashTable* framesOfPages;

static void freeFrameRef(gpointer data) {
    g_weak_ref_clear(data);
    g_free(data);
}

static void remember(guint64 pageId, WebKitFrame* frame) {
    GPtrArray* frames = g_hash_table_lookup(framesOfPages, &pageId);
    if (!frames) {
        guint64* key = g_new(guint64, 1);
        *key = pageId;
        frames = g_ptr_array_new_with_free_func(freeFrameRef);
        g_hash_table_insert(framesOfPages, key, frames);
    }
    for (guint i = frames->len; i > 0; i--) {
        GObject* known = g_weak_ref_get(g_ptr_array_index(frames, i - 1));
        if (known) g_object_unref(known);
        if (known == (GObject*)frame) return;
        if (!known) g_ptr_array_remove_index_fast(frames, i - 1);
    }
    GWeakRef* ref = g_new0(GWeakRef, 1);
    g_weak_ref_init(ref, frame);
    g_ptr_array_add(frames, ref);
}

void morvaneSendReadingHeld(guint64 pageId) {
    GPtrArray* frames = framesOfPages ? g_hash_table_lookup(framesOfPages, &pageId) : NULL;
    for (guint i = 0; frames && i < frames->len; i++) {
        WebKitFrame* frame = g_weak_ref_get(g_ptr_array_index(frames, i));
        if (!frame) continue;
        install(frame, pageId);
        g_object_unref(frame);
    }
}

static void windowObjectCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer data) {
    (void)world;
    (void)data;
    const guint64 pageId = webkit_web_page_get_id(page);
    remember(pageId, frame);
    // Before the page's scripts: the formdata listener comes first of all.
    if (morvaneGuardHolds(pageId)) install(frame, pageId);
}

static GVariant* formsOf(WebKitWebPage* page) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
    WebKitFrame* frame = webkit_web_page_get_main_frame(page);
    if (frame) install(frame, webkit_web_page_get_id(page));
    JSCContext* context = frame ? webkit_frame_get_js_context_for_script_world(frame, readingWorld) : NULL;
    JSCValue* reader = context ? readerOf(context) : NULL;
    JSCValue* forms = reader ? jsc_value_object_invoke_method(reader, "forms", G_TYPE_NONE) : NULL;
    if (forms && jsc_value_is_array(forms)) {
        JSCValue* length = jsc_value_object_get_property(forms, "length");
        const int count = MIN(jsc_value_to_int32(length), 16);
        g_object_unref(length);
        for (int i = 0; i < count; i++) {
            JSCValue* one = jsc_value_object_get_property_at_index(forms, (guint)i);
            char* line = answerLine(one);
            if (line) g_variant_builder_add(&builder, "s", line);
            g_free(line);
            g_object_unref(one);
        }
    }
    if (forms) g_object_unref(forms);
    if (reader) g_object_unref(reader);
    if (context) {
        if (jsc_context_get_exception(context)) jsc_context_clear_exception(context);
        g_object_unref(context);
    }
    return g_variant_builder_end(&builder);
}

gboolean morvaneSendReadingMessage(WebKitWebPage* page, WebKitUserMessage* message) {
    const char* name = webkit_user_message_get_name(message);
    const guint64 pageId = webkit_web_page_get_id(page);
    if (g_strcmp0(name, "morvane.sendGrant") == 0) {
        GVariant* params = webkit_user_message_get_parameters(message);
        GVariant* grants = params && g_variant_is_of_type(params, G_VARIANT_TYPE("(a(xas))"))
                               ? g_variant_get_child_value(params, 0)
                               : NULL;
        morvaneGuardGrant(pageId, grants);
        if (grants) g_variant_unref(grants);
        return TRUE;
    }
    if (g_strcmp0(name, "morvane.sendReading") == 0) {
        GVariant* held = g_variant_ref_sink(morvaneGuardHeldLines(pageId));
        const gboolean any = g_variant_n_children(held) > 0;
        GVariant* lines = any ? held : g_variant_ref_sink(formsOf(page));
        webkit_user_message_send_reply(message, webkit_user_message_new("morvane.sendReading", g_variant_new("(b@as)", any, lines)));
        if (!any) g_variant_unref(lines);
        g_variant_unref(held);
        return TRUE;
    }
    if (g_strcmp0(name, "morvane.formCheck") == 0) {
        GVariant* params = webkit_user_message_get_parameters(message);
        const char* method = NULL;
        const char* address = NULL;
        if (params && g_variant_is_of_type(params, G_VARIANT_TYPE("(ss)"))) g_variant_get(params, "(&s&s)", &method, &address);
        gboolean held = TRUE;
        if (method && address) {
            JSCContext* context = g_hash_table_lookup(lastForms, &pageId);
            JSCValue* reader = context ? readerOf(context) : NULL;
            JSCValue* answer = reader ? jsc_value_object_invoke_method(reader, "pending", G_TYPE_STRING, method, G_TYPE_STRING,
                                                                       address, G_TYPE_NONE)
                                      : NULL;
            char* line = answerLine(answer);
            // A form that could not be read goes as nothing a card showed: held.
            if (!line) {
                char* bare = withoutFragment(address);
                line = lineOf(method, bare, "*");
                g_free(bare);
            }
            held = morvaneGuardHoldsForm(pageId, line);
            g_free(line);
            if (answer) g_object_unref(answer);
            if (reader) g_object_unref(reader);
            if (context && jsc_context_get_exception(context)) jsc_context_clear_exception(context);
        }
        webkit_user_message_send_reply(message, webkit_user_message_new("morvane.formCheck", g_variant_new("(b)", held)));
        return TRUE;
    }
    if (g_strcmp0(name, "morvane.sendUnapproved") == 0) {
        webkit_user_message_send_reply(message, webkit_user_message_new("morvane.sendUnapproved",
                                                                        g_variant_new("(@as)", morvaneGuardUnapproved(pageId))));
        return TRUE;
    }
    return FALSE;
}

static void pageGone(gpointer data, GObject* page) {
    (void)page;
    g_hash_table_remove(lastForms, data);
    g_hash_table_remove(framesOfPages, data);
    g_free(data);
}

void morvaneSendReadingPageCreated(WebKitWebPage* page) {
    guint64* id = g_new(guint64, 1);
    *id = webkit_web_page_get_id(page);
    g_object_weak_ref(G_OBJECT(page), pageGone, id);
    WebKitWebFormManager* forms = webkit_web_page_get_form_manager(page, readingWorld);
    if (forms) g_signal_connect(forms, "will-submit-form", G_CALLBACK(willSubmitForm), NULL);
}

void morvaneSendReadingInitialize(void) {
    lastForms = g_hash_table_new_full(g_int64_hash, g_int64_equal, g_free, g_object_unref);
    framesOfPages = g_hash_table_new_full(g_int64_hash, g_int64_equal, g_free, (GDestroyNotify)g_ptr_array_unref);
    readingWorld = webkit_script_world_new_with_name(READING_WORLD);
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(windowObjectCleared), NULL);
}
