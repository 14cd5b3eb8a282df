#pragma once
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/AttachmentReadError.h"

namespace morvane::SheetWrite {

enum class Target { xlsx, csv, tsv };

struct Template {
    std::string name;
    std::string data;
};

struct CellValue {
    std::string ref;
    std::string value;
};

struct Request {
    std::string name{};
    std::optional<Template> from{};
    std::optional<std::string> sheet{};
    std::vector<std::vector<std::string>> rows{};
    std::vector<CellValue> cells{};
};

struct Outcome {
    std::string data;
    std::string summary;
};

constexpr std::size_t maxRows = 100000;

std::expected<Target, AttachmentReadError> target(std::string_view name);
// The file's bytes and a summary for the model; every refusal says what to do instead. The
// request's rows are taken, not copied: move a large table in.
std::expected<Outcome, AttachmentReadError> write(Request request);

}  // namespace morvane::SheetWrite
