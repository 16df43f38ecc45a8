// The names and folders of the file dialogs, without a window.
#include "app/FileChoice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An extension counts as present only if it is the filter's own, compared without regard to case.
// Otherwise the filter's extension is added to the end of the name.
TEST(FileChoiceTest, NameGetsTheFiltersExtensionWhenItHasNone)
{
    struct Case {
        const char* path;
        const char* extension;
        const char* expected;
    };
    // A trailing dot is completed, not doubled: "house." becomes "house.xsp". "rooms.xsp" under
    // ".csv" keeps its first extension and gains a second. Dots in a folder name do not count, and
    // a path ending in a slash has no name to extend, so it stays unchanged.
    const Case cases[] = {
        {"/home/a/house", ".xsp", "/home/a/house.xsp"},
        {"/home/a/house.xsp", ".xsp", "/home/a/house.xsp"},
        {"/home/a/house.XSP", ".xsp", "/home/a/house.XSP"},
        {"/home/a/house.", ".xsp", "/home/a/house.xsp"},
        // A dot in the name is no extension the open dialog would list.
        {"/home/a/Villa 1.2", ".xsp", "/home/a/Villa 1.2.xsp"},
        {"/home/a/rooms.xsp", ".csv", "/home/a/rooms.xsp.csv"},
        {"/home/my.folder/rooms", ".csv", "/home/my.folder/rooms.csv"},
        {"C:\\plans\\layout", ".ifc", "C:\\plans\\layout.ifc"},
        {"layout", ".gml", "layout.gml"},
        {"/home/a/house", "", "/home/a/house"},
        {"/home/a/", ".xsp", "/home/a/"},
    };
    for (const Case& row : cases)
        EXPECT_EQ(withExtension(row.path, row.extension), row.expected)
            << "path \"" << row.path << "\", extension \"" << row.extension << "\"";
}

TEST(FileChoiceTest, ExtensionComesFromTheChosenFilter)
{
    // Descriptions and patterns alternate, so a filter index counts pairs. Index 2 means the third
    // pair, which is the GML one.
    const std::string exports = "IFC4 files (*.ifc)|*.ifc|IFC2X3 files (*.ifc)|*.ifc|GML files (*.gml)|*.gml";
    struct Case {
        std::string wildcard;
        int index;
        const char* expected;
    };
    // Indexes outside the list, such as 3 or -1 for three filters, give an empty extension. Of
    // several patterns in one filter the first counts, a pattern that matches any file gives none,
    // and a lone pattern without a description is accepted.
    const Case cases[] = {
        {"Project files (*.xsp)|*.xsp", 0, ".xsp"},
        {exports, 0, ".ifc"},
        {exports, 1, ".ifc"},
        {exports, 2, ".gml"},
        {exports, 3, ""},
        {exports, -1, ""},
        {"Tables (*.csv;*.txt)|*.csv;*.txt", 0, ".csv"},
        {"All files (*)|*", 0, ""},
        {"All files (*.*)|*.*", 0, ""},
        {"*.csv", 0, ".csv"},
        {"", 0, ""},
    };
    for (const Case& row : cases)
        EXPECT_EQ(filterExtension(row.wildcard, row.index), row.expected)
            << "wildcard \"" << row.wildcard << "\", index " << row.index;
}

TEST(FileChoiceTest, EachKindOpensWhereItWasLastUsed)
{
    FileFolders folders;
    // Nothing has been remembered yet, so the fallback folder comes back.
    EXPECT_EQ(folders.folderFor(FileKind::Project, "/home/a/Documents"), "/home/a/Documents");
    folders.remember(FileKind::Project, "/work/jobs/house.xsp");
    folders.remember(FileKind::Requirements, "/data/rooms.csv");
    // A file directly under the root must yield "/", not an empty folder, which would look like
    // nothing remembered.
    folders.remember(FileKind::Export, "/out.ifc");
    EXPECT_EQ(folders.folderFor(FileKind::Project, "/home/a/Documents"), "/work/jobs");
    EXPECT_EQ(folders.folderFor(FileKind::Requirements, "/home/a/Documents"), "/data");
    EXPECT_EQ(folders.folderFor(FileKind::Export, "/home/a/Documents"), "/");
    // No download was remembered, so this kind still gets the fallback. The folders of the other
    // kinds do not leak into it.
    EXPECT_EQ(folders.folderFor(FileKind::Download, "/home/a/Documents"), "/home/a/Documents");
    // A later file of the same kind replaces the folder, and the empty fallback in the next line
    // is not used.
    folders.remember(FileKind::Project, "/other/villa.xsp");
    EXPECT_EQ(folders.folderFor(FileKind::Project, ""), "/other");
}

TEST(FileChoiceTest, DownloadDialogFitsTheFilesKind)
{
    struct Case {
        const char* name;
        const char* title;
        const char* wildcard;
        const char* fileName;
    };
    // The kind is recognised without regard to case while the name keeps its spelling, as
    // "Layout-A.IFC" shows. An extension without a dialog of its own falls back to the filter for
    // all files. Folder parts are cut off, so "../../etc/passwd.ifc" suggests just "passwd.ifc"
    // and cannot lead the dialog to another folder.
    const Case cases[] = {
        {"house.xsp", "Save project", "Project files (*.xsp)|*.xsp", "house.xsp"},
        {"Layout-A.IFC", "Save IFC file", "IFC files (*.ifc)|*.ifc", "Layout-A.IFC"},
        {"rooms.csv", "Save requirement set", "Requirement Set (*.csv)|*.csv", "rooms.csv"},
        {"site.gml", "Save GML file", "GML files (*.gml)|*.gml", "site.gml"},
        {"plan.pdf", "Save file", "All files (*)|*", "plan.pdf"},
        {"../../etc/passwd.ifc", "Save IFC file", "IFC files (*.ifc)|*.ifc", "passwd.ifc"},
    };
    for (const Case& row : cases) {
        const DownloadChoice choice = downloadChoiceFor(row.name);
        EXPECT_EQ(choice.title, row.title) << row.name;
        EXPECT_EQ(choice.wildcard, row.wildcard) << row.name;
        EXPECT_EQ(choice.fileName, row.fileName) << row.name;
    }
}

} // namespace
