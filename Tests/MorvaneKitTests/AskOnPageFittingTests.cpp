#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MorvaneKit/PageAI/AskOnPageFitting.h"
#include "Tests/Support/RunTask.h"

using namespace morvane;
using namespace std::chrono_literals;
using AskOnPageFitting::Count;

namespace {

struct Counts {
    int calls = 0, inFlight = 0, most = 0;
    int failAt = 0;  // the call that fails; 0 for none
};

// One token a byte, answered on a later turn of the main loop.
Task<Count> countLater(std::string instructions, std::string measured, std::shared_ptr<Counts> counts) {
    ++counts->calls;
    counts->most = std::max(counts->most, ++counts->inFlight);
    co_await sleepFor(0ms);
    --counts->inFlight;
    if (counts->calls == counts->failAt) co_return std::unexpected(PlatformError{PlatformError::Code::http, "count failed"});
    co_return static_cast<long long>(instructions.size() + measured.size());
}

AskOnPageFitting::Counter counter(std::shared_ptr<Counts> counts) {
    return [counts](std::string instructions, std::string measured) {
        return countLater(std::move(instructions), std::move(measured), counts);
    };
}

}  // namespace

TEST(AskOnPageFitting, AnAsynchronousCounterFitsAsTheImmediateOneDoes) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += "Line " + std::to_string(i) + " of a long page.\n";
    auto page = AskOnPagePrompt::Page::make("https://example.com/", "Long", text, false);
    AskOnPage::History history;
    history.append({"Earlier?", std::string(200, 'a')});

    AskOnPagePrompt::TokenCounter bytes = [](std::string_view i, std::string_view m) { return static_cast<long long>(i.size() + m.size()); };
    auto expected = AskOnPagePrompt::fit(page, "What?", history, "English", "Monday", 2000, bytes, false, std::nullopt);
    ASSERT_TRUE(expected && expected->isPartialPage);

    auto counts = std::make_shared<Counts>();
    auto fitted = test::runTask(AskOnPageFitting::fit(page, "What?", history, "English", "Monday", 2000, counter(counts), false, std::nullopt));
    ASSERT_TRUE(fitted && *fitted);
    EXPECT_EQ(**fitted, expected);
    EXPECT_EQ(counts->most, 1);  // never two counts at once
    EXPECT_LE(counts->calls, 1 + 1 + 1 + 1 + 17 + 1);

    auto refused = test::runTask(AskOnPageFitting::fit(page, " ", history, "English", "Monday", 2000, counter(counts), false, std::nullopt));
    ASSERT_TRUE(refused && *refused);
    EXPECT_EQ(**refused, std::nullopt);
}

TEST(AskOnPageFitting, TheCountersErrorEndsTheFit) {
    auto page = AskOnPagePrompt::Page::make("https://example.com/", "T", std::string(5000, 'x'), false);
    auto counts = std::make_shared<Counts>();
    counts->failAt = 3;
    auto failed = test::runTask(AskOnPageFitting::fit(page, "Why?", AskOnPage::History{}, "English", "Monday", 2000, counter(counts), false, std::nullopt));
    ASSERT_TRUE(failed);
    ASSERT_FALSE(*failed);
    EXPECT_EQ(failed->error().message, "count failed");
    EXPECT_EQ(counts->calls, 3);

    auto estimated = test::runTask(AskOnPageFitting::fit(page, "Why?", AskOnPage::History{}, "English", "Monday", 3072, nullptr, false, std::nullopt));
    ASSERT_TRUE(estimated && *estimated && **estimated);
    EXPECT_TRUE((**estimated)->estimatedTokenCount);
}
