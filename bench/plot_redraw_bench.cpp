// Redraw of the Curves page's plot: five nodes of a one-year grid (8,760
// points each) drawn into a bitmap of the size of a large plot window, on a
// linear and on a logarithmic axis; the SVG document of the same picture; and
// reading back one element file of that length. Runs under an X server
// (xvfb-run), since the drawing needs one: bash bench/run-plot-benchmark.sh
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "plot_window.h"
#include "rel_report_reading.h"
#include "rel_svg_plot.h"

namespace {

constexpr int points = 8760;
constexpr int nodes = 5;

// P(t) of a Weibull part with a saw tooth of preventive maintenance every 720 h:
// a curve with detail at every point, like those of the example model.
rel::PlotPicture year_picture(bool log)
{
    rel::PlotPicture p;
    p.y_title = "P(t)";
    p.log_y = log;
    for (int n = 0; n < nodes; ++n) {
        rel::PlotSeries s;
        s.name = "[" + std::to_string(n) + "] part " + std::to_string(n);
        const double scale = 2000.0 * (n + 1);
        for (int i = 0; i < points; ++i) {
            const double since = std::fmod(i, 720.0);
            s.x.push_back(i);
            s.y.push_back(std::exp(-std::pow(since / scale, 1.5)) * (1 - 1e-5 * i / (n + 1)));
        }
        p.series.push_back(std::move(s));
    }
    return p;
}

std::string year_element_file()
{
    std::string text = "ID\t1\nType\telement\nLabel\tPart\n\nP(1)\t1\nMTTF\t2000\nTlim\t9000\n\n"
                       "t\tp(t)\tq(t)\t\xCF\x89(t)\t\xCE\xBB(t)\n";
    char row[160];
    for (int i = 0; i < points; ++i) {
        const double q = 1 - std::exp(-i / 2000.0);
        std::snprintf(row, sizeof row, "%d\t%g\t%g\t%g\t%g\t\n", i, 1 - q, q, std::exp(-i / 2000.0) / 2000, 1 / 2000.0);
        text += row;
    }
    return text;
}

wxFrame *frame = nullptr;
PlotWindow *plot = nullptr;

void redraw(benchmark::State &state, bool log)
{
    plot->set_picture(year_picture(log));
    const wxSize size(1200, 700);
    wxBitmap bitmap(size, 24);
    for (auto _ : state) {
        wxMemoryDC dc(bitmap);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        plot->render(*gc, size);
        gc->Flush();
    }
    state.counters["points"] = nodes * points;
}

void BM_RedrawFiveNodesYearLinear(benchmark::State &state) { redraw(state, false); }
void BM_RedrawFiveNodesYearLog(benchmark::State &state) { redraw(state, true); }

void BM_SvgFiveNodesYear(benchmark::State &state)
{
    const rel::PlotPicture p = year_picture(false);
    for (auto _ : state) benchmark::DoNotOptimize(rel::svg_plot(p, 1200, 700));
}

void BM_ReadElementFileYear(benchmark::State &state)
{
    const std::string text = year_element_file();
    for (auto _ : state) {
        const rel::ElementReport r = rel::parse_element_report(text, "\t");
        benchmark::DoNotOptimize(rel::report_curve(r.rows, rel::ReportQuantity::p, "p"));
    }
}

}  // namespace

BENCHMARK(BM_RedrawFiveNodesYearLinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawFiveNodesYearLog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvgFiveNodesYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadElementFileYear)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "Cannot start wxWidgets (is there an X server? run under xvfb-run)\n");
        return 2;
    }
    frame = new wxFrame(nullptr, wxID_ANY, "bench");
    plot = new PlotWindow(frame);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    frame->Destroy();
    wxEntryCleanup();
    return 0;
}
