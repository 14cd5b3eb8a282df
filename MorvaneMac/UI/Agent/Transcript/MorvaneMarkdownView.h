#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtkmm.h>

#include "MorvaneCore/Markdown/MarkdownBlock.h"
#include "MorvaneMac/UI/Agent/Transcript/TranscriptParts.h"

namespace morvane {

// A fenced code block: language, copy button, and while streaming past 12 lines a window on
// its newest lines with a "· writing" tag.
class MorvaneCodeBlock : public Gtk::Box {
public:
    MorvaneCodeBlock();
    ~MorvaneCodeBlock() override;
    void set(const std::string& language, const std::string& code, bool streaming);
    bool writing() const { return writing_.get_visible(); }
    const std::string& shownCode() const { return code_.text(); }
    bool copied() const { return copied_ > 0; }
    void copy();

private:
    void showCopied();
    Gtk::Box header_{Gtk::Orientation::HORIZONTAL, 6};
    Gtk::Label language_, writing_{"\u00B7 writing"};
    Gtk::Button copy_;
    Gtk::Box copyLabel_{Gtk::Orientation::HORIZONTAL, 4};
    Gtk::Image copyIcon_;
    Gtk::Label copyText_;
    Gtk::Separator divider_;
    MorvaneChunkedLabel code_{"morvane-code", {"morvane-code-text"}, true};  // before its clip box, which lets it go first
    MorvaneClipBox window_;
    std::string text_;
    int copied_ = 0;  // copy confirmations still waiting to end
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A result table: a card with a header line and one line per row, its cells in shared columns,
// a verdict cell shown as a status chip and rows that warn or fail lifted out.
class MorvaneResultTable : public Gtk::Grid {
public:
    MorvaneResultTable();
    void set(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows);

private:
    std::vector<std::string> header_;
    std::vector<std::vector<std::string>> rows_;
};

// Markdown as a column of blocks. Blocks keep their place: while text streams in, the views
// of earlier blocks stay as they are and keep their state; only changed blocks are redone.
class MorvaneMarkdownView : public Gtk::Box {
public:
    MorvaneMarkdownView();
    void set(const std::string& text, bool streaming);
    const std::string& text() const { return text_; }
    std::size_t blockCount() const { return blocks_.size(); }

private:
    struct Block {
        MarkdownBlock value;
        Gtk::Widget* view = nullptr;
    };
    Gtk::Widget* make(const MarkdownBlock& block, bool streaming);
    bool update(Block& block, const MarkdownBlock& value, bool streaming);
    std::vector<Block> blocks_;
    std::string text_;
    bool streaming_ = false;
};

}  // namespace morvane
