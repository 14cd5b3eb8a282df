// What a page's send is, as one line the web process writes where the send leaves the page, and
// the one rule that says whether an approval's card showed it. The web process's gate and the
// program's approvals both decide with these functions, so the two cannot disagree.
//
// A line is ten parts split by tabs, none holding a tab, a line break or a NUL:
//   0 the method, upper case ("POST"; "SOCKET" for a message over a WebSocket)
//   1 the origin with its port, as the engine wrote the address: "http://127.0.0.1:8080"
//   2 the path and query as the engine sends them: "/pay?amount=5.00" (bytes it would not send
//     raw, percent-encoded), cut after MORVANE_SEND_ADDRESS_AT_MOST bytes
//   3 how a form encodes its fields: "urlencoded", "multipart" or "text"; a script's body read
//     as fields, "urlencoded", "multipart", "json" (each value a field named by its path, "a.0.b")
//     or "body" (text of no other kind, one field named ""); "*" for a send whose fields are not
//     read (a socket's, a script's whose body could not be read)
//   4 how many fields the form sends; "*" for a script's, "?" for a form whose fields could not
//     be told (the page changed them after the engine took them), as in parts 5 and 6
//   5 a digest of the fields' names in order; "*" for a script's
//   6 a digest of every field with its value in order; "*" for a script's, "any" in an
//     approval of like sends, whose values each send chooses
//   7 the fields as a card shows them, "name=value" percent-encoded and joined by "&"; a
//     secret's value is "*" (its value is in the digest only), a file's "!" and its name, the
//     point an image button was clicked at "@" (the engine picks it from the click); as many as
//     fit in MORVANE_SEND_SHOWN_BYTES, each name and value cut after MORVANE_SEND_PART_AT_MOST
//     bytes, never within a character. A value longer than that is "~", how many bytes it
//     holds, "~" and its start, the long values sharing the room the other fields leave: the
//     card says it is cut, and part 6 binds it whole, so the line is not cut for it (but in
//     plain text, where a cut could hide a line break that starts another field)
//   8 the words of the button that sends the form, percent-encoded; may be empty
//   9 empty for a send shown whole; "cut" and a digest of the whole path and query where parts 2
//     or 7 could not hold all of it. After either, "{", the operation a script's body names at an
//     address that takes every operation (GraphQL's, JSON-RPC's method; "," between a batch's),
//     escaped as part 7's names are, and "}"; then "again" where the gate held the send as a
//     second one like a send that already went on the approval; then ">" and the address a
//     redirect of the send would have taken it to, where the gate stopped it there (a send that
//     went on an approval).
// Parts 7 to 9 are what a card shows and take no part in the rule, but that a card whose send
// was cut approves nothing: no approval lets go what its card could not show.
//
// One line is no send: "*" in parts 0 to 6 and nothing in 7 to 9 stands in an approval for one
// send whose fields are not read (a script's), which no card can show; no send's line is it.
//
// Each function reads its input once: time and output are linear in it, and a line holds at
// most MORVANE_SEND_SHOWN_AT_MOST fields in MORVANE_SEND_SHOWN_BYTES.
#pragma once
#include <glib.h>

G_BEGIN_DECLS

#define MORVANE_SEND_PARTS 10
#define MORVANE_SEND_SHOWN_AT_MOST 60
#define MORVANE_SEND_PART_AT_MOST 2000
#define MORVANE_SEND_SHOWN_BYTES 4000
#define MORVANE_SEND_ADDRESS_AT_MOST 2000
#define MORVANE_SEND_LONG_SHOWN_LEAST 80
#define MORVANE_SEND_ANY_VALUES "any"

// The line of a send of `method` to `address` whose fields are not read. Freed with g_free.
char* morvaneSendScriptLine(const char* method, const char* address);
// The line of a form that sends `entries` to `address` encoded as `contentType` (a MIME type,
// or one of the words of part 3): `entries` is "name=value" joined by "&", both percent-encoded
// (UTF-8, every byte but letters, digits, "-", "." and "_"), a secret's value "*" then its own
// encoded value, a file's "!" then its encoded name, an image button's point "@". `words` are
// the button's as it shows them. Freed with g_free.
char* morvaneSendFormLine(const char* method, const char* address, const char* contentType, const char* entries,
                          const char* words);
// The line of a script's send whose body was read as `entries` (written as a form's are), encoded
// as `encoding` (a word of part 3), naming `operation` (NULL, or longer than 200 bytes: none).
// Freed with g_free.
char* morvaneSendBodyLine(const char* method, const char* address, const char* encoding, const char* entries,
                          const char* operation);
// The name of the one operation of a GraphQL document, read from its first `length` bytes: NULL
// where it names none or holds several. One pass over it; freed with g_free.
char* morvaneSendGraphQLOperation(const char* query, gsize length);
// Whether the card that showed `line` showed a secret's field (a password's, a card number's),
// whatever its value: a page's script may send one on its approval.
gboolean morvaneSendShowsSecretField(const char* line);
// The line of a form sent to `address` whose fields could not be told: it is cut, as no card can
// show it. Freed with g_free.
char* morvaneSendUnreadFormLine(const char* method, const char* address, const char* contentType);
// Whether a card that showed `shown` approved the send `line`: the same method, origin with its
// port, path and query, encoding, and fields with their values in the same order (any values,
// where `shown` says so). A line that is not one is never approved, nor approves; nor is one
// whose card could not show it whole.
gboolean morvaneSendShown(const char* line, const char* shown);
// Whether `line` is a send like `other`: the same method, origin with its port, and path as a
// server reads it (percent-decoded, dot segments and a trailing "/" made plain), and the same
// operation where both name one, whatever its query and fields. A page's try again of a send is like it, though it stamps each anew.
gboolean morvaneSendLike(const char* line, const char* other);
// Whether the send `line` may go on an approval whose card showed no send (it had none to show):
// anything but a socket's message, which a page writes by itself (a heartbeat) and no card of
// that kind was about.
gboolean morvaneSendGoesUnshown(const char* line);
// Whether the send `line` carries a secret (a password, a card's number or code): a form field
// the reader marked so but for a token the page set, or fields that could not be told at all, or a
// form cut where a card shows it.
gboolean morvaneSendCarriesSecret(const char* line);
// Whether a card that showed the form `shown` showed the secrets `line` carries: a send like it,
// encoded alike, each of its secret fields among the fields the card showed, whatever their values.
gboolean morvaneSendSecretsShown(const char* line, const char* shown);
// Whether the send `line` is one whose fields are not read (a script's, a socket's): what it
// carries of a form the page draws, a secret among it, cannot be told from the line.
gboolean morvaneSendFieldsUnread(const char* line);
// `shown` as an approval of like sends: the same form, each send with values of its own.
char* morvaneSendAnyValues(const char* shown);
// TRUE when `line` has the ten parts of a line.
gboolean morvaneSendIsLine(const char* line);
// TRUE when a card shows all that the line binds: nothing of it was cut.
gboolean morvaneSendWhole(const char* line);
// `line` as the send it names went, its redirect to `address` stopped there. Freed with g_free.
char* morvaneSendRedirectStopped(const char* line, const char* address);
// `line` as a send the gate held for a second one like a send that went on the approval (the
// card says so). Freed with g_free.
char* morvaneSendAgain(const char* line);
// Whether the gate held `line` so.
gboolean morvaneSendIsAgain(const char* line);

G_END_DECLS
