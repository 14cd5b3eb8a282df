// The send hold's part in what pages write to WebSockets (MorvaneSocketHold.c says how).
#pragma once
#include <webkit/webkit-web-process-extension.h>

void morvaneSocketHoldInitialize(void);
// TRUE when the message was the socket count's, which it answers.
gboolean morvaneSocketMessage(WebKitWebPage* page, WebKitUserMessage* message);
