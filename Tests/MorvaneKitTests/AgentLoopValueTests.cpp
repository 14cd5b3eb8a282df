/*
 * Pins the wording, limits and shapes that small helpers return for batch approvals, upload
 * formats and tool results. The tests call them directly with fixed inputs, and no loop, backend
 * or shared state is involved.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "MorvaneKit/Agent/AgentAsks.h"
#include "MorvaneKit/Agent/ToolOutput.h"
#include "MorvaneKit/Agent/UploadFormat.h"

using namespace morvane;

namespace {

TEST(AgentAsks, BatchTextsGrowTheLimitByTwiceTheEntriesUpToFiveHundred) {
    struct Case {
        std::int64_t entries, grant;
        std::string label, note;
    };
    // At 250 entries twice the count is exactly 500, so the plain note still applies. At 251 it
    // would be 502, so the grant is held at 500 and the note says so. The largest 64-bit value
    // cannot be doubled without overflow, yet must give 500 too.
    for (const auto& c : std::vector<Case>{
             {1, 2, "Allow all 1", "Its step limit grows by 2 to fit."},
             {250, 500, "Allow all 250", "Its step limit grows by 500 to fit."},
             {251, 500, "Allow all 251",
              "Its step limit grows by 500, the most one approval gives. Continue when it pauses."},
             {std::numeric_limits<std::int64_t>::max(), 500, "Allow all 9223372036854775807",
              "Its step limit grows by 500, the most one approval gives. Continue when it pauses."},
         }) {
        EXPECT_EQ(AgentAsks::batchGrant(c.entries), c.grant) << c.entries;
        EXPECT_EQ(AgentAsks::batchAllowLabel(c.entries), c.label);
        EXPECT_EQ(AgentAsks::batchNote(c.entries), c.note);
    }
    EXPECT_EQ(AgentAsks::batchGrant(0), 0);
}

TEST(UploadFormat, ReadsOnlyItsThreeRawValues) {
    EXPECT_EQ(uploadFormatFromRaw("original"), UploadFormat::original);
    EXPECT_EQ(uploadFormatFromRaw("csv"), UploadFormat::csv);
    EXPECT_EQ(uploadFormatFromRaw("google_contacts_csv"), UploadFormat::googleContactsCSV);
    // Matching is exact: another case, hyphens for underscores or an empty string gives no format
    // instead of a default.
    for (auto raw : {"", "CSV", "google-contacts-csv", "xlsx"}) EXPECT_EQ(uploadFormatFromRaw(raw), std::nullopt) << raw;
    EXPECT_EQ(rawValue(UploadFormat::googleContactsCSV), "google_contacts_csv");
}

TEST(ToolOutput, MakesTextAndImageResultsInTheAgentsShape) {
    auto failed = ToolOutput::text("No such tab.", true);
    EXPECT_EQ(failed.content, std::vector<JSONValue>{JSONValue::object({{"type", "text"}, {"text", "No such tab."}})});
    EXPECT_TRUE(failed.isError);
    // Text results grant no extra steps unless a tool sets the number afterwards.
    EXPECT_EQ(failed.grantsSteps, 0);

    auto image = JSONValue::object(
        {{"type", "image"},
         {"source", JSONValue::object({{"type", "base64"}, {"media_type", "image/jpeg"}, {"data", "AAAA"}})}});
    auto shot = ToolOutput::image("AAAA", std::string("Viewport of t1"));
    EXPECT_EQ(shot.content, (std::vector<JSONValue>{image, JSONValue::object({{"type", "text"}, {"text", "Viewport of t1"}})}));
    EXPECT_FALSE(shot.isError);
    // Without a caption the image stands alone; no empty text block is added.
    EXPECT_EQ(ToolOutput::image("AAAA").content, std::vector<JSONValue>{image});
}

}  // namespace
