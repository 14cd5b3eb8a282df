#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneCore/Style/StyleColor.h"
#include "MorvaneKit/Local/LocalAgentCLI.h"
#include "MorvaneKit/Providers/ProviderID.h"
#include "MorvaneMac/UI/Settings/PadKeySheet.h"
#include "MorvaneMac/UI/Settings/PadSettingsControls.h"

namespace morvane {

class MacAgentSettings;

// The Agent and models page: what runs the agent, the default model, the providers' keys,
// the confirmation mode and the agent's cursor. Every control writes the agent settings at once;
// a choice that cannot be stored still holds until the program quits, and the page says so under
// the card it belongs to.
class PadAgentSettingsPage : public PadSettingsPageView {
public:
    PadAgentSettingsPage(std::shared_ptr<MacBrowser> browser, MacAgentSettings& settings);
    ~PadAgentSettingsPage() override;

    static const std::vector<ProviderID>& order();
    static std::string runsOnLabel(const MacAgentSettings& settings, std::optional<LocalAgentCLI> cli);
    static std::string runsOnFooter(const MacAgentSettings& settings);
    static std::vector<std::pair<std::string, std::string>> options(const MacAgentSettings& settings, ProviderID provider);
    static StyleColor markColor(ProviderID provider);

    // Opens the key sheet for a provider, as its row's button does.
    void openSheet(ProviderID provider);
    PadKeySheet* sheet() { return sheet_; }
    void closeSheet();

    // What the page shows when one of its choices could not be stored; empty while all is well.
    std::string failure() const { return failure_.get_text(); }

private:
    void rebuild();
    // Shows the newest unsaved choice of this page under the card it belongs to.
    void showFailure();
    Gtk::Widget* providerRow(ProviderID provider);
    std::string shape() const;

    std::shared_ptr<MacBrowser> browser_;
    MacAgentSettings& settings_;
    Gtk::Box cards_{Gtk::Orientation::VERTICAL, 26};
    std::vector<Gtk::Widget*> cardViews_;
    Gtk::Label failure_;
    ObservationToken redraw_;
    ObservationToken failureShown_;
    std::unique_ptr<Gtk::Window> sheetWindow_;
    PadKeySheet* sheet_ = nullptr;
};

}  // namespace morvane
