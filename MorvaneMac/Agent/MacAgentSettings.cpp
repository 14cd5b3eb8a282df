/*
 * Keeps the agent's choices and the providers' API keys, and builds a model back end from them.
 * The constructor loads the choices from the user defaults; the setters here change the observed
 * value and then go through `write`, which remembers what the defaults refused and retries it
 * after a later success. A key store that answers at once is read on each call, while a keyring is
 * read on a worker and `keysRead` puts the result into `keys_`. When the launch's choice of what
 * runs the agent depends on the keys, `keysRead` makes it too.
 */
#include "MorvaneMac/Agent/MacAgentSettings.h"

#include <cstdio>
#include <set>

#include <fmt/format.h>
#include <glib.h>
#include <glibmm/main.h>

#include "MorvaneCore/Agent/MacAgentNoKey.h"
#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneKit/Local/LocalAgentCLIs.h"
#include "MorvaneKit/Platform/HTTPClient.h"
#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneKit/Platform/Worker.h"
#include "MorvaneKit/Providers/GatewayRoute.h"
#include "MorvaneKit/Providers/MobileGatewayModels.h"
#include "MorvaneKit/Providers/ProviderCatalog.h"

namespace morvane {

// The silent case comes first because nothing was tried then, so neither of the other texts would
// fit. `reason` is not part of the text.
std::string MacKeyFailure::message() const {
    const auto name = ProviderCatalog::preset(provider).shortName;
    if (keyringSilent)
        return fmt::format("The keyring does not answer, so the {} key wasn\u2019t {} and nothing changed. Try again later, or start "
                           "Morvane with -MorvaneMemoryKeys YES to keep keys for that run only.",
                           name, kind == Kind::remove ? "removed" : "saved");
    if (kind == Kind::remove) return fmt::format("Couldn\u2019t remove the {} key from {}, so nothing changed.", name, PlatformWords::keyStore);
    return fmt::format("Couldn\u2019t save the {} key in {}, so nothing changed.", name, PlatformWords::keyStore);
}

std::string MacSettingWriteFailure::message() const {
    auto text = fmt::format("Couldn\u2019t save {}; it holds until Morvane quits.", what);
    if (!reason.empty()) text += "\n" + reason;
    return text;
}

namespace {

// `memoryKeys` wins over a keychain passed in `stores`, so with it set that keychain is not used.
std::shared_ptr<Keychain> keyStore(bool memoryKeys, const MacAgentSettings::Stores& stores) {
    if (memoryKeys) return std::make_shared<MemoryKeychain>();
    if (stores.keychain) return stores.keychain;
    return std::make_shared<SecretServiceKeychain>();
}

// Only a loopback address: the switch must never send a key anywhere else.
std::optional<std::string> loopbackBaseURL(const UserDefaults& defaults) {
    auto text = defaults.string(MacAgentSettings::baseURLSwitch);
    if (!text) return std::nullopt;
    auto url = URL::parse(*text);
    auto host = url ? url->host() : std::nullopt;
    bool loopback = url && (url->hasScheme("http") || url->hasScheme("https")) && host &&
                    (*host == "127.0.0.1" || *host == "localhost" || *host == "::1");
    if (!loopback) {
        std::fprintf(stderr, "morvane: %s takes a loopback address (http://127.0.0.1:<port>); ignored.\n",
                     std::string(MacAgentSettings::baseURLSwitch).c_str());
        return std::nullopt;
    }
    // Handed back as written, so the port and any path reach the back end.
    return *text;
}

}  // namespace

MacAgentSettings::MacAgentSettings(UserDefaults& defaults, bool memoryKeys, Installed installed, Stores stores)
    : defaults_(defaults),
      memoryKeys_(memoryKeys),
      installed_(std::move(installed)),
      keychain_(keyStore(memoryKeys, stores), stores.service),
      http_(stores.http ? stores.http : std::make_shared<HTTPClient>()),
      baseURL_(loopbackBaseURL(defaults)),
      keyringPatience_(stores.keyringPatience) {
    auto stored = [&](std::string_view key) { return defaults_.string(key); };

    // A stored name that is no longer known counts like a missing one and gives the default
    // provider.
    provider_ = stored(providerKey).and_then([](const std::string& raw) { return providerIDFromRaw(raw); })
                    .value_or(ProviderID::anthropic);
    effort_ = stored(effortKey).value_or("medium");
    // Only the exact word "skip" turns the asking off; a missing or damaged value leaves it on.
    confirmMode_ = stored(confirmModeKey) == "skip" ? MacConfirmMode::skip : MacConfirmMode::askFirst;
    auto cursor = defaults_.object(cursorKey);
    // A stored value of another type is ignored and the cursor is shown.
    showCursor_ = cursor && cursor->is_boolean() ? cursor->get<bool>() : true;

    // Each provider has its own defaults key, so switching back to one brings its last chosen
    // model with it.
    std::map<ProviderID, std::string> models;
    for (auto id : allProviderIDs)
        models[id] = stored(std::string(modelKeyPrefix) + std::string(rawValue(id))).value_or(ProviderCatalog::preset(id).defaultModel);
    models_ = std::move(models);
    std::map<LocalAgentCLI, std::string> localModels;
    for (auto cli : LocalAgentCLIs::allCases)
        localModels[cli] = stored(std::string(localModelKeyPrefix) + std::string(rawValue(cli))).value_or("");
    localModels_ = std::move(localModels);

    std::set<LocalAgentCLI> found;
    for (const auto& entry : installed_) found.insert(entry.first);
    savedAgent_ = stored(agentKey);
    // The keys count only when they can change the choice.
    const bool decided = savedAgent_ == "key" || (savedAgent_ && localAgentCLIFromRaw(*savedAgent_)) || found.empty();
    // Through the setter, so a program chosen on first launch is written back at once; when the
    // keys can change the choice, it is made once they are read.
    choiceWaitsForKeys_ = !memoryKeys_ && !decided;
    localPicked_ = savedAgent_ == "key" || (savedAgent_ && localAgentCLIFromRaw(*savedAgent_));
    // The key argument can be false here: either the keys cannot change the choice, or they live
    // in a memory store made a moment ago.
    if (!choiceWaitsForKeys_) chooseAtLaunch(LocalAgentCLIs::choice(savedAgent_, false, found));
    // Has to come last. With a store that answers at once, `keysRead` runs inside the constructor
    // and uses `installed_`, `savedAgent_` and `choiceWaitsForKeys_`.
    if (keychain_.answersAtOnce()) keysRead(readKeys(keychain_));
    else startKeyRead();
}

// Const because the const key readers reach it through `refreshKeys`. Only reads before the first
// answer set `readingKeys_` and the patience timer; later ones run without any sign in the panel.
void MacAgentSettings::startKeyRead() const {
    // One read at a time. A read that never returns therefore holds back all later ones until
    // `readKeysAgain` or `unlockKeys` drops it.
    if (keyRead_.isRunning()) return;
    if (!keysEverRead_) {
        readingKeys_ = true;
        // A keyring may take the call and never answer: after a while the panel says so.
        patience_.disconnect();
        patience_ = Glib::signal_timeout().connect(
            [this] {
                if (!keysEverRead_) keyringSilent_ = true;
                // False ends the timeout after this one firing.
                return false;
            },
            static_cast<unsigned>(keyringPatience_.count()));
    }
    // Stamped when the read starts, not when it ends, so the interval runs from start to start.
    lastKeyRead_ = std::chrono::steady_clock::now();
    auto* self = const_cast<MacAgentSettings*>(this);
    // callback-safe: keyRead_ is the settings' own ScopedTask, so their going cancels the read, and a cancelled one touches nothing
    keyRead_ = spawn([self, keychain = keychain_]() -> Task<void> {
        // The worker gets its own copy of the keychain object, so `keychain_` can be replaced
        // while the read is under way.
        auto work = [keychain] { return readKeys(keychain); };
        auto read = co_await runOnWorker(std::move(work));
        if (read) self->keysRead(std::move(*read));  // else cancelled: these settings are gone
    });
}

void MacAgentSettings::readKeysAgain() {
    if (keychain_.answersAtOnce() || keysEverRead_) return;
    // Dropped before the new start, as `startKeyRead` returns at once while a read is running.
    keyRead_.reset();
    keyringSilent_ = false;
    startKeyRead();
}

void MacAgentSettings::refreshKeys() const {
    if (keychain_.answersAtOnce()) return;
    // What the keyring holds can change outside; it is asked again now and then, never waited on.
    if (std::chrono::steady_clock::now() - lastKeyRead_ >= keyRereadInterval) startKeyRead();
}

// Static and given the keychain, so it can run on a worker without touching the settings object.
// The result has an entry for every provider, with or without a key.
MacAgentSettings::KeyReads MacAgentSettings::readKeys(const MacKeychain& keychain) {
    KeyReads out;
    for (auto id : allProviderIDs) out[id] = keychain.read(account(id));
    return out;
}

void MacAgentSettings::keepKeysInMemory() {
    // Switching twice would put a new, empty store in place of the one that already holds keys
    // added in this run.
    if (noKeyring_.peek()) return;
    // A read still under way finds no keyring either; the keys it brings are not used.
    keychain_ = MacKeychain(std::make_shared<MemoryKeychain>(), keychain_.service());
    keys_.clear();
    changedSinceRead_.clear();
    noKeyring_ = true;
}

void MacAgentSettings::keysRead(KeyReads keys) {
    bool absent = false;
    // One provider's read reporting no keyring is enough to count the whole service as absent.
    for (const auto& [id, read] : keys) absent = absent || read.absent;
    if (absent && !keychain_.answersAtOnce()) {
        keepKeysInMemory();
        keys.clear();
    }
    // The first answer counts as a change even when it holds no keys, so key readers hear that the
    // wait is over.
    bool changed = !keysEverRead_;
    for (auto& [id, read] : keys) {
        // A key set or removed here while the read ran is newer than what the read may bring. If a
        // key is saved halfway through, the read can still carry the old one, and taking it would
        // undo the save.
        if (changedSinceRead_.contains(id)) continue;
        if (keys_[id] != read) changed = true;
        keys_[id] = std::move(read);
    }
    changedSinceRead_.clear();
    keysEverRead_ = true;
    readingKeys_ = false;
    patience_.disconnect();
    keyringSilent_ = false;
    // Raised only on a real difference; otherwise each periodic read would wake every observer for
    // nothing.
    if (changed) keyRevision_.modify([](auto& revision) { ++revision; });
    if (!choiceWaitsForKeys_) return;
    // Cleared before choosing, so later reads of the keys do not choose again.
    choiceWaitsForKeys_ = false;
    bool hasKey = false;
    // Any provider's key will do, but an empty stored text does not count as one.
    for (const auto& [id, read] : keys_) hasKey = hasKey || read.text.value_or("") != "";
    std::set<LocalAgentCLI> found;
    for (const auto& entry : installed_) found.insert(entry.first);
    chooseAtLaunch(LocalAgentCLIs::choice(savedAgent_, hasKey, found));
}

namespace {
constexpr std::string_view noKeyringReason = "No keyring runs in this session";
}

// The missing keyring is tested first here and in the two texts below that do the same, so the
// user is told why the keys are not kept, even if memory keys were asked for as well.
std::string MacAgentSettings::keysStay() const {
    if (noKeyring()) return std::string(noKeyringReason) + ", so it is kept for this run only: Morvane forgets it when it quits.";
    if (memoryKeys_) return "Kept for this run only: Morvane forgets it when it quits.";
    return "Stays in " + std::string(PlatformWords::keyStore) + ".";
}

std::string MacAgentSettings::keyPlace() const {
    return memoryKeys() ? std::string("for this run only") : "in " + std::string(PlatformWords::keyStore);
}

std::string MacAgentSettings::keysFooter() const {
    if (noKeyring()) return std::string(noKeyringReason) + ", so keys are kept for this run only and sent only to their provider.";
    if (memoryKeys_) return "Keys are kept for this run only and sent only to their provider.";
    return "Keys are stored in " + std::string(PlatformWords::keyStore) + " and sent only to their provider.";
}

std::string MacAgentSettings::keysKept() const {
    if (noKeyring()) return std::string(noKeyringReason) + ", so keys are kept for this run only.";
    if (memoryKeys_) return "Keys are kept for this run only.";
    return "Keys stay in " + std::string(PlatformWords::keyStore) + ".";
}

// The timer's callback holds `this`, so it must not outlive the settings.
MacAgentSettings::~MacAgentSettings() { patience_.disconnect(); }

MacAgentSettings::Installed MacAgentSettings::findCLIs() {
    const char* home = g_get_home_dir();
    const char* path = g_getenv("PATH");
    auto isExecutable = [](const std::string& file) {
        // Two calls on purpose: `g_file_test` with both flags joined is true when either holds,
        // and a directory can pass the executable test alone.
        return g_file_test(file.c_str(), G_FILE_TEST_IS_REGULAR) && g_file_test(file.c_str(), G_FILE_TEST_IS_EXECUTABLE);
    };
    Installed out;
    for (auto cli : LocalAgentCLIs::allCases) {
        // An unset PATH is passed as none, which keeps it apart from one that is set but empty.
        auto found = LocalAgentCLIs::locate(cli, home ? home : "", path ? std::optional<std::string>(path) : std::nullopt,
                                            isExecutable);
        if (found) out[cli] = *found;
    }
    return out;
}

std::string MacAgentSettings::account(ProviderID provider) { return std::string(rawValue(provider)) + "-api-key"; }

std::optional<MacSettingWriteFailure> MacAgentSettings::lastWriteFailure() const {
    const auto& all = unsaved();
    if (all.empty()) return std::nullopt;
    return all.back();
}

std::expected<void, PlatformError> MacAgentSettings::put(std::string_view key, const Stored& value) {
    if (const auto* flag = std::get_if<bool>(&value)) return defaults_.setBoolean(key, *flag);
    return defaults_.setString(key, std::get<std::string>(value));
}

// The value stays in memory either way: the local program is written back at launch, so taking
// a value back could change which program runs.
void MacAgentSettings::write(std::string_view key, Stored value, std::string what) {
    // Changes are made on a copy and assigned once at the end, so observers never see a
    // half-updated list.
    auto list = unsaved_.peek();
    // The key's earlier failure goes first. If it fails again it is added at the end, which keeps
    // one entry per key and the newest last, as `lastWriteFailure` expects.
    std::erase_if(list, [&](const auto& failure) { return failure.key == key; });
    if (auto stored = put(key, value); !stored) {
        list.push_back({std::string(key), std::move(what), stored.error().message});
        unsavedValues_.insert_or_assign(std::string(key), std::move(value));
        unsaved_ = std::move(list);
        return;
    }
    // An older value still held for this key is out of date once the new one is stored.
    if (auto held = unsavedValues_.find(key); held != unsavedValues_.end()) unsavedValues_.erase(held);
    // The file takes writes again, so what it refused before is stored now too.
    std::vector<MacSettingWriteFailure> left;
    // Say the effort was refused earlier and the provider has just been stored: the effort is now
    // tried again. It leaves the list if that works, and otherwise stays in its place with the new
    // reason.
    for (auto& failure : list) {
        auto value = unsavedValues_.find(failure.key);
        if (value == unsavedValues_.end()) continue;
        auto again = put(failure.key, value->second);
        if (again) {
            unsavedValues_.erase(value);
            continue;
        }
        failure.reason = again.error().message;
        left.push_back(std::move(failure));
    }
    unsaved_ = std::move(left);
}

void MacAgentSettings::setProvider(ProviderID provider) {
    if (provider_.peek() == provider) return;
    provider_ = provider;
    write(providerKey, std::string(rawValue(provider)), "the default model");
}

// There is no test for an unchanged value, unlike in `setProvider`, so picking the same effort
// again writes it again.
void MacAgentSettings::setEffort(std::string effort) {
    effort_ = effort;
    write(effortKey, std::move(effort), "the thinking effort");
}

void MacAgentSettings::setConfirmMode(MacConfirmMode mode) {
    if (confirmMode_.peek() == mode) return;
    confirmMode_ = mode;
    write(confirmModeKey, std::string(rawValue(mode)), "when the agent asks first");
}

void MacAgentSettings::setShowCursor(bool show) {
    if (showCursor_.peek() == show) return;
    showCursor_ = show;
    write(cursorKey, show, "the agent\u2019s cursor switch");
}

void MacAgentSettings::setLocal(std::optional<LocalAgentCLI> local) {
    // The same value still goes through while it is only the launch's guess, so confirming that
    // guess makes it the user's pick and stores it.
    if (local_.peek() == local && localPicked_.peek()) return;
    local_ = local;
    localPicked_ = true;
    write(agentKey, local ? std::string(rawValue(*local)) : "key", "what runs the agent");
}

void MacAgentSettings::chooseAtLaunch(std::optional<LocalAgentCLI> local) {
    // `local_` starts as none, so a launch that settles on the provider's key changes nothing and
    // writes nothing.
    if (local_.peek() == local) return;
    local_ = local;
    write(agentKey, local ? std::string(rawValue(*local)) : "key", "what runs the agent");
}

ProviderPreset MacAgentSettings::preset() const { return ProviderCatalog::preset(provider()); }

std::string MacAgentSettings::model() const {
    const auto id = provider();
    const auto& all = models();
    if (auto it = all.find(id); it != all.end()) return it->second;
    // Reached when the map has no entry for the provider, which `setModels` can bring about by
    // replacing the whole map.
    return ProviderCatalog::preset(id).defaultModel;
}

void MacAgentSettings::setModel(std::string model) {
    const auto id = provider_.peek();
    // The map takes a copy first, because the next line moves `model` away.
    models_.modify([&](auto& all) { all[id] = model; });
    write(std::string(modelKeyPrefix) + std::string(rawValue(id)), std::move(model), "the default model");
}

// The preset's own label comes first, then one made from the id for a gateway, and last the bare
// id, so an unknown model still shows something.
std::string MacAgentSettings::modelLabel() const {
    const auto p = preset();
    const auto id = model();
    if (auto known = p.model(id)) return known->label;
    if (p.isGateway()) return MobileGatewayModels::label(id);
    return id;
}

std::string MacAgentSettings::label() const {
    if (auto cli = local()) {
        auto name = localModel(*cli);
        return fmt::format("{} \u00B7 {}", LocalAgentCLIs::name(*cli), name.empty() ? "its default model" : name);
    }
    return fmt::format("{} \u00B7 {}", preset().shortName, modelLabel());
}

std::string MacAgentSettings::localModel(LocalAgentCLI cli) const {
    const auto& all = localModels();
    auto it = all.find(cli);
    return it == all.end() ? "" : it->second;
}

void MacAgentSettings::setLocalModel(std::string model, LocalAgentCLI cli) {
    auto trimmed = Text::trimmingWhitespaceAndNewlines(model);
    localModels_.modify([&](auto& all) { all[cli] = trimmed; });
    write(std::string(localModelKeyPrefix) + std::string(rawValue(cli)), std::move(trimmed), fmt::format("the model {} uses", LocalAgentCLIs::name(cli)));
}

std::optional<std::string> MacAgentSettings::apiKey(ProviderID provider) const {
    (void)keyRevision();  // every key reader hears of every key change
    if (keychain_.answersAtOnce()) {
        auto key = keychain_.get(account(provider));
        if (!key || key->empty()) return std::nullopt;
        return key;
    }
    // May start a read but does not wait for it. What follows answers from the last read, and a
    // changed key reaches the caller through `keyRevision`.
    refreshKeys();
    auto found = keys_.find(provider);
    if (found == keys_.end() || !found->second.text || found->second.text->empty()) return std::nullopt;
    return found->second.text;
}

bool MacAgentSettings::keyLocked(ProviderID provider) const {
    (void)keyRevision();
    if (keychain_.answersAtOnce()) return keychain_.locked(account(provider));
    refreshKeys();
    auto found = keys_.find(provider);
    return found != keys_.end() && found->second.locked;
}

std::expected<void, PlatformError> MacAgentSettings::unlockKeys() {
    auto opened = keychain_.unlock();
    if (opened) {
        // The keyring answered and is open: what it holds now replaces what was read, and a
        // first read still under way is overtaken.
        keyRead_.reset();
        // Cleared so that `keysRead` skips no provider: the read below starts after those changes
        // were made, so it cannot be older than they are.
        changedSinceRead_.clear();
        lastKeyRead_ = std::chrono::steady_clock::now();
        keysRead(readKeys(keychain_));
        // Told separately because `keysRead` raises the revision only when some key differs, and
        // key readers should hear of every unlock.
        keyRevision_.modify([](auto& revision) { ++revision; });
        return opened;
    }
    keyRevision_.modify([](auto& revision) { ++revision; });
    return opened;
}

std::expected<void, MacKeyFailure> MacAgentSettings::setAPIKey(std::optional<std::string> key, ProviderID provider) {
    std::optional<std::string> trimmed;
    if (key) {
        trimmed = Text::trimmingWhitespaceAndNewlines(*key);
        std::fill(key->begin(), key->end(), '\0');
        // Blanks alone become a removal: "  abc " is stored as "abc", while "   " ends as no key
        // at all.
        if (trimmed->empty()) trimmed.reset();
    }
    // A keyring that has not answered the read would hold the window as long on a write.
    if (keyringSilent_.peek() && !keychain_.answersAtOnce()) {
        // The text is overwritten but `trimmed` still holds a value, so the choice between save
        // and remove below stays right.
        if (trimmed) std::fill(trimmed->begin(), trimmed->end(), '\0');
        return std::unexpected(MacKeyFailure{trimmed ? MacKeyFailure::Kind::save : MacKeyFailure::Kind::remove, provider,
                                             std::string(MacAgentNoKey::silentTitle), true});
    }
    auto stored = keychain_.set(trimmed, account(provider));
    // With no keyring service at all, the keys move to memory and the same request is made once
    // more there, so the key still works for this run.
    if (!stored && Keychain::isAbsent(stored.error()) && !keychain_.answersAtOnce()) {
        keepKeysInMemory();
        keyRevision_.modify([](auto& revision) { ++revision; });
        stored = keychain_.set(trimmed, account(provider));
    }
    const bool saving = trimmed.has_value();
    if (stored) {
        // Key readers see the new key without waiting for the next read. The copy has to be made
        // before `trimmed` is overwritten below, or the cache would hold zeros.
        keys_[provider] = {trimmed, false};
        // A read already running may have fetched the old key, so `keysRead` is told to leave this
        // provider alone.
        if (keyRead_.isRunning()) changedSinceRead_.insert(provider);
    }
    if (trimmed) std::fill(trimmed->begin(), trimmed->end(), '\0');
    keyRevision_.modify([](auto& revision) { ++revision; });
    // `keys_` was not touched on this path, so the cached key stays as it was.
    if (!stored)
        return std::unexpected(
            MacKeyFailure{saving ? MacKeyFailure::Kind::save : MacKeyFailure::Kind::remove, provider, stored.error().message});
    return {};
}

// The test switch's address applies to whichever provider is current; without it the preset's own
// address is used.
std::string MacAgentSettings::baseURL() const { return baseURL_.value_or(preset().baseURL); }

std::shared_ptr<ModelBackend> MacAgentSettings::backend() const {
    const auto id = provider();
    auto key = apiKey(id);
    if (!key) return nullptr;
    auto p = ProviderCatalog::preset(id);
    // `p` is a copy, so the replaced address stays with this back end and does not alter the
    // catalog's preset.
    p.baseURL = baseURL();
    std::set<std::string, std::less<>> vision;
    for (const auto& m : p.models)
        if (m.vision) vision.insert(m.id);
    return ProviderCatalog::backend(p, std::move(*key), http_, std::move(vision), gatewayRouteForModel);
}

}  // namespace morvane
