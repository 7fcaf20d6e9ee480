/*
 * Keeps the model's texts in two stacks around a current step. record pushes the current step onto
 * the undo stack and empties the redo stack, undo and redo move the current step between the
 * stacks and return its text, and renumber rewrites the node numbers noted in every step.
 */
#include "model_history.h"

#include <utility>

void ModelHistory::reset(const std::string &text, const Numbers &numbers)
{
    undo_.clear();
    redo_.clear();
    current_ = {text, numbers};
    saved_ = text;
}

bool ModelHistory::record(const std::string &text, const Numbers &numbers)
{
    // An unchanged text still takes the new numbers, so the current step keeps the numbering the
    // model has now.
    if (text == current_.text) {
        current_.numbers = numbers;
        return false;
    }
    undo_.push_back(std::move(current_));
    current_ = {text, numbers};
    redo_.clear();
    return true;
}

int ModelHistory::renumber(const std::map<int, int> &renumbered, int next_free)
{
    std::map<int, int> gone;  // numbers of nodes no longer in the model
    auto follow = [&](Step &step) {
        for (int &n : step.numbers) {
            // A number missing from renumbered belongs to a node since deleted: it gets the next
            // free number, and gone keeps it the same in every step. Example: with next_free 10, a
            // lost 7 becomes 10 in each step and 11 is returned.
            if (const auto it = renumbered.find(n); it != renumbered.end())
                n = it->second;
            else if (const auto old = gone.find(n); old != gone.end())
                n = old->second;
            else
                n = gone[n] = next_free++;
        }
    };
    for (Step &step : undo_) follow(step);
    for (Step &step : redo_) follow(step);
    follow(current_);
    return next_free;
}

const std::string &ModelHistory::undo()
{
    if (!undo_.empty()) {
        redo_.push_back(std::move(current_));
        current_ = std::move(undo_.back());
        undo_.pop_back();
    }
    return current_.text;
}

const std::string &ModelHistory::redo()
{
    if (!redo_.empty()) {
        undo_.push_back(std::move(current_));
        current_ = std::move(redo_.back());
        redo_.pop_back();
    }
    return current_.text;
}
