#pragma once
// The model as a whole: the element tree's root, the catalogues of maintenance
// systems, operations and extra report parameters, the time grid, the
// sequential-control values, the model file and the main report.
//
// The members live in the file named at each group below.
#include <string>

#include <pugixml.hpp>

#include "rel_base_light.h"
#include "rel_evaluation.h"
#include "rel_maintenance.h"
#include "rel_operation.h"
#include "rel_output_stream.h"
#include "rel_print.h"

namespace rel {

class relModelingLight {
public:
    relModelingLight();
    ~relModelingLight();
    relModelingLight(const relModelingLight &) = delete;
    relModelingLight &operator=(const relModelingLight &) = delete;

    // Construction and the whole-model switches (rel_modeling_light.cpp).
    /// Records the operation and removes the elements that do not take part in it.
    void use_only_operation(int op);
    /// Sets the process-wide permission to fill missing spare-part counts.
    void set_enable_write_change_model(bool enable);

    // Model files (rel_model_file.cpp).
    void load_model_e();
    /// The bytes of a model file as load_model_e reads them, with its refusals
    /// (a directory, a FIFO, an unreadable file: relException 35).
    static std::string read_model_file_e(const std::string &file_name);
    /// Reads the model from the text of a model file held in memory, as
    /// load_model_e reads it from model_file (which only names it in errors).
    void load_model_text_e(const std::string &text);
    /// The model as save_model_e writes it into its file, without a file.
    std::string model_text_e();
    /// Writes the model file; an empty name means model_file (".xml" appended
    /// when the name holds none). Throws relException 36 naming the file and the
    /// reason when it could not be written; the old file is then as it was.
    void save_model_e(const std::string &name);
    /// Writes the model to a new file of exactly that name, created at this
    /// moment: a file or link that has the name, even one that took it a moment
    /// ago, stays as it is (relException 53). Throws relException 36 naming the
    /// file and the reason when it cannot be created or written.
    void save_new_model_e(const std::string &name);
    /// Fills document with the model as its file holds it.
    void build_document_e();

    // Report files (rel_report_files.cpp) and the report callbacks (rel_report_callbacks.cpp).
    /// Opens the main report; throws relException 52 naming the file and the
    /// reason when it cannot be created.
    void open_outfile(std::string sep);
    void remove_outfile();
    static void OverOnCalcTo(relBaseLight *node);
    static void OverOnCalcFail(relBaseLight *node, relValue &value);

    // Calculation drivers (rel_modeling_driver.cpp).
    void modeling_e(bool unused);
    void auto_modeling_e(int precision, bool unused);
    /// The two halves of auto_modeling_e: the grid it finds, and the
    /// calculation on that grid (so a caller can judge the grid in between).
    void find_auto_grid_e(int precision, double &end, double &delta);
    void auto_modeling_on_grid_e(int precision, double end, double delta);
    void find_fail_end_time_e(double &end, double &delta);

    // Sequential control plan (rel_sequential_control.cpp).
    void calc_exp_sequential_control(double k, double alpha, double beta, double &a, double &l0, double &r0,
                                     double &l0_neg, double &r0_neg, double &rmin);
    void show_exp_sequential_control(relOutputStream &out, double unused);
    /// The plan's section of the main report, into any stream (the HTML report reads it from there).
    void write_exp_sequential_control(std::ostream &out);

    std::string model_file;
    /// SHA-256 (hex) of the bytes the model was last read from (load_model_e,
    /// load_model_text_e): the model a run calculates, whatever its file holds later.
    std::string loaded_sha256;
    pugi::xml_document document;
    pugi::xml_parse_result parse_result;
    relOutputStream report;
    std::string separator;
    int operation = -1;  ///< selected operation; -1 = none
    relOperationList operations;
    relMaintenanceList maintenances;
    relPrintList prints;
    double start_time = 0.0;   ///< hours
    double end_time = 100.0;   ///< hours, excluded from the grid
    double delta_time = 1.0;   ///< hours
    // The grid the last calculation stepped: grid_points points from
    // start_time on, grid_step added repeatedly, within [start_time, grid_end).
    double grid_end = 0.0;     ///< hours
    double grid_step = 0.0;    ///< hours
    long long grid_points = 0;
    double seq_ratio = 0.0;    ///< R_alpha / R_beta; the plan is written only when > 0
    double seq_alpha = 0.0;    ///< supplier risk
    double seq_beta = 0.0;     ///< consumer risk
    /// How the drivers evaluate the tree; the results are the same either way.
    relEvaluation evaluation = relEvaluation::fast;
    /// Threads the fast evaluation may use (0: one per core); the results are the same for any number.
    int threads = 1;
    /// The drivers open and write every node's element file; false: a
    /// calculation in memory, whose rows go to the row listener alone
    /// (rel_element_rows.h) and which opens no file.
    bool element_files = true;
    relBaseLight root;

    /// Writes the whole main report (rel_main_report.cpp) into `report` (nothing when it is not open):
    /// the header, the catalogues, the three tables with their legends and, for
    /// the automatic driver, its search header and the sequential-control plan.
    /// end and delta are the grid shown in the header.
    void write_main_report(bool automatic, int precision, double end, double delta);
};

}  // namespace rel
