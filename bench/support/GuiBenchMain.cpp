/*
 * Brings wxWidgets up and down by hand around the benchmarks, without entering the application's
 * main loop. The benchmark library reads its flags first and takes them out of argv, so wxWidgets
 * does not see them. When the toolkit cannot start, the result is 1 and neither hook runs.
 */
#include "GuiBenchMain.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>

namespace vokabrix::bench {
namespace {

class BenchApp : public wxApp {
public:
    bool OnInit() override {
        wxInitAllImageHandlers();
        // SetActiveTarget hands back the previous target, which the caller then owns. Messages go
        // to stderr, where no dialog can hold up a run.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        return true;
    }
};

} // namespace

int runGuiBenchmarks(int argc, char** argv, const std::function<void()>& before,
                     const std::function<void()>& after) {
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "the benchmarks need an X display (run under xvfb-run)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    if (before)
        before();
    benchmark::RunSpecifiedBenchmarks();
    if (after)
        after();
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}

} // namespace vokabrix::bench
