#include "MorvaneCore/Foundation/SiteKeyRule.h"

#include <glib.h>
#include <string.h>

char* morvaneSiteKey(const char* host) {
    if (!host) return NULL;
    char* lower = g_utf8_validate(host, -1, NULL) ? g_utf8_strdown(host, -1) : g_ascii_strdown(host, -1);
    const char* key = lower;
    // Every leading "www." goes, so the key of a key is the same key.
    while (strncmp(key, "www.", 4) == 0) key += 4;
    char* out = g_strdup(key);
    g_free(lower);
    return out;
}

bool morvaneOnSite(const char* host, const char* site) {
    if (!host || !*host || !site || !*site) return false;
    char* key = morvaneSiteKey(host);
    const bool on = strcmp(key, site) == 0;
    g_free(key);
    return on;
}
