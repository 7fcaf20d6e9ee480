#include "model_document.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include <wx/filename.h>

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

// Gives every node of the subtree its pre-order position, counting on from
// next, and notes the number it had before.
void number_in_pre_order(rel::relBaseLight &e, int &next, std::map<int, int> &renumbered)
{
    renumbered[e.index] = next;
    e.index = next++;
    for (rel::relBaseLight *child : e.children) number_in_pre_order(*child, next, renumbered);
}

void collect_numbers(const rel::relBaseLight &e, std::vector<int> &out)
{
    out.push_back(e.index);
    for (const rel::relBaseLight *child : e.children) collect_numbers(*child, out);
}

// Gives the subtree's nodes the numbers in pre-order, as far as there are numbers.
void assign_numbers(rel::relBaseLight &e, const std::vector<int> &numbers, std::size_t &at)
{
    if (at < numbers.size()) e.index = numbers[at++];
    for (rel::relBaseLight *child : e.children) assign_numbers(*child, numbers, at);
}

}  // namespace

void ModelDocument::number_as_engine()
{
    int next = 0;
    std::map<int, int> renumbered;
    number_in_pre_order(model.root, next, renumbered);
    // Nodes that only earlier steps of the history hold take numbers above.
    highest_number_ = history_.renumber(renumbered, next) - 1;
    keep_numbers_above();
}

ModelHistory::Numbers ModelDocument::numbers() const
{
    ModelHistory::Numbers out;
    collect_numbers(model.root, out);
    return out;
}

void ModelDocument::keep_numbers_above()
{
    for (int n : numbers()) highest_number_ = std::max(highest_number_, n);
    rel::rel_elements_count = std::max(rel::rel_elements_count, highest_number_);
}

wxString ModelDocument::export_name() const
{
    if (title_name.empty()) return "model";
    wxString name = wxFileName(title_name).GetName();
    // A model file "station.xml" exports as "station...", never "station.xml...".
    return name.empty() ? wxString("model") : name;
}

void ModelDocument::set_edited(bool edited)
{
    edited_ = edited;
    if (!edited)
        history_.mark_saved();
    else if (!restoring_)
        history_.record(model_text(), numbers());
    keep_numbers_above();
}

void ModelDocument::reset_history()
{
    history_.reset(model_text(), numbers());
    keep_numbers_above();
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
    // The nodes take back the numbers they had in that step.
    const ModelHistory::Numbers &kept = history_.numbers();
    if (kept.size() == numbers().size()) {
        std::size_t at = 0;
        assign_numbers(model.root, kept, at);
    }
    keep_numbers_above();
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
