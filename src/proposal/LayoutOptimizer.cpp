/*
 * Runs the layout search on a worker thread and reports to the page and the dialog through events.
 * Entry builds the SCIP model if there is none, passes it to runSolveLoop, and then lets
 * diagnoseInfeasibility explain a model without solutions. Build code, error text and cause lines
 * go straight into the dialog's fields, so they must be written before EVT_OPTIMIZER_THREAD_DONE
 * is queued: the dialog joins the thread on that event and then reads them.
 */
#include "LayoutOptimizer.h"

#include "app/Events.h"
#include "ProgressDialog.h"

#include "layouter/InfeasibilityDiagnosis.h"
#include "layouter/Layouter.h"
#include "layouter/SolveLoop.h"
#include "model/Proposal.h"

#include <scip/scip.h>

#include <exception>

LayoutOptimizer::LayoutOptimizer(ProgressDialog* dialog_, wxWindow* page_, Layouter* layouter_,
                                 const std::shared_ptr<bg::Proposal>& proposal_)
    : wxThread(wxTHREAD_JOINABLE), dialog(dialog_), page(page_), layouter(layouter_), proposal(proposal_)
{
}

LayoutOptimizer::~LayoutOptimizer()
{
    proposal.reset();
}

SearchProgress readSearchProgress(const Layouter& layouter)
{
    SearchProgress progress;
    Solution newest;
    // Until a layout is recorded, the layout count and objective keep their defaults.
    if (layouter.solutions && layouter.solutions->latest(newest)) {
        progress.layouts = layouter.solutions->size();
        progress.hasObjective = true;
        progress.bestObjective = newest.objective;
    }
    if (SCIP* scip = layouter.scip) {
        progress.optimal = SCIPgetStatus(scip) == SCIP_STATUS_OPTIMAL;
        const SCIP_STAGE stage = SCIPgetStage(scip);
        // The gap is asked for only in these stages and with a solution at hand; an infinite gap
        // is passed on as -1.
        if (stage >= SCIP_STAGE_TRANSFORMED && stage <= SCIP_STAGE_SOLVED && SCIPgetNSols(scip) > 0) {
            const double gap = SCIPgetGap(scip);
            progress.gap = SCIPisInfinity(scip, gap) ? -1.0 : gap;
        }
    }
    return progress;
}

wxThread::ExitCode LayoutOptimizer::Entry()
{
    try {
        // A new model is built here, not on the page: its starts take up to
        // seconds on large programmes, and meanwhile the dialog counts the
        // time and "Stop" cuts them short.
        if (!layouter->scip) {
            // The flag is this thread's: the Layouter never keeps it, not
            // even when the build throws.
            struct Hearing {
                Layouter& layouter;
                // Runs at the block's end, on the early return and on an exception alike. The
                // solve loop gets the flag as an argument instead.
                ~Hearing() { layouter.stopRequested = nullptr; }
            } hearing{*layouter};
            layouter->stopRequested = &stopRequested;
            const SCIP_RETCODE built = layouter->buildModel();
            if (built != SCIP_OKAY) {
                // Set before the event is queued, as the dialog's handler checks buildFailed
                // first. The return skips the event at the end, so the dialog gets just one.
                dialog->buildFailed = true;
                dialog->buildCode = static_cast<int>(built);
                wxQueueEvent(dialog, new wxThreadEvent(EVT_OPTIMIZER_THREAD_DONE, wxID_ANY));
                return static_cast<ExitCode>(0);
            }
        }
        runSolveLoop(*layouter, stopRequested, [this] {
            wxCommandEvent sliceDone(EVT_OPTIMIZER_SLICE_DONE, 0);
            // AddPendingEvent copies the event, so a local one will do; wxQueueEvent takes
            // ownership, hence the `new` below.
            page->GetEventHandler()->AddPendingEvent(sliceDone);
            auto* progress = new wxThreadEvent(EVT_OPTIMIZER_PROGRESS, wxID_ANY);
            progress->SetPayload(readSearchProgress(*layouter));
            wxQueueEvent(dialog, progress);
        });
        // Inside the try, so an exception from the diagnosis still leads to the done event.
        diagnoseInfeasibility();
    } catch (const std::exception& error) {
        // The loop ends; the dialog still learns that the thread is done,
        // and keeps the text for the page to report.
        dialog->failure = error.what();
    } catch (...) {
        dialog->failure = "an unknown error occurred.";
    }
    wxQueueEvent(dialog, new wxThreadEvent(EVT_OPTIMIZER_THREAD_DONE, wxID_ANY));
    return static_cast<ExitCode>(0);
}

void LayoutOptimizer::diagnoseInfeasibility()
{
    SCIP* scip = layouter->scip;
    // A stopped or failed run has proved nothing that could be explained.
    if (!scip || stopRequested.load() || layouter->solveFailure != SCIP_OKAY)
        return;
    const SCIP_STATUS status = SCIPgetStatus(scip);
    // SCIP reports INFORUNBD when it cannot tell infeasible from unbounded; that is diagnosed as
    // well.
    if (status != SCIP_STATUS_INFEASIBLE && status != SCIP_STATUS_INFORUNBD)
        return;
    if (!layouter->proposal->building || !layouter->requirementSet)
        return;
    // Sent before the diagnosis starts, so the dialog can show this phase while it lasts, with the
    // search's last figures kept.
    SearchProgress progress = readSearchProgress(*layouter);
    progress.diagnosing = true;
    auto* event = new wxThreadEvent(EVT_OPTIMIZER_PROGRESS, wxID_ANY);
    event->SetPayload(progress);
    wxQueueEvent(dialog, event);

    infeasibility::Settings settings;
    settings.allowFreeSpace = layouter->allowFreeSpace;
    settings.mode = layouter->mode;
    // One factor stretches both limits, keeping their ratio.
    settings.secondsPerSolve *= layouter->diagnosisSecondsFactor;
    settings.totalSeconds *= layouter->diagnosisSecondsFactor;
    dialog->infeasibilityCauses = infeasibility::causeLines(
        infeasibility::diagnose(layouter->proposal->building, *layouter->requirementSet, settings, &stopRequested));
}
