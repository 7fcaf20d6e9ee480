#pragma once
// What the results pages know about the reports they show.

enum class ResultsState {
    ok,           ///< the reports of the last run, which succeeded
    failed,       ///< the last calculation failed: there are no results to show
    out_of_date,  ///< the model changed after the run that wrote the reports
};
