#include "MorvaneKit/Browser/PagePrint.h"

#include <optional>
#include <system_error>

#include <gtk/gtk.h>

#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/ResumeOnce.h"

namespace morvane::PagePrint {

namespace {

// The print operation's outcome: none when it finished, else why it failed.
using Outcome = std::optional<std::string>;

struct Waiting {
    ResumeOnce<Outcome> once;
};

GObjectRef<GtkPrintSettings> toFile(const std::string& uri, GtkPaperSize* paper) {
    auto settings = GObjectRef<GtkPrintSettings>::adopt(gtk_print_settings_new());
    // GTK's file back end is always there and needs no printer on the machine.
    gtk_print_settings_set_printer(settings.get(), "Print to File");
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri.c_str());
    gtk_print_settings_set_paper_size(settings.get(), paper);
    return settings;
}

std::filesystem::path partialPath(const std::filesystem::path& file) {
    std::filesystem::path partial = file;
    partial.replace_filename("." + file.filename().string() + ".part");
    return partial;
}

}  // namespace

Task<std::expected<void, std::string>> savePDF(WebKitWebView* view, std::filesystem::path file, Size paper, double margin) {
    const std::filesystem::path partial = partialPath(file);
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    GError* error = nullptr;
    char* uri = g_filename_to_uri(partial.c_str(), nullptr, &error);
    if (!uri) {
        std::string reason = error ? error->message : "The file name is not valid.";
        g_clear_error(&error);
        co_return std::unexpected(reason);
    }
    const std::string partialURI = uri;
    g_free(uri);

    GtkPaperSize* size = gtk_paper_size_new_custom("morvane-page", "Page", paper.width, paper.height, GTK_UNIT_POINTS);
    auto setup = GObjectRef<GtkPageSetup>::adopt(gtk_page_setup_new());
    gtk_page_setup_set_paper_size(setup.get(), size);
    gtk_page_setup_set_top_margin(setup.get(), margin, GTK_UNIT_POINTS);
    gtk_page_setup_set_bottom_margin(setup.get(), margin, GTK_UNIT_POINTS);
    gtk_page_setup_set_left_margin(setup.get(), margin, GTK_UNIT_POINTS);
    gtk_page_setup_set_right_margin(setup.get(), margin, GTK_UNIT_POINTS);
    auto settings = toFile(partialURI, size);
    gtk_paper_size_free(size);

    auto operation = GObjectRef<WebKitPrintOperation>::adopt(webkit_print_operation_new(view));
    webkit_print_operation_set_page_setup(operation.get(), setup.get());
    webkit_print_operation_set_print_settings(operation.get(), settings.get());
    WebKitPrintOperation* printing = operation.get();
    gulong failed = 0, finished = 0;
    auto start = [&](ResumeOnce<Outcome> once) {
        auto* waiting = new Waiting{std::move(once)};
        // A failure is told before the operation finishes; the first word wins.
        failed = g_signal_connect(printing, "failed", G_CALLBACK(+[](WebKitPrintOperation*, GError* failure, gpointer data) {
                                      static_cast<Waiting*>(data)->once.resume(Outcome(failure ? failure->message : "The page could not be printed."));
                                  }),
                                  waiting);
        finished = g_signal_connect_data(printing, "finished", G_CALLBACK(+[](WebKitPrintOperation*, gpointer data) {
                                             static_cast<Waiting*>(data)->once.resume(Outcome());
                                         }),
                                         waiting, +[](gpointer data, GClosure*) { delete static_cast<Waiting*>(data); }, GConnectFlags(0));
        webkit_print_operation_print(printing);
    };
    auto outcome = co_await withResumeOnce<Outcome>(std::move(start));
    // The handler that owns the waiting record goes last.
    g_signal_handler_disconnect(printing, failed);
    g_signal_handler_disconnect(printing, finished);
    std::string reason;
    if (!outcome) reason = "The page could not be printed.";
    else if (*outcome) reason = **outcome;
    else {
        std::error_code sized;
        if (std::filesystem::file_size(partial, sized) == 0 || sized) reason = "The printed page was not written.";
    }
    if (reason.empty()) {
        std::error_code renamed;
        std::filesystem::rename(partial, file, renamed);
        if (!renamed) co_return {};
        reason = renamed.message();
    }
    std::filesystem::remove(partial, ignored);
    co_return std::unexpected(reason);
}

}  // namespace morvane::PagePrint
