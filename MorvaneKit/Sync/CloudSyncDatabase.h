#pragma once
#include <chrono>
#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneKit/Platform/HTTPClient.h"
#include "MorvaneKit/Platform/Keychain.h"
#include "MorvaneKit/Sync/SyncDatabase.h"

namespace morvane {

// Where the records live and who signs in. The address comes from outside, so it is read, never
// pasted: http(s) only, no user name or password in it, no query or fragment, and plain http
// only to this computer's own addresses, so a password never crosses the network in the clear.
struct CloudSyncAccount {
    static constexpr std::string_view defaultDatabase = "sidebar";

    URL server;                                // the server's root, a path below a host allowed
    std::string database{defaultDatabase};     // the zone: one database of records
    std::string user;                          // empty: no sign-in
    // The password is filed in the keyring under this service and the account "sidebar-sync:<user>".
    std::string keyService;

    static std::expected<CloudSyncAccount, std::string> make(std::string_view address, std::string user,
                                                             std::string keyService,
                                                             std::string database = std::string(defaultDatabase));
    std::string keyAccount() const { return "sidebar-sync:" + user; }
};

// The record database on a CouchDB-protocol server: one document per record, the document's
// revision as the tag, saves that name the known revision (so a clash answers 409), the change
// feed's sequence inside the token. A zone marker (a local document) names the database's
// current life, so a token of an earlier life reads as expired rather than as a place in this one.
// callback-safe: the sync engine that owns it awaits each call in the frame that holds it
class CloudSyncDatabase : public SyncDatabase {
public:
    static constexpr std::string_view recordType = "SidebarItem";
    static constexpr std::size_t defaultPageSize = 500;

    // Each request to the server, its whole answer read, ends within this, however the server sends it.
    static constexpr std::chrono::milliseconds defaultCallDeadline{120'000};

    CloudSyncDatabase(CloudSyncAccount account, std::shared_ptr<Keychain> keys,
                      std::size_t pageSize = defaultPageSize, std::chrono::milliseconds callDeadline = defaultCallDeadline);

    Task<SyncResult<SyncAccountStatus>> accountStatus() override;
    Task<SyncResult<void>> prepare() override;
    Task<SyncResult<SyncFetch>> fetchChanges(std::optional<SyncBytes> since) override;
    Task<SyncResult<SyncSendOutcomes>> send(std::vector<RemoteSyncRecord> records) override;

    // A record as its document (no revision) and back; none when the document is unusable (a live
    // tab whose address is not a web address among them).
    static Json document(const SyncRecord& record);
    static std::optional<SyncRecord> record(const Json& document);
    // What an HTTP answer that is no success stands for.
    static SyncFailure failure(const HTTPResult& result);

    const CloudSyncAccount& account() const { return account_; }

private:
    struct Reply;
    Task<std::expected<HTTPResult, SyncFailure>> call(HTTPRequest request);
    Task<SyncResult<std::string>> zoneMarker();
    std::string databaseURL(std::string_view below = "") const;

    CloudSyncAccount account_;
    std::shared_ptr<Keychain> keys_;
    std::size_t pageSize_;
    std::chrono::milliseconds callDeadline_;
    HTTPClient client_;
};

}  // namespace morvane
