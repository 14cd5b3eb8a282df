#pragma once
#include <poppler.h>

namespace morvane {

// The PDF library's functions, opened when a PDF is first read: it and the libraries it needs
// take some MiB that a process showing no PDF would otherwise map at its start.
#define MORVANE_POPPLER(F)                                                                                        \
    F(poppler_document_new_from_bytes) F(poppler_document_new_from_gfile) F(poppler_document_get_n_pages)       \
    F(poppler_document_get_page) F(poppler_document_get_title) F(poppler_document_get_author)                   \
    F(poppler_document_find_dest) F(poppler_dest_free) F(poppler_page_get_size) F(poppler_page_render)          \
    F(poppler_page_get_text) F(poppler_page_find_text) F(poppler_rectangle_free) F(poppler_index_iter_new)      \
    F(poppler_index_iter_next) F(poppler_index_iter_get_child) F(poppler_index_iter_get_action)                 \
    F(poppler_index_iter_free) F(poppler_action_free) F(poppler_error_quark)
struct PDFLibrary {
#define MORVANE_FIELD(name) decltype(&::name) name = nullptr;
    MORVANE_POPPLER(MORVANE_FIELD)
#undef MORVANE_FIELD

    // The functions, or null when the library or one of them is missing.
    static const PDFLibrary* loaded();
    // What a reader says when that happens.
    static constexpr const char* missing = "Morvane couldn't load its PDF reader (libpoppler-glib).";
};

}  // namespace morvane
