#pragma once
// What the parts of the editor (pages and commands) ask of the window that
// holds them: the bookkeeping that follows every change of the model.

class EditorWindow {
public:
    virtual ~EditorWindow() = default;
    /// Records whether the model in memory differs from its file.
    virtual void model_edit(bool edited) = 0;
    /// Starts the history of changes anew from the model as it is now.
    virtual void reset_history() = 0;
    /// The title: the model's name, marked while it holds unsaved changes.
    virtual void update_title() = 0;
    /// The state of the reports and the progress of a run in the status bar.
    virtual void show_run_state() = 0;
};
