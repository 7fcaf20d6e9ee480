#include "model_document.h"

#include <functional>

#include "rel_exception.h"

namespace {

// Empties target, then fills it with load; the model keeps no part of what it held.
void replace_model(rel::relModelingLight &target, wxTreeCtrl *tree, const std::function<void()> &load)
{
    // The tree's items point into the model that is about to be replaced.
    if (tree) tree->DeleteAllItems();
    target.root.clear();
    target.operations.Clear();
    target.maintenances.Clear();
    target.prints.Clear();
    load();
}

}  // namespace

void ModelDocument::set_edited(bool edited)
{
    edited_ = edited;
    if (!edited)
        history_.mark_saved();
    else if (!restoring_)
        history_.record(model_text());
}

void ModelDocument::reset_history()
{
    history_.reset(model_text());
}

std::string ModelDocument::model_text()
{
    try {
        return model.model_text_e();
    } catch (const rel::relException &) {
        return history_.current();
    }
}

bool ModelDocument::undo(wxTreeCtrl *tree)
{
    if (!history_.can_undo()) return false;
    restore_text(history_.undo(), tree);
    return true;
}

bool ModelDocument::redo(wxTreeCtrl *tree)
{
    if (!history_.can_redo()) return false;
    restore_text(history_.redo(), tree);
    return true;
}

void ModelDocument::restore_text(const std::string &text, wxTreeCtrl *tree)
{
    restoring_ = true;
    {
        rel::relModelingLight trial;
        trial.model_file = model.model_file;
        trial.load_model_text_e(text);
    }
    replace_model(model, tree, [&] { model.load_model_text_e(text); });
}

void ModelDocument::load_model_file(rel::relModelingLight &target, const std::string &file_name, wxTreeCtrl *tree)
{
    {
        rel::relModelingLight trial;
        trial.model_file = file_name;
        trial.load_model_e();
    }
    replace_model(target, tree, [&] {
        target.model_file = file_name;
        target.load_model_e();
    });
}
