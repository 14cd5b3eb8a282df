/*
 * Does exact decimal arithmetic on strings of digits, where digits_ read as a whole number and
 * scale_ together give the value: 1.75 is "175" with scale 2. Addition and comparison first pad
 * both operands with zeros to the larger scale, then work on the digits alone. Parsed numbers and
 * sums pass through normalise, which keeps the form that comparison depends on: no leading zeros
 * and no negative zero.
 */
#include "MorvaneCore/Sheet/SheetDecimal.h"

#include <algorithm>

namespace morvane {

namespace {

// Length decides first, which is right only without leading zeros; at equal length, text order is
// number order.
int compareMagnitudes(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string addDigits(const std::string& a, const std::string& b) {
    std::string out;
    out.reserve(std::max(a.size(), b.size()) + 1);
    int carry = 0;
    // A carry left after the longer number adds one more digit: 95 + 7 gives 2, 0, then 1,
    // reversed to 102.
    for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
        int da = i < a.size() ? a[a.size() - 1 - i] - '0' : 0;
        int db = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
        int s = da + db + carry;
        out.push_back(char('0' + s % 10));
        carry = s / 10;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

// a >= b
std::string subtractDigits(const std::string& a, const std::string& b) {
    std::string out;
    int borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // This can reach -1 when a borrow meets a 0: in 102 - 7 the digits come out as 5, 9, 0, so
        // the result is 095 until normalise strips it.
        int da = a[a.size() - 1 - i] - '0' - borrow;
        int db = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
        borrow = da < db ? 1 : 0;
        out.push_back(char('0' + da + borrow * 10 - db));
    }
    std::reverse(out.begin(), out.end());
    return out;
}

// Zero is not padded, since "000" would count as longer than "5" in compareMagnitudes.
std::string scaled(const std::string& digits, int extra) { return digits == "0" ? digits : digits + std::string(extra, '0'); }

}  // namespace

void SheetDecimal::normalise() {
    auto first = digits_.find_first_not_of('0');
    digits_ = first == std::string::npos ? "0" : digits_.substr(first);
    // The comparison looks at signs first, so a negative zero would sort below zero.
    if (digits_ == "0") negative_ = false;
}

std::optional<SheetDecimal> SheetDecimal::parse(std::string_view text) {
    SheetDecimal d;
    if (!text.empty() && text.front() == '-') {
        d.negative_ = true;
        text.remove_prefix(1);
    }
    auto point = text.find('.');
    // A second point lands in the fraction and fails the digit check; "5." and ".5" pass, "-" and
    // "." do not.
    std::string_view whole = text.substr(0, point), fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
    if (whole.empty() && fraction.empty()) return std::nullopt;
    for (std::string_view part : {whole, fraction})
        for (char c : part)
            if (c < '0' || c > '9') return std::nullopt;
    d.digits_ = std::string(whole) + std::string(fraction);
    d.scale_ = int(fraction.size());
    if (d.digits_.empty()) d.digits_ = "0";
    d.normalise();
    return d;
}

SheetDecimal SheetDecimal::magnitude() const {
    SheetDecimal d = *this;
    d.negative_ = false;
    return d;
}

SheetDecimal SheetDecimal::negated() const {
    SheetDecimal d = *this;
    d.negative_ = !negative_;
    d.normalise();
    return d;
}

SheetDecimal operator+(const SheetDecimal& a, const SheetDecimal& b) {
    int scale = std::max(a.scale_, b.scale_);
    std::string da = scaled(a.digits_, scale - a.scale_), db = scaled(b.digits_, scale - b.scale_);
    SheetDecimal r;
    r.scale_ = scale;
    if (a.negative_ == b.negative_) {
        r.digits_ = addDigits(da, db);
        r.negative_ = a.negative_;
    } else if (compareMagnitudes(da, db) >= 0) {
        r.digits_ = subtractDigits(da, db);
        r.negative_ = a.negative_;
    } else {
        r.digits_ = subtractDigits(db, da);
        r.negative_ = b.negative_;
    }
    r.normalise();
    return r;
}

std::strong_ordering operator<=>(const SheetDecimal& a, const SheetDecimal& b) {
    if (a.negative_ != b.negative_) return a.negative_ ? std::strong_ordering::less : std::strong_ordering::greater;
    int scale = std::max(a.scale_, b.scale_);
    int c = compareMagnitudes(scaled(a.digits_, scale - a.scale_), scaled(b.digits_, scale - b.scale_));
    if (a.negative_) c = -c;
    return c < 0 ? std::strong_ordering::less : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}

SheetDecimal SheetDecimal::rounded(int places) const {
    SheetDecimal r = *this;
    if (places >= scale_) {
        r.digits_ = scaled(digits_, places - scale_);
        r.scale_ = places;
        return r;
    }
    int drop = scale_ - places;
    // Pads so that at least one digit is kept: for 0.005 to 2 places, drop is 1, "5" becomes "05",
    // and the kept "0" rounds up to "1", giving 0.01.
    std::string padded = digits_.size() < std::size_t(drop + 1) ? std::string(drop + 1 - digits_.size(), '0') + digits_ : digits_;
    std::string kept = padded.substr(0, padded.size() - drop);
    bool up = padded[padded.size() - drop] >= '5';
    r.digits_ = up ? addDigits(kept, "1") : kept;
    r.scale_ = places;
    r.normalise();
    return r;
}

std::string SheetDecimal::integerDigits() const {
    // 0.05 is held as "5" with scale 2, so the whole part is "0" and fractionDigits pads to "05".
    if (int(digits_.size()) <= scale_) return "0";
    return digits_.substr(0, digits_.size() - scale_);
}

std::string SheetDecimal::fractionDigits() const {
    if (scale_ == 0) return "";
    if (int(digits_.size()) >= scale_) return digits_.substr(digits_.size() - scale_);
    return std::string(scale_ - digits_.size(), '0') + digits_;
}

std::string SheetDecimal::plain() const {
    std::string out = negative_ ? "-" : "";
    out += integerDigits();
    if (scale_ > 0) out += "." + fractionDigits();
    return out;
}

}  // namespace morvane
