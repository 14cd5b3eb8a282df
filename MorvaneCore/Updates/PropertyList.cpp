/*
 * Reads the top-level dictionary of a property list, XML or binary, into a map from key to text. A
 * value that is no text keeps its key with none, so callers can tell it from a missing key. The
 * first bytes choose the reader. The XML one is driven by expat callbacks that share an XMLReader,
 * while the binary one follows offsets and checks each against the file's bounds before use. Both
 * report either a malformed list or a list whose top is no dictionary.
 */
#include "MorvaneCore/Updates/PropertyList.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <expat.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace morvane {

namespace {

using Texts = std::map<std::string, std::optional<std::string>>;
using Result = std::expected<Texts, std::string>;

Result notAList() { return std::unexpected(std::string("The file is not a property list.")); }
Result notADictionary() { return std::unexpected(std::string("The property list does not hold a dictionary.")); }

// XML: elements are checked for their place (a dictionary alternates key and value) while the
// top-level dictionary's texts are collected.
struct XMLReader {
    // One open element. `expectsKey` and `key` matter only for a dictionary, `values` only for the
    // plist element.
    struct Frame {
        std::string element;
        bool expectsKey = false;  // a dictionary waiting for its next key
        std::optional<std::string> key;
        std::size_t values = 0;
    };
    std::vector<Frame> stack;
    // The characters of the innermost key or string, cleared at each start tag.
    std::string text;
    bool collecting = false;
    // Once set, the start and end callbacks do nothing more, so the stack is no longer kept in
    // step with the document.
    bool failed = false;
    bool topIsDictionary = false;
    bool sawTop = false;
    Texts texts;

    static bool isValue(std::string_view e) {
        return e == "dict" || e == "array" || e == "string" || e == "integer" || e == "real" || e == "true" || e == "false" ||
               e == "date" || e == "data";
    }
    // Whether `element` may stand here, and what its place makes of it.
    bool place(std::string_view element) {
        // The plist wrapper is optional: a value may be the root itself.
        if (stack.empty()) return element == "plist" || isValue(element);
        Frame& parent = stack.back();
        // A plist holds a single value; a second one is refused.
        if (parent.element == "plist") return isValue(element) && parent.values++ == 0;
        if (parent.element == "array") return isValue(element);
        if (parent.element == "dict") {
            if (parent.expectsKey) {
                if (element != "key") return false;
                parent.expectsKey = false;
                return true;
            }
            // The key is set when its element ends, so a value is accepted only after a complete
            // key.
            if (!isValue(element) || !parent.key) return false;
            parent.expectsKey = true;
            return true;
        }
        return false;  // nothing nests in a scalar
    }
    // The top dictionary is either the root or the direct child of plist; deeper ones are checked
    // for form but not collected.
    bool isTopDictionary(std::size_t depth) const {
        return depth < stack.size() && stack[depth].element == "dict" && (depth == 0 || (depth == 1 && stack[0].element == "plist"));
    }
};

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char**) {
    auto& r = *static_cast<XMLReader*>(data);
    if (r.failed) return;
    std::string element = name;
    if (!r.place(element)) {
        r.failed = true;
        return;
    }
    // The first element other than plist is the top value, and it settles what kind of list this
    // is.
    if (!r.sawTop && element != "plist") {
        r.sawTop = true;
        r.topIsDictionary = element == "dict";
    }
    r.stack.push_back({element, element == "dict", std::nullopt, 0});
    r.text.clear();
    // Turned on for keys and strings only, so white space between elements and the contents of
    // other scalars are ignored.
    r.collecting = element == "key" || element == "string";
}

void XMLCALL onEnd(void* data, const XML_Char*) {
    auto& r = *static_cast<XMLReader*>(data);
    if (r.failed) return;
    XMLReader::Frame done = std::move(r.stack.back());
    r.stack.pop_back();
    r.collecting = false;
    // A dictionary waits for a key when it is empty or its last pair is complete; anything else
    // means the last key has no value.
    if (done.element == "dict" && !done.expectsKey) r.failed = true;  // a key without its value
    if (r.stack.empty() || r.stack.back().element != "dict") return;
    XMLReader::Frame& parent = r.stack.back();
    const bool top = r.isTopDictionary(r.stack.size() - 1);
    if (done.element == "key") {
        parent.key = r.text;
    } else if (parent.key) {
        // Numbers, dates, arrays and the like are recorded as none. A repeated key takes its last
        // value.
        if (top) r.texts[*parent.key] = done.element == "string" ? std::optional(r.text) : std::nullopt;
        // Cleared at every depth, so the next value needs a key of its own.
        parent.key.reset();
    }
}

void XMLCALL onCharacters(void* data, const XML_Char* s, int length) {
    auto& r = *static_cast<XMLReader*>(data);
    // Expat may deliver one text in several calls, so the parts are appended.
    if (r.collecting) r.text.append(s, static_cast<std::size_t>(length));
}

Result readXML(std::string_view bytes) {
    XMLReader reader;
    // The encoding named here goes before the one the document declares. The pointer frees the
    // parser on every way out.
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"), &XML_ParserFree);
    XML_SetUserData(parser.get(), &reader);
    XML_SetElementHandler(parser.get(), onStart, onEnd);
    XML_SetCharacterDataHandler(parser.get(), onCharacters);
    // Three failures share one answer: broken XML, an element out of place, and no value at all,
    // as in an empty plist element.
    if (XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) == XML_STATUS_ERROR || reader.failed || !reader.sawTop)
        return notAList();
    if (!reader.topIsDictionary) return notADictionary();
    return std::move(reader.texts);
}

// Binary: the trailer gives the offset table; only the top dictionary's keys and values are read.
struct Binary {
    std::string_view bytes;
    unsigned offsetSize = 0, refSize = 0;
    std::uint64_t objects = 0, tableAt = 0;
    // Every value may name the same string, so the texts copied out are bounded as a whole.
    mutable std::uint64_t textLeft = 0;

    // A big-endian number of 1 to 8 bytes, none when it would run past the end. The room is found
    // by subtraction after `at` is checked, so a huge `at` cannot wrap round.
    std::optional<std::uint64_t> be(std::uint64_t at, unsigned size) const {
        if (size == 0 || size > 8 || at > bytes.size() || bytes.size() - at < size) return std::nullopt;
        std::uint64_t v = 0;
        for (unsigned i = 0; i < size; ++i) v = (v << 8) | static_cast<std::uint8_t>(bytes[at + i]);
        return v;
    }
    std::optional<std::uint64_t> offsetOf(std::uint64_t object) const {
        if (object >= objects) return std::nullopt;
        // The product cannot overflow, since readBinary has checked that the table of all objects
        // fits in the file.
        auto at = be(tableAt + object * offsetSize, offsetSize);
        // An object has to lie between the 8-byte signature and the offset table.
        if (!at || *at < 8 || *at >= tableAt) return std::nullopt;
        return at;
    }
    // The marker's kind and the object's count, and where its contents begin.
    struct Head {
        std::uint8_t kind = 0, low = 0;
        std::uint64_t count = 0, contents = 0;
    };
    // The high half of the marker is the kind, the low half a small count. 0xD3 is a dictionary of
    // 3 pairs whose contents start one byte on.
    std::optional<Head> head(std::uint64_t at) const {
        auto marker = be(at, 1);
        if (!marker) return std::nullopt;
        Head h{static_cast<std::uint8_t>(*marker >> 4), static_cast<std::uint8_t>(*marker & 0xF), static_cast<std::uint64_t>(*marker & 0xF),
               at + 1};
        bool counted = h.kind == 0x4 || h.kind == 0x5 || h.kind == 0x6 || h.kind == 0xA || h.kind == 0xC || h.kind == 0xD;
        // A low half of 0xF means that the count follows as an integer object. With 0x5F 0x10 0x14
        // the size is 1 byte, the count is 20 and the contents begin at + 3.
        if (counted && h.low == 0xF) {
            auto sizeMarker = be(at + 1, 1);
            if (!sizeMarker || (*sizeMarker >> 4) != 0x1 || (*sizeMarker & 0xF) > 3) return std::nullopt;
            unsigned size = 1u << (*sizeMarker & 0xF);
            auto count = be(at + 2, size);
            if (!count) return std::nullopt;
            h.count = *count;
            h.contents = at + 2 + size;
        }
        // The header itself must end before the offset table, so that the room left for the
        // contents, tableAt - contents, is never taken below zero.
        if (h.contents > tableAt) return std::nullopt;
        return h;
    }
    // A text object's UTF-8, none for any other kind; an error for one that runs off the objects.
    std::expected<std::optional<std::string>, bool> text(std::uint64_t object) const {
        auto at = offsetOf(object);
        if (!at) return std::unexpected(false);
        auto h = head(*at);
        if (!h) return std::unexpected(false);
        if (h->kind == 0x5) {
            // Compared by subtraction, which head has made possible by keeping the contents within
            // tableAt.
            if (h->count > tableAt - h->contents || h->count > textLeft) return std::unexpected(false);
            textLeft -= h->count;
            return std::optional(std::string(bytes.substr(h->contents, h->count)));
        }
        if (h->kind == 0x6) {
            // Each unit gives at most three bytes of UTF-8.
            if (h->count > (tableAt - h->contents) / 2 || h->count > textLeft / 3) return std::unexpected(false);
            textLeft -= 3 * h->count;
            std::u16string units;
            // The check above covers every unit, so each read has a value.
            for (std::uint64_t i = 0; i < h->count; ++i) units.push_back(static_cast<char16_t>(*be(h->contents + 2 * i, 2)));
            std::string out;
            for (std::size_t i = 0; i < units.size();) {
                UChar32 c = 0;
                U16_NEXT(units.data(), i, units.size(), c);
                // An unpaired surrogate has no valid UTF-8 form and becomes the replacement
                // character.
                if (U_IS_SURROGATE(c)) c = 0xFFFD;
                char buffer[4];
                std::int32_t n = 0;
                U8_APPEND_UNSAFE(buffer, n, c);
                out.append(buffer, static_cast<std::size_t>(n));
            }
            return std::optional(std::move(out));
        }
        // These kinds are refused as malformed; the remaining ones are valid objects that simply
        // hold no text.
        if (h->kind > 0xD || h->kind == 0x7 || h->kind == 0x9 || h->kind == 0xB) return std::unexpected(false);
        return std::optional<std::string>();
    }
};

Result readBinary(std::string_view bytes) {
    // The 8-byte signature and the 32-byte trailer must both fit, which also lets the trailer
    // reads below always succeed.
    if (bytes.size() < 8 + 32) return notAList();
    Binary b{bytes};
    // The budget grows with the file: 100 bytes allow 400 bytes of text over all keys and values.
    b.textLeft = 4 * static_cast<std::uint64_t>(bytes.size());
    const std::uint64_t trailer = bytes.size() - 32;
    b.offsetSize = static_cast<unsigned>(*b.be(trailer + 6, 1));
    b.refSize = static_cast<unsigned>(*b.be(trailer + 7, 1));
    b.objects = *b.be(trailer + 8, 8);
    auto top = *b.be(trailer + 16, 8);
    b.tableAt = *b.be(trailer + 24, 8);
    // The table begins after the signature and at least one object byte, and has to end before the
    // trailer. The sizes are tested first because the division needs a nonzero one.
    if (b.offsetSize < 1 || b.offsetSize > 8 || b.refSize < 1 || b.refSize > 8 || b.tableAt < 9 || b.tableAt > trailer ||
        b.objects > (trailer - b.tableAt) / b.offsetSize || top >= b.objects)
        return notAList();
    auto at = b.offsetOf(top);
    if (!at) return notAList();
    auto h = b.head(*at);
    if (!h) return notAList();
    if (h->kind != 0xD) return notADictionary();
    // Each pair takes two references: with 1-byte references and 20 bytes of room, at most 10
    // pairs fit. This also bounds the loop and its offsets.
    if (h->count > (b.tableAt - h->contents) / (2 * b.refSize)) return notAList();
    Texts texts;
    for (std::uint64_t i = 0; i < h->count; ++i) {
        auto keyRef = b.be(h->contents + i * b.refSize, b.refSize);
        // All key references come first, then all values. With 3 pairs and 1-byte references, key
        // 1 is at contents + 1 and its value at contents + 4.
        auto valueRef = b.be(h->contents + (h->count + i) * b.refSize, b.refSize);
        if (!keyRef || !valueRef) return notAList();
        auto key = b.text(*keyRef);
        auto value = b.text(*valueRef);
        // A key must be a text; a value may be of another kind, but not malformed. One bad pair
        // rejects the whole list.
        if (!key || !*key || !value) return notAList();
        texts[**key] = *value;
    }
    return texts;
}

}  // namespace

std::expected<std::map<std::string, std::optional<std::string>>, std::string> PropertyList::dictionaryTexts(std::string_view bytes) {
    // Whatever lacks this signature, empty input included, goes to the XML reader, which reports
    // it if it is no list either.
    if (bytes.starts_with("bplist00")) return readBinary(bytes);
    return readXML(bytes);
}

}  // namespace morvane
