#include "ProgressDialog.h"

#include "LayoutOptimizer.h"
#include "app/Events.h"
#include "app/JoinedThread.h"

#include <wx/activityindicator.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

ProgressDialog::ProgressDialog(wxWindow* parent, const std::shared_ptr<bg::Proposal>& proposal_,
                               Layouter* layouter_)
    : wxDialog(parent, ID_PROGRESS_DIALOG, "Layout Optimization", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      proposal(proposal_), layouter(layouter_), timer(this)
{
    auto* rows = new wxBoxSizer(wxVERTICAL);

    auto* activityRow = new wxBoxSizer(wxHORIZONTAL);
    indicator = new wxActivityIndicator(this, wxID_ANY);
    activityRow->Add(indicator, 0, wxEXPAND | wxALL, 5);
    activityRow->Add(new wxStaticText(this, wxID_ANY, "Layout Optimizing..."), 0, wxEXPAND | wxALL, 5);

    auto* timeRow = new wxFlexGridSizer(2, 0, 0);
    timeRow->Add(new wxStaticText(this, wxID_ANY, "Runtime"), 0, wxEXPAND | wxALL, 5);
    timeLabel = new wxStaticText(this, ID_TIME_LABEL, "00:00::00");
    timeRow->Add(timeLabel, 0, wxEXPAND | wxALL, 5);

    auto* progressRows = new wxBoxSizer(wxVERTICAL);
    for (auto& label : progressLabels) {
        label = new wxStaticText(this, wxID_ANY, "");
        progressRows->Add(label, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    }

    auto* hintRow = new wxBoxSizer(wxHORIZONTAL);
    hintRow->Add(new wxStaticText(this, wxID_ANY, "Press stop if a satisfying solution is found"), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 5);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(new wxButton(this, wxID_CANCEL, "Stop"), 0, wxRIGHT, 5);

    for (wxSizer* row : {static_cast<wxSizer*>(activityRow), static_cast<wxSizer*>(timeRow),
                         static_cast<wxSizer*>(progressRows), static_cast<wxSizer*>(hintRow),
                         static_cast<wxSizer*>(buttonRow)})
        rows->Add(row, 0, wxEXPAND | wxALL, 5);
    // Each row is as wide as the widest line it can show, so that no line is
    // cut and the dialog does not grow under the user's eyes.
    const auto widest = widestSearchProgressLines();
    for (std::size_t i = 0; i < progressLabels.size(); ++i) {
        int width = 0;
        for (const std::string& line : widest[i])
            width = std::max(width, progressLabels[i]->GetTextExtent(wxString::FromUTF8(line)).x);
        progressLabels[i]->SetMinSize(wxSize(width, -1));
    }
    SetSizerAndFit(rows);
    showProgress();

    Bind(wxEVT_TIMER, &ProgressDialog::onTimer, this);
    Bind(wxEVT_BUTTON, &ProgressDialog::onStop, this, wxID_CANCEL);
    Bind(EVT_OPTIMIZER_THREAD_DONE, &ProgressDialog::onThreadDone, this);
    Bind(EVT_OPTIMIZER_PROGRESS, &ProgressDialog::onProgress, this);

    Layout();
    Centre(wxBOTH);
    indicator->Start();

    thread = new LayoutOptimizer(this, parent, layouter, proposal);
    if (thread->Run() != wxTHREAD_NO_ERROR) {
        // Without a worker there is nothing to wait for: end as a finished run.
        delete thread;
        thread = nullptr;
        wxQueueEvent(this, new wxThreadEvent(EVT_OPTIMIZER_THREAD_DONE, wxID_ANY));
    }
    startTime = wxDateTime::Now();
    timer.Start(100);
}

ProgressDialog::~ProgressDialog()
{
    timer.Stop();
    // A dialog destroyed before its thread reported back still waits for it.
    if (thread) {
        thread->stopRequested = true;
        joinThread();
    }
    proposal.reset();
}

void ProgressDialog::joinThread()
{
    stopAndJoin(thread);
}

void ProgressDialog::onTimer(wxTimerEvent&)
{
    timeLabel->SetLabel((wxDateTime::Now() - startTime).Format(wxDefaultTimeSpanFormat));
}

void ProgressDialog::onProgress(wxThreadEvent& event)
{
    progress = event.GetPayload<SearchProgress>();
    showProgress();
}

void ProgressDialog::showProgress()
{
    const auto lines = searchProgressLines(progress, stopping);
    for (std::size_t i = 0; i < progressLabels.size(); ++i)
        progressLabels[i]->SetLabel(wxString::FromUTF8(lines[i]));
    // A line wider than foreseen (a font that sets digits wider) widens the
    // dialog rather than being cut at its edge.
    if (GetSizer()) {
        const wxSize needed = GetSizer()->CalcMin();
        const wxSize client = GetClientSize();
        if (needed.x > client.x || needed.y > client.y)
            SetClientSize(std::max(needed.x, client.x), std::max(needed.y, client.y));
        Layout();
    }
}

void ProgressDialog::onStop(wxCommandEvent&)
{
    stopping = true;
    showProgress();
    wxQueueEvent(GetParent(), new wxCommandEvent(EVT_OPTIMIZER_STOP, 0));
    if (thread)
        thread->stopRequested = true;
}

void ProgressDialog::onThreadDone(wxThreadEvent&)
{
    if (thread)
        joinThread();
    // The page may handle the event before the modal loop returns, so what
    // the worker left travels with it: the error that ended it (int 1), or
    // the causes of an infeasible model, one a line (int 0), or the
    // builder's return code where the model could not be built (int 2).
    auto* finished = new wxCommandEvent(EVT_OPTIMIZER_FINISHED, 0);
    if (buildFailed) {
        finished->SetInt(2);
        finished->SetExtraLong(buildCode);
    } else if (!failure.empty()) {
        finished->SetInt(1);
        finished->SetString(wxString::FromUTF8(failure));
    } else {
        wxString causes;
        for (const std::string& cause : infeasibilityCauses)
            causes += (causes.empty() ? "" : "\n") + wxString::FromUTF8(cause);
        finished->SetString(causes);
    }
    wxQueueEvent(GetParent(), finished);
    // Gone before the page tells how the run ended: ending the modal loop
    // hides it, and shown without one (the tests' hooks) it hides as well.
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Hide();
}
