#include "MorvaneMac/App/MacArgumentDomain.h"

#include <cctype>

namespace morvane {

void MacArgumentDomain::removeSwitches(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        bool isName = argv[i][0] == '-' && std::isalpha(static_cast<unsigned char>(argv[i][1]));
        if (isName && i + 1 < argc) {
            ++i;
            continue;
        }
        argv[kept++] = argv[i];
    }
    argv[kept] = nullptr;
    argc = kept;
}

}  // namespace morvane
