#pragma once

#include "PlatformRules.h"

#include <wx/string.h>

#include <chrono>
#include <functional>
#include <memory>

class wxProgressDialog;
class wxWindow;

namespace KovraClient {
class cKovraClient;
}

// The progress window of one platform command, alive for the command's
// scope: it watches the client's transfers and the tree's listings, shows
// itself once the command has run for a moment (ProgressPace), and its
// "Cancel" stops the running transfer, which then throws StoreError
// Cancelled out of the client call.
//
// The command stays a plain call on the GUI thread. The window is
// application-modal: while it shows, the client's progress callback lets it
// repaint and take its own clicks, and every other window is disabled, so no
// second command (nor a modal dialog's own flow) can start in between; the
// command's message boxes come after it, once the window is gone.
class PlatformProgress {
public:
    PlatformProgress(wxWindow* parent, KovraClient::cKovraClient& client, const wxString& title);
    ~PlatformProgress();
    PlatformProgress(const PlatformProgress&) = delete;
    PlatformProgress& operator=(const PlatformProgress&) = delete;

    // From the client's transfers; false once the user cancelled.
    bool transferred(long long done, long long total);
    // From the tree's reading; false once the user cancelled.
    bool listed(int listings);
    // The user pressed "Cancel".
    bool wasCancelled() const { return cancelled; }

    // Called with the window whenever it has been updated: the tests' way to
    // look at it and to press its "Cancel".
    static std::function<void(wxProgressDialog&)> testHook;

private:
    bool show(int percent, const wxString& text);

    wxWindow* parent;
    KovraClient::cKovraClient& client;
    wxString title;
    ProgressPace pace;
    std::chrono::steady_clock::time_point start;
    std::unique_ptr<wxProgressDialog> window;
    bool cancelled = false;
};
