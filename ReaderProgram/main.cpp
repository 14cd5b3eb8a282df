// The reader program: reads one attached file, or with --icon decodes one site icon, sent on its
// standard input, in a process of its own, and writes what it read to its standard output.
#include <string_view>

#include <unistd.h>

#include "MorvaneKit/Attachments/ChildAttachmentReader.h"
#include "MorvaneKit/Platform/ChildIconDecoder.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == morvane::ChildIconDecoder::iconArgument)
        return morvane::ChildIconDecoder::serve(STDIN_FILENO, STDOUT_FILENO);
    return morvane::ChildAttachmentReader::serve(STDIN_FILENO, STDOUT_FILENO);
}
