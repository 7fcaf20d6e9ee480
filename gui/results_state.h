#pragma once
// What the editor knows about the reports beside the model file, compared
// with the model: the report pages, the tables and the curves follow it.

enum class ResultsState {
    none,         ///< no reports known for this model (a new model, or none beside its file)
    ok,           ///< the reports of the last run, which succeeded
    failed,       ///< the last calculation failed: there are no results to show
    cancelled,    ///< the last calculation was cancelled: the reports are incomplete
    out_of_date,  ///< the model changed after the run that wrote the reports
};
