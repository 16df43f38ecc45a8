/*
 * Computes column widths in plain integer functions and applies them to wxDataView tables through
 * thin wrappers that measure text and set widths. Asked widths are wishes, least widths are
 * limits. When the room is short, fitting first squeezes columns towards what their cells need,
 * and then towards what their titles need. If even the limits do not fit, they are kept and the
 * columns run wider than the room.
 */
#include "TableColumns.h"

#include <wx/dataview.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/window.h>

#include <algorithm>
#include <numeric>

int columnWidthForTitle(int askedWidth, int titleTextWidth)
{
    if (titleTextWidth <= 0)
        return askedWidth;
    return std::max(askedWidth, titleTextWidth + COLUMN_TITLE_MARGIN);
}

int sideColumnWidth(int pageWidth, int tablesWidth, int share)
{
    // The share is a percentage, rounded down. The tables' width caps it, and a negative page
    // width gives 0.
    return std::max(0, std::min(tablesWidth, pageWidth * share / 100));
}

int leastColumnWidth(int askedWidth, int titleTextWidth)
{
    // A title without measured width sets no limit of its own, so the column may not shrink at
    // all.
    if (titleTextWidth <= 0)
        return askedWidth;
    return std::min(askedWidth, titleTextWidth + COLUMN_TITLE_LEAST_MARGIN);
}

int leastColumnWidthForCells(int askedWidth, int titleLeast, int cellTextWidth)
{
    if (cellTextWidth <= 0)
        return titleLeast;
    // Cells can raise the limit above the title's, but a very long text stops at the asked width.
    return std::max(titleLeast, std::min(askedWidth, cellTextWidth + COLUMN_CELL_MARGIN));
}

std::vector<int> fittedColumnWidths(const std::vector<int>& asked, const std::vector<int>& least, int available)
{
    if (asked.size() != least.size())
        return asked;
    const int askedTotal = std::accumulate(asked.begin(), asked.end(), 0);
    if (askedTotal <= available)
        return asked;
    std::vector<int> floor(least.size());
    for (std::size_t i = 0; i < least.size(); ++i)
        floor[i] = std::min(least[i], asked[i]);
    const int leastTotal = std::accumulate(floor.begin(), floor.end(), 0);
    // Past this point askedTotal > available > leastTotal, so the division below has a positive
    // divisor and share lies between 0 and 1.
    if (leastTotal >= available)
        return floor;
    // Each column keeps the same share of its width beyond its least.
    const double share = static_cast<double>(available - leastTotal) / (askedTotal - leastTotal);
    std::vector<int> widths(asked.size());
    int total = 0;
    for (std::size_t i = 0; i < asked.size(); ++i) {
        widths[i] = floor[i] + static_cast<int>((asked[i] - floor[i]) * share);
        total += widths[i];
    }
    // Hands out the pixels lost by rounding down, from the left. Asked 100, 100, 100 with least 50
    // each and 200 available: share is 1/3, each column gets 66, and the 2 left over make it 67,
    // 67, 66.
    for (std::size_t i = 0; i < widths.size() && total < available; ++i)
        if (widths[i] < asked[i]) {
            ++widths[i];
            ++total;
        }
    return widths;
}

std::vector<int> fittedColumnWidths(const std::vector<int>& asked, const std::vector<int>& cellLeast,
                                    const std::vector<int>& titleLeast, int available)
{
    if (asked.size() != cellLeast.size() || asked.size() != titleLeast.size())
        return fittedColumnWidths(asked, cellLeast, available);
    std::vector<int> cells(asked.size());
    for (std::size_t i = 0; i < asked.size(); ++i)
        cells[i] = std::min(cellLeast[i], asked[i]);
    if (std::accumulate(cells.begin(), cells.end(), 0) <= available)
        return fittedColumnWidths(asked, cellLeast, available);
    // Even the cell widths are too wide together, so they become the wish and the titles the
    // limit.
    return fittedColumnWidths(cells, titleLeast, available);
}

int sideColumnWidthForTitles(int pageWidth, int tablesWidth, int leastTablesWidth)
{
    const int usual = sideColumnWidth(pageWidth, tablesWidth);
    // The tables' least width may widen the side column, but only up to 60 percent of the page: a
    // page of 1000 and a least width of 700 give 600, unless the usual width is larger.
    return std::max(usual, std::max(0, std::min(leastTablesWidth, pageWidth * 60 / 100)));
}

int titledColumnWidth(wxWindow* table, const wxString& title, int askedWidth)
{
    wxClientDC dc(table);
    // Titles are measured in bold, cells further down in the table's normal font.
    dc.SetFont(table->GetFont().Bold());
    return columnWidthForTitle(askedWidth, dc.GetTextExtent(title).x);
}

int leastTitledColumnWidth(wxWindow* table, const wxString& title, int askedWidth)
{
    wxClientDC dc(table);
    dc.SetFont(table->GetFont().Bold());
    return leastColumnWidth(askedWidth, dc.GetTextExtent(title).x);
}

std::vector<int> leastCellColumnWidths(wxDataViewListCtrl* table, const std::vector<int>& asked,
                                       const std::vector<int>& titleLeast)
{
    const unsigned columns = table->GetColumnCount();
    if (asked.size() != columns || titleLeast.size() != columns)
        return titleLeast;
    wxClientDC dc(table);
    dc.SetFont(table->GetFont());
    std::vector<int> least(titleLeast);
    for (unsigned column = 0; column < columns; ++column) {
        int widest = 0;
        // Measures every row of every column, so the cost grows with the table's size.
        for (int row = 0; row < table->GetItemCount(); ++row)
            widest = std::max(widest, dc.GetTextExtent(table->GetTextValue(static_cast<unsigned>(row), column)).x);
        least[column] = leastColumnWidthForCells(asked[column], titleLeast[column], widest);
    }
    return least;
}

namespace {

// The width a table's columns have, less a vertical scroll bar's.
int columnsRoom(wxDataViewCtrl* table)
{
    // The scroll bar's width is taken off whether or not one is showing, so its appearance does
    // not push columns out of view.
    return table->GetClientSize().x - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, table);
}

void setColumnWidths(wxDataViewCtrl* table, const std::vector<int>& widths)
{
    // Widths that already match are not set again, and surplus entries on either side are ignored.
    for (unsigned i = 0; i < table->GetColumnCount() && i < widths.size(); ++i)
        if (table->GetColumn(i)->GetWidth() != widths[i])
            table->GetColumn(i)->SetWidth(widths[i]);
}

} // namespace

void fitTableColumns(wxDataViewCtrl* table, const std::vector<int>& asked, const std::vector<int>& least)
{
    const int available = columnsRoom(table);
    // A table without room yet, such as one not laid out, keeps its present widths.
    if (available <= 0 || asked.size() != table->GetColumnCount())
        return;
    setColumnWidths(table, fittedColumnWidths(asked, least, available));
}

void fitTableColumns(wxDataViewCtrl* table, const std::vector<int>& asked, const std::vector<int>& cellLeast,
                     const std::vector<int>& titleLeast)
{
    const int available = columnsRoom(table);
    if (available <= 0 || asked.size() != table->GetColumnCount())
        return;
    setColumnWidths(table, fittedColumnWidths(asked, cellLeast, titleLeast, available));
}
