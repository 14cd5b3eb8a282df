/*
 * Replaces GLib's default resolver with one that answers chosen host names from a map and passes
 * other names to the resolver that was there before. The synchronous and asynchronous entry points
 * all lead to lookupWithFlags, which asks mapped first. TestResolver installs the object, reads
 * its lookup counts, and puts the old default back when it goes.
 */
#include "Tests/Support/TestResolver.h"

namespace morvane::test {

namespace {

// Kept behind a pointer in the GObject, whose memory GLib allocates and zeroes without running C++
// constructors. fallback is borrowed: TestResolver holds the reference.
struct Names {
    std::map<std::string, std::vector<std::string>> names;
    GResolver* fallback = nullptr;
    std::map<std::string, int> lookups;
};

}  // namespace

}  // namespace morvane::test

extern "C" {

// The parent must be the first member, since the code casts between GResolver and this struct.
typedef struct {
    GResolver parent;
    morvane::test::Names* names;
} MorvaneTestResolver;
typedef struct {
    GResolverClass parent;
} MorvaneTestResolverClass;

G_DEFINE_TYPE(MorvaneTestResolver, morvane_test_resolver, G_TYPE_RESOLVER)

static GList* mapped(MorvaneTestResolver* self, const char* name, GResolverNameLookupFlags flags, bool* known) {
    auto found = self->names->names.find(name);
    *known = found != self->names->names.end();
    if (!*known) return nullptr;
    // Counted before the family filter, so a lookup that ends with no address still counts. Names
    // outside the map are not counted.
    ++self->names->lookups[name];
    GList* out = nullptr;
    for (const auto& text : found->second) {
        GInetAddress* address = g_inet_address_new_from_string(text.c_str());
        if (!address) continue;
        const auto family = g_inet_address_get_family(address);
        if ((flags & G_RESOLVER_NAME_LOOKUP_FLAGS_IPV4_ONLY && family != G_SOCKET_FAMILY_IPV4) ||
            (flags & G_RESOLVER_NAME_LOOKUP_FLAGS_IPV6_ONLY && family != G_SOCKET_FAMILY_IPV6)) {
            g_object_unref(address);
            continue;
        }
        // The list takes over the address's reference, and whoever receives the list frees both.
        out = g_list_append(out, address);
    }
    return out;
}

static GList* lookupWithFlags(GResolver* resolver, const char* name, GResolverNameLookupFlags flags, GCancellable* cancellable,
                              GError** error) {
    auto* self = reinterpret_cast<MorvaneTestResolver*>(resolver);
    bool known = false;
    GList* out = mapped(self, name, flags, &known);
    if (!known) return g_resolver_lookup_by_name_with_flags(self->names->fallback, name, flags, cancellable, error);
    if (!out) g_set_error(error, G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, "No address of that family for %s", name);
    return out;
}

static GList* lookup(GResolver* resolver, const char* name, GCancellable* cancellable, GError** error) {
    return lookupWithFlags(resolver, name, G_RESOLVER_NAME_LOOKUP_FLAGS_DEFAULT, cancellable, error);
}

static void lookupWithFlagsAsync(GResolver* resolver, const char* name, GResolverNameLookupFlags flags, GCancellable* cancellable,
                                 GAsyncReadyCallback callback, gpointer data) {
    GTask* task = g_task_new(resolver, cancellable, callback, data);
    GError* error = nullptr;
    // The answer is worked out right here on the calling thread, and the GTask then delivers it
    // through the callback. The task takes ownership of the error or the list, whichever it is
    // given.
    GList* out = lookupWithFlags(resolver, name, flags, cancellable, &error);
    if (error) g_task_return_error(task, error);
    else g_task_return_pointer(task, out, reinterpret_cast<GDestroyNotify>(g_resolver_free_addresses));
    g_object_unref(task);
}

static void lookupAsync(GResolver* resolver, const char* name, GCancellable* cancellable, GAsyncReadyCallback callback,
                        gpointer data) {
    lookupWithFlagsAsync(resolver, name, G_RESOLVER_NAME_LOOKUP_FLAGS_DEFAULT, cancellable, callback, data);
}

// Serves both asynchronous variants, because lookupAsync also ends in the task made by
// lookupWithFlagsAsync.
static GList* lookupFinish(GResolver*, GAsyncResult* result, GError** error) {
    return static_cast<GList*>(g_task_propagate_pointer(G_TASK(result), error));
}

static void morvane_test_resolver_class_init(MorvaneTestResolverClass* klass) {
    GResolverClass* resolver = G_RESOLVER_CLASS(klass);
    resolver->lookup_by_name = lookup;
    resolver->lookup_by_name_async = lookupAsync;
    resolver->lookup_by_name_finish = lookupFinish;
    resolver->lookup_by_name_with_flags = lookupWithFlags;
    resolver->lookup_by_name_with_flags_async = lookupWithFlagsAsync;
    resolver->lookup_by_name_with_flags_finish = lookupFinish;
}

static void morvane_test_resolver_init(MorvaneTestResolver*) {}

}  // extern "C"

namespace morvane::test {

TestResolver::TestResolver(std::map<std::string, std::vector<std::string>> names) {
    previous_ = g_resolver_get_default();
    auto* resolver = static_cast<MorvaneTestResolver*>(g_object_new(morvane_test_resolver_get_type(), nullptr));
    // A new object has null names, so they are set before it becomes the default and can be asked
    // anything.
    resolver->names = new Names{std::move(names), previous_};
    mine_ = G_RESOLVER(resolver);
    g_resolver_set_default(mine_);
}

int TestResolver::lookups(const std::string& name) const {
    const auto& counts = reinterpret_cast<MorvaneTestResolver*>(mine_)->names->lookups;
    auto at = counts.find(name);
    return at == counts.end() ? 0 : at->second;
}

// The old default returns first, so that new lookups no longer reach this object when its names
// are deleted. previous_ is released last because the names borrow it. Nested resolvers must go in
// reverse order of making, as each restores the default it found.
TestResolver::~TestResolver() {
    g_resolver_set_default(previous_);
    delete reinterpret_cast<MorvaneTestResolver*>(mine_)->names;
    g_object_unref(mine_);
    g_object_unref(previous_);
}

}  // namespace morvane::test
