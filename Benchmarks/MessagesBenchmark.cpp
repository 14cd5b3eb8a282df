// The messages tool's reads: each action opens the Messages database, runs one statement and
// decodes its rows; the search reads up to 20,000 rows and filters them in memory; the wait for
// a code polls every second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "MorvaneCore/Messages/MacMessagesDatabase.h"
#include "MorvaneCore/Messages/MessagesFormat.h"
#include "MorvaneCore/Messages/MessagesTypedStream.h"
#include "Tests/MorvaneCoreTests/Messages/MessagesFixture.h"

using namespace morvane;

namespace {

// Seconds after referenceDate(), as at() adds them; the fixture stores the same moment in
// nanoseconds.
constexpr std::int64_t start = 760'000'000;
constexpr int messageCount = 100'000;

// 100,000 messages in 200 chats, every other one only in its styled body, reactions between.
test::MessagesFixture& bigDatabase() {
    // Built on the first call and kept for the later ones. Each benchmark asks for it before its
    // loop, so filling the tables is not timed.
    static const auto fixture = [] {
        auto f = std::make_unique<test::MessagesFixture>();
        // One transaction around all the inserts, so the database does not have to commit each row
        // by itself.
        f->exec("BEGIN");
        std::vector<std::int64_t> handles, chats;
        for (int i = 0; i < 200; ++i) {
            handles.push_back(f->handle("+1555" + std::to_string(1'000'000 + i)));
            // Every tenth chat gets a name, chats 0, 10 and so on up to 190, and the others get
            // none. Each chat has one member, the handle just added.
            chats.push_back(f->chat("iMessage;-;chat" + std::to_string(i), "chat" + std::to_string(i),
                                    i % 10 == 0 ? std::optional<std::string>("Group " + std::to_string(i)) : std::nullopt,
                                    {handles.back()}));
        }
        for (int i = 0; i < messageCount; ++i) {
            const std::string words = "Message number " + std::to_string(i) + " about dinner at the caf\u00e9 tonight";
            test::MessagesFixture::Message m;
            // Odd messages carry their words only in the archived body and even ones only as plain
            // text, so a read has to handle both forms.
            if (i % 2) m.body = test::archive(words.substr(0, 120));
            else m.text = words;
            // The same remainder picks sender and chat: message 207 comes from handle 7 in chat 7.
            // Each chat ends with 500 messages.
            m.handle = handles[std::size_t(i % 200)];
            // Messages are 30 seconds apart: message 2 falls at 760,000,060 seconds, then is
            // scaled to nanoseconds. The last one is 2,999,970 seconds after the first, and the
            // product stays well inside 64 bits.
            m.date = (start + i * 30) * 1'000'000'000LL;
            m.fromMe = i % 3 == 0;
            m.read = i % 7 != 0;
            // One message in 25 is marked as a reaction, 4,000 in all.
            m.associated = i % 25 == 0 ? 2000 : 0;
            f->message(m, {chats[std::size_t(i % 200)]});
        }
        f->exec("COMMIT");
        return f;
    }();  // its folder goes when the program ends
    return *fixture;
}

Date at(std::int64_t seconds) { return referenceDate() + std::chrono::seconds(seconds); }

void MessagesOpenAndListChats(benchmark::State& state) {
    auto& f = bigDatabase();
    for (auto _ : state) {
        auto db = MacMessagesDatabase::open(f.file);
        benchmark::DoNotOptimize((*db)->chats(20));
    }
}
BENCHMARK(MessagesOpenAndListChats)->Unit(benchmark::kMillisecond);

void MessagesOpenAndReadHistory(benchmark::State& state) {
    auto& f = bigDatabase();
    for (auto _ : state) {
        auto db = MacMessagesDatabase::open(f.file);
        benchmark::DoNotOptimize((*db)->messages(MessagesQuery::history(7, 100, std::nullopt)));
    }
}
BENCHMARK(MessagesOpenAndReadHistory)->Unit(benchmark::kMillisecond);

void MessagesSearchScan(benchmark::State& state) {
    auto& f = bigDatabase();
    // The words differ in case and accent from the stored "café tonight", and the number below is
    // written unlike the stored +15551000042, so the matcher cannot rely on comparing bytes.
    const std::optional<std::string> text = "CAFE TONIGHT";
    const std::optional<std::vector<std::string>> senders = std::vector<std::string>{"(555) 100-0042"};
    for (auto _ : state) {
        auto db = MacMessagesDatabase::open(f.file);
        auto rows = (*db)->messages(MessagesQuery::recent(at(start), MessagesLimits::searchScan));
        // Rows that do not match are erased in place, so filtering is timed together with the
        // opening and the read.
        std::erase_if(*rows, [&](const MessagesMessage& m) { return !MessagesSearch::matches(m, text, senders); });
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(MessagesSearchScan)->Unit(benchmark::kMillisecond);

void MessagesCodePoll(benchmark::State& state) {
    auto& f = bigDatabase();
    for (auto _ : state) {
        auto db = MacMessagesDatabase::open(f.file);
        // Starts 300 short of the message count, so a poll reads the tail of the table as a
        // waiting tool would, not the whole of it.
        auto batch = (*db)->messages(MessagesQuery::incoming(messageCount - 300, at(start)));
        for (const auto& m : *batch)
            if (m.text) benchmark::DoNotOptimize(MessagesCode::find(*m.text));
        // Asked after the batch is read, and timed as part of the poll.
        benchmark::DoNotOptimize((*db)->maxRowid());
    }
}
BENCHMARK(MessagesCodePoll)->Unit(benchmark::kMillisecond);

void MessagesDecodeBody(benchmark::State& state) {
    // Archived once before the loop, so only the decoding of its 208 characters is timed.
    const std::string body = test::archive(std::string(200, 'x') + " the end");
    for (auto _ : state) benchmark::DoNotOptimize(MessagesTypedStream::text(body));
}
BENCHMARK(MessagesDecodeBody)->Unit(benchmark::kNanosecond);

void MessagesFindCode(benchmark::State& state) {
    // The code is split by a space and a second number, the 10 minutes, follows it.
    const std::string text = "Your verification code is 482 913. It expires in 10 minutes; never share it with anyone.";
    for (auto _ : state) benchmark::DoNotOptimize(MessagesCode::find(text));
}
BENCHMARK(MessagesFindCode)->Unit(benchmark::kMicrosecond);

// A message of 28 KB to 112 KB full of numbers and no keyword: the time per byte stays flat.
void MessagesFindCodeInALongMessage(benchmark::State& state) {
    std::string text;
    while (text.size() < std::size_t(state.range(0))) text += "Order 1234 shipped \u00e9 ";
    for (auto _ : state) benchmark::DoNotOptimize(MessagesCode::find(text));
    // Counts the real length, not the argument: the text grows by 22 bytes at a time, so 28,672
    // asked for becomes 28,688.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(MessagesFindCodeInALongMessage)->Arg(28 << 10)->Arg(112 << 10)->Unit(benchmark::kMillisecond);

void MessagesFiftyLines(benchmark::State& state) {
    // The key equals the sender of the message below, so formatting has a name to find.
    const MessagesFormat::Names names{{"+15551000042", "Anna Berg"}};
    const MessagesMessage m{48213, 12, "+15551000042", false, at(start), "Running late, see you at the caf\u00e9", false};
    // One iteration formats 50 lines; the reported time is for all of them.
    for (auto _ : state)
        for (int i = 0; i < 50; ++i) benchmark::DoNotOptimize(MessagesFormat::messageLine(m, names, "Europe/Berlin", true, true));
}
BENCHMARK(MessagesFiftyLines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
