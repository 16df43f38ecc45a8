/*
 * Hosts the map control on a workspace page and turns ribbon clicks into changes of the map or the
 * site. Page and map hold the same site object, so a value written here shows at the map's next
 * paint, which the handlers ask for after a change. The pan or move mode is stored in the map
 * alone, and the ribbon's buttons read it back from there.
 */
#include "SitePane.h"

#include "app/AppState.h"
#include "GeocodeDialog.h"
#include "SiteEditorCtrl.h"
#include "sitemap/SiteMapMath.h"

#include "model/Building.h"
#include "model/Project.h"
#include "model/Site.h"

#include <wx/choicdlg.h>
#include <wx/msgdlg.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/sizer.h>
#include <wx/textdlg.h>
#include <wx/valtext.h>

SitePane::SitePane(wxWindow* parent, wxRibbonBar* ribbonBar, const std::shared_ptr<bg::Site>& site)
    : KovraPage(parent, RIBBON_PAGE_SITE), site(site), ribbonBar(ribbonBar)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The page is the map's parent, so wxWidgets destroys the map with it and nothing here deletes
    // it.
    map = new SiteEditorCtrl(this);
    sizer->Add(map, 1, wxEXPAND | wxALL, 5);
    SetSizer(sizer);
    map->setSite(site);
    // Called in a constructor, this reaches SitePane's own version even if a subclass overrides
    // it. The handlers use map, so it has to exist by now.
    bindRibbonEvents(ribbonBar);
    // Registered last: a constructor that throws leaves no entry behind
    // pointing at the freed page.
    getAppState().registerPage(site, this);
}

SitePane::~SitePane()
{
    // Takes back the entry made in the constructor, so that the application state keeps no pointer
    // to a destroyed page.
    getAppState().registerPage(site, nullptr);
}

void SitePane::bindRibbonEvents(wxRibbonBar* bar)
{
    bindRibbon(bar, wxEVT_RIBBONBUTTONBAR_CLICKED, ID_EXPORT_GPX, &SitePane::onClickExportGpx);
    bindRibbon(bar, wxEVT_RIBBONBUTTONBAR_CLICKED, ID_TRANSLATE_BUILDING, &SitePane::onClickTranslateBuilding);
    bindRibbon(bar, wxEVT_RIBBONBUTTONBAR_CLICKED, ID_TRANSLATE_MAP, &SitePane::onClickTranslateMap);
    bindRibbon(bar, wxEVT_RIBBONBUTTONBAR_CLICKED, ID_ZOOM_IN, &SitePane::onClickZoomIn);
    bindRibbon(bar, wxEVT_RIBBONBUTTONBAR_CLICKED, ID_ZOOM_OUT, &SitePane::onClickZoomOut);
    bindRibbon(bar, wxEVT_RIBBONBUTTONBAR_CLICKED, ID_ADD_BUILDING, &SitePane::onClickAddBuilding);
    bindRibbon(bar, wxEVT_RIBBONBUTTONBAR_CLICKED, ID_SEARCH_LOCATION, &SitePane::onClickSearchLocation);
    bindRibbon(bar, wxEVT_RIBBONBUTTONBAR_CLICKED, ID_SET_ORIENTATION, &SitePane::onClickSetOrientation);
    // Both mode buttons share one update handler, which tells them apart by id.
    bindRibbon(bar, wxEVT_UPDATE_UI, ID_TRANSLATE_BUILDING, &SitePane::onUpdateTranslate);
    bindRibbon(bar, wxEVT_UPDATE_UI, ID_TRANSLATE_MAP, &SitePane::onUpdateTranslate);
}

void SitePane::onClickExportGpx(wxRibbonButtonBarEvent&)
{
    wxMessageBox("DXF export is broken", wxMessageBoxCaptionStr, wxOK | wxCENTRE, this);
}

void SitePane::onClickTranslateBuilding(wxRibbonButtonBarEvent&)
{
    // Changes the mode only; the site moves with the next drag.
    map->editMode = 1;
}

void SitePane::onClickTranslateMap(wxRibbonButtonBarEvent&)
{
    map->editMode = 0;
}

void SitePane::onClickZoomIn(wxRibbonButtonBarEvent&)
{
    map->zoomIn();
}

void SitePane::onClickZoomOut(wxRibbonButtonBarEvent&)
{
    map->zoomOut();
}

void SitePane::onClickAddBuilding(wxRibbonButtonBarEvent&)
{
    buildingChoices.clear();
    // Without a project the list stays empty and the message below appears.
    if (const auto& project = getAppState().project)
        buildingChoices.assign(project->buildings.begin(), project->buildings.end());
    if (buildingChoices.empty()) {
        wxMessageBox("The project has no building yet. Create a building first.", "Add building",
                     wxOK | wxCENTRE, this);
        return;
    }
    wxArrayString names;
    // The names are added in the order of buildingChoices, since the dialog returns just an index
    // into them.
    for (const auto& building : buildingChoices)
        names.Add(wxString::FromUTF8(building->name));
    wxSingleChoiceDialog dialog(this, "Add building", "Add building", names);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const int chosen = dialog.GetSelection();
    // A dialog without a selection returns -1, which must not be used as an index.
    if (chosen < 0 || chosen >= int(buildingChoices.size()))
        return;
    // The site shares the project's building and makes no copy, so later edits of the building
    // show on the map too.
    site->building = buildingChoices[std::size_t(chosen)];
    // A site with a building shows its map, as it does when opened again:
    // the tiles, the credit, and the notice when they fail.
    map->showMap = true;
    map->Refresh(true);
}

void SitePane::onClickSearchLocation(wxRibbonButtonBarEvent&)
{
    GeocodeDialog dialog(this);
    // Cancelling leaves both site and view as they were.
    if (dialog.ShowModal() == wxID_OK)
        map->moveSiteTo(dialog.chosenLatitude, dialog.chosenLongitude);
}

void SitePane::onClickSetOrientation(wxRibbonButtonBarEvent&)
{
    wxTextEntryDialog dialog(this, "Set orientation", "Set orientation",
                             wxString::FromUTF8(sitemap::orientationDegreesText(site->orientation)),
                             wxOK | wxCANCEL | wxCENTRE);
    // Filters the characters typed, not the number as a whole: a lone minus sign gets through, so
    // the text is still parsed below.
    dialog.SetTextValidator(wxFILTER_NUMERIC);
    if (dialog.ShowModal() != wxID_OK)
        return;
    double orientation = 0.0;
    // Text that does not parse keeps the old orientation, without a message.
    if (!sitemap::parseOrientationDegrees(dialog.GetValue().ToStdString(), orientation))
        return;
    site->orientation = orientation;
    // No erasing is needed, as the map's draw fills the whole window first.
    map->Refresh(false);
}

void SitePane::onUpdateTranslate(wxUpdateUIEvent& event)
{
    if (event.GetId() == ID_TRANSLATE_BUILDING)
        event.Check(map->editMode == 1);
    else if (event.GetId() == ID_TRANSLATE_MAP)
        event.Check(map->editMode == 0);
}
