/*
 * Tests the reader that pulls plain text out of an archived, styled message body.
 * MessagesTypedStream::text looks for the signature, the string class and a marker, then reads a
 * length with readInteger and takes that many bytes. Every failure gives nullopt, which
 * MessagesMessage::words relies on when it falls back from the text column to the body. The tests
 * build whole archives with the fixture's archive() and then damage them.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Messages/MessagesRecords.h"
#include "MorvaneCore/Messages/MessagesTypedStream.h"
#include "Tests/MorvaneCoreTests/Messages/MessagesFixture.h"

using namespace morvane;

using test::archive;

// The second argument of archive() supplies the length bytes. After tag 0x81 come two bytes, low
// byte first, so 2C 01 is 0x012C = 300; after 0x82 come four.
TEST(MessagesTypedStreamDecode, ReadsTheArchivedString) {
    EXPECT_EQ(MessagesTypedStream::text(archive("See you at six")), "See you at six");
    EXPECT_EQ(MessagesTypedStream::text(archive("Caf\u00e9 \U0001F600")), "Caf\u00e9 \U0001F600");
    const std::string long300(300, 'x');
    EXPECT_EQ(MessagesTypedStream::text(archive(long300, "\x81\x2C\x01")), long300);
    // The size is given because the literal contains zero bytes, at which a plain C string would
    // stop.
    EXPECT_EQ(MessagesTypedStream::text(archive("hello", std::string("\x82\x05\x00\x00\x00", 5))), "hello");
    // A length of zero is a valid empty string, not a failure.
    EXPECT_EQ(MessagesTypedStream::text(archive("", std::string(1, '\0'))), "");
}

TEST(MessagesTypedStreamDecode, MalformedArchivesGiveNothing) {
    struct Case { std::string name, bytes; };
    std::string late = archive("Hi");
    late.insert(0, "\x00\x00\x00", 3);  // the signature now starts at position 5
    std::string noClass = archive("Hi");
    // One letter in another case is enough to lose the class name, as the search is exact.
    noClass.replace(noClass.find("NSString"), 8, "NSStrinG");
    std::string noMarker = archive("Hi");
    noMarker[noMarker.find("\x84\x01+")] = '\x85';
    // The length cases fail in different ways: 0xF0 reads as -16, FF 7F as 32767, far more than
    // the buffer holds, and the last case ends after one of its two length bytes. The lone 0xC3
    // has a good length but is not valid UTF-8.
    for (const auto& c : std::vector<Case>{
             {"late signature", late},
             {"no string class", noClass},
             {"no marker", noMarker},
             {"tag as length", archive("Hi", "\x85")},
             {"negative length", archive("Hi", "\xF0")},
             {"past the end", archive("Hi", "\x81\xFF\x7F")},
             {"lone lead byte", archive("a\xC3z")},
             {"16 bytes", archive("Hi").substr(0, 16)},
             {"empty", ""},
             {"short 16-bit length", std::string("\x04\x0B") + "streamtyped NSString" + "\x84\x01+\x81\x05"},
         })
        EXPECT_EQ(MessagesTypedStream::text(c.bytes), std::nullopt) << c.name;
}

TEST(MessagesTypedStreamDecode, TruncatedAndFlippedBytesNeverReadPastTheEnd) {
    const std::string whole = archive("One-time code 482913");
    // One past the text's last byte. A prefix cut before this point must give nothing, and from
    // here on the whole text, since the bytes after it are not needed.
    const std::size_t textEnd = whole.find("482913") + 6;
    for (std::size_t size = 0; size <= whole.size(); ++size) {
        const auto decoded = MessagesTypedStream::text(std::string_view(whole).substr(0, size));
        if (size < textEnd) EXPECT_EQ(decoded, std::nullopt) << size;
        else EXPECT_EQ(decoded, "One-time code 482913") << size;
    }
    // Any byte changed anywhere: a result, when there is one, lies inside the buffer.
    for (std::size_t at = 0; at < whole.size(); ++at)
        for (unsigned char value : {0x00, 0x2B, 0x7F, 0x81, 0x82, 0x84, 0xFF}) {
            // Each change starts from an undamaged copy, so exactly one byte differs. The values
            // include the tags 0x81 and 0x82 and two bytes of the marker, 0x84 and '+', which can
            // turn ordinary bytes into structure.
            std::string bytes = whole;
            bytes[at] = char(value);
            if (auto decoded = MessagesTypedStream::text(bytes)) EXPECT_LE(decoded->size(), bytes.size());
        }
}

// Plain bytes are signed: 0x93 is 147 - 256 = -109. The bytes 0x80 and 0x92 are refused as
// lengths. When a value is refused or cut short, the position has moved past the tag only, so 81
// 2C ends at 1.
TEST(MessagesTypedStreamIntegers, TagsAndPlainBytes) {
    struct Case { std::string bytes; std::optional<std::int64_t> value; std::size_t after; };
    for (const auto& c : std::vector<Case>{
             {"\x05", 5, 1}, {"\x7F", 127, 1}, {"\x93", -109, 1}, {"\xFF", -1, 1},
             {"\x80", std::nullopt, 1}, {"\x92", std::nullopt, 1},
             {"\x81\x2C\x01", 300, 3}, {"\x81\xFF\xFF", -1, 3}, {"\x81\x2C", std::nullopt, 1},
             {std::string("\x82\x00\x00\x01\x00", 5), 65536, 5}, {"\x82\xFF\xFF\xFF\xFF", -1, 5},
             {"\x82\x01\x02\x03", std::nullopt, 1},
         }) {
        std::size_t position = 0;
        EXPECT_EQ(MessagesTypedStream::readInteger(c.bytes, position), c.value) << c.bytes.size();
        EXPECT_EQ(position, c.after);
    }
    // At the end of the buffer there is no tag to consume, so the position stays where it was.
    std::size_t end = 2;
    EXPECT_EQ(MessagesTypedStream::readInteger("ab", end), std::nullopt);
    EXPECT_EQ(end, 2u);
}

// Unlike std::string::find, an empty needle finds nothing. A start beyond the end also gives
// nullopt instead of reading on.
TEST(MessagesTypedStreamFind, PlainSearchWithinBounds) {
    EXPECT_EQ(MessagesTypedStream::find("ab", "xxabab", 0), 2u);
    EXPECT_EQ(MessagesTypedStream::find("ab", "xxabab", 3), 4u);
    EXPECT_EQ(MessagesTypedStream::find("ab", "xxabab", 5), std::nullopt);
    EXPECT_EQ(MessagesTypedStream::find("", "xx", 0), std::nullopt);
    EXPECT_EQ(MessagesTypedStream::find("abc", "ab", 0), std::nullopt);
    EXPECT_EQ(MessagesTypedStream::find("ab", "ab", 99), std::nullopt);
}

// The text column wins when it holds anything, even if the body says something else. An empty
// column counts as missing, and a body that cannot be decoded gives nullopt rather than an empty
// string.
TEST(MessagesMessageWords, TheTextColumnFirstThenTheStyledBody) {
    EXPECT_EQ(MessagesMessage::words("Hi", archive("Other")), "Hi");
    EXPECT_EQ(MessagesMessage::words("Hi", std::string("junk")), "Hi");
    EXPECT_EQ(MessagesMessage::words("", archive("Archived")), "Archived");
    EXPECT_EQ(MessagesMessage::words(std::nullopt, archive("Archived")), "Archived");
    EXPECT_EQ(MessagesMessage::words(std::nullopt, std::string("junk")), std::nullopt);
    EXPECT_EQ(MessagesMessage::words("", std::nullopt), std::nullopt);
    EXPECT_EQ(MessagesMessage::words(std::nullopt, std::nullopt), std::nullopt);
}
