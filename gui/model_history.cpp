#include "model_history.h"

#include <utility>

void ModelHistory::reset(const std::string &text)
{
    undo_.clear();
    redo_.clear();
    current_ = text;
    saved_ = text;
}

bool ModelHistory::record(const std::string &text)
{
    if (text == current_) return false;
    undo_.push_back(std::move(current_));
    current_ = text;
    redo_.clear();
    return true;
}

const std::string &ModelHistory::undo()
{
    if (!undo_.empty()) {
        redo_.push_back(std::move(current_));
        current_ = std::move(undo_.back());
        undo_.pop_back();
    }
    return current_;
}

const std::string &ModelHistory::redo()
{
    if (!redo_.empty()) {
        undo_.push_back(std::move(current_));
        current_ = std::move(redo_.back());
        redo_.pop_back();
    }
    return current_;
}
