#pragma once
// Undo and redo of model changes: the model's file text before and after each
// change, with the numbers its nodes had then (pre-order), so that a node put
// back by undo keeps the number its reports are found under. At the sizes the
// editor handles a copy of the text per change is cheap, and restoring a text
// goes through the same reader as opening a file.
#include <map>
#include <string>
#include <vector>

class ModelHistory {
public:
    /// The numbers of the nodes in pre-order.
    using Numbers = std::vector<int>;

    /// Starts anew from the model as it is in its file (after open, new, reload).
    void reset(const std::string &text, const Numbers &numbers = {});
    /// Notes the model after a change; false (nothing noted) when the text did
    /// not change. Every change clears what could be redone.
    bool record(const std::string &text, const Numbers &numbers = {});
    /// Marks the current text as the one in the file (after a save).
    void mark_saved() { saved_ = current_.text; }
    /// The nodes were numbered anew (renumbered maps old numbers to new ones):
    /// every step follows; a node known only to earlier steps takes a number
    /// from next_free on. Returns the next number still free.
    int renumber(const std::map<int, int> &renumbered, int next_free);

    bool can_undo() const { return !undo_.empty(); }
    bool can_redo() const { return !redo_.empty(); }
    /// Steps back or forward; returns the text the model must take.
    const std::string &undo();
    const std::string &redo();

    /// True when the current text is the text of the file.
    bool at_saved() const { return current_.text == saved_; }
    const std::string &current() const { return current_.text; }
    /// The numbers of the nodes of the current text; empty when not noted.
    const Numbers &numbers() const { return current_.numbers; }

private:
    struct Step {
        std::string text;
        Numbers numbers;
    };
    std::vector<Step> undo_;
    std::vector<Step> redo_;
    Step current_;
    std::string saved_;
};
