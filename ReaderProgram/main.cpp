// The reader program: reads one attached file, sent on its standard input, in a process of its
// own, and writes what it read to its standard output.
#include <unistd.h>

#include "MorvaneKit/Attachments/ChildAttachmentReader.h"

int main() { return morvane::ChildAttachmentReader::serve(STDIN_FILENO, STDOUT_FILENO); }
