#pragma once
#include <chrono>
#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <set>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <sigc++/connection.h>

#include "MorvaneCore/Agent/MacConfirmMode.h"
#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneKit/Local/LocalAgentCLI.h"
#include "MorvaneKit/Platform/PlatformError.h"
#include "MorvaneKit/Platform/Task.h"
#include "MorvaneKit/Providers/ModelBackend.h"
#include "MorvaneKit/Providers/ProviderID.h"
#include "MorvaneKit/Providers/ProviderPreset.h"
#include "MorvaneMac/Agent/MacKeychain.h"

namespace morvane {

class HTTPClient;
class UserDefaults;

// A key the keyring would not store or remove. Nothing changed: the provider keeps the key it
// had. `reason` is the keyring's own explanation and never holds a key.
struct MacKeyFailure {
    enum class Kind { save, remove };
    Kind kind = Kind::save;
    ProviderID provider = ProviderID::anthropic;
    std::string reason;
    bool keyringSilent = false;  // not tried: the keyring has not answered the read

    // What the key sheet shows: "Couldn’t save the Claude key in the keyring, so nothing changed."
    std::string message() const;
    bool operator==(const MacKeyFailure&) const = default;
};

// A choice the user defaults would not store. It still holds in memory, so it lasts until the
// process ends. `reason` is the defaults file's own explanation.
struct MacSettingWriteFailure {
    std::string key;   // the defaults key the choice is kept under
    std::string what;  // "the thinking effort"
    std::string reason;

    // "Couldn’t save the thinking effort; it holds until Morvane quits." and the reason under it.
    std::string message() const;
    bool operator==(const MacSettingWriteFailure&) const = default;
};

// The agent's configuration: provider, model per provider, effort, confirmation mode, cursor
// switch, local agent program and its model, kept in the user defaults; the providers' API
// keys, kept in the keychain (or only in memory); and the model back end a run talks to.
// One per process, on the main thread; views observe it the way they observe the browser.
class MacAgentSettings : public Observable {
public:
    using Installed = std::map<LocalAgentCLI, std::string>;  // program -> executable path

    static constexpr std::string_view providerKey = "morvane.provider";
    static constexpr std::string_view modelKeyPrefix = "morvane.model.";
    static constexpr std::string_view effortKey = "morvane.effort";
    static constexpr std::string_view confirmModeKey = "morvane.confirmMode";
    static constexpr std::string_view cursorKey = "morvane.showAgentCursor";
    static constexpr std::string_view agentKey = "morvane.mac.agent";
    static constexpr std::string_view localModelKeyPrefix = "morvane.mac.model.";
    // Hidden test switch: the chosen provider's base address becomes this loopback address.
    static constexpr std::string_view baseURLSwitch = "MorvaneProviderBaseURL";

    // Where keys and requests go; the defaults serve the program, tests pass their own.
    struct Stores {
        Stores() {}
        std::shared_ptr<Keychain> keychain;                         // none: the Secret Service
        std::string service = std::string(MacKeychain::standardService);
        std::shared_ptr<HTTPClient> http;                           // none: one made here
        // How long the first read of the keys may go unanswered before the keyring counts as
        // silent.
        std::chrono::milliseconds keyringPatience{5000};
    };

    // Loads every value from `defaults`; with `memoryKeys` the keychain is never touched and
    // keys live in this object only.
    MacAgentSettings(UserDefaults& defaults, bool memoryKeys, Installed installed, Stores stores = Stores());
    ~MacAgentSettings();

    // The local agent programs found on this machine.
    static Installed findCLIs();
    // "<provider>-api-key"
    static std::string account(ProviderID provider);

    ProviderID provider() const { return provider_.get(); }
    void setProvider(ProviderID provider);
    const std::string& effort() const { return effort_.get(); }
    void setEffort(std::string effort);
    MacConfirmMode confirmMode() const { return confirmMode_.get(); }
    void setConfirmMode(MacConfirmMode mode);
    bool showCursor() const { return showCursor_.get(); }
    void setShowCursor(bool show);
    // Every provider's model id. Assigning the whole map stores nothing; `setModel` does.
    const std::map<ProviderID, std::string>& models() const { return models_.get(); }
    void setModels(std::map<ProviderID, std::string> models) { models_ = std::move(models); }
    // Grows whenever a key is set or removed; key readers observe it.
    std::uint64_t keyRevision() const { return keyRevision_.get(); }
    // The program chats run on; none: the chosen provider with its key.
    std::optional<LocalAgentCLI> local() const { return local_.get(); }
    // The user's pick: stored, and from now on the choice counts as theirs (see `localPicked`).
    void setLocal(std::optional<LocalAgentCLI> local);
    // What runs the agent is the user's own pick, stored at an earlier run or made in this one,
    // and not the launch's guess from the keys and the programs found.
    bool localPicked() const { return localPicked_.get(); }
    const Installed& installed() const { return installed_; }
    // Every program's model name. Assigning the whole map stores nothing; `setLocalModel` does.
    const std::map<LocalAgentCLI, std::string>& localModels() const { return localModels_.get(); }
    void setLocalModels(std::map<LocalAgentCLI, std::string> models) { localModels_ = std::move(models); }
    UserDefaults& defaults() const { return defaults_; }
    // The choices whose last write failed, oldest first, one per key. A write that works stores
    // them again too; each one stored leaves the list.
    const std::vector<MacSettingWriteFailure>& unsaved() const { return unsaved_.get(); }
    // The newest of them; none once every choice is stored.
    std::optional<MacSettingWriteFailure> lastWriteFailure() const;
    // Keys live in this object only: asked for at launch, or as no keyring service runs in this
    // session (`noKeyring`), so a key the user adds still works until Morvane quits.
    bool memoryKeys() const { return memoryKeys_ || noKeyring_.get(); }
    bool noKeyring() const { return noKeyring_.get(); }
    // Where the keys are kept, as the key sheet and the provider rows say it: the keyring, or
    // with the in-memory keys this run alone.
    std::string keysStay() const;   // "Stays in the keyring." / "Kept for this run only: ..."
    std::string keyPlace() const;   // "in the keyring" / "for this run only"
    std::string keysFooter() const;  // the models card's footer
    std::string keysKept() const;    // the About page's "Keys stay in the keyring."

    // The current provider's built-in preset.
    ProviderPreset preset() const;
    // The current provider's model id, as stored (not trimmed, not checked against the preset).
    std::string model() const;
    void setModel(std::string model);
    std::string modelLabel() const;
    // What the model pill shows: "Claude · Claude Sonnet 5.5", "Codex · its default model".
    std::string label() const;
    std::string localModel(LocalAgentCLI cli) const;
    // Trims the name; the empty string means the program's own default model.
    void setLocalModel(std::string model, LocalAgentCLI cli);

    // Read from the store on every call when it answers at once. A keyring, which may be slow or
    // never answer, is read on a worker instead: at start, then again at most every few seconds
    // while keys are asked for, and the keys last read are given meanwhile; setting, removing
    // and unlocking update them at once.
    std::optional<std::string> apiKey(ProviderID provider) const;
    // The provider's key is kept in a locked keyring: `apiKey` gives none until it is unlocked.
    bool keyLocked(ProviderID provider) const;
    // The keys are still being read from the keyring: `apiKey` gives none until they are.
    bool readingKeys() const { return readingKeys_.get(); }
    // The first read has gone unanswered for longer than the stores' patience: the keyring may
    // never answer. Still reading, so a late answer is taken.
    bool keyringSilent() const { return keyringSilent_.get(); }
    // Asks the keyring afresh, leaving a read that never came back; the patience starts again.
    void readKeysAgain();
    // Asks the keyring to unlock the keys, which may show the desktop's password prompt and waits
    // for it. Key readers are told either way; fails when the keyring stays locked.
    std::expected<void, PlatformError> unlockKeys();
    // Stores the trimmed key in place of the provider's; nothing or blanks remove it. On failure
    // the provider keeps the key it had. Key readers are told either way.
    std::expected<void, MacKeyFailure> setAPIKey(std::optional<std::string> key, ProviderID provider);

    // A new back end for the current provider over the shared HTTP client, at the test switch's
    // address when one is given; none without a key.
    std::shared_ptr<ModelBackend> backend() const;
    // The base address the current provider's back end reaches.
    std::string baseURL() const;
    // The one HTTP client of every back end.
    const std::shared_ptr<HTTPClient>& http() const { return http_; }

private:
    using KeyReads = std::map<ProviderID, MacKeychain::Read>;
    static constexpr std::chrono::seconds keyRereadInterval{2};
    static KeyReads readKeys(const MacKeychain& keychain);
    void startKeyRead() const;
    void refreshKeys() const;
    void keysRead(KeyReads keys);
    // No keyring service runs: from now on the keys are kept here for this run.
    void keepKeysInMemory();
    // The launch's own choice: stored when it changes, but not the user's pick.
    void chooseAtLaunch(std::optional<LocalAgentCLI> local);

    using Stored = std::variant<std::string, bool>;
    void write(std::string_view key, Stored value, std::string what);
    std::expected<void, PlatformError> put(std::string_view key, const Stored& value);

    UserDefaults& defaults_;
    const bool memoryKeys_;
    const Installed installed_;
    MacKeychain keychain_;
    std::shared_ptr<HTTPClient> http_;
    std::optional<std::string> baseURL_;  // from the test switch, loopback only

    Observed<ProviderID> provider_{this, ProviderID::anthropic};
    Observed<std::string> effort_{this, "medium"};
    Observed<MacConfirmMode> confirmMode_{this, MacConfirmMode::askFirst};
    Observed<bool> showCursor_{this, true};
    Observed<std::map<ProviderID, std::string>> models_{this};
    Observed<std::uint64_t> keyRevision_{this, 0};
    Observed<std::optional<LocalAgentCLI>> local_{this};
    Observed<bool> localPicked_{this, false};
    Observed<std::map<LocalAgentCLI, std::string>> localModels_{this};
    Observed<std::vector<MacSettingWriteFailure>> unsaved_{this};
    std::map<std::string, Stored, std::less<>> unsavedValues_;  // what each unsaved key was to hold

    KeyReads keys_;
    std::set<ProviderID> changedSinceRead_;  // set or removed here while a read ran
    bool keysEverRead_ = false;
    mutable Observed<bool> readingKeys_{this, false};
    mutable Observed<bool> keyringSilent_{this, false};
    Observed<bool> noKeyring_{this, false};
    const std::chrono::milliseconds keyringPatience_;
    mutable sigc::connection patience_;
    mutable std::chrono::steady_clock::time_point lastKeyRead_{};
    std::optional<std::string> savedAgent_;    // the stored choice of what runs the agent
    bool choiceWaitsForKeys_ = false;          // that choice is made once the keys are read
    mutable ScopedTask keyRead_;
};

}  // namespace morvane
