// The key that names a site (SiteHost.h's siteKey: the host lower-cased, without any leading
// "www."), in C, so that the web process's gate names the sites of sends as the approval card
// names them. A host is on a named site when its key is that site.
#pragma once
#include <stdbool.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// The key of `host` (UTF-8; NULL for none): freed with g_free. Lower-cased by Unicode's full
// rules where it is UTF-8, byte by byte (ASCII) where it is not.
char* morvaneSiteKey(const char* host);
// Whether `host` is on the site named by the key `site`.
bool morvaneOnSite(const char* host, const char* site);

#ifdef __cplusplus
}
#endif
