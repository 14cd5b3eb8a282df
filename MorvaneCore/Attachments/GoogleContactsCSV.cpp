/*
 * Turns a table whose first row holds headers into CSV text with a fixed set of output columns.
 * convert() first settles, per source column, which output column it fills or whether it goes into
 * the notes, then collects each data row in a map keyed by output column name and writes it out in
 * the order of columns(). Those names are the link between the steps, so the strings in columns(),
 * target() and convert() must match exactly. field() and label() both compare headers in the form
 * normalise() gives them. What was decided on the way is kept in the Conversion, from which
 * summary() builds its sentence.
 */
#include "MorvaneCore/Attachments/GoogleContactsCSV.h"

#include <map>
#include <set>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "MorvaneCore/Attachments/DelimitedText.h"
#include "MorvaneCore/Foundation/Regex.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane::GoogleContactsCSV {

namespace {

using W = std::vector<std::string>;

// Header wordings for each field. They must be written as normalise() returns them (lower case, no
// accents, single spaces, no punctuation), or they can't match: "e mail", not "e-mail". The order
// matters too, because field() takes the first hit: "work email address" ends both in "email
// address" and in "address", and is an email only because that entry comes before the address one.
const std::vector<std::pair<Field, W>>& synonyms() {
    using F = Field;
    static const std::vector<std::pair<Field, W>> list{
        {F::firstName, {"first name", "firstname", "given name", "forename", "nama depan"}},
        {F::middleName, {"middle name", "nama tengah"}},
        {F::lastName, {"last name", "lastname", "surname", "family name", "nama belakang", "nama keluarga"}},
        {F::fullName, {"name", "full name", "fullname", "contact", "contact name", "display name", "nama", "nama lengkap", "nama kontak"}},
        {F::prefix, {"prefix", "name prefix", "salutation", "gelar depan", "sapaan"}},
        {F::suffix, {"suffix", "name suffix", "gelar", "gelar belakang"}},
        {F::nickname, {"nickname", "nick", "nama panggilan", "panggilan"}},
        {F::organization, {"company", "company name", "organization", "organisation", "organization name", "employer", "business",
                           "perusahaan", "nama perusahaan", "organisasi", "instansi", "kantor"}},
        {F::title, {"title", "job title", "position", "role", "jabatan", "posisi", "pekerjaan"}},
        {F::department, {"department", "dept", "division", "departemen", "divisi", "bagian"}},
        {F::birthday, {"birthday", "birth date", "birthdate", "date of birth", "dob", "tanggal lahir", "tgl lahir", "ulang tahun"}},
        {F::notes, {"notes", "note", "comments", "comment", "remarks", "description", "catatan", "keterangan", "deskripsi"}},
        {F::labels, {"labels", "label", "group", "groups", "category", "tags", "tag", "grup", "kelompok", "kategori"}},
        {F::email, {"email", "e mail", "email address", "e mail address", "mail", "email 1", "email 2", "work email", "home email", "surel",
                    "alamat surel", "alamat email", "surat elektronik"}},
        {F::mobile, {"mobile", "mobile phone", "cell", "cell phone", "cellphone", "hp", "no hp", "nomor hp", "ponsel", "handphone",
                     "nomor ponsel", "whatsapp", "wa", "no wa", "nomor wa"}},
        {F::workPhone, {"work phone", "office phone", "business phone", "telepon kantor"}},
        {F::homePhone, {"home phone", "telepon rumah"}},
        {F::phone, {"phone", "phone number", "telephone", "tel", "phone 1", "phone 2", "telepon", "nomor telepon", "no telepon", "no telp",
                    "telp", "nomor telp"}},
        {F::address, {"address", "full address", "mailing address", "alamat", "alamat lengkap"}},
        {F::street, {"street", "street address", "address line 1", "jalan"}},
        {F::city, {"city", "town", "kota", "kabupaten", "kota kabupaten"}},
        {F::region, {"state", "province", "region", "county", "provinsi", "propinsi", "wilayah"}},
        {F::postalCode, {"zip", "zip code", "postal code", "postcode", "post code", "kode pos"}},
        {F::country, {"country", "negara"}},
        {F::website, {"website", "web", "url", "homepage", "site", "situs", "situs web"}},
    };
    return list;
}

// The output column of a field that has just one. A full name starts out in the first name column
// and may be split later. Email and phone fields give an empty string here, since convert()
// numbers their columns itself.
std::string target(Field f) {
    using F = Field;
    switch (f) {
    case F::fullName: case F::firstName: return "First Name";
    case F::middleName: return "Middle Name";
    case F::lastName: return "Last Name";
    case F::prefix: return "Name Prefix";
    case F::suffix: return "Name Suffix";
    case F::nickname: return "Nickname";
    case F::organization: return "Organization Name";
    case F::title: return "Organization Title";
    case F::department: return "Organization Department";
    case F::birthday: return "Birthday";
    case F::notes: return "Notes";
    case F::labels: return "Labels";
    case F::address: return "Address 1 - Formatted";
    case F::street: return "Address 1 - Street";
    case F::city: return "Address 1 - City";
    case F::region: return "Address 1 - Region";
    case F::postalCode: return "Address 1 - Postal Code";
    case F::country: return "Address 1 - Country";
    case F::website: return "Website 1 - Value";
    default: return "";
    }
}

bool isPhone(Field f) { return f == Field::phone || f == Field::mobile || f == Field::workPhone || f == Field::homePhone; }
// At least one such column must be present for a table to count as a list of people.
bool isKey(Field f) {
    return f == Field::fullName || f == Field::firstName || f == Field::lastName || f == Field::email || isPhone(f);
}

std::string trimBlanks(std::string_view s) { return Text::trimmingWhitespace(s); }

// What the header pass decides for one source column. Either target is set or intoNotes is true; a
// column with neither has a blank header, and its cells are ignored. labelColumn and labelValue
// are used for emails and phones only, and labelColumn is set only when there is a label to write.
struct Column {
    std::string header;
    std::optional<Field> field;
    std::optional<std::string> target, labelColumn, labelValue;
    bool intoNotes = false;
};

}  // namespace

// The output columns in the order they are written. A row's values are looked up by these names,
// so a target spelled differently here would be left out of the files without an error.
const std::vector<std::string>& columns() {
    static const std::vector<std::string> c{
        "First Name", "Middle Name", "Last Name", "Name Prefix", "Name Suffix", "Nickname", "Organization Name", "Organization Title",
        "Organization Department", "Birthday", "Notes", "Labels", "E-mail 1 - Label", "E-mail 1 - Value", "E-mail 2 - Label",
        "E-mail 2 - Value", "E-mail 3 - Label", "E-mail 3 - Value", "Phone 1 - Label", "Phone 1 - Value", "Phone 2 - Label",
        "Phone 2 - Value", "Phone 3 - Label", "Phone 3 - Value", "Address 1 - Label", "Address 1 - Formatted", "Address 1 - Street",
        "Address 1 - City", "Address 1 - Region", "Address 1 - Postal Code", "Address 1 - Country", "Website 1 - Label", "Website 1 - Value"};
    return c;
}

// Folds case, splits accented letters into letter and mark, and drops the marks, so "Téléphone"
// becomes "telephone". Each run of other characters than letters and digits turns into one space
// between words, with none at the ends; a header of punctuation alone gives an empty string.
std::string normalise(std::string_view header) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(header.data(), static_cast<int32_t>(header.size())));
    text.foldCase();
    // If the normalizer can't be had, accents stay on and only the folded text is compared.
    icu::UnicodeString decomposed = U_SUCCESS(status) ? nfd->normalize(text, status) : text;
    std::string out;
    bool blank = true;
    for (int32_t i = 0; i < decomposed.length();) {
        UChar32 c = decomposed.char32At(i);
        i += U16_LENGTH(c);
        if (u_charType(c) == U_NON_SPACING_MARK) continue;
        if (u_isalpha(c) || u_isdigit(c)) {
            if (blank && !out.empty()) out += ' ';
            blank = false;
            icu::UnicodeString(c).toUTF8String(out);
        } else {
            blank = true;
        }
    }
    return out;
}

std::optional<Field> field(std::string_view header) {
    const std::string h = normalise(header);
    if (h.empty()) return std::nullopt;
    // Whole headers are compared against the full list first. Otherwise "company name" would be
    // taken for a person's name, because it ends in " name" and that field is listed before the
    // organization.
    for (const auto& [f, words] : synonyms())
        for (const auto& w : words)
            if (w == h) return f;
    // Only then may a known wording open or close a longer header, at a word boundary: "phone 3"
    // is a phone because it starts with "phone ".
    for (const auto& [f, words] : synonyms())
        for (const auto& w : words) {
            // Wordings under four characters, such as "hp", "tel" or "web", count only as the
            // whole header; inside a longer one they say too little.
            if (Text::graphemeCount(w) < 4) continue;
            if (h.starts_with(w + " ") || h.ends_with(" " + w)) return f;
        }
    return std::nullopt;
}

// Picks a label from words in the header, else returns the fallback. The tests run in order, so
// "Mobile (Work)" is labelled Work and not Mobile. "hp" is looked for at the start only, as two
// letters could turn up inside other words; "No HP" therefore gets its label from the fallback for
// mobile columns.
std::optional<std::string> label(std::string_view header, const std::optional<std::string>& fallback) {
    const std::string h = normalise(header);
    auto has = [&](std::initializer_list<const char*> words) {
        for (const char* w : words)
            if (h.find(w) != std::string::npos) return true;
        return false;
    };
    if (has({"work", "office", "kantor", "business"})) return "Work";
    if (has({"home", "rumah", "personal", "pribadi"})) return "Home";
    if (has({"mobile", "cell", "ponsel"}) || h.starts_with("hp") || has({"handphone", "whatsapp"})) return "Mobile";
    return fallback;
}

// The last word becomes the last name and the rest the first name: "Siti Nur Aini" gives "Siti
// Nur" and "Aini". A single word is returned as the first name with an empty last name. Runs of
// spaces count as one.
std::pair<std::string, std::string> splitName(std::string_view name) {
    std::vector<std::string> words;
    std::string current;
    // The added space closes the last word, so it needs no step of its own after the loop.
    for (char c : std::string(name) + " ") {
        if (c == ' ') {
            if (!current.empty()) words.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (words.size() < 2) return {std::string(name), ""};
    std::string first;
    for (std::size_t i = 0; i + 1 < words.size(); ++i) first += (i ? " " : "") + words[i];
    return {first, words.back()};
}

// Splits a cell at semicolons and line breaks, trims the pieces and drops empty ones: "Friends;
// ;Work" becomes "Friends ::: Work".
std::string multi(std::string_view cell) {
    std::vector<std::string> pieces;
    std::string current;
    auto flush = [&] {
        auto t = trimBlanks(current);
        if (!t.empty()) pieces.push_back(std::move(t));
        current.clear();
    };
    for (char c : cell) {
        if (c == ';' || c == '\n') flush();
        else current += c;
    }
    flush();
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) out += (i ? std::string(multiValueSeparator) : "") + pieces[i];
    return out;
}

// The header row is walked twice before any data row, because splitting a full name depends on
// whether a first or last name column stands anywhere in the table. The output columns are fixed
// before the rows are read, so all files share one header.
std::expected<Conversion, AttachmentReadError> convert(const AttachmentTable& table) {
    const std::vector<std::string> header = table.rows.empty() ? std::vector<std::string>{} : table.rows.front();
    std::vector<Column> cols;
    bool anyKey = false, hasFirstOrLast = false;
    for (const auto& h : header) {
        Column c;
        c.header = h;
        c.field = field(h);
        cols.push_back(std::move(c));
        if (cols.back().field && isKey(*cols.back().field)) anyKey = true;
        if (cols.back().field == Field::firstName || cols.back().field == Field::lastName) hasFirstOrLast = true;
    }
    // An empty table ends here as well, having no header to recognise. The message lists the
    // headers so that the reader can see what was looked at.
    if (!anyKey) {
        std::string list;
        for (std::size_t i = 0; i < header.size(); ++i) list += (i ? ", " : "") + header[i];
        return std::unexpected(AttachmentReadError("No column looks like a name, an email or a phone number. Columns: " + list + "."));
    }
    Conversion conversion;
    std::set<std::string> used;
    int emails = 0, phones = 0;
    bool hasFull = false;
    for (auto& c : cols) {
        if (!c.field) {
            // A column nobody recognised is kept as a note under its own header; with a blank
            // header there is nothing to call it by.
            if (!trimBlanks(c.header).empty()) c.intoNotes = true;
            continue;
        }
        const Field f = *c.field;
        std::string t;
        std::optional<std::string> labelColumn;
        if (f == Field::email || isPhone(f)) {
            // All kinds of phone share one counter, and there are three numbered columns each for
            // emails and phones. With Phone, Mobile, Work Phone and Home Phone in that order, Home
            // Phone is the fourth and goes into the notes.
            int& n = f == Field::email ? emails : phones;
            if (++n > 3) {
                c.intoNotes = true;
                continue;
            }
            const std::string stem = (f == Field::email ? "E-mail " : "Phone ") + std::to_string(n);
            t = stem + " - Value";
            // The kind of phone gives the label when the header has no telling word of its own. A
            // plain phone or email may end up with no label, and then no label column is claimed.
            std::optional<std::string> fallback;
            if (f == Field::mobile) fallback = "Mobile";
            else if (f == Field::workPhone) fallback = "Work";
            else if (f == Field::homePhone) fallback = "Home";
            c.labelValue = label(c.header, fallback);
            if (c.labelValue) labelColumn = stem + " - Label";
        } else {
            t = target(f);
        }
        // The first source column to claim an output column keeps it, and a second City column
        // becomes a note. Notes are exempt because their cells are joined, and a full name because
        // it shares its target with the first name.
        if (f != Field::fullName && used.contains(t) && t != "Notes") {
            c.intoNotes = true;
            c.labelValue.reset();
            continue;
        }
        if (f == Field::fullName) hasFull = true;
        used.insert(t);
        if (labelColumn) used.insert(*labelColumn);
        c.target = t;
        c.labelColumn = labelColumn;
        conversion.mapping.push_back({c.header, f == Field::fullName ? "First Name + Last Name" : t});
    }
    for (const auto& c : cols)
        if (c.intoNotes) conversion.intoNotes.push_back(c.header);
    // A full name is split only if the table has no first or last name column of its own.
    const bool splitFull = hasFull && !hasFirstOrLast;
    // The header pass claimed just "First Name" for a full name, so the second half needs its
    // column claimed here. The next lines do the same for columns that no source column claims
    // directly.
    if (splitFull) used.insert("Last Name");
    if (!conversion.intoNotes.empty()) used.insert("Notes");
    if (std::any_of(used.begin(), used.end(), [](const std::string& u) { return u.starts_with("Address 1 - "); })) used.insert("Address 1 - Label");
    if (used.contains("Website 1 - Value")) used.insert("Website 1 - Label");
    std::vector<std::string> output;
    // Walking columns() and not the source gives the fixed order and leaves out columns that
    // nothing fills.
    for (const auto& c : columns())
        if (used.contains(c)) output.push_back(c);

    static const Regex isoDay = *Regex::compile("^\\d{4}-\\d{2}-\\d{2}$");
    std::vector<std::vector<std::string>> contacts;
    for (std::size_t r = 1; r < table.rows.size(); ++r) {
        const auto& row = table.rows[r];
        std::map<std::string, std::string> values;
        // Stores a value unless it is empty or its column isn't written. Skipping empty values
        // means that a name found in the map has text in it.
        auto put = [&](const std::string& column, std::string value) {
            if (value.empty() || std::find(output.begin(), output.end(), column) == output.end()) return;
            values[column] = std::move(value);
        };
        // Adds to the notes on a new line, where put() would replace what is there.
        auto addNote = [&](const std::string& text) {
            if (std::find(output.begin(), output.end(), "Notes") == output.end() || text.empty()) return;
            auto& notes = values["Notes"];
            notes += (notes.empty() ? "" : "\n") + text;
        };
        bool names = false;
        std::vector<std::string> extra;
        // Rows may be shorter or longer than the header; cells beyond it have no column and are
        // passed over.
        for (std::size_t i = 0; i < row.size() && i < cols.size(); ++i) {
            const std::string cell = Text::trimmingWhitespaceAndNewlines(row[i]);
            if (cell.empty()) continue;
            const auto& c = cols[i];
            if (c.intoNotes) {
                extra.push_back(c.header + ": " + cell);
                continue;
            }
            if (!c.target) continue;
            const Field f = *c.field;
            if (f == Field::fullName) {
                if (splitFull) {
                    auto [first, last] = splitName(cell);
                    put("First Name", first);
                    put("Last Name", last);
                } else if (!values.contains("First Name")) {
                    // The full name fills in only when no earlier cell of this row gave a first
                    // name.
                    put("First Name", cell);
                }
                names = true;
            } else if (f == Field::firstName || f == Field::lastName) {
                put(*c.target, cell);
                names = true;
            } else if (f == Field::email || isPhone(f)) {
                put(*c.target, multi(cell));
                if (c.labelColumn && c.labelValue) put(*c.labelColumn, *c.labelValue);
                names = true;
            } else if (f == Field::birthday) {
                // A date with a time after it is cut to the day, "1990-04-12T00:00:00" to
                // "1990-04-12". Anything else, such as "12/04/1990", is passed on unchanged, since
                // day and month can't be told apart for sure.
                std::string day = Text::graphemePrefix(cell, 10);
                put(*c.target, Text::graphemeCount(cell) > 9 && isoDay.matches(day) ? day : cell);
            } else if (f == Field::notes) {
                addNote(cell);
            } else if (f == Field::labels) {
                put(*c.target, multi(cell));
            } else {
                put(*c.target, cell);
            }
        }
        std::string extraNotes;
        for (std::size_t i = 0; i < extra.size(); ++i) extraNotes += (i ? "\n" : "") + extra[i];
        // Added after the loop, so the lines made from other columns follow the row's real notes
        // wherever those columns stand.
        addNote(extraNotes);
        bool addressed = false;
        // The address label is set only for a row that has some part of an address; otherwise a
        // contact without one would get a lone "Home".
        for (const auto& [k, v] : values)
            if (k.starts_with("Address 1 - ") && k != "Address 1 - Label" && !v.empty()) addressed = true;
        if (addressed && used.contains("Address 1 - Label")) values["Address 1 - Label"] = "Home";
        if (values.contains("Website 1 - Value") && used.contains("Website 1 - Label")) values["Website 1 - Label"] = "Website";
        if (names) {
            std::vector<std::string> line;
            for (const auto& o : output) line.push_back(values.contains(o) ? values[o] : "");
            contacts.push_back(std::move(line));
        } else if (std::any_of(row.begin(), row.end(), [](const std::string& cell) { return !trimBlanks(cell).empty(); })) {
            // Counts rows that hold something but no name, email or phone. Rows of blank cells are
            // dropped without being counted.
            ++conversion.skippedRows;
        }
    }
    conversion.contacts = static_cast<std::int64_t>(contacts.size());
    // The first round runs even with no contacts, giving one file with just the header. With 6,500
    // contacts the rounds start at 0, 3,000 and 6,000 and make files of 3,000, 3,000 and 500, each
    // opening with the header row.
    for (std::size_t start = 0; start == 0 || start < contacts.size(); start += maxContactsPerFile) {
        DelimitedText::Records file{output};
        for (std::size_t i = start; i < std::min(contacts.size(), start + maxContactsPerFile); ++i) file.push_back(contacts[i]);
        conversion.files.push_back(DelimitedText::csv(file));
        if (contacts.empty()) break;
    }
    return conversion;
}

std::string Conversion::summary() const {
    std::string out = std::to_string(contacts) + " contacts in Google Contacts CSV. Columns: ";
    for (std::size_t i = 0; i < mapping.size(); ++i) out += (i ? ", " : "") + mapping[i].first + " \u2192 " + mapping[i].second;
    out += ".";
    if (!intoNotes.empty()) {
        out += " Into Notes: ";
        for (std::size_t i = 0; i < intoNotes.size(); ++i) out += (i ? ", " : "") + intoNotes[i];
        out += ".";
    }
    if (skippedRows > 0) out += " Left out " + std::to_string(skippedRows) + " rows with no name, email or phone.";
    if (files.size() > 1)
        out += " Split into " + std::to_string(files.size()) + " files of up to " + std::to_string(maxContactsPerFile) +
               " (Google's limit per import).";
    return out;
}

}  // namespace morvane::GoogleContactsCSV
