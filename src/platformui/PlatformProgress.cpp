#include "PlatformProgress.h"

#include "platform/KovraClient.h"

#include <wx/progdlg.h>

#include <algorithm>

std::function<void(wxProgressDialog&)> PlatformProgress::testHook;

PlatformProgress::PlatformProgress(wxWindow* parent, KovraClient::cKovraClient& client, const wxString& title)
    : parent(parent), client(client), title(title), start(std::chrono::steady_clock::now())
{
    client.watch([this](long long done, long long total) { return transferred(done, total); });
}

PlatformProgress::~PlatformProgress()
{
    client.watch({});
}

bool PlatformProgress::transferred(long long done, long long total)
{
    return show(transferPercent(done, total), title + ": " + wxString::FromUTF8(transferText(done, total)));
}

bool PlatformProgress::listed(int listings)
{
    return show(-1, title + ": " + wxString::FromUTF8(listingText(listings)));
}

bool PlatformProgress::show(int percent, const wxString& text)
{
    if (cancelled)
        return false;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!pace.due(elapsed))
        return true;
    if (!window)
        window = std::make_unique<wxProgressDialog>(
            title, text, 100, parent,
            wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME | wxPD_SMOOTH);
    // The maximum would end the window (or, without auto-hide, wait for a
    // click on "Close"), while one command may run several transfers: the
    // window ends with the command.
    const bool going = percent >= 0 ? window->Update(std::min(percent, 99), text) : window->Pulse(text);
    if (testHook)
        testHook(*window);
    // A press of "Cancel" in the hook counts at once, as a click would at
    // the next update.
    cancelled = !going || window->WasCancelled();
    return !cancelled;
}
