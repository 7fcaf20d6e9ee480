#pragma once
// The document the editor works on: the edited model, the element base, the
// three record bases, whether the model differs from its file, and the
// history of its changes for undo and redo (texts held in memory).
#include <string>

#include <wx/string.h>
#include <wx/treectrl.h>

#include "model_history.h"
#include "rel_maintenance.h"
#include "rel_modeling_light.h"
#include "rel_operation.h"
#include "rel_print.h"

class ModelDocument {
public:
    rel::relModelingLight model;
    rel::relModelingLight base_model;  ///< the element base
    rel::relMaintenanceList base_maint_list;
    rel::relPrintList base_print_list;
    rel::relOperationList base_oper_list;
    wxString title_name;  ///< the model's file name as the title shows it; empty for a new model

    /// True while the model in memory differs from its file.
    bool edited() const { return edited_; }
    /// Records a change (true) or that the model is as its file holds it
    /// (false, after a save or a load); a change is noted in the history
    /// unless the history itself is putting a text back.
    void set_edited(bool edited);

    const ModelHistory &history() const { return history_; }
    /// Starts the history anew from the model as it is now.
    void reset_history();
    /// Steps the history back or forward and puts that text into the model
    /// (the tree showing it is emptied first); false when there is no step.
    /// Throws what reading the text throws.
    bool undo(wxTreeCtrl *tree);
    bool redo(wxTreeCtrl *tree);
    /// True while undo or redo is putting a text back.
    bool restoring() const { return restoring_; }
    /// Called when a text has been put back and the window shows it.
    void restored() { restoring_ = false; }

    /// Numbers the model's nodes in pre-order from 0, as the engine numbers the
    /// nodes of the model's file: called when a run starts on the saved model,
    /// so that every results page finds a node's reports under the node's own
    /// number. Until the next run the numbers stay: nodes added later take
    /// numbers above, deleted ones take theirs away.
    void number_as_engine();

    /// Keeps the process-wide element counter above every number this
    /// document's nodes had, so that no new node takes the number of a node
    /// whose reports may still lie beside the file.
    void keep_numbers_above();

    /// The model's file name without folder and extension, the start of the
    /// names the export dialogs offer; "model" while it has no file.
    wxString export_name() const;

    /// The model's file text, made by the library's own model writer in memory.
    std::string model_text();

    /// Loads a model file into target, replacing its tree and lists; the file is
    /// read once on its own first, so that a file that cannot be read leaves
    /// target (and the tree showing it, whose items are removed before the
    /// model is replaced) untouched.
    static void load_model_file(rel::relModelingLight &target, const std::string &file_name, wxTreeCtrl *tree);

private:
    void restore_text(const std::string &text, wxTreeCtrl *tree);
    /// The numbers of the model's nodes in pre-order, noted with each step of the history.
    ModelHistory::Numbers numbers() const;

    ModelHistory history_;
    bool edited_ = false;
    bool restoring_ = false;
    int highest_number_ = 0;  ///< the highest number a node of this document had
};
