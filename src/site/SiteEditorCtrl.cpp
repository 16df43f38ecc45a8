/*
 * Draws the site's map from tiles and lets the mouse pan it, zoom it or move the site. Positions
 * are kept in tile coordinates of the current zoom, so a change of zoom has to convert them too. A
 * paint draws the tiles found in the cache, puts grey boxes in place of the others and requests
 * those from a download thread, whose event then brings the next paint. The cache, the failure
 * text and the thread's queue are shared with that thread and are touched only under tileMutex
 * while it runs.
 */
#include "SiteEditorCtrl.h"

#include "app/AppSettings.h"
#include "app/Events.h"
#include "app/JoinedThread.h"

#include "model/Building.h"
#include "model/Site.h"

#include <wx/dcbuffer.h>

#include <cmath>

using namespace sitemap;

wxBEGIN_EVENT_TABLE(SiteEditorCtrl, wxControl)
    EVT_PAINT(SiteEditorCtrl::onPaint)
    EVT_MOUSEWHEEL(SiteEditorCtrl::onMouseWheel)
    EVT_COMMAND(wxID_ANY, EVT_TILE_LOADED, SiteEditorCtrl::onTileLoaded)
    EVT_LEFT_DOWN(SiteEditorCtrl::onLeftDown)
    EVT_LEFT_UP(SiteEditorCtrl::onLeftUp)
    EVT_MOTION(SiteEditorCtrl::onMotion)
wxEND_EVENT_TABLE()

SiteEditorCtrl::SiteEditorCtrl(wxWindow* parent)
    : wxControl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE)
{
    // wxAutoBufferedPaintDC in onPaint requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The download thread decodes with the registered handlers; the list is
    // only changed here, on the GUI thread, before any thread runs.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    // The mouse is not captured, so a button released outside the window is not reported here;
    // leaving the window therefore ends the drag as well.
    Bind(wxEVT_LEAVE_WINDOW, &SiteEditorCtrl::onLeftUp, this);
}

SiteEditorCtrl::~SiteEditorCtrl()
{
    stopDownloader();
}

// Call it without holding tileMutex: the thread takes that mutex before it ends, and a join under
// the lock would wait forever.
void SiteEditorCtrl::stopDownloader()
{
    // The downloader uses our cache and mutex until it has ended.
    stopAndJoin(downloader);
}

void SiteEditorCtrl::setSite(std::shared_ptr<bg::Site> newSite)
{
    site = std::move(newSite);
    // Without a site the view stays where it was.
    if (!site)
        return;
    // The view starts on the site also while it has no building yet: a zoom
    // keeps the point under the view centre and moves the site to its tile,
    // so a view left at the world's corner would zoom the building, once
    // added, out of sight for good.
    const MapView view = viewOnSite(site->lat, site->lon, zoom);
    siteTile = view.siteTile;
    viewCentre = view.viewCentre;
    if (site->building)
        showMap = true;
}

// The result also serves as the tile's key in tileCache.
wxString SiteEditorCtrl::tileUrl(int zoom, int column, int row)
{
    return wxString::FromUTF8(sitemap::tileUrl(getAppSettings().tileUrl, zoom, column, row));
}

bool SiteEditorCtrl::downloadsPending()
{
    wxMutexLocker lock(tileMutex);
    // No thread at all counts as nothing pending.
    return downloader && !downloader->hasEnded();
}

bool SiteEditorCtrl::zoomIn()
{
    const int newZoom = zoomedIn(zoom);
    // An unchanged zoom means the limit is reached, so no repaint is needed.
    if (newZoom == zoom)
        return false;
    applyZoom(newZoom);
    return true;
}

bool SiteEditorCtrl::zoomOut()
{
    const int newZoom = zoomedOut(zoom);
    if (newZoom == zoom)
        return false;
    applyZoom(newZoom);
    return true;
}

void SiteEditorCtrl::applyZoom(int newZoom)
{
    // With no site, its place is worked out from siteTile, which is only right with the old zoom;
    // hence this comes before zoom is assigned.
    const double siteLat = site ? site->lat : latitudeOfRow(siteTile.y, zoom);
    const double siteLon = site ? site->lon : longitudeOfColumn(siteTile.x, zoom);
    const MapView view = zoomedView(viewCentre, siteLat, siteLon, zoom, newZoom);
    zoom = newZoom;
    viewCentre = view.viewCentre;
    siteTile = view.siteTile;
    Refresh(true);
}

void SiteEditorCtrl::moveSiteTo(double latitude, double longitude)
{
    showMap = true;
    if (site) {
        site->lat = latitude;
        site->lon = longitude;
    }
    siteTile = tileOf(latitude, longitude, zoom);
    // Puts the site under the cross in the middle. Without a site only the view moves.
    viewCentre = siteTile;
    Refresh(true);
}

void SiteEditorCtrl::onMouseWheel(wxMouseEvent& event)
{
    if (zoom < MIN_ZOOM || zoom > MAX_ZOOM)
        return;
    applyZoom(wheelZoom(zoom, event.GetWheelRotation()));
}

// Also sent when a tile failed, so that the repaint shows the notice.
void SiteEditorCtrl::onTileLoaded(wxCommandEvent&)
{
    Refresh(true);
}

void SiteEditorCtrl::onLeftDown(wxMouseEvent& event)
{
    const MapPoint dragged = editMode == 0 ? viewCentre : siteTile;
    // Kept in pixels, like the mouse position, so that the two can be combined: tile 100.5 becomes
    // 25728.
    dragStartPosition = {dragged.x * TILE_SIZE, dragged.y * TILE_SIZE};
    dragStartMouse = {double(event.GetX()), double(event.GetY())};
    dragging = true;
    SetFocus();
}

void SiteEditorCtrl::onLeftUp(wxMouseEvent& event)
{
    dragging = false;
    event.Skip();
}

void SiteEditorCtrl::onMotion(wxMouseEvent& event)
{
    if (!dragging)
        return;
    const MapPoint mouse{double(event.GetX()), double(event.GetY())};
    if (editMode == 0) {
        // Worked out from the start of the drag and not from the previous motion, so rounding does
        // not add up.
        viewCentre = centreInWorld(pannedCentre(dragStartMouse, dragStartPosition, mouse), zoom);
    } else {
        siteTile = siteInWorld(movedSite(dragStartMouse, dragStartPosition, mouse), zoom);
        if (site) {
            // Written back on each motion, so the location line and the model follow the drag.
            site->lat = latitudeOfRow(siteTile.y, zoom);
            site->lon = longitudeOfColumn(siteTile.x, zoom);
        }
    }
    Refresh(true);
}

// Takes tileMutex itself, so the caller must not hold it. A url that already has a cache entry is
// dropped by request, which makes asking again at each paint harmless.
void SiteEditorCtrl::fetchTile(const wxString& url)
{
    wxMutexLocker lock(tileMutex);
    // A wxThread runs only once, so one that has ended is joined and replaced.
    if (!downloader || downloader->hasEnded()) {
        if (downloader) {
            downloader->Wait(); // it has decided to end and takes the mutex no more
            delete downloader;
            downloader = nullptr;
        }
        downloader = new TileDownloader(this, &tileCache, &tileMutex, &tileFailure);
        if (downloader->Run() != wxTHREAD_NO_ERROR) {
            delete downloader;
            downloader = nullptr;
            return; // the tile stays unrequested; a later paint tries again
        }
    }
    // A thread just started cannot miss this url: it needs the mutex held here before it first
    // looks at its queue.
    downloader->request(url);
}

void SiteEditorCtrl::paintTiles(wxDC& dc, const wxSize& size)
{
    const TileRange range = visibleTiles(viewCentre, size.x, size.y, zoom);
    for (int row = range.firstRow; row <= range.lastRow; ++row) {
        for (int column = range.firstColumn; column <= range.lastColumn; ++column) {
            const wxString url = tileUrl(zoom, column, row);
            wxImage image;
            {
                // Held for the lookup only, since fetchTile below locks the same mutex, which is
                // not recursive.
                wxMutexLocker lock(tileMutex);
                const auto found = tileCache.find(url);
                if (found != tileCache.end())
                    image = found->second;
            }
            // Column and row name the tile's top left corner. With the centre at 100.5, 50.5 in a
            // window of 800 by 600, tile 100, 50 starts at 272, 172.
            const MapPoint at = windowPosition({double(column), double(row)}, viewCentre, size.x, size.y);
            const int x = static_cast<int>(at.x);
            const int y = static_cast<int>(at.y);
            // Not OK covers both a tile never requested and one requested that has no image
            // stored.
            if (image.IsOk()) {
                dc.DrawBitmap(wxBitmap(image), x, y);
                continue;
            }
            dc.SetPen(*wxLIGHT_GREY_PEN);
            dc.SetBrush(*wxLIGHT_GREY_BRUSH);
            dc.DrawRectangle(x, y, TILE_SIZE, TILE_SIZE);
            fetchTile(url);
        }
    }
}

void SiteEditorCtrl::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    draw(dc, GetClientSize());
    ++paintCount;
}

// Paints from back to front: background, tiles, location line, outline or hint, scale bar, failure
// notice, credit and last the cross. Moving a step changes what covers what.
void SiteEditorCtrl::draw(wxDC& dc, const wxSize& size)
{
    const wxPen defaultPen = dc.GetPen();
    const wxBrush defaultBrush = dc.GetBrush();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(0, 0, size.x, size.y);

    if (showMap)
        paintTiles(dc, size);

    if (site) {
        // The scale depends on the site's latitude, because the map projection stretches towards
        // the poles. The scale bar below uses the value too; without a site it keeps the last one.
        metresPerPixel = sitemap::metresPerPixel(siteTile.y, zoom);
        dc.DrawText(wxString::FromUTF8(locationText(site->lat, site->lon, site->orientation)), 5, 5);
        // A building without a root floor gets neither the outline nor the hint.
        const auto floor = site->building ? site->building->root : nullptr;
        if (site->building && floor) {
            const MapPoint sitePixel = windowPosition(siteTile, viewCentre, size.x, size.y);
            std::vector<wxPoint> points;
            for (const Vec2& corner : floor->getContour()) {
                const PixelPoint p = outlinePoint(corner.x, corner.y, site->orientation, metresPerPixel, sitePixel);
                points.emplace_back(p.x, p.y);
            }
            if (points.size() >= 2) {
                dc.SetPen(*wxRED_PEN);
                dc.SetBrush(*wxRED_BRUSH);
                dc.DrawPolygon(int(points.size()), points.data(), 0, 0, wxODDEVEN_RULE);
            }
        } else if (!site->building) {
            const wxString text = "Please add a building";
            const wxFont font = dc.GetFont();
            const wxColour colour = dc.GetTextForeground();
            // Measured in the normal font, before the large one is set, to clear the location
            // line: a height of 16 puts the hint at 26.
            const int h = dc.GetTextExtent(text).y;
            dc.SetFont(wxFont(wxFontInfo(30).Family(wxFONTFAMILY_DEFAULT).Bold().Underlined()));
            dc.SetTextForeground(*wxRED);
            dc.DrawText(text, 5, h + 10);
            dc.SetFont(font);
            dc.SetTextForeground(colour);
        }
    }

    const wxString scale = wxString::FromUTF8(scaleText(metresPerPixel));
    const int th = dc.GetTextExtent(scale).y;
    const int h = size.y;
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    // The bar is one tile wide: at 0.5 metres per pixel, 256 pixels stand for 128 metres.
    dc.DrawRectangle(0, h - 1 - th, TILE_SIZE, th);
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawLine(0, h - 1, 0, h - 1 - th);
    dc.DrawLine(TILE_SIZE, h - 1, TILE_SIZE, h - 1 - th);
    dc.DrawLine(0, h - 1, TILE_SIZE, h - 1);
    dc.DrawText(scale, 0, h - 1 - th);

    std::string failure;
    {
        // Copied under the lock, so that the thread is not held up while the notice is drawn.
        wxMutexLocker lock(tileMutex);
        failure = tileFailure;
    }
    if (showMap && !failure.empty()) {
        const wxString notice = wxString::FromUTF8(tileFailureNotice(failure));
        const wxSize extent = dc.GetTextExtent(notice);
        // Centred, but never left of 4: a notice 300 wide in a window of 200 would start at -50,
        // which would cut off its beginning.
        const int x = std::max(4, (size.x - extent.x) / 2);
        const int y = 4 + extent.y + 8;
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(wxBrush(wxColour(255, 255, 225)));
        dc.DrawRectangle(x - 4, y - 2, extent.x + 8, extent.y + 4);
        dc.DrawText(notice, x, y);
    }

    if (showMap) {
        // The tile service's licence asks for its credit wherever its tiles show.
        const wxString credit = wxString::FromUTF8(TILE_CREDIT);
        const wxSize extent = dc.GetTextExtent(credit);
        const int x = size.x - extent.x - 4;
        const int y = size.y - extent.y - 2;
        dc.SetPen(*wxWHITE_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(x - 2, y, extent.x + 4, extent.y + 2);
        dc.DrawText(credit, x, y);
    }

    dc.SetPen(*wxRED_PEN);
    dc.DrawLine(0, h / 2, size.x, h / 2);
    dc.DrawLine(size.x / 2, 0, size.x / 2, h);
    // The device belongs to the caller, so it gets back the pen and brush it came with.
    dc.SetPen(defaultPen);
    dc.SetBrush(defaultBrush);
}
