#pragma once

#include "ProposalRules.h"

#include <wx/thread.h>

#include <atomic>
#include <memory>

class Layouter;
class ProgressDialog;
class wxWindow;

namespace bg {
class Proposal;
}

// The optimiser's worker thread: builds the proposal page's Layouter's model
// where it has none yet, runs the solve loop on it, tells the page after
// every slice and the dialog at the end;
// after a run that proved the model infeasible it looks for the cause.
// Joinable; made, started and deleted by the ProgressDialog.
class LayoutOptimizer : public wxThread {
public:
    LayoutOptimizer(ProgressDialog* dialog, wxWindow* page, Layouter* layouter,
                    const std::shared_ptr<bg::Proposal>& proposal);
    ~LayoutOptimizer() override;

    ProgressDialog* dialog;
    wxWindow* page;
    Layouter* layouter;
    std::shared_ptr<bg::Proposal> proposal;
    // Set by the GUI thread, read by the worker before each slice (and by
    // the model's starts while it builds).
    std::atomic<bool> stopRequested{false};

protected:
    ExitCode Entry() override;

private:
    // After a run that proved the model infeasible: looks for the cause
    // (InfeasibilityDiagnosis.h) and leaves its lines with the dialog.
    void diagnoseInfeasibility();

};

// Where the search of the Layouter stands: its recorded layouts and the
// solver's status and gap. On the worker between slices, or on the GUI thread
// while no worker runs.
SearchProgress readSearchProgress(const Layouter& layouter);
