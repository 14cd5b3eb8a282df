#pragma once
#include <cstdint>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// What a page's send is, as the program reads it where it leaves the page (never the model's
// words): one line the web process writes (MorvaneCore/Page/PageSendRule.h), read here for the
// card and the answers, which show the method, the origin with its port, the path and query, and
// a form's fields with their values (a secret's as dots). Whether a card approved a send is that
// file's rule alone. A socket's message has the method "SOCKET". A card shows all that the rule
// binds of a send, or says that it cannot, and then approves nothing of it.
struct PageSendShape {
    struct Field {
        // `point`: where an image button was clicked, which the engine picks from the click.
        enum class Kind { plain, secret, file, point };
        std::string name;
        std::string value;  // a file's name; empty for a secret's and a point's
        Kind kind = Kind::plain;
        // A value too long to show whole: how many bytes it holds, `value` its start. The
        // approval binds it whole.
        std::uint64_t longBytes = 0;
        bool operator==(const Field&) const = default;
    };
    std::string method;
    std::string origin;    // "http://127.0.0.1:8080"; empty when the address named none
    std::string target;    // the path and query as sent: "/pay?amount=5.00"
    std::string encoding;  // a form's or a read body's (PageSendRule.h, part 3); empty for an unread script's send
    std::optional<std::uint64_t> count;  // how many fields a form sends; none for a script's send,
                                         // or a form whose fields could not be told (`encoding` set)
    std::vector<Field> fields;           // as many of them as a card shows
    std::string words;                   // the words of the button that sends the form
    bool whole = true;                   // whether the card shows all that the rule binds
    std::string redirectedTo;            // where the site sent it on, and the gate stopped it
    bool again = false;                  // held as a second one like a send that went on the approval
    std::string operation;               // what a script's body names at an address of every operation
    bool operator==(const PageSendShape&) const = default;

    // Nothing for a line that is not one. The page names the fields: one pass over the line, the
    // shape no larger than it.
    static std::optional<PageSendShape> parse(std::string_view line);
    const std::string& line() const { return line_; }
    // Whether this send is one a card that showed `shown` approved, by the rule the gate uses.
    bool within(const PageSendShape& shown) const;
    // `shown` as a batch's card grants it: the same form, each send with values of its own.
    static std::string anyValues(const std::string& line);
    // "a POST to http://127.0.0.1:8080/subscribe, sent by "Subscribe", with the field "email" =
    // "a@b.example"", as a card shows it: names and values quoted, what does not print escaped,
    // at most `fieldsAtMost` fields and the count of the rest.
    std::string described(std::size_t fieldsAtMost = SIZE_MAX) const;
    // This send as answers to the model tell it beside `cards`: a field named as a secret of any
    // of them is a secret here too, whatever the page made of it since.
    PageSendShape maskedBy(const std::vector<PageSendShape>& cards) const;
    // What sets `sent` apart from the closest of the sends a card showed, or nothing when one of
    // them is it: "it goes to http://127.0.0.1:9090/pay, where the card showed
    // http://127.0.0.1:8080/pay; its field "amount" is "499.00", where the card showed "5.00"".
    static std::optional<std::string> differs(const PageSendShape& sent, const std::vector<PageSendShape>& shown);
    // The card's words for what the page would send, the model's words beside them.
    static std::string cardReading(const std::vector<PageSendShape>& shown, bool heldSends);
    // What shows on the card and in answers: quoted, each control, direction mark, and invisible or
    // blank character but the plain space as an escape ("\u{FE0F}"), cut after `atMost` characters.
    static std::string quoted(std::string_view text, std::size_t atMost = 2000);

private:
    std::string line_;
    std::string names_;   // the digests the rule compares, for telling what differs
    std::string values_;
};

}  // namespace morvane
