/*
 * Fixed tables that turn a document app into the text and address of its command: the switches map
 * each listed app to its display name, its new-document address and its search words, and
 * commandName builds on name.
 */
#include "MorvaneCore/Search/NewDocumentCommand.h"

namespace morvane::NewDocumentCommand {

std::string_view name(NewDocumentApp app) {
    switch (app) {
    case NewDocumentApp::confluencePage: return "Confluence Page";
    case NewDocumentApp::googleDoc: return "Google Doc";
    case NewDocumentApp::notionPage: return "Notion Page";
    case NewDocumentApp::wordDoc: return "Word Doc";
    }
    return {};
}

// The view is copied into a string first because a literal cannot be joined to a string_view with
// +. For googleDoc the result is "New Google Doc".
std::string commandName(NewDocumentApp app) { return "New " + std::string(name(app)); }

std::string_view url(NewDocumentApp app) {
    switch (app) {
    case NewDocumentApp::confluencePage: return "https://confluence.new";
    case NewDocumentApp::googleDoc: return "https://docs.new";
    case NewDocumentApp::notionPage: return "https://www.notion.so/new";
    case NewDocumentApp::wordDoc: return "https://word.new";
    }
    return {};
}

// The four lists are built once, on the first call, and live until the program ends, so a caller
// may hold on to the reference.
const std::vector<std::string>& triggers(NewDocumentApp app) {
    static const std::vector<std::string> confluence{"document", "new note", "atlassian", "wiki"};
    static const std::vector<std::string> google{"document", "new note", "google docs", "gdoc"};
    static const std::vector<std::string> notion{"document", "new note"};
    static const std::vector<std::string> word{"document", "new note", "microsoft word", "office"};
    switch (app) {
    case NewDocumentApp::confluencePage: return confluence;
    case NewDocumentApp::googleDoc: return google;
    case NewDocumentApp::notionPage: return notion;
    case NewDocumentApp::wordDoc: return word;
    }
    return notion;
}

}  // namespace morvane::NewDocumentCommand
