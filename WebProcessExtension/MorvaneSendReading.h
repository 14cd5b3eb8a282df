// What a page sends, as the web process reads it where the send leaves the page: the approval
// card shows it, and an approval lets only what its card showed go. A send is one line as
// MorvaneCore/Page/PageSendRule.h writes it, and that file's rule says what a card approved. A
// form's entries are read in a world of this module's own, which page scripts cannot reach:
// those of the form's own formdata event, which the engine sends (a formdata listener that adds
// one counts, a FormData made of another form inside it does not, nor an event the page made);
// for the forms a card shows, its controls' values as they stand, once for each button that
// sends the form.
//
// Messages from the UI process:
//   "morvane.sendGrant" (as lines), no reply: what the approvals drawn for the page's next act or
//       script may send; none lets any send but a socket's message go, as many as they number.
//   "morvane.sendReading", reply (b held, as lines): what the page's holds cancelled since a card
//       last showed it (held), or else the main frame's forms that post, as they stand.
//   "morvane.sendUnapproved", reply (as lines): what was held because no approval's card showed it.
//   "morvane.formRefused" (s method, s address), no reply: the view refused the post of the form
//       whose entries were made last, for want of an approval, as the agent's step ran; the next
//       card shows that form, not what else the page tried to send meanwhile.
#pragma once
#include <webkit/webkit-web-process-extension.h>

// Gives the page-script guard its reader (MorvaneScriptGuard.h), so call it after the guard's.
void morvaneSendReadingInitialize(void);
void morvaneSendReadingPageCreated(WebKitWebPage* page);
// What a frame's agent world may tell of the agent's own doings in Ask first mode: its setting
// of a field ("__morvaneAgentSets(true)" before it, false after), which may go with a form a card
// showed; and, in the main frame, the form a step was refused for ("__morvaneAgentRefused(form,
// button)", where each stands among the document's elements), which the next card shows.
void morvaneSendReadingAgentWorld(WebKitWebPage* page, WebKitFrame* frame, JSCContext* context);
// TRUE when the message was one of these, which it answers.
gboolean morvaneSendReadingMessage(WebKitWebPage* page, WebKitUserMessage* message);
