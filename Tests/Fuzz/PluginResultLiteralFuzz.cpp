// The string literal of a plug-in's result line, read in one pass: any bytes, taken as they come
// and between quotes, give exactly what the JSON scanner decodes from them, or nothing as it does.
#include <string>

#include "MorvaneCore/Foundation/JsonScanner.h"
#include "MorvaneKit/LiveFolders/LiveFolderPluginProcess.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzz::text(data, size);
    const std::string quoted = "\"" + std::string(text) + "\"";
    for (std::string_view literal : {text, std::string_view(quoted)}) {
        const auto read = LiveFolderPluginProcess::literalText(literal);
        FUZZ_CHECK(read == JsonScanner::decodeString(literal));
        if (read) FUZZ_CHECK(read->size() <= literal.size());
    }
    return 0;
}
