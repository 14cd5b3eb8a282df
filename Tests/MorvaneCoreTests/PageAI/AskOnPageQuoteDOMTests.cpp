/*
 * Checks the script expressions that look for a quote in a page and act on a match, and the
 * parsing of their replies. An expression is a function applied to one JSON argument that carries
 * the quote, the address, the lease and perhaps a match. A reply is read strictly, so anything
 * malformed or out of bounds gives no result, which differs from a quote that was not found.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "MorvaneCore/PageAI/AskOnPageQuoteDOM.h"

using namespace morvane;
using namespace morvane::AskOnPageQuoteDOM;
using nlohmann::json;

namespace {
std::string evaluation(json value) { return json{{"result", {{"type", "object"}, {"value", std::move(value)}}}}.dump(); }
json found(long long sn, long long so, long long en, long long eo) {
    return {{"found", true}, {"startNode", sn}, {"startOffset", so}, {"endNode", en}, {"endOffset", eo}};
}
}  // namespace

TEST(AskOnPageQuoteDOM, ExpressionsCarryTheNormalisedQuoteAndTheLease) {
    UUID lease = UUID::random();
    std::string expression = lookup("  Cafe\u0301\n\tnoir ", "https://example.com/a", lease);
    EXPECT_TRUE(expression.starts_with("((p) => {"));
    // The argument starts three characters after the last "})(" and stops before the closing
    // bracket, so 4 is taken from the remaining length.
    auto argument = json::parse(expression.substr(expression.rfind("})(") + 3, expression.size() - expression.rfind("})(") - 4));
    EXPECT_EQ(argument["quote"], "Caf\u00E9 noir");
    EXPECT_EQ(argument["lease"], lease.string());
    EXPECT_TRUE(argument["match"].is_null());
    std::string withMatch = effect("q", "u", lease, Match{1, 2, 3, 4});
    auto matchArgument = json::parse(withMatch.substr(withMatch.rfind("})(") + 3, withMatch.size() - withMatch.rfind("})(") - 4));
    EXPECT_EQ(matchArgument["match"], (json{{"startNode", 1}, {"startOffset", 2}, {"endNode", 3}, {"endOffset", 4}}));
    // The lease is compared first, so retiring an old one leaves a newer one in place.
    EXPECT_EQ(retire(lease), "if (globalThis.__qorAskQuote === '" + lease.string() + "') globalThis.__qorAskQuote = null;");
}

TEST(AskOnPageQuoteDOM, ResultsWithinBoundsOnly) {
    EXPECT_EQ(result(evaluation(found(0, 0, 3, 35))), Lookup(Match{0, 0, 3, 35}));
    EXPECT_EQ(result(evaluation(found(2, 4, 2, 5))), Lookup(Match{2, 4, 2, 5}));
    EXPECT_EQ(result(evaluation({{"found", false}})), Lookup(NotFound{}));
    // Each case breaks one rule: a node index of 12000, a negative offset, one over 65536, an
    // empty range, an end before its start, missing members, and a flag of the wrong type.
    for (const json& bad : {found(12000, 0, 12000, 1), found(0, -1, 0, 3), found(0, 0, 0, 65537), found(3, 5, 3, 5),
                            found(3, 0, 2, 4), json{{"found", true}, {"startNode", 0}}, json{{"found", "yes"}}}) {
        EXPECT_EQ(result(evaluation(bad)), std::nullopt) << bad.dump();
    }
    json exception = json::parse(evaluation(found(0, 0, 0, 1)));
    exception["exceptionDetails"] = json::object();
    EXPECT_EQ(result(exception.dump()), std::nullopt);
    EXPECT_EQ(result(json{{"result", {{"type", "object"}, {"value", nullptr}}}}.dump()), std::nullopt);
    EXPECT_EQ(result(std::nullopt), std::nullopt);
    // A well-formed reply is still refused once it is too long.
    EXPECT_EQ(result(evaluation({{"found", false}, {"pad", std::string(1100, 'x')}})), std::nullopt);

    EXPECT_EQ(effected(evaluation({{"found", true}})), true);
    EXPECT_EQ(effected(evaluation({{"found", false}})), false);
    // An unreadable reply is neither true nor false.
    EXPECT_EQ(effected(std::string("{")), std::nullopt);
}
