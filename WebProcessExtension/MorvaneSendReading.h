// What a page sends, as the web process reads it where the send leaves the page: the approval
// card shows it, and an approval lets only what its card showed go. A send is one line as
// MorvaneCore/Page/PageSendRule.h writes it, and that file's rule says what a card approved. A
// form's entries are read in a world of this module's own, which page scripts cannot reach:
// those of the form's own formdata event, which the engine sends (a formdata listener that adds
// one counts, a FormData made of another form inside it does not, nor an event the page made);
// for the forms a card shows, its controls' values as they stand, once for each button that
// sends the form. What the page's own scripts send by fetch, XMLHttpRequest or sendBeacon is read
// in the page's own world of each frame before any script of the page runs (page-sends.js): each
// body as the engine is given it, as fields, kept until its request leaves the page (a card
// number in one marks it as a secret, whatever the field's name), with the operation a GraphQL or
// JSON-RPC body names.
//
// It is the one receiver of MORVANE_HOLD_GRANT, _READING, _UNAPPROVED, _FORM_CHECK and
// _FORM_REFUSED (MorvaneCore/Page/PageSendMessages.h says what each carries and does).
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
