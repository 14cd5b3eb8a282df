#include "MorvaneKit/Platform/PDFLibrary.h"

#include "MorvaneKit/Platform/SharedLibrary.h"

namespace morvane {

const PDFLibrary* PDFLibrary::loaded() {
    return SharedLibrary::table<PDFLibrary>({"libpoppler-glib.so.8", "libpoppler-glib.so"}, [](SharedLibrary& library, PDFLibrary& functions) {
#define MORVANE_FIND(name) library.find(functions.name, #name);
        MORVANE_POPPLER(MORVANE_FIND)
#undef MORVANE_FIND
    });
}

}  // namespace morvane
