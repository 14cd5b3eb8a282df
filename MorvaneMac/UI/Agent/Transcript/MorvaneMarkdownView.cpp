#include "MorvaneMac/UI/Agent/Transcript/MorvaneMarkdownView.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "MorvaneCore/Chats/MobileLongText.h"
#include "MorvaneCore/Markdown/MorvaneStatusChip.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

namespace {

// The height of one line of a font, as the font's metrics give it.
double lineHeight(Gtk::Widget& widget, const char* family, double size) {
    static std::map<std::pair<std::string, double>, double> known;  // metrics are looked up once per font
    if (auto it = known.find({family, size}); it != known.end()) return it->second;
    auto context = widget.get_pango_context();
    Pango::FontDescription font;
    font.set_family(family);
    font.set_absolute_size(size * PANGO_SCALE);
    auto metrics = context->get_metrics(font);
    return known[{family, size}] = double(metrics.get_ascent() + metrics.get_descent()) / PANGO_SCALE;
}

Glib::RefPtr<Gdk::Clipboard> clipboardOf(Gtk::Widget& widget) { return widget.get_clipboard(); }

}  // namespace

// ----- Code block

MorvaneCodeBlock::MorvaneCodeBlock() : Gtk::Box(Gtk::Orientation::VERTICAL, 0) {
    add_css_class("morvane-code-block");
    set_overflow(Gtk::Overflow::HIDDEN);
    header_.add_css_class("morvane-code-header");
    language_.add_css_class("morvane-code-language");
    writing_.add_css_class("morvane-code-writing");
    header_.append(language_);
    header_.append(writing_);
    auto* spacer = Gtk::make_managed<Gtk::Box>();
    spacer->set_hexpand(true);
    header_.append(*spacer);
    copyLabel_.append(copyIcon_);
    copyLabel_.append(copyText_);
    copy_.set_child(copyLabel_);
    copy_.add_css_class("morvane-borderless");
    copy_.add_css_class("morvane-code-copy");
    copy_.set_valign(Gtk::Align::CENTER);
    PadDraw::identify(copy_, "morvane-code-copy", "Copy");
    copy_.signal_clicked().connect([this] { copy(); });
    header_.append(copy_);
    append(header_);
    divider_.add_css_class("morvane-code-divider");
    append(divider_);
    code_.add_css_class("morvane-code");  // the labels take its font
    code_.set_hexpand(true);
    window_.setChild(code_);
    append(window_);
    showCopied();
}

MorvaneCodeBlock::~MorvaneCodeBlock() { *alive_ = false; }

namespace {

// The last `count` lines of a text.
std::string_view lastLines(std::string_view text, int count) {
    std::size_t at = text.size();
    while (at > 0 && count > 0) {
        const std::size_t newline = text.rfind('\n', at - 1);
        if (newline == std::string_view::npos) return text;
        at = newline;
        --count;
    }
    return count > 0 ? text : text.substr(at + 1);
}

}  // namespace

void MorvaneCodeBlock::set(const std::string& language, const std::string& code, bool streaming) {
    language_.set_text(language.empty() ? "code" : language);
    text_ = code;
    const bool window = MobileLongText::codeTail(code, streaming);
    // The window shows the newest lines only, so a long block streaming in lays out those
    // alone, not the whole block on every piece; a line that wraps only fills it sooner.
    const std::string_view shown = window ? lastLines(code, MobileLongText::codeShown) : std::string_view(code);
    code_.setText(shown);
    writing_.set_visible(window);
    copy_.set_visible(!window);
    // Twelve lines of the code's font with their 2-point spacing, plus the padding.
    window_.setLimit(window ? 12 * (lineHeight(code_, "monospace", 12) + 2) + 20 : -1, true);
}

void MorvaneCodeBlock::copy() {
    clipboardOf(*this)->set_text(text_);
    ++copied_;
    showCopied();
    std::weak_ptr<bool> alive = alive_;
    Glib::signal_timeout().connect_once(
        [this, alive] {
            if (alive.expired() || !*alive.lock()) return;
            copied_ = 0;  // the first confirmation to end turns the label back
            showCopied();
        },
        1500);
}

void MorvaneCodeBlock::showCopied() {
    const bool done = copied_ > 0;
    PadDraw::setSymbol(copyIcon_, done ? "checkmark" : "doc.on.doc", 10);
    copyText_.set_text(done ? "Copied" : "Copy");
}

// ----- Result table

namespace {

Gtk::Widget* chipView(const MorvaneStatusChip& chip) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 5);
    box->add_css_class("morvane-chip");
    const char* tone = chip.tone == MorvaneStatusChip::Tone::ok ? "ok" : chip.tone == MorvaneStatusChip::Tone::warn ? "warn" : "bad";
    box->add_css_class(tone);
    box->set_name(std::string("morvane-chip-") + tone);
    box->append(*PadDraw::symbolImage(chip.tone == MorvaneStatusChip::Tone::ok     ? "checkmark"
                                      : chip.tone == MorvaneStatusChip::Tone::warn ? "exclamationmark.triangle.fill"
                                                                                   : "xmark",
                                      9));
    auto* text = Gtk::make_managed<Gtk::Label>(chip.text);
    text->set_single_line_mode(true);
    box->append(*text);
    box->set_valign(Gtk::Align::CENTER);
    PadDraw::label(*box, chip.text);
    return box;
}

MorvaneInlineLabel* cellLabel(const std::string& cell, const char* cssClass, int lines) {
    auto* label = Gtk::make_managed<MorvaneInlineLabel>();
    label->add_css_class(cssClass);
    label->setMarkdown(cell);
    if (lines == 1) {
        label->set_wrap(false);
        label->set_ellipsize(Pango::EllipsizeMode::END);
        return label;
    }
    label->set_lines(lines);
    // A wrapping label asks for a few characters only; the cell should ask for its words.
    label->set_natural_wrap_mode(Gtk::NaturalWrapMode::NONE);
    return label;
}

}  // namespace

MorvaneResultTable::MorvaneResultTable() {
    add_css_class("morvane-results");
    set_name("morvane-results");
    set_column_spacing(10);
    set_row_spacing(2);
}

void MorvaneResultTable::set(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows) {
    if (header == header_ && rows == rows_ && get_first_child()) return;
    header_ = header;
    rows_ = rows;
    while (auto* child = get_first_child()) remove(*child);
    // One grid for every line, so a column is as wide as its widest cell and the cells line up
    // under their heading; each line's own box lies under its cells and carries its looks.
    std::size_t columns = header.size();
    for (const auto& row : rows) columns = std::max(columns, row.size());
    if (columns == 0) return;
    const int width = int(columns);
    auto place = [&](Gtk::Widget& cell, std::size_t column, int line) {
        if (column == 0) cell.set_margin_start(10);
        if (column + 1 == columns) cell.set_margin_end(10);
        cell.set_valign(Gtk::Align::CENTER);
        attach(cell, int(column), line);
    };
    // Every column takes a share of the free width but the last of two or more.
    auto fills = [&](std::size_t column) { return columns < 2 || column + 1 < columns; };
    int line = 0;
    if (MorvaneResultRow::showsHeader(header)) {
        auto* back = Gtk::make_managed<Gtk::Box>();
        back->add_css_class("morvane-results-header");
        attach(*back, 0, line, width, 1);
        for (std::size_t i = 0; i < header.size(); ++i) {
            auto* cell = cellLabel(header[i], "morvane-results-heading", 1);
            cell->set_hexpand(fills(i));
            place(*cell, i, line);
        }
        ++line;
    }
    for (const auto& row : rows) {
        const auto layout = MorvaneResultRow::of(row);
        auto* back = Gtk::make_managed<Gtk::Box>();
        back->add_css_class("morvane-results-row");
        back->set_name("morvane-results-row");
        if (layout.highlighted) back->add_css_class("highlighted");
        attach(*back, 0, line, width, 1);
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (layout.chip && i + 1 == row.size()) {
                auto* chip = chipView(*layout.chip);
                chip->set_halign(Gtk::Align::START);
                place(*chip, i, line);
                continue;
            }
            auto* cell = cellLabel(row[i], i == 0 ? "morvane-results-first" : "morvane-results-cell", 2);
            if (layout.highlighted && i == 0) cell->add_css_class("highlighted");
            cell->set_hexpand(fills(i));
            place(*cell, i, line);
        }
        ++line;
    }
}

// ----- Markdown view

namespace {

enum class Kind { heading, paragraph, list, code, quote, table, rule };
Kind kindOf(const MarkdownBlock& b) { return static_cast<Kind>(b.value.index()); }

class ListView : public Gtk::Box {
public:
    ListView() : Gtk::Box(Gtk::Orientation::VERTICAL, 5) {}
    void set(const MarkdownBlock::List& list) {
        int i = 0;
        Gtk::Widget* row = get_first_child();
        for (const auto& item : list.items) {
            const std::string marker = list.ordered ? std::to_string(list.start + i) + "." : "\u2022";
            if (!row) {
                auto* line = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
                line->set_baseline_position(Gtk::BaselinePosition::TOP);
                auto* m = Gtk::make_managed<Gtk::Label>();
                m->add_css_class("morvane-md-marker");
                m->set_valign(Gtk::Align::BASELINE);
                auto* text = Gtk::make_managed<MorvaneInlineLabel>(3);
                text->setFills(true);
                text->add_css_class("morvane-md-item");
                text->set_name("morvane-md-item");
                text->set_hexpand(true);
                text->set_valign(Gtk::Align::BASELINE);
                line->append(*m);
                auto* bin = Gtk::make_managed<MorvaneClipBox>();
                bin->setChild(*text);
                bin->set_hexpand(true);
                bin->set_valign(Gtk::Align::BASELINE);
                line->append(*bin);
                append(*line);
                row = line;
            }
            static_cast<Gtk::Label*>(row->get_first_child())->set_text(marker);
            static_cast<MorvaneInlineLabel*>(row->get_last_child()->get_first_child())->setMarkdown(item);
            row = row->get_next_sibling();
            ++i;
        }
        while (row) {
            auto* next = row->get_next_sibling();
            remove(*row);
            row = next;
        }
    }
};

}  // namespace

MorvaneMarkdownView::MorvaneMarkdownView() : Gtk::Box(Gtk::Orientation::VERTICAL, 10) { set_name("morvane-markdown"); }

Gtk::Widget* MorvaneMarkdownView::make(const MarkdownBlock& block, bool streaming) {
    switch (kindOf(block)) {
        case Kind::heading: {
            const auto& h = std::get<MarkdownBlock::Heading>(block.value);
            auto* label = Gtk::make_managed<MorvaneInlineLabel>();
            label->setFills(true);
            label->add_css_class(h.level == 1 ? "morvane-md-h1" : h.level == 2 ? "morvane-md-h2" : "morvane-md-h3");
            label->set_name("morvane-md-heading");
            return label;
        }
        case Kind::paragraph: {
            auto* label = Gtk::make_managed<MorvaneInlineLabel>(3.5);
            label->setFills(true);
            label->add_css_class("morvane-md-paragraph");
            label->set_name("morvane-md-paragraph");
            return label;
        }
        case Kind::list: return Gtk::make_managed<ListView>();
        case Kind::code: return Gtk::make_managed<MorvaneCodeBlock>();
        case Kind::quote: {
            auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 10);
            auto* bar = Gtk::make_managed<Gtk::Box>();
            bar->add_css_class("morvane-md-quote-bar");
            auto* label = Gtk::make_managed<MorvaneInlineLabel>();
            label->setFills(true);
            label->add_css_class("morvane-md-quote");
            label->set_hexpand(true);
            row->append(*bar);
            auto* bin = Gtk::make_managed<MorvaneClipBox>();
            bin->setChild(*label);
            bin->set_hexpand(true);
            row->append(*bin);
            return row;
        }
        case Kind::table: return Gtk::make_managed<MorvaneResultTable>();
        case Kind::rule: {
            auto* rule = Gtk::make_managed<Gtk::Box>();
            rule->add_css_class("morvane-md-rule");
            rule->set_hexpand(true);
            return rule;
        }
    }
    (void)streaming;
    return Gtk::make_managed<Gtk::Box>();
}

namespace {

void fill(Gtk::Widget* view, const MarkdownBlock& value, bool streaming) {
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, MarkdownBlock::Heading> || std::is_same_v<V, MarkdownBlock::Paragraph>)
                static_cast<MorvaneInlineLabel*>(view)->setMarkdown(v.text);
            else if constexpr (std::is_same_v<V, MarkdownBlock::Quote>)
                static_cast<MorvaneInlineLabel*>(view->get_last_child()->get_first_child())->setMarkdown(v.text);
            else if constexpr (std::is_same_v<V, MarkdownBlock::List>)
                static_cast<ListView*>(view)->set(v);
            else if constexpr (std::is_same_v<V, MarkdownBlock::Code>)
                static_cast<MorvaneCodeBlock*>(view)->set(v.language, v.text, streaming);
            else if constexpr (std::is_same_v<V, MarkdownBlock::Table>)
                static_cast<MorvaneResultTable*>(view)->set(v.header, v.rows);
        },
        value.value);
}

}  // namespace

bool MorvaneMarkdownView::update(Block& block, const MarkdownBlock& value, bool streaming) {
    if (kindOf(block.value) != kindOf(value)) return false;
    if (kindOf(value) == Kind::heading &&
        std::get<MarkdownBlock::Heading>(block.value.value).level != std::get<MarkdownBlock::Heading>(value.value).level)
        return false;
    // A code block also follows the streaming flag, whose window may open or close.
    if (!(block.value == value) || (kindOf(value) == Kind::code && streaming != streaming_)) fill(block.view, value, streaming);
    block.value = value;
    return true;
}

void MorvaneMarkdownView::set(const std::string& text, bool streaming) {
    if (text == text_ && streaming == streaming_) return;
    text_ = text;
    const auto values = MarkdownBlock::parse(text);
    std::size_t i = 0;
    for (; i < values.size(); ++i) {
        if (i < blocks_.size() && update(blocks_[i], values[i], streaming)) continue;
        // From the first block of another kind on, the views are made anew.
        for (std::size_t k = i; k < blocks_.size(); ++k) remove(*blocks_[k].view);
        blocks_.erase(blocks_.begin() + std::ptrdiff_t(i), blocks_.end());
        Block block{values[i], make(values[i], streaming)};
        fill(block.view, values[i], streaming);
        append(*block.view);
        blocks_.push_back(std::move(block));
    }
    for (std::size_t k = i; k < blocks_.size(); ++k) remove(*blocks_[k].view);
    if (blocks_.size() > values.size()) blocks_.erase(blocks_.begin() + std::ptrdiff_t(values.size()), blocks_.end());
    streaming_ = streaming;
    set_visible(!values.empty());
}

}  // namespace morvane
