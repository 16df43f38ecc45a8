/*
 * Runs a command and turns whatever it throws into an error box, so that no exception travels on
 * into the caller.
 */
#include "CommandGuard.h"

#include <wx/msgdlg.h>

#include <exception>

bool runCommand(wxWindow* parent, const std::function<void()>& command)
{
    try {
        command();
        return true;
    } catch (const std::exception& error) {
        wxMessageBox(wxString::FromUTF8(error.what()), "Kovra Floorsmith", wxOK | wxICON_ERROR, parent);
    } catch (...) {
        wxMessageBox("An unexpected error stopped the command.", "Kovra Floorsmith", wxOK | wxICON_ERROR, parent);
    }
    // Reached only after an exception; what the command changed before throwing is not undone.
    return false;
}
