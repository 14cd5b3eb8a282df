#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtkmm.h>

#include "MorvaneCore/FileTabs/MobileFileTab.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneKit/Platform/Task.h"

namespace morvane {

class FileSandboxView;

// What a viewer needs beside the content: the bytes' place, the chat, and how a made page
// finds its sibling files.
struct MacFileViewerInputs {
    FileTabContent content;
    std::filesystem::path url;
    UUID chat;
    std::function<std::optional<std::string>(const std::string& name)> resolve;
    // The user's own cache folder for preview copies.
    std::filesystem::path previewCache;
};

// The viewer of the content's chain that can show the file, as a managed widget: a table, a
// picture, the PDF view, text with its source coloured, a made page or script in the sandbox,
// the text of an office document, or the no-preview notice.
Gtk::Widget* makeFileViewer(const MacFileViewerInputs& inputs);

// The sentence block shown when nothing can be previewed.
Gtk::Widget* makeNoPreview(const std::string& name, const std::string& line);

// A made page or script shown through the sandbox scheme.
class MacSandboxPane : public Gtk::Box {
public:
    MacSandboxPane(UUID chat, std::function<std::optional<std::string>(const std::string&)> resolve, std::string name, bool run);
    ~MacSandboxPane() override;
    FileSandboxView& sandbox() { return *sandbox_; }

private:
    std::shared_ptr<FileSandboxView> sandbox_;
    TaskHandle opening_;
    const char* loadedName_ = "pad-file-web";
};

}  // namespace morvane
