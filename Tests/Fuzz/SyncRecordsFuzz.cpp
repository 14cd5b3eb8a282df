// What a sync server and the sync folder hand over: a record document, a page of the change feed's
// documents and the kept history. Each reads or is refused, never throws; what reads writes back
// as what reads the same, and a live tab read from a server holds only a web address.
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Sidebar/FolderShareLink.h"
#include "MorvaneCore/Sync/SyncHistory.h"
#include "MorvaneKit/Sync/CloudSyncDatabase.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

namespace {

void checkDocument(const Json& doc) {
    auto record = CloudSyncDatabase::record(doc);
    if (!record) return;
    if (record->kind == SyncRecord::Kind::tab && !record->deleted && record->url) FUZZ_CHECK(FolderShareLink::webURL(*record->url));
    auto again = CloudSyncDatabase::record(CloudSyncDatabase::document(*record));
    FUZZ_CHECK(again);
    // Positions are doubles as the server wrote them; NaN never equals itself.
    if (record->position == record->position) FUZZ_CHECK(*again == *record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    if (auto json = parseJson(text)) {
        checkDocument(*json);
        if (const Json* results = json->is_object() ? jsonMember(*json, "results") : nullptr; results && results->is_array())
            for (const Json& change : *results)
                if (const Json* doc = change.is_object() ? jsonMember(change, "doc") : nullptr) checkDocument(*doc);
    }
    if (auto history = SyncHistory::decode(text)) {
        auto again = SyncHistory::decode(history->encode());
        FUZZ_CHECK(again);
        FUZZ_CHECK(*again == *history);
    }
    return 0;
}
