#include "MorvaneMac/UI/Find/PadFind.h"

#include "MorvaneCore/Find/MobileFind.h"

namespace morvane {

PadFind::PadFind() : self_(std::make_shared<PadFind*>(this)) {}

PadFind::~PadFind() { *self_ = nullptr; }

void PadFind::setQuery(std::string query) {
    if (query == query_.peek()) return;
    query_ = std::move(query);
    search(0);
}

void PadFind::open(const std::shared_ptr<MacPage>& page) {
    if (!page) return;
    if (page_.lock() != page) {
        clearMarks();
        page_ = page;
        current_ = 0;
        total_ = 0;
    }
    isOpen_ = true;
    focusRequests_ = focusRequests_.peek() + 1;
    if (!query_.peek().empty()) search(0);
}

void PadFind::step(int step, const std::shared_ptr<MacPage>& page) {
    if (!isOpen_.peek() || page_.lock() != page || !page) open(page);
    if (!isOpen_.peek() || query_.peek().empty()) return;
    search(step);
}

void PadFind::close() {
    if (!isOpen_.peek()) return;
    clearMarks();
    isOpen_ = false;
    current_ = 0;
    total_ = 0;
    if (auto page = page_.lock(); page && page->webView()) {
        GtkWidget* view = GTK_WIDGET(page->webView());
        if (gtk_widget_get_root(view)) gtk_widget_grab_focus(view);
    }
}

void PadFind::search(int step) {
    auto page = page_.lock();
    if (!isOpen_.peek() || !page) return;
    long generation = ++generation_;
    std::weak_ptr<PadFind*> weak = self_;
    // In the application's own world, where the page's scripts can neither read the query nor hook the search.
    page->callAsyncJavaScript(MobileFind::script, {{"q", query_.peek()}, {"step", step}}, MacPageScript::world,
                              [weak, generation](MacPage::ScriptResult answer) {
                                  auto self = weak.lock();
                                  if (!self || !*self) return;
                                  PadFind& find = **self;
                                  if (find.generation_ != generation) return;
                                  auto number = [&](const char* name) {
                                      if (!answer || !answer->is_object()) return 0;
                                      auto it = answer->find(name);
                                      if (it == answer->end() || !it->is_number()) return 0;
                                      return static_cast<int>(it->get<double>());
                                  };
                                  find.total_ = number("total");
                                  find.current_ = number("current");
                              });
}

void PadFind::clearMarks() {
    if (auto page = page_.lock()) page->callAsyncJavaScript(MobileFind::clear, {}, MacPageScript::world, nullptr);
}

}  // namespace morvane
