/*
 * Works on file names and wildcard strings alone, opening no window and touching no disk. For a
 * save, the chosen filter yields an extension, which is then joined to the typed path; FileFolders
 * separately maps each kind of file to the folder it last used. Both slash directions count as
 * separators on every platform.
 */
#include "FileChoice.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// Empty parts are kept, and an empty text yields one empty part, so callers may take front()
// without a check.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

bool endsWithIgnoringCase(const std::string& text, const std::string& tail)
{
    // std::equal below walks the full length of tail, so a shorter text would be read beyond its
    // start.
    if (tail.size() > text.size())
        return false;
    return std::equal(tail.rbegin(), tail.rend(), text.rbegin(), [](char a, char b) {
        // tolower is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

std::string::size_type nameStart(const std::string& path)
{
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

} // namespace

std::string filterExtension(const std::string& wildcard, int filterIndex)
{
    const std::vector<std::string> parts = split(wildcard, '|');
    // Descriptions and patterns alternate; a bare pattern is its own filter.
    const std::size_t at = parts.size() == 1 ? 0 : 2 * static_cast<std::size_t>(filterIndex) + 1;
    // A negative index has wrapped around in the unsigned at, but is refused here before at is
    // used. With "Project files (*.xsp)|*.xsp", index 0 gives part 1, "*.xsp"; index 1 would need
    // part 3 and gives nothing.
    if (filterIndex < 0 || at >= parts.size() || (parts.size() == 1 && filterIndex != 0))
        return {};
    const std::string pattern = split(parts[at], ';').front();
    if (pattern.rfind("*.", 0) != 0)
        return {};
    const std::string extension = pattern.substr(1);
    // "*." leaves a lone dot and "*.*" leaves ".*"; neither can be appended to a name.
    if (extension.size() < 2 || extension.find_first_of("*?") != std::string::npos)
        return {};
    return extension;
}

std::string withExtension(const std::string& path, const std::string& extension)
{
    const std::string name = path.substr(nameStart(path));
    if (extension.empty() || name.empty() || endsWithIgnoringCase(name, extension))
        return path;
    // "house." already has the dot the extension brings.
    if (name.back() == '.')
        return path + extension.substr(1);
    return path + extension;
}

std::string FileFolders::folderFor(FileKind kind, const std::string& fallback) const
{
    const auto found = folders.find(kind);
    return found == folders.end() ? fallback : found->second;
}

void FileFolders::remember(FileKind kind, const std::string& path)
{
    const auto start = nameStart(path);
    // A bare name tells no folder, so the kind keeps its former one.
    if (start == 0)
        return;
    // The root keeps its separator: "/" rather than an empty folder.
    folders[kind] = path.substr(0, start == 1 ? 1 : start - 1);
}

DownloadChoice downloadChoiceFor(const std::string& name)
{
    struct Kind {
        const char* extension;
        const char* title;
        const char* wildcard;
    };
    static const Kind kinds[] = {
        {".xsp", "Save project", "Project files (*.xsp)|*.xsp"},
        {".csv", "Save requirement set", "Requirement Set (*.csv)|*.csv"},
        {".ifc", "Save IFC file", "IFC files (*.ifc)|*.ifc"},
        {".gml", "Save GML file", "GML files (*.gml)|*.gml"},
    };
    const std::string fileName = name.substr(nameStart(name));
    for (const Kind& kind : kinds)
        if (endsWithIgnoringCase(fileName, kind.extension))
            return {kind.title, kind.wildcard, fileName};
    return {"Save file", "All files (*)|*", fileName};
}
