/*
 * Looks up places by text on a worker thread and lets the user pick one of the answers. Every way
 * of starting a search leads to startSearch, which stops the previous worker before it runs a new
 * one. The worker gets the shared result vector, its mutex and a search number, and its completion
 * arrives as an event in onSearchDone, which fills the list. Selecting a row stores its
 * coordinates, and accepting is possible once that has happened.
 */
#include "GeocodeDialog.h"

#include "app/Events.h"
#include "app/JoinedThread.h"

#include <wx/activityindicator.h>
#include <wx/button.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/srchctrl.h>
#include <wx/stattext.h>

GeocodeDialog::GeocodeDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Geocode Dialog", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* searchRow = new wxBoxSizer(wxHORIZONTAL);
    searchField = new wxSearchCtrl(this, ID_GEOCODE_SEARCH_FIELD, "", wxDefaultPosition, wxDefaultSize,
                                   wxTE_PROCESS_ENTER);
    searchField->ShowSearchButton(true);
    searchField->ShowCancelButton(false);
    searchRow->Add(searchField, 1, wxEXPAND | wxALL, 5);
    searchRow->Add(new wxButton(this, ID_GEOCODE_SEARCH_BUTTON, _("Search")), 0, wxALL, 5);
    busyIndicator = new wxActivityIndicator(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0,
                                            "activityindicator");
    searchRow->Add(busyIndicator, 0, wxEXPAND | wxALL, 5);
    sizer->Add(searchRow, 0, wxEXPAND | wxALL, 5);
    statusText = new wxStaticText(this, wxID_ANY, "");
    sizer->Add(statusText, 0, wxALL, 5);
    resultList = new wxListBox(this, ID_GEOCODE_RESULTS, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
    sizer->Add(resultList, 1, wxEXPAND | wxALL, 5);
    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    auto* accept = new wxButton(this, wxID_OK);
    accept->SetDefault(); // Enter in the search field searches, elsewhere it accepts
    buttons->AddButton(accept);
    buttons->Realize();
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 5);
    SetSizer(sizer);
    SetSize(640, 480);
    Centre(wxBOTH);

    Bind(EVT_GEOCODE_DONE, &GeocodeDialog::onSearchDone, this);
    Bind(wxEVT_SEARCH, &GeocodeDialog::onSearch, this);
    Bind(wxEVT_TEXT_ENTER, &GeocodeDialog::onSearchEnter, this, ID_GEOCODE_SEARCH_FIELD);
    Bind(wxEVT_LISTBOX, &GeocodeDialog::onResultSelected, this);
    Bind(wxEVT_BUTTON, &GeocodeDialog::onAccept, this, wxID_OK);
    Bind(wxEVT_BUTTON, &GeocodeDialog::onSearchButton, this, ID_GEOCODE_SEARCH_BUTTON);
    Bind(wxEVT_LISTBOX_DCLICK, &GeocodeDialog::onAccept, this, ID_GEOCODE_RESULTS);
}

GeocodeDialog::~GeocodeDialog()
{
    // The worker holds pointers to this dialog, its mutex and its results, so it must have ended
    // before the members are destroyed.
    stopSearch();
}

void GeocodeDialog::stopSearch()
{
    stopAndJoin(downloader);
}

void GeocodeDialog::startSearch(const wxString& text)
{
    // The rows point into results, so they are removed before a new worker gets hold of that
    // vector.
    resultList->Clear();
    stopSearch();
    busyIndicator->Start();
    // Stopping a worker does not take back an event it has already queued; the new number lets
    // onSearchDone recognise such a latecomer.
    ++searchNumber;
    downloader = new GeocodeDownloader(this, text, &resultsMutex, &results, searchNumber);
    if (downloader->Run() != wxTHREAD_NO_ERROR) {
        // A thread that never ran is deleted by hand, and the pointer is cleared so that the next
        // stopSearch does not meet a deleted object.
        delete downloader;
        downloader = nullptr;
        busyIndicator->Stop();
        statusText->SetLabel("The search failed: no thread could be started");
    }
}

void GeocodeDialog::onSearchDone(wxThreadEvent& event)
{
    // With search 2 running, a queued answer of search 1 carries 1 and is dropped, leaving the
    // busy indicator turning for search 2.
    if (event.GetInt() != searchNumber)
        return; // the answer of a search that was replaced meanwhile
    busyIndicator->Stop();
    resultList->Clear();
    // Held to the end of the function, because both the emptiness test and the loop read the
    // vector shared with the worker.
    wxMutexLocker lock(resultsMutex);
    if (!event.GetString().empty())
        statusText->SetLabel("The search failed: " + event.GetString());
    else if (results.empty())
        statusText->SetLabel("The search did not match any locations.");
    else
        statusText->SetLabel("");
    // Iterates by reference, since each row keeps the address of its element as client data; a
    // loop copy would leave those pointers dangling. They stay valid as long as the vector is not
    // changed.
    for (GeocodeResult& result : results)
        resultList->Append(result.displayName, &result);
}

void GeocodeDialog::onSearch(wxCommandEvent& event)
{
    startSearch(event.GetString());
}

void GeocodeDialog::onSearchEnter(wxCommandEvent& event)
{
    startSearch(event.GetString());
}

void GeocodeDialog::onSearchButton(wxCommandEvent&)
{
    startSearch(searchField->GetValue());
}

void GeocodeDialog::onResultSelected(wxCommandEvent&)
{
    const int row = resultList->GetSelection();
    if (row == wxNOT_FOUND)
        return;
    const auto* result = static_cast<const GeocodeResult*>(resultList->GetClientData(row));
    if (!result)
        return;
    // The coordinates are copied out, so the choice does not depend on the result element living
    // on.
    chosenLatitude = result->lat;
    chosenLongitude = result->lon;
    resultChosen = true;
}

// Serves both the OK button and a double click in the list. The event is not skipped, so the
// dialog's own OK handling does not run and the dialog stays open after the message.
void GeocodeDialog::onAccept(wxCommandEvent&)
{
    if (resultChosen)
        EndModal(wxID_OK);
    else
        wxMessageBox("Select a result first", wxMessageBoxCaptionStr, wxOK | wxCENTRE, this);
}
