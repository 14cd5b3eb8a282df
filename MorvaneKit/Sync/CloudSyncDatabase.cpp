/*
 * Keeps sync records as JSON documents on an HTTP database server, one document to a record,
 * beside a marker document that names the zone's current life. prepare makes the database and
 * marker where they are missing, fetchChanges reads one page of the change feed, and send saves
 * records in bulk and sorts out clashes. A fetch's token joins the marker's zone to a place in the
 * feed, so a token from an earlier life is refused. Requests go through call, which adds the
 * credentials and limits and reports transport errors, while the callers judge the HTTP status,
 * mostly through failure.
 */
#include "MorvaneKit/Sync/CloudSyncDatabase.h"
#include "MorvaneCore/Foundation/Json.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>

#include <glib.h>

#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneCore/Sidebar/FolderShareLink.h"
#include "MorvaneCore/Sync/MobileSyncState.h"
#include "MorvaneKit/Platform/Deadline.h"

namespace morvane {

namespace {

using Kind = SyncFailure::Kind;
// 16 << 20 is 16,777,216 bytes, the most call accepts for one answer. A page of changes arrives
// with its documents inside, so the page size has to suit this limit.
constexpr std::size_t bodyLimit = 16 << 20;
// Documents under _local/ do not appear in the change feed, so the marker never turns up among the
// fetched changes.
constexpr std::string_view markerPath = "_local/zone";

SyncFailure badAnswer(std::string_view what) { return SyncFailure::other("The sync server's answer is unreadable: " + std::string(what)); }

bool isLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.starts_with("127.");
}

// A database name as the protocol allows one: a lower-case letter first.
bool isDatabaseName(std::string_view name) {
    // Capitals are refused throughout, not only at the start: "notes-2" passes, "Notes" and
    // "2notes" do not.
    if (name.empty() || name.size() > 238 || name[0] < 'a' || name[0] > 'z') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || std::string_view("_$()+-/").find(c) != std::string_view::npos;
    });
}

// A revision as the servers write one ("3-9f1c…"); anything else is no tag the server will take.
bool isRevision(std::string_view text) {
    // Splits at the first dash and wants something on both sides: "3-9f1c" passes, while "-9f1c",
    // "3-" and "3-9f-1c" fail, the last because a second dash is not alphanumeric.
    if (text.empty() || text.size() > MobileSyncState::maxOpaqueBytes) return false;
    const auto dash = text.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == text.size()) return false;
    const auto digits = text.substr(0, dash), rest = text.substr(dash + 1);
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           std::all_of(rest.begin(), rest.end(), [](char c) { return g_ascii_isalnum(c); });
}

std::optional<Json> parsed(std::string_view body) {
    return parseJson(body);
}

// A sequence of the change feed: a text (clustered servers) or a whole number.
bool isSequence(const Json& j) { return j.is_string() || j.is_number_unsigned() || (j.is_number_integer() && j.get<std::int64_t>() >= 0); }

// A text goes out bare, since dump would put quotes around it; the number 42 becomes "42".
std::string sequenceText(const Json& seq) { return seq.is_string() ? seq.get<std::string>() : seq.dump(); }

// The token carries the zone's life with the feed's place in it; a malformed one reads as none.
std::optional<std::pair<std::string, Json>> readToken(const SyncBytes& token) {
    auto j = parsed(token);
    if (!j || !j->is_object()) return std::nullopt;
    auto zone = j->find("zone");
    auto seq = j->find("seq");
    if (zone == j->end() || !zone->is_string() || seq == j->end() || !isSequence(*seq)) return std::nullopt;
    return std::pair{zone->get<std::string>(), *seq};
}

// A token over the limit is dropped and not cut, because a cut one would no longer parse. The
// fetch then carries no token, and a later fetch without one starts at the beginning of the feed.
std::optional<SyncBytes> makeToken(const std::string& zone, const Json& seq) {
    SyncBytes text = Json{{"zone", zone}, {"seq", seq}}.dump();
    if (text.size() > MobileSyncState::maxOpaqueBytes) return std::nullopt;
    return text;
}

std::optional<std::string> stringAt(const Json& j, std::string_view key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Takes whole seconds only: "120" gives 120.0. The header's date form, a negative number and
// trailing characters, as in "120s", all give nothing.
std::optional<double> retryAfter(const HTTPHeaders& headers) {
    auto value = headers.get("Retry-After");
    if (!value) return std::nullopt;
    std::int64_t seconds = 0;
    const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), seconds);
    if (error != std::errc{} || end != value->data() + value->size() || seconds < 0) return std::nullopt;
    return static_cast<double>(seconds);
}

// Errors not named here count as network trouble, a kind of its own that callers can tell from the
// worded failures above.
SyncFailure transportFailure(const PlatformError& error) {
    switch (error.code) {
    case PlatformError::Code::tooLarge: return SyncFailure::other("The sync server's answer is too large.");
    case PlatformError::Code::cancelled: return SyncFailure::other("The sync was cancelled.");
    case PlatformError::Code::invalidInput: return SyncFailure::other(error.message);
    default: return SyncFailure::of(Kind::network);
    }
}

}  // namespace

std::expected<CloudSyncAccount, std::string> CloudSyncAccount::make(std::string_view address, std::string user,
                                                                     std::string keyService, std::string database) {
    auto url = URL::parse(address);
    const bool https = url && url->hasScheme("https");
    if (!url || !(https || url->hasScheme("http")) || !url->host())
        return std::unexpected("The sync server's address is not an http or https address.");
    // Request addresses are built from this one, so a password in it would be carried along in
    // each of them.
    if (url->user() || url->password())
        return std::unexpected("The sync server's address may not hold a user name or password; they are asked for separately.");
    // databaseURL appends its path to the address as text; after a "?" or "#" that path would
    // become part of the query or fragment.
    if (url->query() || url->fragment()) return std::unexpected("The sync server's address may not have a query or fragment.");
    if (!https && !isLoopback(*url->host()))
        return std::unexpected("The sync server's address must start with https:// (plain http is taken only for " +
                               std::string(PlatformWords::thisComputer) + " itself).");
    if (!isDatabaseName(database)) return std::unexpected("The sync database's name is not one the server takes.");
    // Basic authentication splits the pair at its first colon: user "a:b" with password "c" would
    // arrive as user "a" with password "b:c".
    if (user.find(':') != std::string::npos || user.find('\0') != std::string::npos)
        return std::unexpected("The sync user name may not hold a colon.");
    CloudSyncAccount account{*url, std::move(database), std::move(user), std::move(keyService)};
    return account;
}

// The page size is at least 1. With 0, the test for a full page in fetchChanges would hold even
// for an empty page, and more changes would be announced without end.
CloudSyncDatabase::CloudSyncDatabase(CloudSyncAccount account, std::shared_ptr<Keychain> keys, std::size_t pageSize,
                                     std::chrono::milliseconds callDeadline)
    : account_(std::move(account)), keys_(std::move(keys)), pageSize_(std::max<std::size_t>(pageSize, 1)), callDeadline_(callDeadline),
      client_([] {
          HTTPClient::Options options;
          // This bounds silence on the connection, not the length of a call; callDeadline_ bounds
          // the whole.
          options.ioTimeout = std::chrono::seconds(60);
          return options;
      }()) {}

// Trailing slashes are cut so that the join has exactly one. The name is encoded as a single path
// segment: "team/notes" becomes "team%2Fnotes". The part below is added as it is, so callers pass
// it ready for use and append their own query.
std::string CloudSyncDatabase::databaseURL(std::string_view below) const {
    std::string base = account_.server.absoluteString();
    while (base.ends_with('/')) base.pop_back();
    std::string url = base + "/" + percentEncode(account_.database, PercentEncodeSet::unreserved());
    if (!below.empty()) url += "/" + std::string(below);
    return url;
}

// Optional fields that are unset are left out, not written as null. The "deleted" here is an
// ordinary field, so a removed record stays a full document in the feed and is read back by
// record(). The revision is not included; send adds it.
Json CloudSyncDatabase::document(const SyncRecord& record) {
    Json doc{{"_id", record.id.string()},
             {"type", std::string(recordType)},
             {"kind", record.kind == SyncRecord::Kind::folder ? "folder" : "tab"},
             {"spaceID", record.spaceID.string()},
             {"spaceTitle", record.spaceTitle}};
    if (record.parentID) doc["parentID"] = record.parentID->string();
    doc["position"] = record.position;
    doc["title"] = record.title;
    if (record.url) doc["url"] = *record.url;
    doc["modifiedAt"] = SyncDate::json(record.modifiedAt);
    doc["deleted"] = record.deleted ? 1 : 0;
    return doc;
}

// Reads back what document() writes. Without a valid id, kind, space and date there is no record;
// the other fields fall back to empty, zero or unset. fetchChanges passes over a document that
// gives nothing, while send reports it as unreadable.
std::optional<SyncRecord> CloudSyncDatabase::record(const Json& doc) {
    if (!doc.is_object()) return std::nullopt;
    const auto id = stringAt(doc, "_id").and_then([](const std::string& s) { return UUID::fromString(s); });
    const auto kind = stringAt(doc, "kind");
    const auto space = stringAt(doc, "spaceID").and_then([](const std::string& s) { return UUID::fromString(s); });
    if (!id || !kind || (*kind != "folder" && *kind != "tab") || !space) return std::nullopt;
    SyncRecord out;
    // The exception stops here, so that one document with a bad date does not end the reading of a
    // whole page.
    try {
        out.modifiedAt = SyncDate::require(doc, "modifiedAt");
    } catch (const JsonDecodingError&) {
        return std::nullopt;
    }
    out.id = *id;
    out.kind = *kind == "folder" ? SyncRecord::Kind::folder : SyncRecord::Kind::tab;
    out.spaceID = *space;
    out.spaceTitle = stringAt(doc, "spaceTitle").value_or("");
    // A parent that is not a UUID reads as no parent and does not cost the record.
    out.parentID = stringAt(doc, "parentID").and_then([](const std::string& s) { return UUID::fromString(s); });
    if (auto it = doc.find("position"); it != doc.end()) out.position = jsonDecode<double>(*it).value_or(0);
    out.title = stringAt(doc, "title").value_or("");
    out.url = stringAt(doc, "url");
    // Written as 1 or 0; a value that does not decode as a whole number counts as not deleted.
    if (auto it = doc.find("deleted"); it != doc.end()) out.deleted = jsonDecode<std::int64_t>(*it).value_or(0) != 0;
    // A tab is only ever a web address, as a shared folder's links are; a removal needs none.
    if (out.kind == SyncRecord::Kind::tab && !out.deleted && out.url && !FolderShareLink::webURL(*out.url)) return std::nullopt;
    return out;
}

// Here 404 means the database or a document in it is missing. accountStatus asks about the server
// itself, so it handles 404 before coming here. The 429 and 50x cases are taken as passing, and
// carry the server's waiting time if it gave one.
SyncFailure CloudSyncDatabase::failure(const HTTPResult& result) {
    switch (result.status) {
    case 401: return SyncFailure::of(Kind::noAccount);
    case 403: return SyncFailure::of(Kind::restricted);
    case 404: return SyncFailure::of(Kind::zoneMissing);
    case 429:
    case 502:
    case 503:
    case 504: return SyncFailure::tryLater(retryAfter(result.headers));
    case 507: return SyncFailure::of(Kind::quotaExceeded);
    default: break;
    }
    // The server's own reason is added when the body is an object that has one, cut to 200 bytes
    // to keep the message short.
    std::string reason;
    if (auto body = parsed(result.body); body && body->is_object()) reason = stringAt(*body, "reason").value_or("");
    if (reason.size() > 200) reason.resize(200);
    std::string text = "The sync server answered " + std::to_string(result.status);
    if (!reason.empty()) text += ": " + reason;
    return SyncFailure::other(text);
}

// Every request goes through here: the password is read from the keyring for it and sent
// only in the Authorization header.
Task<std::expected<HTTPResult, SyncFailure>> CloudSyncDatabase::call(HTTPRequest request) {
    request.header("Accept", "application/json");
    // A redirect could carry the password to another host: it is an answer, not followed.
    request.followRedirects = false;
    // With a user set, a request goes out only once a password has been found. No keyring or no
    // stored password gives noAccount; a keyring that fails to answer gives a failure with its
    // message.
    if (!account_.user.empty()) {
        auto password = keys_ ? keys_->password(account_.keyService, account_.keyAccount())
                              : std::expected<std::optional<std::string>, PlatformError>(std::nullopt);
        if (!password) co_return std::unexpected(SyncFailure::other("The keyring could not be read: " + password.error().message));
        if (!*password) co_return std::unexpected(SyncFailure::of(Kind::noAccount));
        const std::string pair = account_.user + ":" + **password;
        // GLib allocates this text, so it is released with g_free once the header's string has
        // been built from it.
        gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(pair.data()), pair.size());
        request.header("Authorization", std::string("Basic ") + encoded);
        g_free(encoded);
    }
    // The idle timeout starts again with each byte: a server that trickles is stopped by the deadline.
    auto timed = co_await withDeadline(callDeadline_, "The sync server's answer", client_.fetch(std::move(request), bodyLimit));
    // Two layers are unwrapped: the deadline's outcome first, then the transport's. An answer with
    // any HTTP status counts as success here, so callers must check the status themselves.
    if (!timed) co_return std::unexpected(SyncFailure::of(Kind::network));
    auto& result = *timed;
    if (!result) co_return std::unexpected(transportFailure(result.error()));
    co_return std::move(*result);
}

// Asks at the server's root and not under the database, so it can answer before prepare has made
// one.
Task<SyncResult<SyncAccountStatus>> CloudSyncDatabase::accountStatus() {
    std::string base = account_.server.absoluteString();
    while (base.ends_with('/')) base.pop_back();
    auto result = co_await call(HTTPRequest::get(base + "/_session"));
    if (!result) {
        // A missing password is a state of the account, not an error, so it is returned as a
        // status.
        if (result.error().kind == Kind::noAccount) co_return SyncAccountStatus::noAccount;
        co_return std::unexpected(result.error());
    }
    switch (result->status) {
    case 200: co_return SyncAccountStatus::available;
    case 401: co_return SyncAccountStatus::noAccount;
    case 403: co_return SyncAccountStatus::restricted;
    case 404: co_return std::unexpected(SyncFailure::other("The sync server does not answer as a record database."));
    default: co_return std::unexpected(failure(*result));
    }
}

// The marker's text, or zoneMissing when the database or its marker is not there.
Task<SyncResult<std::string>> CloudSyncDatabase::zoneMarker() {
    auto result = co_await call(HTTPRequest::get(databaseURL(markerPath)));
    if (!result) co_return std::unexpected(result.error());
    // A 404 for the database and one for the marker both become zoneMissing through failure, which
    // is what prepare waits for.
    if (result->status != 200) co_return std::unexpected(failure(*result));
    auto doc = parsed(result->body);
    if (!doc || !doc->is_object()) co_return std::unexpected(badAnswer("the zone marker is not a JSON object"));
    auto zone = stringAt(*doc, "zone");
    // A zone name that is absent, empty or over 64 bytes counts as no marker, so prepare writes a
    // new one. A body that is not a JSON object is an error instead, and prepare stops at it.
    if (!zone || zone->empty() || zone->size() > 64) co_return std::unexpected(SyncFailure::of(Kind::zoneMissing));
    co_return std::move(*zone);
}

// Makes sure of the database first and the marker second, as the marker lives inside it. When both
// are there, only reads are sent, so it can be called again without changing the zone.
Task<SyncResult<void>> CloudSyncDatabase::prepare() {
    // Only a missing database is made: a user who is no server admin may not make one, but may
    // use the one made for them.
    auto held = co_await call(HTTPRequest::get(databaseURL()));
    if (!held) co_return std::unexpected(held.error());
    if (held->status == 404) {
        auto made = co_await call(HTTPRequest("PUT", databaseURL()));
        if (!made) co_return std::unexpected(made.error());
        // 412 says the database already exists, as when another device made it between the look
        // above and this request.
        if (made->status != 201 && made->status != 202 && made->status != 412) co_return std::unexpected(failure(*made));
    } else if (held->status != 200) {
        co_return std::unexpected(failure(*held));
    }

    auto marker = co_await zoneMarker();
    if (marker) co_return SyncResult<void>{};
    // Only a missing marker may be replaced. Writing one after, say, a network error would start a
    // new life of the zone, and tokens from the old one would be answered with changeTokenExpired.
    if (marker.error().kind != Kind::zoneMissing) co_return std::unexpected(marker.error());
    // A new life of the zone; a marker that is there but unreadable is replaced under its revision.
    Json doc{{"zone", UUID::random().string()}};
    auto unreadable = co_await call(HTTPRequest::get(databaseURL(markerPath)));
    if (unreadable && unreadable->status == 200)
        if (auto old = parsed(unreadable->body); old && old->is_object())
            if (auto rev = stringAt(*old, "_rev")) doc["_rev"] = *rev;
    HTTPRequest put("PUT", databaseURL(markerPath));
    put.body = doc.dump();
    put.contentType = "application/json";
    auto written = co_await call(std::move(put));
    if (!written) co_return std::unexpected(written.error());
    // 409: another device wrote the marker first, and its life is the zone's.
    if (written->status != 201 && written->status != 200 && written->status != 409) co_return std::unexpected(failure(*written));
    co_return SyncResult<void>{};
}

// The marker is read on every fetch, before the token is used. A token for zone A against a marker
// that says B ends in changeTokenExpired; one that cannot be read counts as none, and the feed is
// read from its start.
Task<SyncResult<SyncFetch>> CloudSyncDatabase::fetchChanges(std::optional<SyncBytes> since) {
    auto zone = co_await zoneMarker();
    if (!zone) co_return std::unexpected(zone.error());
    std::optional<Json> seq;
    if (since) {
        if (auto token = readToken(*since)) {
            if (token->first != *zone) co_return std::unexpected(SyncFailure::of(Kind::changeTokenExpired));
            seq = token->second;
        }
    }
    // include_docs puts each document inside its change, so no further request per record is
    // needed.
    std::string url = databaseURL("_changes") + "?include_docs=true&limit=" + std::to_string(pageSize_);
    // A sequence may hold characters that mean something in a query, such as "+" or "&", so it is
    // encoded.
    if (seq) url += "&since=" + percentEncode(sequenceText(*seq), PercentEncodeSet::unreserved());
    auto result = co_await call(HTTPRequest::get(url));
    if (!result) co_return std::unexpected(result.error());
    // A place in the feed the server no longer takes: fetch again from the beginning.
    if (result->status == 400 && seq) co_return std::unexpected(SyncFailure::of(Kind::changeTokenExpired));
    if (result->status != 200) co_return std::unexpected(failure(*result));

    auto page = parsed(result->body);
    if (!page || !page->is_object()) co_return std::unexpected(badAnswer("the change feed is not a JSON object"));
    auto results = page->find("results");
    auto last = page->find("last_seq");
    if (results == page->end() || !results->is_array()) co_return std::unexpected(badAnswer("the change feed has no results"));
    if (last == page->end() || !isSequence(*last)) co_return std::unexpected(badAnswer("the change feed has no last sequence"));

    SyncFetch fetch;
    // A malformed change fails the whole page: the new token points past the page, so skipping the
    // change would lose it for good. A sound document that is merely no record is passed over.
    for (const auto& change : *results) {
        if (!change.is_object()) co_return std::unexpected(badAnswer("a change is not an object"));
        const auto id = stringAt(change, "id");
        if (!id) co_return std::unexpected(badAnswer("a change has no id"));
        // This is a removal by the server, with no record to read. Ids that are not UUIDs belong
        // to other documents and are ignored. Records marked deleted by a device arrive below,
        // among the changed ones.
        if (auto deleted = change.find("deleted"); deleted != change.end() && *deleted == true) {
            if (auto uuid = UUID::fromString(*id)) fetch.deleted.push_back(*uuid);
            continue;
        }
        auto doc = change.find("doc");
        if (doc == change.end() || !doc->is_object()) co_return std::unexpected(badAnswer("a change has no document"));
        // The revision becomes the record's tag, which send gives back as _rev, so it has to be
        // one the server will accept.
        const auto rev = stringAt(*doc, "_rev");
        if (!rev || !isRevision(*rev)) co_return std::unexpected(badAnswer("a document's revision is not a revision"));
        if (auto r = record(*doc)) fetch.changed.push_back({std::move(*r), *rev});
    }
    // A server that counts what is left is believed, even if the page is full. Otherwise a full
    // page suggests more: with a page size of 100, 100 results mean another fetch, which may turn
    // out empty, and 99 mean the end.
    if (auto pending = page->find("pending"); pending != page->end())
        fetch.moreComing = jsonDecode<std::int64_t>(*pending).value_or(0) > 0;
    else
        fetch.moreComing = results->size() >= pageSize_;
    // The zone is the one read before the feed. If it was remade in between, the next fetch finds
    // the mismatch and starts over.
    fetch.token = makeToken(*zone, *last);
    co_return fetch;
}

// Gives outcomes by record id. Say A is accepted, B was changed on the server and C was removed
// there: the first round yields SyncSaved for A and SyncConflict for B, and the second sends C
// alone, as new. If a request itself fails in either round, the call returns that failure without
// the outcomes gathered so far, though the server may have saved some records.
Task<SyncResult<SyncSendOutcomes>> CloudSyncDatabase::send(std::vector<RemoteSyncRecord> records) {
    SyncSendOutcomes outcomes;
    std::vector<RemoteSyncRecord> batch = std::move(records);
    // A second round saves, as new, records whose tag names a document the server no longer has.
    for (int round = 0; round < 2 && !batch.empty(); ++round) {
        Json docs = Json::array();
        for (const auto& remote : batch) {
            Json doc = document(remote.record);
            // A record without a usable tag goes out as new. If the server already has it, the
            // answer is a conflict, and the lookup below fetches the server's version.
            if (remote.tag && isRevision(*remote.tag)) doc["_rev"] = *remote.tag;
            docs.push_back(std::move(doc));
        }
        HTTPRequest post("POST", databaseURL("_bulk_docs"));
        post.body = Json{{"docs", std::move(docs)}}.dump();
        post.contentType = "application/json";
        auto result = co_await call(std::move(post));
        if (!result) co_return std::unexpected(result.error());
        if (result->status != 201 && result->status != 200) co_return std::unexpected(failure(*result));
        auto answers = parsed(result->body);
        if (!answers || !answers->is_array()) co_return std::unexpected(badAnswer("the save results are not a list"));

        std::vector<UUID> clashed;
        // The request can succeed while single records fail, so each answer is judged alone.
        // Answers are matched by id and not by their place in the list.
        for (const auto& answer : *answers) {
            if (!answer.is_object()) co_return std::unexpected(badAnswer("a save result is not an object"));
            const auto uuid = stringAt(answer, "id").and_then([](const std::string& s) { return UUID::fromString(s); });
            if (!uuid) continue;
            if (auto error = stringAt(answer, "error")) {
                if (*error == "conflict") {
                    clashed.push_back(*uuid);
                    // A clash is settled only by the lookup below. Erasing also drops a saved
                    // outcome noted earlier when the same id was sent twice.
                    outcomes.erase(*uuid);
                } else if (*error == "unauthorized") {
                    outcomes.insert_or_assign(*uuid, SyncFailure::of(Kind::noAccount));
                } else if (*error == "forbidden") {
                    outcomes.insert_or_assign(*uuid, SyncFailure::of(Kind::restricted));
                } else {
                    std::string reason = stringAt(answer, "reason").value_or(*error);
                    if (reason.size() > 200) reason.resize(200);
                    outcomes.insert_or_assign(*uuid, SyncFailure::other("The sync server did not save the record: " + reason));
                }
                continue;
            }
            const auto rev = stringAt(answer, "rev");
            if (!rev || !isRevision(*rev)) co_return std::unexpected(badAnswer("a saved record's revision is not a revision"));
            outcomes.insert_or_assign(*uuid, SyncSaved{*rev});
        }
        if (clashed.empty()) break;

        // The server's versions of the clashed records, in one request.
        Json keys = Json::array();
        for (const auto& id : clashed) keys.push_back(id.string());
        HTTPRequest look("POST", databaseURL("_all_docs") + "?include_docs=true");
        look.body = Json{{"keys", std::move(keys)}}.dump();
        look.contentType = "application/json";
        auto found = co_await call(std::move(look));
        if (!found) co_return std::unexpected(found.error());
        if (found->status != 200) co_return std::unexpected(failure(*found));
        auto listing = parsed(found->body);
        if (!listing || !listing->is_object() || !listing->contains("rows") || !(*listing)["rows"].is_array())
            co_return std::unexpected(badAnswer("the listing of clashed records has no rows"));

        std::unordered_set<UUID> gone;
        for (const auto& row : (*listing)["rows"]) {
            if (!row.is_object()) co_return std::unexpected(badAnswer("a listed record is not an object"));
            const auto uuid = stringAt(row, "key").and_then([](const std::string& s) { return UUID::fromString(s); });
            if (!uuid || std::find(clashed.begin(), clashed.end(), *uuid) == clashed.end()) continue;
            // A key that was never stored comes back as a row without a doc, and a removed one
            // with a null doc; neither is an object.
            auto doc = row.find("doc");
            if (doc == row.end() || !doc->is_object()) {
                gone.insert(*uuid);  // never stored, or removed on the server
                continue;
            }
            const auto rev = stringAt(*doc, "_rev");
            if (!rev || !isRevision(*rev)) co_return std::unexpected(badAnswer("a document's revision is not a revision"));
            // The conflict hands over the server's record together with its revision, which a
            // later send needs as the tag to replace that version.
            if (auto server = record(*doc))
                outcomes.insert_or_assign(*uuid, SyncConflict{{std::move(*server), *rev}});
            else
                outcomes.insert_or_assign(*uuid, SyncFailure::other("The server's version of " + uuid->string() + " is unreadable."));
        }
        std::vector<RemoteSyncRecord> again;
        for (auto& remote : batch)
            if (gone.contains(remote.record.id)) {
                // The old tag names a revision of a document that is gone; sent again, it would
                // only clash once more.
                remote.tag.reset();
                again.push_back(std::move(remote));
            }
        // Only the gone records go round again. With none, the batch is empty and the loop ends.
        batch = std::move(again);
    }
    co_return outcomes;
}

}  // namespace morvane
