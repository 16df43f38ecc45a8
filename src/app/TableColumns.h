#pragma once

#include <vector>

class wxDataViewCtrl;
class wxDataViewListCtrl;
class wxString;
class wxWindow;

// The width a table column gets: the width asked for, widened where its title
// would not show whole (the title's text width plus the header's margins and
// the room of the sort arrow).
int columnWidthForTitle(int askedWidth, int titleTextWidth);

// The room a column header takes beyond its title's text.
constexpr int COLUMN_TITLE_MARGIN = 32;

// The least width of a page's side column of tables on a page pageWidth
// wide: as wide as the tables' columns need (tablesWidth), but never more
// than `share` percent of the page (45 keeps the drawing beside it the
// larger part); the column's proportional share may be wider still.
int sideColumnWidth(int pageWidth, int tablesWidth, int share = 45);

// The least room a column header needs beyond its title's text: the
// header's own margins, without the sort arrow's room.
constexpr int COLUMN_TITLE_LEAST_MARGIN = 16;

// The least width of a column whose title is titleTextWidth wide: the title
// whole, the asked width when that is less.
int leastColumnWidth(int askedWidth, int titleTextWidth);

// The room a cell takes beyond its text.
constexpr int COLUMN_CELL_MARGIN = 16;

// The least width of a column whose title needs titleLeast: wide enough for
// its widest cell's text (cellTextWidth) too, but never wider than asked, so
// that a long name of the user's is cut before the other columns are.
int leastColumnWidthForCells(int askedWidth, int titleLeast, int cellTextWidth);

// The widths of a table's columns in `available` pixels: as asked when they
// fit; else every column gives up the same share of what it has beyond its
// least width, just enough to fit (the rounding's pixels go to the first
// columns); the least widths when even those do not fit.
std::vector<int> fittedColumnWidths(const std::vector<int>& asked, const std::vector<int>& least, int available);

// fittedColumnWidths where a column's least width is its cells' (cellLeast)
// but may go down to its title's (titleLeast): where the cells' least widths
// do not fit, every column gives up the same share of what its cells need
// beyond its title, so that long cells are cut and every column's title
// stays in view; the titles' least widths when even those do not fit.
std::vector<int> fittedColumnWidths(const std::vector<int>& asked, const std::vector<int>& cellLeast,
                                    const std::vector<int>& titleLeast, int available);

// sideColumnWidth, and beyond it up to 60 % of the page where the tables'
// least widths (leastTablesWidth) need more: every column of the side
// column's tables is then found whole, title and all.
int sideColumnWidthForTitles(int pageWidth, int tablesWidth, int leastTablesWidth);

// columnWidthForTitle for a column of the table, the title measured in the
// header's (bold) font; the width to create the column with.
int titledColumnWidth(wxWindow* table, const wxString& title, int askedWidth);

// leastColumnWidth for a column of the table, the title measured as
// titledColumnWidth measures it.
int leastTitledColumnWidth(wxWindow* table, const wxString& title, int askedWidth);

// leastColumnWidthForCells for each column of the table, its cells measured
// in the table's font.
std::vector<int> leastCellColumnWidths(wxDataViewListCtrl* table, const std::vector<int>& asked,
                                       const std::vector<int>& titleLeast);

// Sets the table's column widths to fittedColumnWidths within the table's
// width, less a vertical scroll bar's.
void fitTableColumns(wxDataViewCtrl* table, const std::vector<int>& asked, const std::vector<int>& least);

// The same with the cells' least widths, and the titles' below them.
void fitTableColumns(wxDataViewCtrl* table, const std::vector<int>& asked, const std::vector<int>& cellLeast,
                     const std::vector<int>& titleLeast);
