// What a page sends, as the web process reads it where the send leaves the page: the approval
// card shows it, and an approval lets only what its card showed go. A send is one line, four parts
// split by tabs: the method, the host, the path, and the names of the fields a form sends split
// by commas, or "*" for a script's send, whose fields are not read:
// "POST\t127.0.0.1\t/subscribe\temail". A form's fields are read in a world of this module's own,
// which page scripts cannot reach, from the entries the form is sent with (a formdata listener
// that adds one counts); its other controls' names as they stand count for the forms a card shows.
//
// Messages from the UI process:
//   "morvane.sendGrant" (as lines), no reply: what the approvals drawn for the page's next act or
//       script may send; none lets any send go, as many as they number.
//   "morvane.sendReading", reply (b held, as lines): what the page's holds cancelled since a card
//       last showed it (held), or else the main frame's forms that post, as they stand.
//   "morvane.sendUnapproved", reply (as lines): what was held because no approval's card showed it.
#pragma once
#include <webkit/webkit-web-process-extension.h>

void morvaneSendReadingInitialize(void);
void morvaneSendReadingPageCreated(WebKitWebPage* page);
// A hold went on over the page: its frames get the reading world now.
void morvaneSendReadingHeld(guint64 pageId);
// TRUE when the message was one of these, which it answers.
gboolean morvaneSendReadingMessage(WebKitWebPage* page, WebKitUserMessage* message);
// The line of a send of `method` to `address`: with the fields of the form being submitted there,
// else as a script's. Freed with g_free.
char* morvaneSendLine(const char* method, const char* address);
// Whether the send `line` is one a card that showed `shown` approved: the same method, host and
// path, and a form's fields among those shown, or both a script's.
gboolean morvaneSendWithin(const char* line, const char* shown);
