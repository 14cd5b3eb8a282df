#include "MorvaneScriptGuard.h"

#include "MorvaneCore/Page/PageSendMessages.h"
#include "MorvaneCore/Foundation/SiteKeyRule.h"
#include "MorvaneCore/Page/PageSendRule.h"

#include <string.h>

// A gate armed by a run that never ended (its page went into the back-forward cache, say) lets
// go after this long; the runner ends every run well within it.
#define ARMED_AT_MOST_USEC (120 * G_USEC_PER_SEC)

// At most this many held sends are named back to the UI process; the rest are only counted.
#define HELD_NAMED_AT_MOST 8
// The sends that went on approvals are told back as lines up to this many, as a batch gives at most.
#define SPENT_NAMED_AT_MOST 250
// The sends a hold stopped on the page's document, kept to know the page's tries again of them
// while the agent's steps go on; past this many, a send not among them counts as one tried again
// (none of those goes). Once the user took the page back they only name what was stopped.
#define STOPS_AT_MOST 64
// What the user types is saved by a page a moment after their last key, by when the engine's
// activation of that key may have lapsed: a send like a stopped one goes this long after their
// own typing changed the document, as while they hold their activation.
#define TYPING_SAVED_WITHIN_USEC (3 * G_USEC_PER_SEC)
// On a page the user took back, their own press of the control an agent's step pressed lets one
// send like what that step's hold stopped go, this long after it: a payment's handler may wait on
// a slow provider well past the engine's activation.
#define PRESS_LETS_GO_WITHIN_USEC (30 * G_USEC_PER_SEC)
// The query pairs a page's try again of a send a card showed is read by, at most.
#define TRY_PAIRS_AT_MOST 32
// The agent's presses kept for a document, and the user's presses not yet used.
#define PRESSES_AT_MOST 32

// Where the send hold stands, by the states of MorvaneCore/Page/PageSendMessages.h: off; acting,
// from its start to its first report, the act's answer; staying after it, on the approvals left;
// keeping once the user took back a page it had stopped something on, where what the page sends
// goes, but a send like one it stopped goes only on the user's own press of the control the
// stopping step pressed (or a moment after their typing), until the document ends, and the hold
// with it. `leaving` marks the leaving state's hold (acting as the agent leaves, it ends with the
// document) and a keeping one the user navigates from.
typedef struct {
    int blockRuns;
    int countRuns;
    char* site;
    gint64 armedAt;
    // The send hold: what it cancels is noted apart by whether it went to one of the page's own
    // sites.
    MorvaneHoldState state;
    gboolean leaving;
    // Whether the action's approval is drawn for the page's steps: no send spends it.
    gboolean approved;
    gint64 holdSent;
    gint64 holdHeld;
    // A script run's hold ended while the script may still be running: what its guard asks to
    // send from then on is refused, until a new run or document.
    gboolean takesRefused;
    gboolean holdForScript;  // a script run was armed under the hold
    char** holdSites;
    GPtrArray* held;
    GPtrArray* stopped;
    // The approvals drawn for the act, each with the sends its card showed (lines as
    // MorvaneCore/Page/PageSendRule.h writes them; none: any send) and the sends it has left: with
    // any, a send goes only on one whose card showed it. What the hold cancelled, what it refused as not
    // what a card showed, and what went on an approval, in the same lines.
    GPtrArray* grant;
    // What the agent itself typed into a form a card showed, since the card: pairs of the card's
    // line and the form's line with the agent's values, either of which a grant of the first lets go.
    GPtrArray* typed;
    GPtrArray* heldLines;
    GPtrArray* unapproved;
    GPtrArray* spent;
    // A tab an act opened holds as the acting page does, and while that page's hold is on in this
    // process its requests count there, on the same approvals: one approval lets one send go from
    // either. Its own hold, which lets nothing go, stands in when the acting page's is not here.
    guint64 actingPage;
    // What the hold stopped on this document, each with the step that first stopped it: the
    // page's own tries again of one are told apart from a step's sends, and go on no approval
    // unless the card of one drawn for the step showed it. Steps count the holds put on. Emptied
    // with the document, and when the hold ends.
    GPtrArray* stops;
    // What went on each approval drawn now (Went): a send like one of them (a page charging again
    // as it loads, a client's next try) goes on no more than that, and nor does a second send
    // that carries a secret, where one went. Kept over the documents the approvals last through.
    GPtrArray* went;
    GPtrArray* retried;  // "METHOD host" of those tries, to the page's own sites
    // Main-frame form posts let go at their check and counted there: should the engine make the
    // request in this process (not in another, as for another site), it goes once without counting
    // again.
    GPtrArray* awayLet;
    gint64 step;
    // The user took the page back: the holds of its group hold none of its requests, until a hold
    // goes on in the group again.
    gboolean takenBack;
    // When the user's own typing last changed the document, with their activation; 0 for never.
    gint64 typedAt;
    // The controls the agent's steps pressed on the document (Press), and the user's own presses
    // of one of them (Press, its step the one it matched), each letting one send go.
    GPtrArray* agentPresses;
    GPtrArray* userPresses;
    // The agent world is dispatching a press of the agent's now: the next untrusted click or
    // submit the gate's world sees is that one.
    gboolean agentPressing;
    WebKitWebPage* page;  // while it lives: the gate goes with it
} Gate;

typedef struct {
    char* line;
    gint64 step;
    gboolean barred;  // no approval lets it go
} Stop;

static void freeStop(gpointer data) {
    Stop* stop = data;
    g_free(stop->line);
    g_free(stop);
}

typedef struct {
    gint64 approval;  // which of the user's approvals it is
    char** lines;
} Grant;

typedef struct {
    gint64 approval;
    char* line;
    gboolean secret;
} Went;

static void freeWent(gpointer data) {
    Went* went = data;
    g_free(went->line);
    g_free(went);
}

// A control pressed: its role and name as the gate's world reads them ("" for a form's own
// submit), and the form it submits ("" for none).
typedef struct {
    char* control;
    char* form;
    gint64 step;
    gint64 at;
} Press;

static void freePress(gpointer data) {
    Press* press = data;
    g_free(press->control);
    g_free(press->form);
    g_free(press);
}

static void freeGrant(gpointer data) {
    Grant* grant = data;
    g_strfreev(grant->lines);
    g_free(grant);
}

static char* guardToken;
static GHashTable* worldsByName;  // char* -> WebKitScriptWorld*
static GHashTable* gates;         // guint64* page id -> Gate*
// Windows that opened one another reach into each other (a form aimed at the other window, a
// call of the other's fetch), so what one sends may be set off in the other: each page counts
// in the group of the first page of its chain of openers.
static GHashTable* groups;  // guint64* page id -> guint64* first page of its group
// Pages the UI process held when it started this process (a held tab's next document may load
// in a new process): each is held from its first request. guint64* page id -> char** sites
static GHashTable* heldAtStart;
// Where the gate reads the user's activation: a world of its own, whose `navigator` no page
// script can reach or replace.
static WebKitScriptWorld* activationWorld;

static MorvaneGuardReader reader;

void morvaneGuardReadWith(const MorvaneGuardReader* with) { reader = *with; }

// Before a reader is given, a request reads as a script's send.
static char* requestLine(WebKitWebPage* page, WebKitURIRequest* request, gboolean* script) {
    if (reader.requestLine) return reader.requestLine(page, request, script);
    *script = TRUE;
    return morvaneSendScriptLine(webkit_uri_request_get_http_method(request), webkit_uri_request_get_uri(request));
}

static void readingHeld(guint64 pageId) {
    if (reader.held) reader.held(pageId);
}

static void freeGate(gpointer data) {
    Gate* gate = data;
    g_free(gate->site);
    g_strfreev(gate->holdSites);
    if (gate->held) g_ptr_array_unref(gate->held);
    if (gate->stopped) g_ptr_array_unref(gate->stopped);
    GPtrArray* lists[] = {gate->grant,   gate->heldLines, gate->unapproved, gate->spent,        gate->stops,
                          gate->retried, gate->typed,     gate->went,       gate->agentPresses, gate->userPresses,
                          gate->awayLet};
    for (size_t i = 0; i < G_N_ELEMENTS(lists); i++)
        if (lists[i]) g_ptr_array_unref(lists[i]);
    g_free(gate);
}

static Gate* gateOf(guint64 pageId, gboolean create) {
    Gate* gate = g_hash_table_lookup(gates, &pageId);
    if (!gate && create) {
        guint64* key = g_new(guint64, 1);
        *key = pageId;
        gate = g_new0(Gate, 1);
        g_hash_table_insert(gates, key, gate);
    }
    return gate;
}

static gboolean armed(Gate* gate) {
    if (!gate || gate->blockRuns + gate->countRuns <= 0) return FALSE;
    if (g_get_monotonic_time() - gate->armedAt > ARMED_AT_MOST_USEC) {
        gate->blockRuns = gate->countRuns = 0;
        return FALSE;
    }
    return TRUE;
}

static gboolean tokenMatches(const char* token) {
    return guardToken && *guardToken && token && strcmp(token, guardToken) == 0;
}

static gboolean holdIsOn(Gate* gate);
static void holdOff(Gate* gate);

static gboolean arm(const char* token, const char* mode, const char* site, gpointer data) {
    if (!tokenMatches(token) || !site || !*site) return FALSE;
    Gate* gate = gateOf(*(guint64*)data, TRUE);
    if (g_strcmp0(mode, "count") == 0) {
        gate->countRuns++;
        gate->takesRefused = FALSE;
        if (holdIsOn(gate)) gate->holdForScript = TRUE;
    } else {
        gate->blockRuns++;
    }
    g_free(gate->site);
    gate->site = g_ascii_strdown(site, -1);
    gate->armedAt = g_get_monotonic_time();
    return TRUE;
}

static gboolean disarm(const char* token, const char* mode, gpointer data) {
    if (!tokenMatches(token)) return FALSE;
    Gate* gate = gateOf(*(guint64*)data, FALSE);
    if (!gate) return TRUE;
    int* runs = g_strcmp0(mode, "count") == 0 ? &gate->countRuns : &gate->blockRuns;
    if (*runs > 0) (*runs)--;
    return TRUE;
}

static gboolean onSite(const char* host, const char* site) {
    if (!host || !*host) return FALSE;
    char* lower = g_ascii_strdown(host, -1);
    size_t length = strlen(lower);
    if (length > 1 && lower[length - 1] == '.') lower[--length] = '\0';
    size_t siteLength = strlen(site);
    gboolean same = strcmp(lower, site) == 0 ||
                    (length > siteLength && lower[length - siteLength - 1] == '.' &&
                     strcmp(lower + length - siteLength, site) == 0);
    g_free(lower);
    return same;
}

// GET and HEAD carry no body (the engine's fetch refuses one, its XHR drops it). OPTIONS can,
// and the gate cannot see a request's body: it is held as a changing request.
static gboolean reads(const char* method) {
    return !method || !g_ascii_strcasecmp(method, "GET") || !g_ascii_strcasecmp(method, "HEAD");
}

static gboolean holdIsOn(Gate* gate) { return gate && gate->state != MORVANE_HOLD_STATE_OFF; }

// A script's guard asks before it makes a changing request: 1 when it may be made (the gate
// judges it where it leaves, by what the approval's card showed), 0 when it is held, -1 when no
// hold is on and the guard's own mode decides.
static int take(const char* token, gpointer data) {
    if (!tokenMatches(token)) return 0;
    Gate* gate = gateOf(*(guint64*)data, FALSE);
    if (!holdIsOn(gate)) return gate && gate->takesRefused ? 0 : -1;
    return gate->approved ? 1 : 0;
}

static void note(GPtrArray* list, const char* method, const char* host) {
    if (list->len >= HELD_NAMED_AT_MOST) return;
    char* line = g_strdup_printf("%s %s", method, host && *host ? host : "this page");
    for (guint i = 0; i < list->len; i++)
        if (strcmp(g_ptr_array_index(list, i), line) == 0) {
            g_free(line);
            return;
        }
    g_ptr_array_add(list, line);
}

static gboolean granted(Gate* gate, WebKitWebPage* from, const char* line, const char* made, gboolean script,
                        gboolean* again);
static void wentOnGrant(Gate* gate, gpointer grant, const char* line);
static gboolean awayTaken(Gate* gate, const char* line);
static void noteWent(Gate* gate, gint64 approval, const char* line);

// Notes a send the hold cancelled, by its method and host: to the page's own sites as held, or
// tried again, and to others as stopped.
static void noteCancelled(Gate* gate, const char* method, const char* address, gboolean again) {
    GUri* uri = address ? g_uri_parse(address, G_URI_FLAGS_NONE, NULL) : NULL;
    const char* host = uri ? g_uri_get_host(uri) : NULL;
    gboolean own = FALSE;
    for (char** site = gate->holdSites; site && *site && !own; site++) own = morvaneOnSite(host, *site);
    char* upper = g_ascii_strup(method, -1);
    if (!gate->retried) gate->retried = g_ptr_array_new_with_free_func(g_free);
    note(!own ? gate->stopped : again ? gate->retried : gate->held, upper, host);
    gate->holdHeld++;
    g_free(upper);
    if (uri) g_uri_unref(uri);
}

// TRUE cancels the request of the page `from`.
static gboolean holdSend(Gate* gate, WebKitWebPage* from, WebKitURIRequest* request) {
    const char* method = webkit_uri_request_get_http_method(request);
    if (reads(method)) return FALSE;
    gboolean script = TRUE;
    char* line = requestLine(from, request, &script);
    if (awayTaken(gate, line)) {
        g_free(line);
        return FALSE;
    }
    char* made = from && reader.made && script ? reader.made(from, request) : NULL;
    gboolean again = FALSE;
    const gboolean goes = granted(gate, from, line, made, script, &again);
    g_free(made);
    g_free(line);
    if (goes) return FALSE;
    noteCancelled(gate, method, webkit_uri_request_get_uri(request), again);
    return TRUE;
}

static guint64 groupOf(guint64 pageId) {
    const guint64* group = g_hash_table_lookup(groups, &pageId);
    return group ? *group : pageId;
}

// The page counts in the group of the page that opened it.
static void joinGroup(guint64 pageId, guint64 opener) {
    const guint64 first = groupOf(opener);
    if (first == pageId) return;
    guint64* key = g_new(guint64, 1);
    guint64* group = g_new(guint64, 1);
    *key = pageId;
    *group = first;
    g_hash_table_replace(groups, key, group);
}

// The hold a request of the page passes: the acting page's for a tab it opened, the page's own,
// else one on another page of its group.
static Gate* holdOver(guint64 pageId) {
    Gate* own = gateOf(pageId, FALSE);
    if (own && own->takenBack) return holdIsOn(own) ? own : NULL;
    if (holdIsOn(own) && own->actingPage && own->actingPage != pageId) {
        Gate* acting = gateOf(own->actingPage, FALSE);
        if (holdIsOn(acting)) return acting;
    }
    if (holdIsOn(own)) return own;
    const guint64 group = groupOf(pageId);
    GHashTableIter iter;
    gpointer key = NULL, value = NULL;
    g_hash_table_iter_init(&iter, gates);
    while (g_hash_table_iter_next(&iter, &key, &value))
        if (*(guint64*)key != pageId && groupOf(*(guint64*)key) == group && holdIsOn(value)) return value;
    return NULL;
}

static int portOf(GUri* uri) {
    const int port = g_uri_get_port(uri);
    if (port > 0) return port;
    const char* scheme = g_uri_get_scheme(uri);
    return scheme && (!g_ascii_strcasecmp(scheme, "https") || !g_ascii_strcasecmp(scheme, "wss")) ? 443 : 80;
}

static gboolean sameOrigin(const char* a, const char* b) {
    GUri* one = a ? g_uri_parse(a, G_URI_FLAGS_NONE, NULL) : NULL;
    GUri* other = b ? g_uri_parse(b, G_URI_FLAGS_NONE, NULL) : NULL;
    const gboolean same = one && other && !g_ascii_strcasecmp(g_uri_get_scheme(one), g_uri_get_scheme(other)) &&
                          g_uri_get_host(one) && g_uri_get_host(other) &&
                          !g_ascii_strcasecmp(g_uri_get_host(one), g_uri_get_host(other)) && portOf(one) == portOf(other);
    if (one) g_uri_unref(one);
    if (other) g_uri_unref(other);
    return same;
}

// A send that went on an approval, redirected with its body to another origin than its card
// showed: stopped there, and the line of what went says so.
static void redirectStopped(Gate* hold, WebKitURIRequest* request, WebKitURIResponse* redirected) {
    const char* method = webkit_uri_request_get_http_method(request);
    char* from = morvaneSendScriptLine(method, webkit_uri_response_get_uri(redirected));
    // Method, origin and path: what ends at the third tab.
    const char* third = from;
    for (int i = 0; i < 3 && third; i++) third = strchr(third + (i ? 1 : 0), '\t');
    const gsize head = third ? (gsize)(third - from) : strlen(from);
    if (!hold->spent) hold->spent = g_ptr_array_new_with_free_func(g_free);
    for (guint i = hold->spent->len; i > 0; i--) {
        char* line = g_ptr_array_index(hold->spent, i - 1);
        if (strncmp(line, from, head) != 0 || line[head] != '\t') continue;
        hold->spent->pdata[i - 1] = morvaneSendRedirectStopped(line, webkit_uri_request_get_uri(request));
        g_free(line);
        g_free(from);
        return;
    }
    if (hold->spent->len < SPENT_NAMED_AT_MOST)
        g_ptr_array_add(hold->spent, morvaneSendRedirectStopped(from, webkit_uri_request_get_uri(request)));
    g_free(from);
}

// TRUE cancels the load.
static gboolean sendRequest(WebKitWebPage* page, WebKitURIRequest* request, WebKitURIResponse* redirected,
                            gpointer data) {
    (void)data;
    Gate* gate = gateOf(webkit_web_page_get_id(page), FALSE);
    Gate* hold = holdOver(webkit_web_page_get_id(page));
    // A redirect that keeps a changing method goes on with a send the hold already let go, at the
    // origin it went to; its body goes to no other. The user's own sends on a page they took back
    // go where their sites send them.
    if (hold && hold->state != MORVANE_HOLD_STATE_KEEPING && redirected && !reads(webkit_uri_request_get_http_method(request)) &&
        !sameOrigin(webkit_uri_response_get_uri(redirected), webkit_uri_request_get_uri(request))) {
        redirectStopped(hold, request, redirected);
        return TRUE;
    }
    if (hold && !redirected && holdSend(hold, page, request)) return TRUE;
    if ((!hold || redirected) && reader.passed) reader.passed(page, request);
    if (!armed(gate)) return FALSE;
    if (gate->blockRuns > 0 && !reads(webkit_uri_request_get_http_method(request))) return TRUE;
    GUri* uri = g_uri_parse(webkit_uri_request_get_uri(request), G_URI_FLAGS_NONE, NULL);
    if (!uri) return FALSE;
    const char* scheme = g_uri_get_scheme(uri);
    gboolean network = scheme && (!g_ascii_strcasecmp(scheme, "http") || !g_ascii_strcasecmp(scheme, "https") ||
                                  !g_ascii_strcasecmp(scheme, "ws") || !g_ascii_strcasecmp(scheme, "wss"));
    gboolean away = network && !onSite(g_uri_get_host(uri), gate->site);
    g_uri_unref(uri);
    return away;
}

// The gate's two calls go only to the guard of a page's main frame, which takes them and hides
// them from the scripts it watches; both want the token.
static void guardWorldCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer data) {
    (void)data;
    if (!webkit_frame_is_main_frame(frame)) return;
    JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
    if (!context) return;
    guint64* pageId = g_new(guint64, 1);
    *pageId = webkit_web_page_get_id(page);
    JSCValue* gate = jsc_value_new_object(context, NULL, NULL);
    JSCValue* armFunction = jsc_value_new_function(context, "arm", G_CALLBACK(arm), pageId, g_free, G_TYPE_BOOLEAN,
                                                   3, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING);
    guint64* samePage = g_new(guint64, 1);
    *samePage = *pageId;
    JSCValue* disarmFunction = jsc_value_new_function(context, "disarm", G_CALLBACK(disarm), samePage, g_free,
                                                      G_TYPE_BOOLEAN, 2, G_TYPE_STRING, G_TYPE_STRING);
    guint64* takingPage = g_new(guint64, 1);
    *takingPage = *pageId;
    JSCValue* takeFunction = jsc_value_new_function(context, "take", G_CALLBACK(take), takingPage, g_free, G_TYPE_INT,
                                                    1, G_TYPE_STRING);
    jsc_value_object_set_property(gate, "arm", armFunction);
    jsc_value_object_set_property(gate, "disarm", disarmFunction);
    jsc_value_object_set_property(gate, "take", takeFunction);
    JSCValue* global = jsc_context_get_global_object(context);
    jsc_value_object_define_property_data(global, "__morvaneRequestGate", JSC_VALUE_PROPERTY_CONFIGURABLE, gate);
    g_object_unref(global);
    g_object_unref(takeFunction);
    g_object_unref(disarmFunction);
    g_object_unref(armFunction);
    g_object_unref(gate);
    g_object_unref(context);
}

static void typed(gpointer data) {
    Gate* gate = gateOf(*(guint64*)data, FALSE);
    if (gate) gate->typedAt = g_get_monotonic_time();
}

static void keepPress(GPtrArray** list, const char* control, const char* form, gint64 step) {
    if (!*list) *list = g_ptr_array_new_with_free_func(freePress);
    if ((*list)->len >= PRESSES_AT_MOST) g_ptr_array_remove_index(*list, 0);
    Press* press = g_new0(Press, 1);
    press->control = g_strdup(control ? control : "");
    press->form = g_strdup(form ? form : "");
    press->step = step;
    press->at = g_get_monotonic_time();
    g_ptr_array_add(*list, press);
}

// The agent world's wrappers say when it dispatches a press of the agent's own.
static void agentPressing(gboolean now, gpointer data) {
    Gate* gate = gateOf(*(guint64*)data, FALSE);
    if (gate) gate->agentPressing = now;
}

// The press the agent world is dispatching, as the gate's world read it: kept with the step of
// the hold it falls under.
static void agentPressed(const char* control, const char* form, gpointer data) {
    const guint64 pageId = *(guint64*)data;
    Gate* gate = gateOf(pageId, FALSE);
    if (!gate || !gate->agentPressing) return;
    gate->agentPressing = FALSE;
    Gate* hold = holdOver(pageId);
    if (!hold || hold->takenBack || ((!control || !*control) && (!form || !*form))) return;
    keepPress(&gate->agentPresses, control, form, hold->step);
}

// Whether the agent's press was of the control `control`, or a submit of the form `form`.
static gboolean samePress(const Press* agent, const char* control, const char* form) {
    return (*agent->control && control && strcmp(agent->control, control) == 0) ||
           (*agent->form && form && strcmp(agent->form, form) == 0);
}

// Whether a step of `step` pressed what the user's `press` pressed.
static gboolean pressedIn(Gate* own, const Press* press, gint64 step) {
    for (guint i = 0; own->agentPresses && i < own->agentPresses->len; i++) {
        const Press* agent = g_ptr_array_index(own->agentPresses, i);
        if (agent->step == step && samePress(agent, press->control, press->form)) return TRUE;
    }
    return FALSE;
}

// The user's own press, as the engine tells it in the gate's world: of a control an agent's step
// pressed (by role and name, the page having drawn it again or not) or of the submit of the same
// form, it lets one send like what that step's hold stopped go.
static void userPressed(const char* control, const char* form, gpointer data) {
    Gate* gate = gateOf(*(guint64*)data, FALSE);
    if (!gate || !gate->agentPresses) return;
    for (guint i = gate->agentPresses->len; i > 0; i--) {
        const Press* agent = g_ptr_array_index(gate->agentPresses, i - 1);
        if (!samePress(agent, control, form)) continue;
        keepPress(&gate->userPresses, control, form, agent->step);
        return;
    }
}

// `name(control, form)` on `into`, telling the callback of a press on the page.
static void installPressed(JSCContext* context, JSCValue* into, const char* name, GCallback callback, guint64 pageId) {
    guint64* id = g_new(guint64, 1);
    *id = pageId;
    JSCValue* function =
        jsc_value_new_function(context, NULL, callback, id, g_free, G_TYPE_NONE, 2, G_TYPE_STRING, G_TYPE_STRING);
    jsc_value_object_set_property(into, name, function);
    g_object_unref(function);
}

// What the gate's world knows a press by, on the agent's side and the user's alike: the control's
// role and name, and the form a submit of it sends, each cut short, as the page writes them.
#define PRESS_READER                                                                                                   \
    "const roles = {button: 'button', summary: 'button', select: 'combobox', textarea: 'textbox'};"                   \
    " const inputRoles = {submit: 'button', button: 'button', image: 'button', reset: 'button', checkbox: 'checkbox',"  \
    " radio: 'radio'};"                                                                                                \
    " const pressable = new Set(['button', 'link', 'checkbox', 'radio', 'switch', 'tab', 'menuitem', 'menuitemcheckbox',"\
    " 'menuitemradio', 'option', 'combobox', 'textbox']);"                                                            \
    " const roleOf = (el) => { const own = (el.getAttribute('role') || '').trim().split(/\\s+/)[0].slice(0, 64);"      \
    " if (own) return own; const tag = el.localName;"                                                                  \
    " if (tag === 'a') return el.hasAttribute('href') ? 'link' : '';"                                                 \
    " if (tag === 'input') return inputRoles[el.type] || (el.type === 'hidden' ? '' : 'textbox');"                     \
    " return roles[tag] || ''; };"                                                                                     \
    " const words = (text) => String(text || '').replace(/\\s+/g, ' ').trim().slice(0, 200);"                         \
    " const nameOf = (el) => { const label = el.getAttribute('aria-label'); if (words(label)) return words(label);"     \
    " const by = el.getAttribute('aria-labelledby');"                                                                  \
    " if (by) { const text = by.split(/\\s+/).map((id) => { const n = document.getElementById(id);"                    \
    " return n ? n.textContent : ''; }).join(' '); if (words(text)) return words(text); }"                            \
    " if (el.localName === 'input') { if (/^(submit|button|reset)$/.test(el.type)) return words(el.value);"            \
    " if (el.type === 'image') return words(el.alt || el.value); }"                                                   \
    " if (el.labels && el.labels.length) return words(Array.from(el.labels).map((l) => l.textContent).join(' '));"    \
    " return words(el.textContent) || words(el.getAttribute('title')); };"                                             \
    " const controlOf = (node) => { for (let n = node; n; n = n.parentNode || n.host) {"                              \
    " if (n.nodeType === 1 && pressable.has(roleOf(n))) return n; } return null; };"                                   \
    " const submits = (el) => (el.localName === 'button' && el.type === 'submit') ||"                                 \
    " (el.localName === 'input' && (el.type === 'submit' || el.type === 'image'));"                                    \
    " const formKey = (form) => form ? (String(form.method || 'get').toLowerCase() + ' ' + form.action).slice(0, 2048) : '';"

// The user's own typing in a frame, as the engine tells it: an input it made of a key the user
// holds down, with their activation. A page's own events and `execCommand` come of no key of the
// user's, the agent's typing has no activation, and no page script reaches this world. The user's
// own press the same way: a trusted click or key submit, with their activation; an untrusted one
// is the agent's only as its world says it dispatches one.
static void activationWorldCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer data) {
    (void)data;
    JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
    if (!context) return;
    const guint64 id = webkit_web_page_get_id(page);
    guint64* pageId = g_new(guint64, 1);
    *pageId = id;
    JSCValue* told = jsc_value_new_function(context, NULL, G_CALLBACK(typed), pageId, g_free, G_TYPE_NONE, 0);
    JSCValue* tools = jsc_value_new_object(context, NULL, NULL);
    installPressed(context, tools, "agent", G_CALLBACK(agentPressed), id);
    installPressed(context, tools, "user", G_CALLBACK(userPressed), id);
    JSCValue* listen = jsc_context_evaluate(
        context,
        "(function (typed, pressed) { let key = false; let counted = false; " PRESS_READER ";"
        " const active = () => !!(navigator.userActivation && navigator.userActivation.isActive === true);"
        " window.addEventListener('keydown', function (event) { if (event.isTrusted) { key = true; counted = false; } }, true);"
        " for (const type of ['keyup', 'blur']) window.addEventListener(type, function () { key = false; }, true);"
        " for (const type of ['pointerdown', 'mousedown', 'touchstart'])"
        " window.addEventListener(type, function (event) { if (event.isTrusted) counted = false; }, true);"
        " window.addEventListener('input', function (event) {"
        " if (key && event.isTrusted && active()) typed();"
        " }, true);"
        " window.addEventListener('click', function (event) {"
        " const el = controlOf(event.composedPath()[0] || event.target);"
        " const form = el && submits(el) ? formKey(el.form) : '';"
        " const control = el ? roleOf(el) + '\\n' + nameOf(el) : '';"
        " if (!event.isTrusted) { pressed.agent(control, form); return; }"
        " if (!el || counted || !active()) return; counted = true; pressed.user(control, form);"
        " }, true);"
        " window.addEventListener('submit', function (event) {"
        " const form = formKey(event.target);"
        " if (!key) { pressed.agent('', form); return; }"
        " if (counted || !event.isTrusted || !active()) return; counted = true; pressed.user('', form);"
        " }, true); })",
        -1);
    if (listen && jsc_value_is_function(listen)) {
        JSCValue* done = jsc_value_function_call(listen, JSC_TYPE_VALUE, told, JSC_TYPE_VALUE, tools, G_TYPE_NONE);
        if (done) g_object_unref(done);
    }
    if (jsc_context_get_exception(context)) jsc_context_clear_exception(context);
    if (listen) g_object_unref(listen);
    g_object_unref(tools);
    g_object_unref(told);
    g_object_unref(context);
}

void morvaneGuardAgentWorld(WebKitWebPage* page, JSCContext* context) {
    guint64* pageId = g_new(guint64, 1);
    *pageId = webkit_web_page_get_id(page);
    JSCValue* pressing =
        jsc_value_new_function(context, NULL, G_CALLBACK(agentPressing), pageId, g_free, G_TYPE_NONE, 1, G_TYPE_BOOLEAN);
    // The agent's own clicks and submits, marked as they are dispatched: the gate's world, which
    // hears the press first, reads what it presses.
    JSCValue* wrap = jsc_context_evaluate(
        context,
        "(function (pressing) {"
        " const dispatch = EventTarget.prototype.dispatchEvent;"
        " EventTarget.prototype.dispatchEvent = function (event) {"
        " const press = event instanceof MouseEvent && event.type === 'click';"
        " if (press) pressing(true);"
        " try { return dispatch.call(this, event); } finally { if (press) pressing(false); } };"
        " const submit = HTMLFormElement.prototype.requestSubmit;"
        " if (submit) HTMLFormElement.prototype.requestSubmit = function (...given) {"
        " pressing(true); try { return submit.apply(this, given); } finally { pressing(false); } }; })",
        -1);
    if (wrap && jsc_value_is_function(wrap)) {
        JSCValue* done = jsc_value_function_call(wrap, JSC_TYPE_VALUE, pressing, G_TYPE_NONE);
        if (done) g_object_unref(done);
    }
    if (jsc_context_get_exception(context)) jsc_context_clear_exception(context);
    if (wrap) g_object_unref(wrap);
    g_object_unref(pressing);
}

// A new document in the main frame ends every script of the old one.
static void defaultWorldCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer data) {
    (void)world;
    (void)data;
    if (!webkit_frame_is_main_frame(frame)) return;
    Gate* gate = gateOf(webkit_web_page_get_id(page), FALSE);
    if (gate) gate->blockRuns = gate->countRuns = 0;
    // A hold put on as the agent left the page ends here, and what it noted stays; an act's hold
    // holds the new document from its first request.
    if (gate) {
        if (gate->leaving || gate->state == MORVANE_HOLD_STATE_KEEPING) holdOff(gate);
        gate->typedAt = 0;
        gate->takesRefused = FALSE;
        // What the old document stopped is gone with its scripts: no card shows it, and on a page
        // the user took back the next document is wholly theirs, a reload that resumes a stopped
        // payment too.
        gate->agentPressing = FALSE;
        GPtrArray* lists[] = {gate->stops, gate->heldLines, gate->unapproved, gate->typed, gate->agentPresses, gate->userPresses};
        for (size_t i = 0; i < G_N_ELEMENTS(lists); i++)
            if (lists[i]) g_ptr_array_set_size(lists[i], 0);
    }
}

static GVariant* joined(GPtrArray* list) {
    return list ? morvaneHoldList((const char* const*)list->pdata, list->len) : morvaneHoldList(NULL, 0);
}

// What the hold counted since it was last asked, as the reply gives it; the counts start again.
static GVariant* reported(Gate* gate) {
    GVariant* reply = morvaneHoldReportNew(gate->holdSent, gate->holdHeld, joined(gate->held), joined(gate->stopped),
                                           joined(gate->spent), joined(gate->retried));
    gate->holdSent = 0;
    gate->holdHeld = 0;
    GPtrArray* lists[] = {gate->held, gate->stopped, gate->spent, gate->retried};
    for (size_t i = 0; i < G_N_ELEMENTS(lists); i++)
        if (lists[i]) g_ptr_array_set_size(lists[i], 0);
    return reply;
}

// A report of nothing, for a reply that tells no counts.
static GVariant* nothingReported(void) {
    return morvaneHoldReportNew(0, 0, NULL, NULL, NULL, NULL);
}

static Stop* stopOf(Gate* gate, const char* line) {
    for (guint i = 0; gate->stops && i < gate->stops->len; i++) {
        Stop* stop = g_ptr_array_index(gate->stops, i);
        if (strcmp(stop->line, line) == 0) return stop;
    }
    return NULL;
}

static gboolean stopsFull(Gate* gate) { return gate->stops && gate->stops->len >= STOPS_AT_MOST; }

// Whether a card of the approvals drawn for the coming step showed the send `line`.
static gboolean shownOnGrant(Gate* gate, const char* line) {
    for (guint i = 0; gate->grant && i < gate->grant->len; i++) {
        Grant* grant = g_ptr_array_index(gate->grant, i);
        for (char** one = grant->lines; one && *one; one++)
            if (morvaneSendShown(line, *one)) return TRUE;
    }
    return FALSE;
}

static GVariant* stopLines(Gate* gate) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
    for (guint i = 0; gate->stops && i < gate->stops->len; i++)
        g_variant_builder_add(&builder, "s", ((Stop*)g_ptr_array_index(gate->stops, i))->line);
    return g_variant_builder_end(&builder);
}

// The hold is off: what it stopped is no longer stopped.
static void holdOff(Gate* gate) {
    // A script that outlived its run sends nothing more on this hold's approvals.
    if (holdIsOn(gate) && gate->holdForScript) gate->takesRefused = TRUE;
    gate->holdForScript = FALSE;
    gate->state = MORVANE_HOLD_STATE_OFF;
    gate->leaving = FALSE;
    GPtrArray* lists[] = {gate->stops, gate->agentPresses, gate->userPresses, gate->awayLet};
    for (size_t i = 0; i < G_N_ELEMENTS(lists); i++)
        if (lists[i]) g_ptr_array_set_size(lists[i], 0);
}

// Puts the hold on with these sites (taken), for an act or only as the agent leaves the page.
static void holdOn(Gate* gate, char** sites, gboolean leaving) {
    // The page's sites by their keys, as the card names them.
    for (char** site = sites; site && *site; site++) {
        char* key = morvaneSiteKey(*site);
        g_free(*site);
        *site = key;
    }
    g_strfreev(gate->holdSites);
    gate->holdSites = sites;
    if (!gate->held) gate->held = g_ptr_array_new_with_free_func(g_free);
    if (!gate->stopped) gate->stopped = g_ptr_array_new_with_free_func(g_free);
    gate->takesRefused = FALSE;
    gate->holdForScript = FALSE;
    // A hold of the page's own counts on its own approvals.
    gate->actingPage = 0;
    // Only this hold's refusals are told after it, and a card shows only what this step stops.
    if (gate->unapproved) g_ptr_array_set_size(gate->unapproved, 0);
    if (gate->heldLines) g_ptr_array_set_size(gate->heldLines, 0);
    // A new step: what was stopped before it goes on no approval, unless the card of one drawn
    // for the step showed it.
    for (guint i = 0; gate->stops && i < gate->stops->len; i++) {
        Stop* stop = g_ptr_array_index(gate->stops, i);
        if (!shownOnGrant(gate, stop->line)) stop->barred = TRUE;
    }
    gate->step++;
    // Every page of the group is held by it again, the user's too.
    const guint64 group = groupOf(gate->page ? webkit_web_page_get_id(gate->page) : 0);
    GHashTableIter iter;
    gpointer key = NULL, value = NULL;
    g_hash_table_iter_init(&iter, gates);
    while (g_hash_table_iter_next(&iter, &key, &value))
        if (value == gate || (gate->page && groupOf(*(guint64*)key) == group)) ((Gate*)value)->takenBack = FALSE;
    // An act's hold that stays on keeps on over the next document, though a leaving one joins it.
    gate->leaving = leaving && !(holdIsOn(gate) && !gate->leaving);
    gate->state = MORVANE_HOLD_STATE_ACTING;
}

// A window the page opened joins its opener's group.
static void joinOpener(WebKitWebPage* page, WebKitUserMessage* message) {
    guint64 opener = 0;
    if (morvaneHoldPageRead(webkit_user_message_get_parameters(message), &opener))
        joinGroup(webkit_web_page_get_id(page), opener);
}

// The tab an act opened is held from its first request, on the acting page's hold when that is
// here; the reply says whether it is.
static void holdOpened(WebKitWebPage* page, WebKitUserMessage* message) {
    gboolean joined = FALSE;
    guint64 acting = 0;
    char** sites = NULL;
    if (morvaneHoldOpenedRead(webkit_user_message_get_parameters(message), &acting, &sites)) {
        Gate* gate = gateOf(webkit_web_page_get_id(page), TRUE);
        holdOn(gate, sites, FALSE);
        gate->approved = FALSE;
        gate->actingPage = acting;
        // The windows it opens count in the acting page's group, as the engine's own do.
        joinGroup(webkit_web_page_get_id(page), acting);
        joined = acting != webkit_web_page_get_id(page) && holdIsOn(gateOf(acting, FALSE));
        readingHeld(webkit_web_page_get_id(page));
    }
    webkit_user_message_send_reply(message, webkit_user_message_new(MORVANE_HOLD_OPENED, morvaneHoldYesNew(joined)));
}

// The act's report waits, at most this long, for the work the engine had queued when it was asked.
#define ANSWER_WAITS_AT_MOST_MS 500

typedef struct {
    guint64 pageId;
    WebKitUserMessage* message;
    guint idle;
    guint bound;
    gint64 step;  // the hold's step as the act answered
} Answering;

// What the act set off so far goes back, and the hold stays on, on what approvals are left (or
// on the number given).
static gboolean answerAct(gpointer data) {
    Answering* answering = data;
    if (answering->idle) g_source_remove(answering->idle);
    if (answering->bound) g_source_remove(answering->bound);
    Gate* gate = gateOf(answering->pageId, FALSE);
    GVariant* reply = NULL;
    gint64 approvals = 0;
    // A hold ended meanwhile (with its document) answers as none: the view keeps no hold on it.
    if (holdIsOn(gate) && morvaneHoldAnsweredRead(webkit_user_message_get_parameters(answering->message), &approvals)) {
        reply = reported(gate);
        if (approvals >= 0) gate->approved = approvals > 0;
        // The act has answered: what the page stops from now on is no longer the act's own (nor
        // is a step put on since).
        if (gate->state == MORVANE_HOLD_STATE_ACTING && gate->step == answering->step) gate->state = MORVANE_HOLD_STATE_STAYING;
    }
    webkit_user_message_send_reply(answering->message, webkit_user_message_new(MORVANE_HOLD_SET, reply));
    g_object_unref(answering->message);
    g_free(answering);
    return G_SOURCE_REMOVE;
}

static gboolean answerActIdle(gpointer data) {
    ((Answering*)data)->idle = 0;
    return answerAct(data);
}

static gboolean answerActBound(gpointer data) {
    ((Answering*)data)->bound = 0;
    return answerAct(data);
}

// The act has answered. What its last action set off may still wait in the engine's queue (a
// form's navigation, a worker's request on its way here): the report goes once that has run,
// when nothing else is ready, so a send the act set off is told as the act's. A new number of
// approvals (the user wrote to the agent) holds from the moment it comes.
static void actAnswered(WebKitWebPage* page, WebKitUserMessage* message) {
    Answering* answering = g_new0(Answering, 1);
    answering->pageId = webkit_web_page_get_id(page);
    answering->message = g_object_ref(message);
    Gate* gate = gateOf(answering->pageId, FALSE);
    answering->step = gate ? gate->step : 0;
    gint64 approvals = 0;
    // A leaving hold is no act's: it ends with the document, not with what a step set off.
    if (!morvaneHoldAnsweredRead(webkit_user_message_get_parameters(message), &approvals) || approvals >= 0 ||
        !holdIsOn(gate) || gate->leaving) {
        answerAct(answering);
        return;
    }
    answering->idle = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, answerActIdle, answering, NULL);
    answering->bound = g_timeout_add(ANSWER_WAITS_AT_MOST_MS, answerActBound, answering);
}

// The user's own input in the page. A hold that stopped nothing ends; one that stopped something
// keeps, for the document's life, the page from sending like it but with the user's activation,
// unless the input was a scroll, which changes nothing then. A page held only through its group is the
// user's from now on, as any other.
static void takenBack(WebKitWebPage* page, WebKitUserMessage* message) {
    gboolean scrolled = FALSE;
    gboolean grouped = FALSE;
    morvaneHoldTakeBackRead(webkit_user_message_get_parameters(message), &scrolled, &grouped);
    Gate* gate = gateOf(webkit_web_page_get_id(page), TRUE);
    gate->takenBack = TRUE;
    const gboolean stopped = gate->stops && gate->stops->len > 0;
    GVariant* report = NULL;
    const gboolean own = holdIsOn(gate) && gate->state != MORVANE_HOLD_STATE_KEEPING;
    if (own && !stopped) {
        holdOff(gate);
        report = reported(gate);
        gate->approved = FALSE;
    } else if (own && !scrolled) {
        gate->state = MORVANE_HOLD_STATE_KEEPING;
        gate->approved = FALSE;
        // What was stopped stays as the steps left it: a card the user allows after this shows
        // it, and the agent's step done again goes on that.
        if (gate->grant) g_ptr_array_set_size(gate->grant, 0);
        if (gate->heldLines) g_ptr_array_set_size(gate->heldLines, 0);
        if (gate->unapproved) g_ptr_array_set_size(gate->unapproved, 0);
        report = reported(gate);
    }
    if (!report) report = nothingReported();
    webkit_user_message_send_reply(
        message, webkit_user_message_new(MORVANE_HOLD_TAKE_BACK, morvaneHoldTakenBackNew(!holdIsOn(gate), gate->state == MORVANE_HOLD_STATE_KEEPING,
                                                                                          stopLines(gate), report)));
}

// What went on the approvals drawn now in the action's documents in other web processes. Which
// approval each went on is not told: it counts as gone on each of them.
static void wentElsewhere(WebKitWebPage* page, WebKitUserMessage* message) {
    char** lines = NULL;
    if (!morvaneHoldLinesRead(webkit_user_message_get_parameters(message), SPENT_NAMED_AT_MOST, &lines)) return;
    Gate* gate = gateOf(webkit_web_page_get_id(page), TRUE);
    for (guint i = 0; gate->grant && i < gate->grant->len; i++)
        for (char** line = lines; *line; line++) noteWent(gate, ((Grant*)g_ptr_array_index(gate->grant, i))->approval, *line);
    g_strfreev(lines);
}

// Puts the hold on, or ends it; the reply is the report.
static void holdSet(WebKitWebPage* page, WebKitUserMessage* message) {
    gboolean on = FALSE;
    gboolean leaving = FALSE;
    gint64 approvals = 0;
    char** sites = NULL;
    if (!morvaneHoldSetRead(webkit_user_message_get_parameters(message), &on, &approvals, &sites, &leaving)) {
        webkit_user_message_send_reply(message, webkit_user_message_new(MORVANE_HOLD_SET, NULL));
        return;
    }
    Gate* gate = gateOf(webkit_web_page_get_id(page), TRUE);
    gate->page = page;
    GVariant* reply = NULL;
    if (on) {
        holdOn(gate, sites, leaving);
        sites = NULL;
        readingHeld(webkit_web_page_get_id(page));
        // A hold that stayed on after an act is taken over without a moment off: what it let go
        // since it was last asked goes back in the reply.
        reply = reported(gate);
        gate->approved = approvals > 0;
    } else {
        holdOff(gate);
        reply = reported(gate);
        gate->approved = FALSE;
    }
    g_strfreev(sites);
    webkit_user_message_send_reply(message, webkit_user_message_new(MORVANE_HOLD_SET, reply));
}

// The one receiver of each of the hold's messages the gate answers.
static const struct {
    const char* name;
    void (*receive)(WebKitWebPage* page, WebKitUserMessage* message);
} holdMessages[] = {
    {MORVANE_HOLD_JOIN, joinOpener},         {MORVANE_HOLD_OPENED, holdOpened},
    {MORVANE_HOLD_ANSWERED, actAnswered},    {MORVANE_HOLD_TAKE_BACK, takenBack},
    {MORVANE_HOLD_SET, holdSet},             {MORVANE_HOLD_WENT, wentElsewhere},
};

gboolean morvaneGuardHoldMessage(WebKitWebPage* page, WebKitUserMessage* message) {
    const char* name = webkit_user_message_get_name(message);
    for (size_t i = 0; i < G_N_ELEMENTS(holdMessages); i++) {
        if (g_strcmp0(name, holdMessages[i].name) != 0) continue;
        holdMessages[i].receive(page, message);
        return TRUE;
    }
    return FALSE;
}

void morvaneGuardInitialize(GVariant* userData) {
    worldsByName = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_object_unref);
    gates = g_hash_table_new_full(g_int64_hash, g_int64_equal, g_free, freeGate);
    groups = g_hash_table_new_full(g_int64_hash, g_int64_equal, g_free, g_free);
    heldAtStart = g_hash_table_new_full(g_int64_hash, g_int64_equal, g_free, (GDestroyNotify)g_strfreev);
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(defaultWorldCleared),
                     NULL);
    activationWorld = webkit_script_world_new_with_name("morvane-activation");
    g_signal_connect(activationWorld, "window-object-cleared", G_CALLBACK(activationWorldCleared), NULL);
    if (!userData || !g_variant_is_of_type(userData, G_VARIANT_TYPE("a{sv}"))) return;
    g_variant_lookup(userData, "guardToken", "s", &guardToken);
    GVariant* holds = morvaneHoldPagesRead(userData);
    if (holds) {
        GVariantIter iter;
        g_variant_iter_init(&iter, holds);
        guint64 pageId = 0;
        char** sites = NULL;
        while (morvaneHoldPagesNext(&iter, &pageId, &sites)) {
            guint64* key = g_new(guint64, 1);
            *key = pageId;
            g_hash_table_replace(heldAtStart, key, sites);
        }
        g_variant_unref(holds);
    }
    GVariantIter* names = NULL;
    if (!g_variant_lookup(userData, "guardWorlds", "as", &names)) return;
    const char* name = NULL;
    // Made now, before any page: a world made later by name would not be the one the UI
    // process's user scripts run in.
    while (g_variant_iter_next(names, "&s", &name)) {
        if (!*name || g_hash_table_contains(worldsByName, name)) continue;
        WebKitScriptWorld* world = webkit_script_world_new_with_name(name);
        g_signal_connect(world, "window-object-cleared", G_CALLBACK(guardWorldCleared), NULL);
        g_hash_table_insert(worldsByName, g_strdup(name), world);
    }
    g_variant_iter_free(names);
}

// A page gone takes its hold with it: no view is left to end it, and it must not hold the rest
// of its group.
static void pageGone(gpointer data, GObject* page) {
    (void)page;
    g_hash_table_remove(groups, data);
    g_hash_table_remove(gates, data);
    g_free(data);
}

void morvaneGuardPageCreated(WebKitWebPage* page) {
    g_signal_connect(page, "send-request", G_CALLBACK(sendRequest), NULL);
    guint64* id = g_new(guint64, 1);
    *id = webkit_web_page_get_id(page);
    g_object_weak_ref(G_OBJECT(page), pageGone, id);
    gateOf(*id, TRUE)->page = page;
    gpointer key = NULL;
    char** sites = NULL;
    if (heldAtStart && g_hash_table_steal_extended(heldAtStart, id, &key, (gpointer*)&sites)) {
        g_free(key);
        holdOn(gateOf(*id, TRUE), sites, FALSE);
    }
}

gboolean morvaneGuardHolds(guint64 pageId) { return holdOver(pageId) != NULL; }

void morvaneGuardHeldFromStart(guint64 pageId, char** sites) {
    Gate* gate = gateOf(pageId, TRUE);
    // A page already held (over its documents, with its approvals) goes on as it is.
    if (holdIsOn(gate)) {
        g_strfreev(sites);
        return;
    }
    holdOn(gate, sites, FALSE);
    gate->approved = FALSE;
    readingHeld(pageId);
}

WebKitScriptWorld* morvaneGuardWorldNamed(const char* name) {
    return name && worldsByName ? g_hash_table_lookup(worldsByName, name) : NULL;
}

gboolean morvaneGuardHoldsSocketWrite(guint64 pageId, const char* address) {
    Gate* hold = holdOver(pageId);
    if (!hold) return FALSE;
    // A message goes on the act's approvals as a changing request does.
    char* line = morvaneSendScriptLine(MORVANE_SOCKET_WRITE, address);
    gboolean again = FALSE;
    Gate* own = gateOf(pageId, FALSE);
    const gboolean goes = granted(hold, own ? own->page : NULL, line, NULL, TRUE, &again);
    g_free(line);
    if (goes) return FALSE;
    noteCancelled(hold, MORVANE_SOCKET_WRITE, address, again);
    return TRUE;
}

static void keepLine(GPtrArray** list, const char* line) {
    if (!*list) *list = g_ptr_array_new_with_free_func(g_free);
    if ((*list)->len >= HELD_NAMED_AT_MOST) return;
    for (guint i = 0; i < (*list)->len; i++)
        if (strcmp(g_ptr_array_index(*list, i), line) == 0) return;
    g_ptr_array_add(*list, g_strdup(line));
}

// Whether the send `line` goes to one of the page's own sites (its frames' among them): a script's
// send no card showed goes on an approval only there, so that a beacon to another site does not
// spend it.
static gboolean toOwnSite(Gate* gate, const char* line) {
    const char* origin = line ? strchr(line, '\t') : NULL;
    const char* end = origin ? strchr(origin + 1, '\t') : NULL;
    if (!end) return FALSE;
    char* text = g_strndup(origin + 1, (gsize)(end - origin - 1));
    GUri* uri = g_uri_parse(text, G_URI_FLAGS_NONE, NULL);
    gboolean own = FALSE;
    for (char** site = gate->holdSites; uri && site && *site && !own; site++) own = morvaneOnSite(g_uri_get_host(uri), *site);
    if (uri) g_uri_unref(uri);
    g_free(text);
    return own;
}

// Whether `line` is the form a card showed as `shown`, with what the agent typed into it since.
static gboolean typedAs(Gate* gate, const char* line, const char* shown) {
    for (guint i = 0; gate->typed && i + 1 < gate->typed->len; i += 2)
        if (strcmp(g_ptr_array_index(gate->typed, i), shown) == 0 &&
            morvaneSendShown(line, g_ptr_array_index(gate->typed, i + 1)))
            return TRUE;
    return FALSE;
}

// The host of the send `line`, or NULL. Freed with g_free.
static char* hostOfLine(const char* line) {
    const char* origin = line ? strchr(line, '\t') : NULL;
    const char* end = origin ? strchr(origin + 1, '\t') : NULL;
    if (!end) return NULL;
    char* text = g_strndup(origin + 1, (gsize)(end - origin - 1));
    GUri* uri = g_uri_parse(text, G_URI_FLAGS_NONE, NULL);
    char* host = uri && g_uri_get_host(uri) ? g_ascii_strdown(g_uri_get_host(uri), -1) : NULL;
    if (uri) g_uri_unref(uri);
    g_free(text);
    return host;
}

// Whether the send `line` goes to a site whose send the grant's card showed: the card names
// each by its site key, and so does the gate.
static gboolean toShownSite(const Grant* grant, const char* line) {
    char* host = hostOfLine(line);
    gboolean shown = FALSE;
    for (char** one = grant->lines; host && !shown && one && *one; one++) {
        char* site = hostOfLine(*one);
        char* key = morvaneSiteKey(site);
        shown = key && morvaneOnSite(host, key);
        g_free(key);
        g_free(site);
    }
    g_free(host);
    return shown;
}

// Whether the send `line` is like one the hold stopped before the card of the step's approvals.
static gboolean likeBarred(Gate* gate, const char* line) {
    for (guint i = 0; gate->stops && i < gate->stops->len; i++) {
        const Stop* stop = g_ptr_array_index(gate->stops, i);
        if (stop->barred && morvaneSendLike(line, stop->line)) return TRUE;
    }
    return FALSE;
}

// The part `index` of the line, or NULL. Freed with g_free.
static char* partOf(const char* line, int index) {
    const char* at = line;
    for (int i = 0; i < index && at; i++) {
        at = strchr(at, '\t');
        if (at) at++;
    }
    if (!at) return NULL;
    const char* end = strchr(at, '\t');
    return end ? g_strndup(at, (gsize)(end - at)) : g_strdup(at);
}

// The query's "name=value" pairs of a path and query, in order (none: an empty list).
static char** queryPairs(const char* address) {
    const char* query = strchr(address, '?');
    return query && query[1] ? g_strsplit(query + 1, "&", -1) : g_new0(char*, 1);
}

static gboolean sameName(const char* pair, const char* other) {
    const size_t length = strcspn(pair, "=");
    return length == strcspn(other, "=") && strncmp(pair, other, length) == 0;
}

// Whether the page's own tries of `shown` that the hold stopped stamp the query pair at `index`
// anew on each (a try's number or key): two or more of them have it, no two with the same value.
static gboolean stampedPerTry(Gate* gate, const char* shown, char** shownPairs, guint index) {
    const guint count = g_strv_length(shownPairs);
    GHashTable* values = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, NULL);
    gboolean stamped = TRUE;
    for (guint i = 0; stamped && gate->stops && i < gate->stops->len; i++) {
        const char* stopped = ((Stop*)g_ptr_array_index(gate->stops, i))->line;
        if (!morvaneSendLike(stopped, shown)) continue;
        char* address = partOf(stopped, 2);
        char** pairs = address ? queryPairs(address) : NULL;
        if (pairs && g_strv_length(pairs) == count && sameName(pairs[index], shownPairs[index])) {
            stamped = !g_hash_table_contains(values, pairs[index]);
            g_hash_table_add(values, g_strdup(pairs[index]));
        }
        g_strfreev(pairs);
        g_free(address);
    }
    stamped = stamped && g_hash_table_size(values) >= 2;
    g_hash_table_unref(values);
    return stamped;
}

// Whether the send `line` is the page's try again of the send a card showed as `shown`: the same
// send in all but the values of query pairs that the page's stopped tries of it stamp anew on each.
static gboolean triedAs(Gate* gate, const char* line, const char* shown) {
    char* address = partOf(line, 2);
    char* shownAddress = partOf(shown, 2);
    gboolean tried = morvaneSendIsLine(line) && address && shownAddress && strcmp(address, shownAddress) != 0 &&
                     strcspn(address, "?") == strcspn(shownAddress, "?") &&
                     strncmp(address, shownAddress, strcspn(address, "?")) == 0 && morvaneSendLike(line, shown);
    char** pairs = tried ? queryPairs(address) : NULL;
    char** shownPairs = tried ? queryPairs(shownAddress) : NULL;
    // Past a bound of pairs, no query is read so: it fails closed.
    tried = tried && g_strv_length(pairs) == g_strv_length(shownPairs) && g_strv_length(pairs) <= TRY_PAIRS_AT_MOST;
    for (guint i = 0; tried && pairs[i]; i++)
        tried = sameName(pairs[i], shownPairs[i]) &&
                (strcmp(pairs[i], shownPairs[i]) == 0 || stampedPerTry(gate, shown, shownPairs, i));
    if (tried) {
        // The rest of the send as the card showed it, its address read as the card's.
        const char* from = strchr(strchr(strchr(line, '\t') + 1, '\t') + 1, '\t');
        char* start = g_strndup(line, (gsize)(strchr(strchr(line, '\t') + 1, '\t') + 1 - line));
        char* as = g_strconcat(start, shownAddress, from, NULL);
        tried = morvaneSendShown(as, shown);
        g_free(as);
        g_free(start);
    }
    g_strfreev(pairs);
    g_strfreev(shownPairs);
    g_free(shownAddress);
    g_free(address);
    return tried;
}

// Whether the grant's card showed the send `line`, with what the agent typed into it since, or
// the form `made` (NULL: none) whose entries the page made for it: a submit handler that sends its
// form by script sends the form the card showed. A page's try again of a send the card showed,
// numbered anew, is that send.
static gboolean shownBy(Gate* gate, const Grant* grant, const char* line, const char* made) {
    for (char** one = grant->lines; one && *one; one++)
        if (morvaneSendShown(line, *one) || typedAs(gate, line, *one) || triedAs(gate, line, *one) ||
            (made && (morvaneSendShown(made, *one) || typedAs(gate, made, *one))))
            return TRUE;
    return FALSE;
}

// Whether a send like `line` already went on the approval, or, for one carrying a secret, any
// send with a secret did: what goes once per card.
static gboolean secondOnApproval(Gate* gate, gint64 approval, const char* line) {
    const gboolean secret = morvaneSendCarriesSecret(line);
    for (guint i = 0; gate->went && i < gate->went->len; i++) {
        const Went* went = g_ptr_array_index(gate->went, i);
        if (went->approval == approval && ((secret && went->secret) || morvaneSendLike(line, went->line))) return TRUE;
    }
    return FALSE;
}

// Whether anything went on that approval: a post on to another site goes only as the hand-off of
// a send that went (a shop's page passing its paid order to the bank's check), never as the
// step's first send, which the card showed going to its own sites.
static gboolean wentOn(Gate* gate, gint64 approval) {
    for (guint i = 0; gate->went && i < gate->went->len; i++)
        if (((const Went*)g_ptr_array_index(gate->went, i))->approval == approval) return TRUE;
    return FALSE;
}

// Whether `line` would be a second send on every approval drawn now that it would go on.
static gboolean secondOnEach(Gate* gate, const char* line) {
    if (!gate->grant || !gate->grant->len) return FALSE;
    for (guint i = 0; i < gate->grant->len; i++)
        if (!secondOnApproval(gate, ((Grant*)g_ptr_array_index(gate->grant, i))->approval, line)) return FALSE;
    return TRUE;
}

// An approval of an action lets go what goes to the sites its card named (the page's, its frames',
// and those of the sends it showed); a send that carries a secret, or one like what was stopped
// before its card, only where its card showed it.
static gboolean passes(Gate* gate, const Grant* grant, const char* line, const char* made, gboolean away,
                       gboolean script) {
    const gboolean secret = morvaneSendCarriesSecret(line);
    if (secondOnApproval(gate, grant->approval, line)) return FALSE;
    if (shownBy(gate, grant, line, made)) return TRUE;
    // A script stamps each try of a send anew (a counter, a key): a card that showed its body
    // approves the same fields with the values of the try that goes.
    for (char** one = grant->lines; script && !morvaneSendFieldsUnread(line) && one && *one; one++) {
        char* any = morvaneSendAnyValues(*one);
        const gboolean shown = morvaneSendShown(line, any);
        g_free(any);
        if (shown) return TRUE;
    }
    if (!morvaneSendGoesUnshown(line) || likeBarred(gate, line)) return FALSE;
    // A script's body with a secret in it goes where its card showed a field of one, whatever
    // form or address the script sends it from.
    if (secret && script && !morvaneSendFieldsUnread(line)) {
        gboolean field = FALSE;
        for (char** one = grant->lines; !field && one && *one; one++) field = morvaneSendShowsSecretField(*one);
        return field && (toOwnSite(gate, line) || toShownSite(grant, line));
    }
    // A secret goes in the form its card showed, whatever the agent typed into its fields.
    if (secret) {
        for (char** one = grant->lines; one && *one; one++)
            if (morvaneSendSecretsShown(line, *one)) return TRUE;
        return FALSE;
    }
    return (away && wentOn(gate, grant->approval)) || toOwnSite(gate, line) || toShownSite(grant, line);
}

// Whether the grant's card showed each form of `secrets` with its secret fields: a script's send
// from a page that draws one may carry them, and the card of a form is its card whatever sends it.
static gboolean secretsShownBy(const Grant* grant, char** secrets) {
    for (char** form = secrets; form && *form; form++) {
        gboolean shown = FALSE;
        for (char** one = grant->lines; !shown && one && *one; one++) shown = morvaneSendSecretsShown(*form, *one);
        if (!shown) return FALSE;
    }
    return TRUE;
}

// The approval a send `line` would go on: NULL when none lets it go, the gate itself standing for
// "any" when the hold has approvals and no cards' sends to match (PageSendRule.h says what goes on
// those). `away`: a main-frame post the step set off to another site, which goes as the step's own;
// `script`: a script's send, whose body may have been read.
static gpointer grantFor(Gate* gate, const char* line, char** secrets, const char* made, gboolean away,
                         gboolean script) {
    if (!gate->approved) return NULL;
    if (!gate->grant || gate->grant->len == 0)
        return morvaneSendGoesUnshown(line) && !(secrets && *secrets) && !(away && !(gate->went && gate->went->len)) ? gate : NULL;
    for (guint i = 0; i < gate->grant->len; i++) {
        Grant* grant = g_ptr_array_index(gate->grant, i);
        if (secretsShownBy(grant, secrets) && passes(gate, grant, line, made, away, script)) return grant;
    }
    return NULL;
}

// Notes a send the hold does not let go. TRUE when it is the page trying again what the hold
// stopped in an earlier step (or what no approval may let go); else it is this step's: the card
// shows it when the act stopped it, and it is unapproved when an approval was left but no card of
// one showed it.
static gboolean stopNoted(Gate* gate, const char* line, const char* shown);

static gboolean stopSend(Gate* gate, const char* line) {
    // The card of a send like one that went on the approval says it would be a second one.
    char* second = gate->approved && secondOnEach(gate, line) ? morvaneSendAgain(line) : NULL;
    const gboolean tried = stopNoted(gate, line, second ? second : line);
    g_free(second);
    return tried;
}

static gboolean stopNoted(Gate* gate, const char* line, const char* shown) {
    Stop* stop = stopOf(gate, line);
    if (stop && (stop->barred || stop->step < gate->step)) return TRUE;
    if (!stop) {
        // Fails closed: past the bound, what it cannot tell apart goes on no approval.
        if (stopsFull(gate)) return TRUE;
        stop = g_new0(Stop, 1);
        stop->line = g_strdup(line);
        stop->step = gate->step;
        if (!gate->stops) gate->stops = g_ptr_array_new_with_free_func(freeStop);
        g_ptr_array_add(gate->stops, stop);
        if (gate->state == MORVANE_HOLD_STATE_ACTING) keepLine(&gate->heldLines, shown);
        // The view shows what its hold stopped.
        if (gate->page)
            webkit_web_page_send_message_to_view(gate->page,
                                                 webkit_user_message_new(MORVANE_HOLD_STOPPED, morvaneHoldTextNew(line)),
                                                 NULL, NULL, NULL);
    }
    if (gate->approved) keepLine(&gate->unapproved, shown);
    return FALSE;
}

// Whether the send `line` is like one the hold stopped on the document.
static gboolean likeStopped(Gate* gate, const char* line) {
    for (guint i = 0; gate->stops && i < gate->stops->len; i++)
        if (morvaneSendLike(line, ((Stop*)g_ptr_array_index(gate->stops, i))->line)) return TRUE;
    return FALSE;
}

// Takes (or, `keep`, only finds) a press of the user's on the page `own` that lets the send `line`
// go: one made within the bound, of the control a step pressed whose hold stopped a send like it
// (the same control may have been pressed by several steps, the stop kept from the first).
static gboolean pressLets(Gate* own, Gate* hold, const char* line, gboolean keep) {
    const gint64 now = g_get_monotonic_time();
    for (guint i = 0; own->userPresses && i < own->userPresses->len; i++) {
        const Press* press = g_ptr_array_index(own->userPresses, i);
        if (now - press->at >= PRESS_LETS_GO_WITHIN_USEC) continue;
        for (guint j = 0; hold->stops && j < hold->stops->len; j++) {
            const Stop* stop = g_ptr_array_index(hold->stops, j);
            if (!morvaneSendLike(line, stop->line) || (stop->step != press->step && !pressedIn(own, press, stop->step))) continue;
            if (!keep) g_ptr_array_remove_index(own->userPresses, i);
            return TRUE;
        }
    }
    return FALSE;
}

// On a page the user took back, what the page `from` sends goes, but a send like one the hold
// stopped, which goes once for each of the user's own presses of the control the stopping step
// pressed, or a moment after their own typing there, as a site saves what they type. `keep`
// leaves the press for the request that follows a form's check.
static gboolean usersOwn(Gate* gate, WebKitWebPage* from, const char* line, gboolean keep) {
    if (!likeStopped(gate, line)) return TRUE;
    Gate* own = from ? gateOf(webkit_web_page_get_id(from), FALSE) : NULL;
    if (!own) return FALSE;
    if (own->typedAt > 0 && g_get_monotonic_time() - own->typedAt < TYPING_SAVED_WITHIN_USEC) return TRUE;
    return pressLets(own, gate, line, keep);
}

// Whether the send `line` of the page `from` goes: on the hold's approvals, spending one, or, on a
// page the user took back, as usersOwn says. One that does not is noted, `again` telling whether it
// is the page trying again what was stopped before.
static gboolean granted(Gate* gate, WebKitWebPage* from, const char* line, const char* made, gboolean script,
                        gboolean* again) {
    *again = FALSE;
    if (gate->state == MORVANE_HOLD_STATE_KEEPING) {
        if (usersOwn(gate, from, line, FALSE)) return TRUE;
        *again = TRUE;
        return FALSE;
    }
    const Stop* stop = stopOf(gate, line);
    char** secrets = from && reader.secrets && script ? reader.secrets(from) : NULL;
    gpointer grant = stop && stop->barred ? NULL : grantFor(gate, line, secrets, made, FALSE, script);
    if (!grant) {
        *again = stopSend(gate, line);
        // The card for it shows the forms whose secrets it may carry.
        for (char** form = secrets; !*again && gate->state == MORVANE_HOLD_STATE_ACTING && form && *form; form++)
            keepLine(&gate->heldLines, *form);
        g_strfreev(secrets);
        return FALSE;
    }
    g_strfreev(secrets);
    wentOnGrant(gate, grant, line);
    return TRUE;
}

// The send `line` goes on `grant` (the gate itself for "any"): counted, and noted as gone.
static void wentOnGrant(Gate* gate, gpointer grant, const char* line) {
    // An action's approval is not spent by a send (the order after the card's token call goes on
    // it too), but each send of it goes once.
    if (grant != gate) {
        noteWent(gate, ((Grant*)grant)->approval, line);
        // The view keeps it for the action's documents in other web processes.
        if (gate->page)
            webkit_web_page_send_message_to_view(gate->page, webkit_user_message_new(MORVANE_HOLD_WENT, morvaneHoldTextNew(line)),
                                                 NULL, NULL, NULL);
    }
    // What an earlier step stopped goes once on the card that showed it: the page's tries again of
    // it after that are no new send of the action's.
    for (guint i = 0; gate->stops && i < gate->stops->len; i++) {
        Stop* earlier = g_ptr_array_index(gate->stops, i);
        if (earlier->step < gate->step && morvaneSendLike(line, earlier->line)) earlier->barred = TRUE;
    }
    gate->holdSent++;
    if (!gate->spent) gate->spent = g_ptr_array_new_with_free_func(g_free);
    if (gate->spent->len < SPENT_NAMED_AT_MOST) g_ptr_array_add(gate->spent, g_strdup(line));
}

gboolean morvaneGuardHoldsForm(guint64 pageId, const char* line) {
    Gate* hold = holdOver(pageId);
    if (!hold) return FALSE;
    if (hold->state == MORVANE_HOLD_STATE_KEEPING) {
        Gate* own = gateOf(pageId, FALSE);
        return !usersOwn(hold, own ? own->page : NULL, line, TRUE);
    }
    const Stop* stop = stopOf(hold, line);
    if (!(stop && stop->barred) && grantFor(hold, line, NULL, NULL, FALSE, FALSE)) return FALSE;
    stopSend(hold, line);
    return TRUE;
}

gboolean morvaneGuardLetsMainForm(guint64 pageId, const char* line, gboolean away) {
    Gate* hold = holdOver(pageId);
    if (!hold) return !away;
    if (hold->state == MORVANE_HOLD_STATE_KEEPING) return !away && !morvaneGuardHoldsForm(pageId, line);
    const Stop* stop = stopOf(hold, line);
    gpointer grant = stop && stop->barred ? NULL : grantFor(hold, line, NULL, NULL, away, FALSE);
    if (!grant) {
        stopSend(hold, line);
        return FALSE;
    }
    wentOnGrant(hold, grant, line);
    if (!hold->awayLet) hold->awayLet = g_ptr_array_new_with_free_func(g_free);
    if (hold->awayLet->len < HELD_NAMED_AT_MOST) g_ptr_array_add(hold->awayLet, g_strdup(line));
    return TRUE;
}

// Whether `line` is the request of a form post its check let go: that form as it was checked, not
// a script's send like it.
static gboolean awayTaken(Gate* gate, const char* line) {
    for (guint i = 0; gate->awayLet && i < gate->awayLet->len; i++)
        if (morvaneSendShown(line, g_ptr_array_index(gate->awayLet, i))) {
            g_ptr_array_remove_index(gate->awayLet, i);
            return TRUE;
        }
    return FALSE;
}

static void noteWent(Gate* gate, gint64 approval, const char* line) {
    if (!gate->went) gate->went = g_ptr_array_new_with_free_func(freeWent);
    for (guint i = 0; i < gate->went->len; i++) {
        const Went* went = g_ptr_array_index(gate->went, i);
        if (went->approval == approval && strcmp(went->line, line) == 0) return;
    }
    // Past the bound, a like send could not be told: none goes.
    if (gate->went->len >= SPENT_NAMED_AT_MOST) {
        gate->approved = FALSE;
        return;
    }
    Went* went = g_new0(Went, 1);
    went->approval = approval;
    went->line = g_strdup(line);
    went->secret = morvaneSendCarriesSecret(line);
    g_ptr_array_add(gate->went, went);
}

// What went on approvals no longer drawn is no longer kept: a new approval starts afresh.
static void wentOnDrawnOnly(Gate* gate) {
    for (guint i = gate->went ? gate->went->len : 0; i > 0; i--) {
        const Went* went = g_ptr_array_index(gate->went, i - 1);
        gboolean drawn = FALSE;
        for (guint j = 0; !drawn && gate->grant && j < gate->grant->len; j++)
            drawn = ((Grant*)g_ptr_array_index(gate->grant, j))->approval == went->approval;
        if (!drawn) g_ptr_array_remove_index(gate->went, i - 1);
    }
}

void morvaneGuardGrant(guint64 pageId, GVariant* grants) {
    Gate* gate = gateOf(pageId, TRUE);
    GPtrArray* before = gate->grant;
    gate->grant = NULL;
    GVariantIter iter;
    if (grants) g_variant_iter_init(&iter, grants);
    gint64 approval = 0;
    char** lines = NULL;
    while (grants && morvaneHoldGrantsNext(&iter, &approval, &lines)) {
        if (!gate->grant) gate->grant = g_ptr_array_new_with_free_func(freeGrant);
        Grant* grant = g_new0(Grant, 1);
        grant->approval = approval;
        grant->lines = lines;
        g_ptr_array_add(gate->grant, grant);
    }
    // The same approvals drawn on again by the action's next step keep what went on them; new
    // ones start afresh.
    wentOnDrawnOnly(gate);
    if (before) g_ptr_array_unref(before);
}

static GVariant* emptied(GPtrArray* list) {
    GVariant* out = joined(list);
    if (list) g_ptr_array_set_size(list, 0);
    return out;
}

GVariant* morvaneGuardHeldLines(guint64 pageId) {
    Gate* gate = gateOf(pageId, FALSE);
    return joined(gate ? gate->heldLines : NULL);
}

GVariant* morvaneGuardUnapproved(guint64 pageId) {
    Gate* gate = gateOf(pageId, FALSE);
    return emptied(gate ? gate->unapproved : NULL);
}

void morvaneGuardTyped(guint64 pageId, char** pairs) {
    Gate* gate = gateOf(pageId, TRUE);
    if (!gate->typed) gate->typed = g_ptr_array_new_with_free_func(g_free);
    g_ptr_array_set_size(gate->typed, 0);
    for (char** one = pairs; one && one[0] && one[1]; one += 2) {
        g_ptr_array_add(gate->typed, g_strdup(one[0]));
        g_ptr_array_add(gate->typed, g_strdup(one[1]));
    }
}

gboolean morvaneGuardRefusesForms(guint64 pageId) {
    Gate* hold = holdOver(pageId);
    return hold && hold->state == MORVANE_HOLD_STATE_ACTING && !hold->approved;
}
