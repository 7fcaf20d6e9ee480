#pragma once
// Undo and redo of model changes: the model's file text before and after each
// change. At the sizes the editor handles a copy of the text per change is
// cheap, and restoring a text goes through the same reader as opening a file.
#include <string>
#include <vector>

class ModelHistory {
public:
    /// Starts anew from the model as it is in its file (after open, new, reload).
    void reset(const std::string &text);
    /// Notes the model after a change; false (nothing noted) when the text did
    /// not change. Every change clears what could be redone.
    bool record(const std::string &text);
    /// Marks the current text as the one in the file (after a save).
    void mark_saved() { saved_ = current_; }

    bool can_undo() const { return !undo_.empty(); }
    bool can_redo() const { return !redo_.empty(); }
    /// Steps back or forward; returns the text the model must take.
    const std::string &undo();
    const std::string &redo();

    /// True when the current text is the text of the file.
    bool at_saved() const { return current_ == saved_; }
    const std::string &current() const { return current_; }

private:
    std::vector<std::string> undo_;
    std::vector<std::string> redo_;
    std::string current_;
    std::string saved_;
};
