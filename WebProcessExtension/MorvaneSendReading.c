#include "MorvaneSendReading.h"

#include <string.h>

#include "MorvaneCardRule.h"
#include "MorvaneCore/CardNumbers/CardNumberRule.h"
#include "MorvaneCore/Page/PageSendMessages.h"
#include "MorvaneCore/Page/PageSendRule.h"
#include "MorvaneScriptGuard.h"

#define READING_WORLD "morvane-sends"

static WebKitScriptWorld* readingWorld;

// The form being submitted, read after every submit and formdata listener of the page has run;
// its request follows at once, in this process.
static char* pendingAddress;
static char* pendingMethod;
static char* pendingEntries;  // NULL: what the form sends could not be told

// In the reading world of each frame: the entries each form is sent with, and the calls that read
// forms (send-reading.js, made into this C string at build time).
#include "send-reading.js.h"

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

// What the page's own scripts send (page-sends.js, made into this C string at build time): each
// body read as it was handed to the engine, kept as its line until its request leaves the page.
#include "page-sends.js.h"

// The bodies read per page, oldest first, at most this many: a body whose request never left (a
// fetch that failed before it sent) is dropped as its script says, or as newer ones come.
#define BODIES_AT_MOST 32
// Operations of a batch a line names, and how long a batch's names may run together.
#define OPERATIONS_AT_MOST 16

typedef struct {
    gint64 id;
    char* method;
    char* address;
    char* line;
} Body;

static void freeBody(gpointer data) {
    Body* body = data;
    g_free(body->method);
    g_free(body->address);
    g_free(body->line);
    g_free(body);
}

static GHashTable* bodiesOfPages;  // guint64* page id -> GPtrArray of Body*
static gint64 lastBody;

// The body being read: from `open` to `close`, in one run of the page's script with no script of
// the page's between them.
static struct {
    gboolean reading;
    char* method;
    char* address;
    char* kind;
    GString* entries;
    guint fields;
    gboolean urlencoded;  // a string read as url-encoded fields
    gboolean card;        // a value holds a card number
    GString* operations;
    guint operationCount;
    gboolean operationUnknown;
} body;

static void bodyReset(void) {
    g_clear_pointer(&body.method, g_free);
    g_clear_pointer(&body.address, g_free);
    g_clear_pointer(&body.kind, g_free);
    if (body.entries) g_string_free(body.entries, TRUE);
    if (body.operations) g_string_free(body.operations, TRUE);
    memset(&body, 0, sizeof body);
}

// As a form's entries are written: UTF-8, every byte but letters, digits and "-._" escaped.
static void appendEncoded(GString* out, const char* text, gsize length) {
    for (gsize i = 0; i < length; i++) {
        const guchar c = (guchar)text[i];
        if (g_ascii_isalnum(c) || c == '-' || c == '.' || c == '_') g_string_append_c(out, (char)c);
        else g_string_append_printf(out, "%%%02X", c);
    }
}

// A field's name that says it holds a secret, as the reading of forms says of a control's.
static gboolean secretName(const char* name, gsize length) {
    static const char* const words[] = {"pass", "pwd", "secret", "token", "cardnum", "card_num", "card-num", "ccnum",
                                        "cardnumber", "creditcard", "cvc", "cvv", "csc", "iban", "otp"};
    char* lower = g_ascii_strdown(name, (gssize)length);
    gboolean secret = FALSE;
    for (size_t i = 0; i < G_N_ELEMENTS(words) && !secret; i++) secret = strstr(lower, words[i]) != NULL;
    for (const char* at = lower; !secret && (at = strstr(at, "pin")); at++)
        secret = (at == lower || !g_ascii_isalpha(at[-1])) && !g_ascii_isalpha(at[3]);
    g_free(lower);
    return secret;
}

static void bodyEntry(const char* name, gsize nameLength, const char* value, gsize valueLength, gboolean file) {
    if (body.fields++) g_string_append_c(body.entries, '&');
    appendEncoded(body.entries, name, nameLength);
    g_string_append_c(body.entries, '=');
    size_t start = 0, end = 0;
    const gboolean card = !file && (morvaneCardNumberValue(value, valueLength) ||
                                    morvaneCardNumberFind(value, valueLength, 0, &start, &end));
    body.card = body.card || card;
    if (file) g_string_append_c(body.entries, '!');
    // An empty field carries nothing: no secret goes in it.
    else if (card || (valueLength && secretName(name, nameLength))) g_string_append_c(body.entries, '*');
    appendEncoded(body.entries, value, valueLength);
}

static GString* formDecoded(const char* text, gsize length) {
    GString* out = g_string_sized_new(length);
    for (gsize i = 0; i < length; i++) {
        if (text[i] == '+') {
            g_string_append_c(out, ' ');
        } else if (text[i] == '%' && i + 2 < length && g_ascii_isxdigit(text[i + 1]) && g_ascii_isxdigit(text[i + 2])) {
            g_string_append_c(out, (char)(g_ascii_xdigit_value(text[i + 1]) * 16 + g_ascii_xdigit_value(text[i + 2])));
            i += 2;
        } else {
            g_string_append_c(out, text[i]);
        }
    }
    return out;
}

// Whether a string reads as url-encoded fields: no white space or control, and "name=" first.
static gboolean looksEncoded(const char* text, gsize length) {
    const char* equals = memchr(text, '=', length);
    if (!equals || equals == text) return FALSE;
    for (gsize i = 0; i < length; i++)
        if ((guchar)text[i] <= 0x20 || (guchar)text[i] >= 0x7F) return FALSE;
    return memchr(text, '&', (gsize)(equals - text)) == NULL;
}

static void bodyEncoded(const char* text, gsize length) {
    for (const char* at = text, *end = text + length; at <= end;) {
        const char* next = memchr(at, '&', (gsize)(end - at));
        if (!next) next = end;
        if (next > at) {
            const char* equals = memchr(at, '=', (gsize)(next - at));
            GString* name = formDecoded(at, (gsize)((equals ? equals : next) - at));
            GString* value = equals ? formDecoded(equals + 1, (gsize)(next - equals - 1)) : g_string_new(NULL);
            bodyEntry(name->str, name->len, value->str, value->len, FALSE);
            g_string_free(name, TRUE);
            g_string_free(value, TRUE);
        }
        at = next + 1;
    }
}

// `open(method, address, kind)`: a body of that kind ("string", "urlencoded", "multipart",
// "json") is read for a request to `address`.
static void bodyOpen(const char* method, const char* address, const char* kind, gpointer data) {
    (void)data;
    bodyReset();
    body.reading = TRUE;
    body.method = g_strdup(method ? method : "POST");
    body.address = withoutFragment(address);
    body.kind = g_strdup(kind ? kind : "");
    body.entries = g_string_new(NULL);
    body.operations = g_string_new(NULL);
}

// `field(name, value, file)`: one of its fields; a string's or url-encoded text's whole text.
static void bodyField(JSCValue* name, JSCValue* value, gboolean file, gpointer data) {
    (void)data;
    if (!body.reading) return;
    GBytes* named = morvaneCardRuleText(name);
    GBytes* held = morvaneCardRuleText(value);
    gsize nameLength = 0, valueLength = 0;
    const char* nameText = named ? g_bytes_get_data(named, &nameLength) : NULL;
    const char* valueText = held ? g_bytes_get_data(held, &valueLength) : NULL;
    if (!nameText) nameText = "", nameLength = 0;
    if (!valueText) valueText = "", valueLength = 0;
    const gboolean whole = !strcmp(body.kind, "string") || !strcmp(body.kind, "urlencoded");
    if (whole && (!strcmp(body.kind, "urlencoded") || looksEncoded(valueText, valueLength))) {
        body.urlencoded = TRUE;
        bodyEncoded(valueText, valueLength);
    } else {
        bodyEntry(nameText, nameLength, valueText, valueLength, file);
    }
    if (named) g_bytes_unref(named);
    if (held) g_bytes_unref(held);
}

// `operation(kind, value)`: what the body names as its operation ("name"), a GraphQL document it
// names one in ("graphql"), or that one of a batch names none ("unknown").
static void bodyOperation(const char* kind, const char* value, gpointer data) {
    (void)data;
    if (!body.reading) return;
    char* name = !g_strcmp0(kind, "name") && value && *value ? g_strdup(value)
                 : !g_strcmp0(kind, "graphql") && value    ? morvaneSendGraphQLOperation(value, strlen(value))
                                                           : NULL;
    if (!name || ++body.operationCount > OPERATIONS_AT_MOST) body.operationUnknown = TRUE;
    else g_string_append_printf(body.operations, "%s%s", body.operationCount > 1 ? "," : "", name);
    g_free(name);
}

// `close(whole)`: the body is read (all of it, or only part): its line is kept for its request,
// and the id it goes by (0 for none: the request reads as a script's whose body is not read).
static double bodyClose(gboolean whole, gpointer data) {
    if (!body.reading) return 0;
    const char* encoding = !strcmp(body.kind, "json")                                ? "json"
                           : !strcmp(body.kind, "multipart")                         ? "multipart"
                           : body.urlencoded || !strcmp(body.kind, "urlencoded") ? "urlencoded"
                                                                                     : "body";
    const char* operation = body.operationCount && !body.operationUnknown ? body.operations->str : NULL;
    char* line = morvaneSendBodyLine(body.method, body.address, encoding, body.entries->str, operation);
    // A body read only in part is no send a card can show: one with a card number in it goes on
    // none; another reads as a script's whose body is not read.
    if (!whole || !morvaneSendWhole(line)) {
        g_free(line);
        line = body.card ? morvaneSendUnreadFormLine(body.method, body.address, encoding) : NULL;
    }
    gint64 id = 0;
    if (line) {
        const guint64 pageId = *(guint64*)data;
        GPtrArray* bodies = g_hash_table_lookup(bodiesOfPages, &pageId);
        if (!bodies) {
            guint64* key = g_new(guint64, 1);
            *key = pageId;
            bodies = g_ptr_array_new_with_free_func(freeBody);
            g_hash_table_insert(bodiesOfPages, key, bodies);
        }
        if (bodies->len >= BODIES_AT_MOST) g_ptr_array_remove_index(bodies, 0);
        Body* read = g_new0(Body, 1);
        read->id = id = ++lastBody;
        read->method = g_steal_pointer(&body.method);
        read->address = g_steal_pointer(&body.address);
        read->line = line;
        g_ptr_array_add(bodies, read);
    }
    bodyReset();
    return (double)id;
}

// `drop(id)`: that body's request did not leave the page.
static void bodyDrop(double id, gpointer data) {
    GPtrArray* bodies = g_hash_table_lookup(bodiesOfPages, data);
    for (guint i = 0; bodies && i < bodies->len; i++)
        if (((Body*)g_ptr_array_index(bodies, i))->id == (gint64)id) {
            g_ptr_array_remove_index(bodies, i);
            return;
        }
}

// The line kept for the body of a request of the page, taken (NULL for none): the first read
// for its method and address.
static char* bodyTaken(WebKitWebPage* page, WebKitURIRequest* request) {
    const guint64 pageId = page ? webkit_web_page_get_id(page) : 0;
    GPtrArray* bodies = page ? g_hash_table_lookup(bodiesOfPages, &pageId) : NULL;
    if (!bodies || !bodies->len) return NULL;
    const char* method = webkit_uri_request_get_http_method(request);
    char* bare = withoutFragment(webkit_uri_request_get_uri(request));
    char* line = NULL;
    for (guint i = 0; i < bodies->len && !line; i++) {
        Body* read = g_ptr_array_index(bodies, i);
        if (strcmp(read->address, bare) != 0 || g_ascii_strcasecmp(read->method, method ? method : "GET") != 0) continue;
        line = g_steal_pointer(&read->line);
        g_ptr_array_remove_index(bodies, i);
    }
    g_free(bare);
    return line;
}

static void bodyPassed(WebKitWebPage* page, WebKitURIRequest* request) { g_free(bodyTaken(page, request)); }

static void installPageSends(WebKitFrame* frame, guint64 pageId) {
    JSCContext* context = webkit_frame_get_js_context(frame);
    if (!context) return;
    JSCValue* install = jsc_context_evaluate(context, pageSendsSource, -1);
    if (install && jsc_value_is_function(install)) {
        guint64* ids[2] = {g_new(guint64, 1), g_new(guint64, 1)};
        *ids[0] = *ids[1] = pageId;
        JSCValue* open = jsc_value_new_function(context, NULL, G_CALLBACK(bodyOpen), NULL, NULL, G_TYPE_NONE, 3,
                                                G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING);
        JSCValue* field = jsc_value_new_function(context, NULL, G_CALLBACK(bodyField), NULL, NULL, G_TYPE_NONE, 3,
                                                 JSC_TYPE_VALUE, JSC_TYPE_VALUE, G_TYPE_BOOLEAN);
        JSCValue* operation = jsc_value_new_function(context, NULL, G_CALLBACK(bodyOperation), NULL, NULL, G_TYPE_NONE,
                                                     2, G_TYPE_STRING, G_TYPE_STRING);
        JSCValue* close = jsc_value_new_function(context, NULL, G_CALLBACK(bodyClose), ids[0], g_free, G_TYPE_DOUBLE, 1,
                                                 G_TYPE_BOOLEAN);
        JSCValue* drop = jsc_value_new_function(context, NULL, G_CALLBACK(bodyDrop), ids[1], g_free, G_TYPE_NONE, 1,
                                                G_TYPE_DOUBLE);
        JSCValue* done = jsc_value_function_call(install, JSC_TYPE_VALUE, open, JSC_TYPE_VALUE, field, JSC_TYPE_VALUE,
                                                 operation, JSC_TYPE_VALUE, close, JSC_TYPE_VALUE, drop, G_TYPE_NONE);
        if (done) g_object_unref(done);
        g_object_unref(drop);
        g_object_unref(close);
        g_object_unref(operation);
        g_object_unref(field);
        g_object_unref(open);
    }
    if (install) g_object_unref(install);
    if (jsc_context_get_exception(context)) jsc_context_clear_exception(context);
    g_object_unref(context);
}

// The line of a request: with the entries of the form being submitted there, encoded as the
// request says, else as a script's, with the body it was read with where it was. `script` says
// which. Freed with g_free.
static char* requestLine(WebKitWebPage* page, WebKitURIRequest* request, gboolean* script) {
    const char* method = webkit_uri_request_get_http_method(request);
    char* bare = withoutFragment(webkit_uri_request_get_uri(request));
    const gboolean form = pendingAddress && strcmp(pendingAddress, bare) == 0 && pendingMethod &&
                          method && !g_ascii_strcasecmp(pendingMethod, method);
    char* line = NULL;
    if (form) {
        SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request);
        const char* type = headers ? soup_message_headers_get_one(headers, "Content-Type") : NULL;
        line = pendingEntries ? morvaneSendFormLine(method, bare, type ? type : "", pendingEntries, "")
                              : morvaneSendUnreadFormLine(method, bare, type ? type : "");
        g_clear_pointer(&pendingAddress, g_free);
        *script = FALSE;
    } else {
        line = bodyTaken(page, request);
        if (!line) line = morvaneSendScriptLine(method, bare);
        *script = TRUE;
    }
    g_free(bare);
    return line;
}

// A reader's answer [method, action, enctype, entries, words]: TRUE when every part is a string
// (the entries are null where what the form sends could not be told). The parts are freed with
// `freeAnswer` either way.
#define ANSWER_PARTS 5
static gboolean answerParts(JSCValue* answer, char* parts[ANSWER_PARTS]) {
    gboolean whole = answer && jsc_value_is_array(answer);
    for (guint i = 0; i < ANSWER_PARTS; i++) {
        JSCValue* part = whole ? jsc_value_object_get_property_at_index(answer, i) : NULL;
        parts[i] = part && jsc_value_is_string(part) ? jsc_value_to_string(part) : NULL;
        whole = whole && parts[i];
        if (part) g_object_unref(part);
    }
    return whole;
}

static void freeAnswer(char* parts[ANSWER_PARTS]) {
    for (guint i = 0; i < ANSWER_PARTS; i++) g_free(parts[i]);
}

static char* answerLine(JSCValue* answer) {
    char* parts[ANSWER_PARTS];
    char* line = answerParts(answer, parts) ? morvaneSendFormLine(parts[0], parts[1], parts[2], parts[3], parts[4]) : NULL;
    freeAnswer(parts);
    return line;
}

// Per page, the form the agent's step was refused for while its act ran with no approval left: the
// card for that step shows it, and not what else the page tried to send on its own (a draft saved
// as the agent typed). guint64* page id -> char* line
static GHashTable* refusedForms;

static void setRefused(guint64 pageId, char* line) {
    guint64* key = g_new(guint64, 1);
    *key = pageId;
    g_hash_table_replace(refusedForms, key, line);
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
    char* parts[ANSWER_PARTS];
    // A form read only in part is sent as nothing a card showed; one whose entries could not be
    // told, as a form no card can show.
    if (answerParts(answer, parts) || (parts[0] && parts[1] && parts[2])) {
        g_free(pendingMethod);
        g_free(pendingEntries);
        pendingMethod = g_steal_pointer(&parts[0]);
        pendingAddress = withoutFragment(parts[1]);
        pendingEntries = g_steal_pointer(&parts[3]);
    }
    freeAnswer(parts);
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

// Whether a field's value holds a card number: all of it, or one written in it as a card is.
static gboolean cardNumber(JSCValue* whole, gpointer data) {
    (void)data;
    GBytes* bytes = morvaneCardRuleText(whole);
    if (!bytes) return FALSE;
    gsize length = 0;
    const char* value = g_bytes_get_data(bytes, &length);
    size_t start = 0, end = 0;
    const gboolean card =
        value && (morvaneCardNumberValue(value, length) || morvaneCardNumberFind(value, length, 0, &start, &end));
    g_bytes_unref(bytes);
    return card;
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
    JSCValue* card = jsc_value_new_function(context, "cardNumber", G_CALLBACK(cardNumber), NULL, NULL, G_TYPE_BOOLEAN, 1,
                                            JSC_TYPE_VALUE);
    JSCValue* global = jsc_context_get_global_object(context);
    jsc_value_object_set_property(global, "__morvaneFormSeen", seen);
    jsc_value_object_set_property(global, "__morvaneCardNumber", card);
    g_object_unref(card);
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

// A hold went on over the page: its frames get the reading world now.
static void holdWentOn(guint64 pageId) {
    // A new step: the card of the last one has been shown.
    g_hash_table_remove(refusedForms, &pageId);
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
    if (webkit_frame_is_main_frame(frame)) g_hash_table_remove(refusedForms, &pageId);
    installPageSends(frame, pageId);
    // Before the page's scripts: the formdata listener comes first of all.
    if (morvaneGuardHolds(pageId)) install(frame, pageId);
}

// Each of the reader's answers in `forms` (an array, at most 16 of it) as a line, to `take`, which
// owns it (NULL where an answer is no line).
static void eachLine(JSCValue* forms, void (*take)(char* line, gpointer data), gpointer data) {
    if (!forms || !jsc_value_is_array(forms)) return;
    JSCValue* length = jsc_value_object_get_property(forms, "length");
    const int count = MIN(jsc_value_to_int32(length), 16);
    g_object_unref(length);
    for (int i = 0; i < count; i++) {
        JSCValue* one = jsc_value_object_get_property_at_index(forms, (guint)i);
        take(answerLine(one), data);
        g_object_unref(one);
    }
}

static void addLine(char* line, gpointer builder) {
    if (line) g_variant_builder_add(builder, "s", line);
    g_free(line);
}

static void addSecretLine(char* line, gpointer out) {
    if (line && morvaneSendCarriesSecret(line)) g_ptr_array_add(out, line);
    else g_free(line);
}

static GVariant* formsOf(WebKitWebPage* page) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
    WebKitFrame* frame = webkit_web_page_get_main_frame(page);
    if (frame) install(frame, webkit_web_page_get_id(page));
    JSCContext* context = frame ? webkit_frame_get_js_context_for_script_world(frame, readingWorld) : NULL;
    JSCValue* reader = context ? readerOf(context) : NULL;
    JSCValue* forms = reader ? jsc_value_object_invoke_method(reader, "forms", G_TYPE_NONE) : NULL;
    // What the agent types from now on is typed into the forms this card shows.
    morvaneGuardTyped(webkit_web_page_get_id(page), NULL);
    eachLine(forms, addLine, &builder);
    if (forms) g_object_unref(forms);
    if (reader) g_object_unref(reader);
    if (context) {
        if (jsc_context_get_exception(context)) jsc_context_clear_exception(context);
        g_object_unref(context);
    }
    return g_variant_builder_end(&builder);
}

// The reader of the page's main frame, where the forms a card shows were read; NULL when no card
// read them.
static JSCValue* mainReader(WebKitWebPage* page, JSCContext** context) {
    WebKitFrame* frame = page ? webkit_web_page_get_main_frame(page) : NULL;
    *context = frame ? webkit_frame_get_js_context_for_script_world(frame, readingWorld) : NULL;
    JSCValue* reader = *context ? readerOf(*context) : NULL;
    if (!reader && *context) g_clear_object(context);
    return reader;
}

static void doneWith(JSCContext* context, JSCValue* reader, JSCValue* result) {
    if (result) g_object_unref(result);
    g_object_unref(reader);
    if (jsc_context_get_exception(context)) jsc_context_clear_exception(context);
    g_object_unref(context);
}

// The secret forms one frame's reader reads (`secrets` with the frames its document reaches,
// `ownSecrets` of its own document alone), added to `out`.
static void frameSecrets(WebKitFrame* frame, const char* call, GPtrArray* out) {
    JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, readingWorld);
    JSCValue* reader = context ? readerOf(context) : NULL;
    if (!reader) {
        if (context) g_object_unref(context);
        return;
    }
    JSCValue* forms = jsc_value_object_invoke_method(reader, call, G_TYPE_NONE);
    eachLine(forms, addSecretLine, out);
    doneWith(context, reader, forms);
}

// The drawn forms of the page, in every frame of it this process shows (another site's card
// fields among them), whose secrets hold a value now, as lines (NULL-ended, freed with
// g_strfreev): what a script's send from it may carry, whose fields the gate cannot read.
static char** secretsOf(WebKitWebPage* page) {
    GPtrArray* out = g_ptr_array_new();
    WebKitFrame* top = page ? webkit_web_page_get_main_frame(page) : NULL;
    const guint64 pageId = page ? webkit_web_page_get_id(page) : 0;
    if (top) {
        install(top, pageId);
        frameSecrets(top, "secrets", out);
    }
    GPtrArray* frames = top && framesOfPages ? g_hash_table_lookup(framesOfPages, &pageId) : NULL;
    for (guint i = 0; frames && i < frames->len && out->len < 16; i++) {
        WebKitFrame* frame = g_weak_ref_get(g_ptr_array_index(frames, i));
        if (!frame) continue;
        if (frame != top) {
            frameSecrets(frame, "ownSecrets", out);
            frameSecrets(frame, "looseSecrets", out);
        }
        g_object_unref(frame);
    }
    g_ptr_array_add(out, NULL);
    return (char**)g_ptr_array_free(out, FALSE);
}

// The form whose entries the page made last, as it would send them by the method of `request`
// to its address: what a submit handler that sends its form by script sends. NULL for none.
static char* madeFor(WebKitWebPage* page, WebKitURIRequest* request) {
    const guint64 pageId = webkit_web_page_get_id(page);
    JSCContext* context = g_hash_table_lookup(lastForms, &pageId);
    JSCValue* reader = context ? readerOf(context) : NULL;
    if (!reader) return NULL;
    char* bare = withoutFragment(webkit_uri_request_get_uri(request));
    const char* method = webkit_uri_request_get_http_method(request);
    JSCValue* answer = jsc_value_object_invoke_method(reader, "pending", G_TYPE_STRING, method ? method : "POST",
                                                      G_TYPE_STRING, bare, G_TYPE_NONE);
    char* line = answer && jsc_value_is_array(answer) ? answerLine(answer) : NULL;
    g_free(bare);
    if (answer) g_object_unref(answer);
    g_object_unref(reader);
    if (jsc_context_get_exception(context)) jsc_context_clear_exception(context);
    return line;
}

// The pairs of lines for the gate, from the reader's [method, action, enctype, entries, words,
// entries with the agent's settings] of each card the agent set fields of.
static char** typedPairs(JSCValue* typed) {
    GPtrArray* pairs = g_ptr_array_new();
    JSCValue* length = typed && jsc_value_is_array(typed) ? jsc_value_object_get_property(typed, "length") : NULL;
    const int count = length ? MIN(jsc_value_to_int32(length), 16) : 0;
    for (int i = 0; i < count; i++) {
        JSCValue* one = jsc_value_object_get_property_at_index(typed, (guint)i);
        char* parts[ANSWER_PARTS + 1] = {NULL};
        gboolean whole = jsc_value_is_array(one);
        for (guint j = 0; j <= ANSWER_PARTS && whole; j++) {
            JSCValue* part = jsc_value_object_get_property_at_index(one, j);
            parts[j] = jsc_value_is_string(part) ? jsc_value_to_string(part) : NULL;
            whole = parts[j] != NULL;
            g_object_unref(part);
        }
        if (whole) {
            g_ptr_array_add(pairs, morvaneSendFormLine(parts[0], parts[1], parts[2], parts[3], parts[4]));
            g_ptr_array_add(pairs, morvaneSendFormLine(parts[0], parts[1], parts[2], parts[5], parts[4]));
        }
        for (guint j = 0; j <= ANSWER_PARTS; j++) g_free(parts[j]);
        g_object_unref(one);
    }
    if (length) g_object_unref(length);
    g_ptr_array_add(pairs, NULL);
    return (char**)g_ptr_array_free(pairs, FALSE);
}

typedef struct {
    guint64 pageId;
    GWeakRef page;
} AgentCalls;

static void freeAgentCalls(gpointer data) {
    AgentCalls* calls = data;
    g_weak_ref_clear(&calls->page);
    g_free(calls);
}

// `__morvaneAgentSets(starting)`: the agent's own setting of a field, around it.
static void agentSets(gboolean starting, gpointer data) {
    AgentCalls* calls = data;
    if (!morvaneGuardHolds(calls->pageId)) return;
    WebKitWebPage* page = g_weak_ref_get(&calls->page);
    JSCContext* context = NULL;
    JSCValue* reader = mainReader(page, &context);
    if (page) g_object_unref(page);
    if (!reader) return;
    JSCValue* result = jsc_value_object_invoke_method(reader, starting ? "before" : "after", G_TYPE_NONE);
    if (!starting && result && jsc_value_to_boolean(result)) {
        JSCValue* typed = jsc_value_object_invoke_method(reader, "typed", G_TYPE_NONE);
        char** pairs = typedPairs(typed);
        morvaneGuardTyped(calls->pageId, pairs);
        g_strfreev(pairs);
        if (typed) g_object_unref(typed);
    }
    doneWith(context, reader, result);
}

// `__morvaneAgentActs()`: an action of the agent's begins.
static void agentActs(gpointer data) {
    AgentCalls* calls = data;
    WebKitWebPage* page = g_weak_ref_get(&calls->page);
    JSCContext* context = NULL;
    JSCValue* reader = mainReader(page, &context);
    if (page) g_object_unref(page);
    if (reader) doneWith(context, reader, jsc_value_object_invoke_method(reader, "acting", G_TYPE_NONE));
}

// `__morvaneAgentRefused(form, button)`: where in the document stand the form a step of the agent
// was refused for, as it would submit it, and its button (-1 for none).
static void agentRefused(double formAt, double buttonAt, gpointer data) {
    AgentCalls* calls = data;
    if (!morvaneGuardRefusesForms(calls->pageId)) return;
    WebKitWebPage* page = g_weak_ref_get(&calls->page);
    WebKitFrame* frame = page ? webkit_web_page_get_main_frame(page) : NULL;
    if (frame) install(frame, calls->pageId);
    JSCContext* context = NULL;
    JSCValue* reader = mainReader(page, &context);
    if (page) g_object_unref(page);
    if (!reader) return;
    JSCValue* answer = jsc_value_object_invoke_method(reader, "refusedAt", G_TYPE_INT, (gint)formAt, G_TYPE_INT,
                                                      (gint)buttonAt, G_TYPE_NONE);
    char* line = answerLine(answer);
    if (line) {
        setRefused(calls->pageId, line);
        morvaneGuardTyped(calls->pageId, NULL);
    }
    doneWith(context, reader, answer);
}

void morvaneSendReadingAgentWorld(WebKitWebPage* page, WebKitFrame* frame, JSCContext* context) {
    JSCValue* global = jsc_context_get_global_object(context);
    AgentCalls* calls = g_new0(AgentCalls, 1);
    calls->pageId = webkit_web_page_get_id(page);
    g_weak_ref_init(&calls->page, page);
    JSCValue* sets = jsc_value_new_function(context, "agentSets", G_CALLBACK(agentSets), calls, freeAgentCalls,
                                            G_TYPE_NONE, 1, G_TYPE_BOOLEAN);
    jsc_value_object_define_property_data(global, "__morvaneAgentSets", JSC_VALUE_PROPERTY_CONFIGURABLE, sets);
    g_object_unref(sets);
    if (webkit_frame_is_main_frame(frame)) {
        AgentCalls* acting = g_new0(AgentCalls, 1);
        acting->pageId = calls->pageId;
        g_weak_ref_init(&acting->page, page);
        JSCValue* acts = jsc_value_new_function(context, "agentActs", G_CALLBACK(agentActs), acting, freeAgentCalls,
                                                G_TYPE_NONE, 0);
        jsc_value_object_define_property_data(global, "__morvaneAgentActs", JSC_VALUE_PROPERTY_CONFIGURABLE, acts);
        g_object_unref(acts);
        AgentCalls* refusing = g_new0(AgentCalls, 1);
        refusing->pageId = calls->pageId;
        g_weak_ref_init(&refusing->page, page);
        JSCValue* refused = jsc_value_new_function(context, "agentRefused", G_CALLBACK(agentRefused), refusing,
                                                   freeAgentCalls, G_TYPE_NONE, 2, G_TYPE_DOUBLE, G_TYPE_DOUBLE);
        jsc_value_object_define_property_data(global, "__morvaneAgentRefused", JSC_VALUE_PROPERTY_CONFIGURABLE, refused);
        g_object_unref(refused);
    }
    g_object_unref(global);
}

// What the approvals drawn for the page's next act or script may send.
static void granted(WebKitWebPage* page, WebKitUserMessage* message) {
    GVariant* grants = morvaneHoldGrantsRead(webkit_user_message_get_parameters(message));
    morvaneGuardGrant(webkit_web_page_get_id(page), grants);
    if (grants) g_variant_unref(grants);
}

// Where part `n` of a line's ten begins (its tab-separated parts), or NULL.
static const char* partAt(const char* line, int n) {
    for (; n > 0 && line; n--) {
        line = strchr(line, '\t');
        if (line) line++;
    }
    return line;
}

// Whether two lines are one send but for the words of the button each was read by (part 8).
static gboolean sameButForWords(const char* line, const char* other) {
    const char* words = partAt(line, 8);
    const char* otherWords = partAt(other, 8);
    const char* rest = partAt(line, 9);
    const char* otherRest = partAt(other, 9);
    return words && otherWords && rest && otherRest && words - line == otherWords - other &&
           strncmp(line, other, (size_t)(words - line)) == 0 && strcmp(rest, otherRest) == 0;
}

// What the page's holds cancelled since a card last showed it, or else its forms that post.
// The form the step was refused for, and the drawn forms (another site's frames among them)
// whose secrets the page's scripts may send as that form goes: the card of the step shows them.
// The refused form read again by another button's words, or by none, is that form: shown once.
static GVariant* refusedWithSecrets(WebKitWebPage* page, const char* refused) {
    GPtrArray* out = g_ptr_array_new();
    g_ptr_array_add(out, (gpointer)refused);
    char** secrets = secretsOf(page);
    for (char** one = secrets; *one; one++) {
        gboolean known = sameButForWords(*one, refused);
        for (guint i = 0; i < out->len && !known; i++) known = strcmp(g_ptr_array_index(out, i), *one) == 0;
        if (!known) g_ptr_array_add(out, *one);
    }
    // And the script bodies with a secret in them that the step's hold stopped (card fields in no
    // form, which no form's reading shows).
    GVariant* stopped = g_variant_ref_sink(morvaneGuardHeldLines(webkit_web_page_get_id(page)));
    char** held = morvaneHoldListRead(stopped, 16);
    for (char** one = held; one && *one; one++) {
        gboolean known = !morvaneSendCarriesSecret(*one) || morvaneSendFieldsUnread(*one);
        for (guint i = 0; i < out->len && !known; i++) known = strcmp(g_ptr_array_index(out, i), *one) == 0;
        if (!known) g_ptr_array_add(out, *one);
    }
    GVariant* list = morvaneHoldList((const char* const*)out->pdata, out->len);
    g_ptr_array_free(out, TRUE);
    g_strfreev(secrets);
    g_strfreev(held);
    g_variant_unref(stopped);
    return list;
}

static void reading(WebKitWebPage* page, WebKitUserMessage* message) {
    const guint64 pageId = webkit_web_page_get_id(page);
    const char* refused = g_hash_table_lookup(refusedForms, &pageId);
    GVariant* held = g_variant_ref_sink(refused ? refusedWithSecrets(page, refused) : morvaneGuardHeldLines(pageId));
    const gboolean any = g_variant_n_children(held) > 0;
    GVariant* lines = any ? held : g_variant_ref_sink(formsOf(page));
    webkit_user_message_send_reply(message, webkit_user_message_new(MORVANE_HOLD_READING, morvaneHoldReadingNew(any, lines)));
    if (!any) g_variant_unref(lines);
    g_variant_unref(held);
}

// Whether the reading world `context` is the main frame's: no page script runs in it to say
// otherwise.
static gboolean inMainFrame(JSCContext* context) {
    JSCValue* top = context ? jsc_context_evaluate(context, "window.top === window", -1) : NULL;
    const gboolean main = top && jsc_value_is_boolean(top) && jsc_value_to_boolean(top);
    if (top) g_object_unref(top);
    if (context && jsc_context_get_exception(context)) jsc_context_clear_exception(context);
    return main;
}

// Whether the hold would let the form being submitted go, as the page reads it.
static void formCheck(WebKitWebPage* page, WebKitUserMessage* message) {
    const guint64 pageId = webkit_web_page_get_id(page);
    const char* method = NULL;
    const char* address = NULL;
    gboolean held = TRUE;
    gboolean away = FALSE;
    if (morvaneHoldFormCheckRead(webkit_user_message_get_parameters(message), &method, &address, &away)) {
        JSCContext* context = g_hash_table_lookup(lastForms, &pageId);
        JSCValue* reader = context ? readerOf(context) : NULL;
        JSCValue* answer = reader ? jsc_value_object_invoke_method(reader, "pending", G_TYPE_STRING, method, G_TYPE_STRING,
                                                                   address, G_TYPE_NONE)
                                  : NULL;
        // What the page says it sends, at the address and by the method the view was told.
        char* parts[ANSWER_PARTS];
        char* line = answerParts(answer, parts)     ? morvaneSendFormLine(method, address, parts[2], parts[3], "")
                     : parts[0] && parts[1] && parts[2] ? morvaneSendUnreadFormLine(method, address, parts[2])
                                                        : NULL;
        freeAnswer(parts);
        // A form that could not be read goes as nothing a card showed: held.
        if (!line) line = morvaneSendScriptLine(method, address);
        // Away from the page's site only the main frame's own form goes: a frame's post stays
        // held as the view asked.
        held = inMainFrame(context) ? !morvaneGuardLetsMainForm(pageId, line, away)
               : away               ? TRUE
                                    : morvaneGuardHoldsForm(pageId, line);
        g_free(line);
        if (answer) g_object_unref(answer);
        if (reader) g_object_unref(reader);
        if (context && jsc_context_get_exception(context)) jsc_context_clear_exception(context);
    }
    webkit_user_message_send_reply(message, webkit_user_message_new(MORVANE_HOLD_FORM_CHECK, morvaneHoldYesNew(held)));
}

// The view refused the post of the form whose entries were made last: the next card shows it.
static void formRefused(WebKitWebPage* page, WebKitUserMessage* message) {
    const guint64 pageId = webkit_web_page_get_id(page);
    const char* method = NULL;
    const char* address = NULL;
    const gboolean named = morvaneHoldFormRead(webkit_user_message_get_parameters(message), &method, &address);
    JSCContext* context = named && morvaneGuardRefusesForms(pageId) ? g_hash_table_lookup(lastForms, &pageId) : NULL;
    JSCValue* reader = context ? readerOf(context) : NULL;
    JSCValue* answer = reader ? jsc_value_object_invoke_method(reader, "refusedPending", G_TYPE_STRING, method,
                                                               G_TYPE_STRING, address, G_TYPE_NONE)
                              : NULL;
    char* parts[ANSWER_PARTS];
    // The form whose entries were made last, at the address and by the method the view refused.
    if (answerParts(answer, parts)) {
        setRefused(pageId, morvaneSendFormLine(parts[0], parts[1], parts[2], parts[3], parts[4]));
        morvaneGuardTyped(pageId, NULL);
    }
    freeAnswer(parts);
    if (answer) g_object_unref(answer);
    if (reader) g_object_unref(reader);
    if (context && jsc_context_get_exception(context)) jsc_context_clear_exception(context);
}

// What was held because no approval's card showed it.
static void unapproved(WebKitWebPage* page, WebKitUserMessage* message) {
    webkit_user_message_send_reply(message, webkit_user_message_new(MORVANE_HOLD_UNAPPROVED,
                                                                    morvaneHoldLinesNew(morvaneGuardUnapproved(
                                                                        webkit_web_page_get_id(page)))));
}

// The one receiver of each of these messages.
static const struct {
    const char* name;
    void (*receive)(WebKitWebPage* page, WebKitUserMessage* message);
} readingMessages[] = {
    {MORVANE_HOLD_GRANT, granted},        {MORVANE_HOLD_READING, reading},
    {MORVANE_HOLD_FORM_CHECK, formCheck}, {MORVANE_HOLD_FORM_REFUSED, formRefused},
    {MORVANE_HOLD_UNAPPROVED, unapproved},
};

gboolean morvaneSendReadingMessage(WebKitWebPage* page, WebKitUserMessage* message) {
    const char* name = webkit_user_message_get_name(message);
    for (size_t i = 0; i < G_N_ELEMENTS(readingMessages); i++) {
        if (g_strcmp0(name, readingMessages[i].name) != 0) continue;
        readingMessages[i].receive(page, message);
        return TRUE;
    }
    return FALSE;
}

static void pageGone(gpointer data, GObject* page) {
    (void)page;
    g_hash_table_remove(lastForms, data);
    g_hash_table_remove(refusedForms, data);
    g_hash_table_remove(framesOfPages, data);
    g_hash_table_remove(bodiesOfPages, data);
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
    refusedForms = g_hash_table_new_full(g_int64_hash, g_int64_equal, g_free, g_free);
    framesOfPages = g_hash_table_new_full(g_int64_hash, g_int64_equal, g_free, (GDestroyNotify)g_ptr_array_unref);
    bodiesOfPages = g_hash_table_new_full(g_int64_hash, g_int64_equal, g_free, (GDestroyNotify)g_ptr_array_unref);
    readingWorld = webkit_script_world_new_with_name(READING_WORLD);
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(windowObjectCleared), NULL);
    const MorvaneGuardReader reader = {requestLine, bodyPassed, holdWentOn, secretsOf, madeFor};
    morvaneGuardReadWith(&reader);
}
