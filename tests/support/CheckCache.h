#pragma once

// Results of the slow checks of exported IFC files (IfcOpenShell's validator
// and tests/ifc/check_export.py, several seconds each), kept by what the file
// says in the folder KOVRA_CHECK_CACHE names (scripts/test.sh sets it), so that
// a file written again as it was is not checked again: the sanitized passes
// export the same solved proposals as the normal pass.
//
// Two exports of one proposal differ in what is drawn at random or read from
// the clock: the GlobalIds, the header's time and the owner history's time
// stamps. The key sets those aside: each time becomes one placeholder, and
// each GlobalId its order of first appearance, so that two files share a key
// only when one is the other with its ids renamed one for one (an id that
// appears twice appears twice in the key). The key also holds the check's
// name, the checking tools' versions and, for the script, its text. Only
// passes are kept; a failing check runs each time and reports in full.

#include "support/ExternalTool.h"
#include "support/FileSupport.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace testsupport {

namespace checkcache {

inline bool isGlobalIdLetter(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}

// A GlobalId as the writer makes it: 22 letters of its alphabet, the first
// carrying two bits.
inline bool isGlobalId(const std::string& text)
{
    if (text.size() != 22 || text[0] < '0' || text[0] > '3')
        return false;
    for (char c : text)
        if (!isGlobalIdLetter(c))
            return false;
    return true;
}

// "YYYY-MM-DDThh:mm:ss"
inline bool isTime(const std::string& text)
{
    static const char pattern[] = "dddd-dd-ddTdd:dd:dd";
    if (text.size() != sizeof pattern - 1)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == 'd' ? !digit : text[i] != pattern[i])
            return false;
    }
    return true;
}

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace checkcache

// The file's text with its ids and times set aside (see above).
inline std::string ifcCheckKeyText(const std::string& text)
{
    using namespace checkcache;
    std::string key;
    key.reserve(text.size());
    std::map<std::string, std::size_t> ids;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\'') {
            // A string runs to the next quote that is not doubled.
            std::size_t end = i + 1;
            while (end < text.size() && !(text[end] == '\'' && (end + 1 >= text.size() || text[end + 1] != '\'')))
                end += text[end] == '\'' ? 2 : 1;
            const std::string content = text.substr(i + 1, end - i - 1);
            if (isGlobalId(content))
                key += "'#" + std::to_string(ids.emplace(content, ids.size()).first->second) + "'";
            else if (isTime(content))
                key += "'TIME'";
            else
                key += text.substr(i, end + 1 - i);
            i = end + 1;
            continue;
        }
        // A time stamp: an integer of nine digits or more closing an
        // entity, as the owner history's creation date.
        if (c == ',' && i + 1 < text.size() && isDigit(text[i + 1])) {
            std::size_t end = i + 1;
            while (end < text.size() && isDigit(text[end]))
                ++end;
            if (end - i - 1 >= 9 && text.compare(end, 2, ");") == 0) {
                key += ",STAMP";
                i = end;
                continue;
            }
        }
        key += c;
        ++i;
    }
    return key;
}

namespace checkcache {

inline std::uint64_t fnv1a(const std::string& text, std::uint64_t hash)
{
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

inline std::string hex(std::uint64_t value)
{
    std::ostringstream out;
    out << std::hex << value;
    return out.str();
}

// The versions of python and IfcOpenShell, asked once per process.
inline const std::string& toolVersions()
{
    static const std::string versions =
        runCommand("python3 -c 'import sys, ifcopenshell; print(sys.version, ifcopenshell.version)'").output;
    return versions;
}

} // namespace checkcache

// Runs check on the IFC file at path, or returns its kept output when a file
// with the same key passed it before. check returns the output and whether
// it passed; only a pass is kept. what names the check and everything its
// result depends on besides the file (the script's text, the options).
inline std::string cachedIfcCheck(const std::string& what, const std::string& path,
                                  const std::function<std::pair<std::string, bool>()>& check)
{
    const char* folder = std::getenv("KOVRA_CHECK_CACHE");
    if (!folder || !*folder)
        return check().first;
    const std::string keyText =
        what + "\n" + checkcache::toolVersions() + "\n" + ifcCheckKeyText(kovra_test::readText(path));
    // Two hashes of 64 bits each and the length: no two keys of a run meet.
    const std::string name = checkcache::hex(checkcache::fnv1a(keyText, 14695981039346656037ull)) + "-" +
                             checkcache::hex(std::hash<std::string>{}(keyText)) + "-" +
                             std::to_string(keyText.size());
    const std::filesystem::path kept = std::filesystem::path(folder) / name;
    std::error_code error;
    if (std::filesystem::is_regular_file(kept, error))
        return kovra_test::readText(kept.string());
    const auto [output, passed] = check();
    if (passed) {
        // Written aside and renamed, so that a shard reading it meanwhile
        // sees all of it or nothing.
        std::filesystem::create_directories(folder, error);
        const std::filesystem::path aside = kept.string() + ".part" + std::to_string(::getpid());
        {
            std::ofstream out(aside, std::ios::binary);
            out << output;
        }
        std::filesystem::rename(aside, kept, error);
        if (error)
            std::filesystem::remove(aside, error);
    }
    return output;
}

} // namespace testsupport
