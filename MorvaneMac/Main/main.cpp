#include <gtkmm.h>

int main(int argc, char* argv[]) {
    auto app = Gtk::Application::create("app.morvane.Morvane", Gio::Application::Flags::NON_UNIQUE);
    app->signal_activate().connect([app] {
        auto* window = new Gtk::ApplicationWindow(app);
        window->set_title("Morvane");
        window->set_default_size(1280, 820);
        app->add_window(*window);
        window->present();
    });
    return app->run(argc, argv);
}
