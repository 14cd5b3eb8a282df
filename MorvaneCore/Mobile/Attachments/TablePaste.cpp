/*
 * Writes rows of fields as tab-separated text, quoting a field only when it holds a tab, a line
 * break or a quote.
 */
#include "MorvaneCore/Mobile/Attachments/TablePaste.h"

namespace morvane::TablePaste {

std::string tsv(const std::vector<std::vector<std::string>>& records) {
    std::string out;
    for (std::size_t r = 0; r < records.size(); ++r) {
        if (r) out += '\n';
        const auto& record = records[r];
        for (std::size_t i = 0; i < record.size(); ++i) {
            if (i) out += '\t';
            const std::string& field = record[i];
            if (field.find_first_of("\t\n\r\"") == std::string::npos) {
                out += field;
                continue;
            }
            out += '"';
            for (char c : field) {
                // A quote inside a quoted field is doubled, so a"b is written as "a""b".
                if (c == '"') out += '"';
                out += c;
            }
            out += '"';
        }
    }
    return out;
}

}  // namespace morvane::TablePaste
