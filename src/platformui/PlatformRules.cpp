/*
 * Holds the text rules of the platform dialogs: what a file name's ending means, how a name is
 * shown so that hidden or look-alike characters stand out, and how progress and failures are
 * worded. Names are first split by decodeUtf8, and displayName then decides for each character
 * whether to show or escape it. Apart from ProgressPace, which remembers its last update, the
 * functions depend only on their arguments.
 */
#include "PlatformRules.h"

#include "platform/Names.h"

#include <cstdio>
#include <vector>

// "plan.v2.xsp" gives "xsp". A name without a point is returned whole, so "xsp" alone also counts
// as a project file name.
std::string lastExtension(const std::string& name)
{
    const auto point = name.rfind('.');
    return point == std::string::npos ? name : name.substr(point + 1);
}

// The comparison is case-sensitive: "plan.XSP" is not a project file name.
bool isProjectFileName(const std::string& name)
{
    return lastExtension(name) == "xsp";
}

bool isRequirementFileName(const std::string& name)
{
    return lastExtension(name) == "csv";
}

// "plan.v2.xsp" gives "plan". Without a point the whole name is returned, and ".xsp" gives an
// empty string.
std::string nameBeforeFirstPoint(const std::string& name)
{
    return name.substr(0, name.find('.'));
}

std::string savedNameProblem(const std::string& name)
{
    std::string problem = kovraplatform::nameProblem(name);
    // front() needs a non-empty name, so this relies on nameProblem reporting an empty one.
    if (problem.empty() && name.front() == '.')
        problem = "a name cannot start with a point";
    return problem;
}

namespace {

// One character of a name: its code point, or -1 for a byte that starts no
// valid UTF-8 sequence (then bytes holds that byte alone).
struct Decoded {
    long codePoint;
    std::string bytes;
};

// Loses nothing: the bytes of all elements joined give the input again.
std::vector<Decoded> decodeUtf8(const std::string& text)
{
    std::vector<Decoded> decoded;
    std::size_t k = 0;
    while (k < text.size()) {
        const auto lead = static_cast<unsigned char>(text[k]);
        int length = 0;
        long codePoint = 0;
        // The smallest code point that needs this length; a smaller result is an overlong form and
        // is rejected below.
        long least = 0;
        if (lead < 0x80) {
            length = 1;
            codePoint = lead;
        } else if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
            codePoint = lead & 0x1f;
            least = 0x80;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            codePoint = lead & 0x0f;
            least = 0x800;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            codePoint = lead & 0x07;
            least = 0x10000;
        }
        // A length of 0 marks a byte that cannot start a sequence. The size test comes first, so
        // the loop does not read past the end of a truncated one.
        bool valid = length > 0 && k + length <= text.size();
        for (int n = 1; valid && n < length; ++n) {
            const auto next = static_cast<unsigned char>(text[k + n]);
            valid = (next & 0xc0) == 0x80;
            // Each following byte adds six bits: for D0 B0 the lead leaves 0x10, and 0x10 << 6 |
            // 0x30 is 0x430, the Cyrillic "а".
            codePoint = (codePoint << 6) | (next & 0x3f);
        }
        valid = valid && codePoint >= least && codePoint <= 0x10ffff && !(codePoint >= 0xd800 && codePoint <= 0xdfff);
        if (!valid) {
            // Only one byte is skipped, so a valid character right after a broken lead byte is
            // still found.
            decoded.push_back({-1, text.substr(k, 1)});
            ++k;
            continue;
        }
        decoded.push_back({codePoint, text.substr(k, length)});
        k += length;
    }
    return decoded;
}

// Covers control characters and code points that show nothing or change the text's direction, such
// as 0x202e. A -1 would also pass as invisible, so callers must test for it first.
bool invisible(long c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0xad || c == 0x34f || c == 0x61c || c == 0x115f ||
           c == 0x1160 || c == 0x17b4 || c == 0x17b5 || c == 0x180e || (c >= 0x200b && c <= 0x200f) ||
           (c >= 0x2028 && c <= 0x202e) || (c >= 0x2060 && c <= 0x206f) || c == 0x3164 || c == 0xfeff ||
           (c >= 0xfe00 && c <= 0xfe0f) || (c >= 0xfff0 && c <= 0xfffb) || (c >= 0xe0000 && c <= 0xe0fff);
}

bool latinLetter(long c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xc0 && c <= 0x24f && c != 0xd7 && c != 0xf7);
}

bool cyrillicOrGreek(long c)
{
    return (c >= 0x370 && c <= 0x52f) || (c >= 0x1f00 && c <= 0x1fff);
}

std::string codePointText(long c)
{
    char text[32];
    std::snprintf(text, sizeof text, "<U+%04lX>", c);
    return text;
}

} // namespace

std::string displayName(const std::string& name)
{
    const std::vector<Decoded> decoded = decodeUtf8(name);
    // Per word (a run of Latin, Cyrillic or Greek letters): whether it holds
    // a Latin letter, so that "Дом.xsp" stays and "Plаn" (Cyrillic а) does not.
    std::vector<bool> latinWord(decoded.size(), false);
    for (std::size_t start = 0; start < decoded.size();) {
        const auto letter = [&](std::size_t k) {
            return latinLetter(decoded[k].codePoint) || cyrillicOrGreek(decoded[k].codePoint);
        };
        if (!letter(start)) {
            ++start;
            continue;
        }
        std::size_t end = start;
        bool latin = false;
        // latinLetter stands before "|| latin" on purpose: the other way round, a true latin would
        // skip end++ and the loop would never end.
        while (end < decoded.size() && letter(end))
            latin = latinLetter(decoded[end++].codePoint) || latin;
        for (std::size_t k = start; k < end; ++k)
            latinWord[k] = latin;
        start = end;
    }
    std::string shown;
    for (std::size_t k = 0; k < decoded.size(); ++k) {
        const Decoded& d = decoded[k];
        const bool latin = latinWord[k];
        // Tested before invisible, which would accept -1 too. The broken byte is shown by its
        // value, as in "\xFF".
        if (d.codePoint < 0) {
            char text[8];
            std::snprintf(text, sizeof text, "\\x%02X", static_cast<unsigned char>(d.bytes[0]));
            shown += text;
        } else if (invisible(d.codePoint) || (latin && cyrillicOrGreek(d.codePoint))) {
            // "Plаn" with a Cyrillic "а" becomes "Pl<U+0430>n".
            shown += codePointText(d.codePoint);
        } else {
            shown += d.bytes;
        }
    }
    return shown;
}

std::string shortDisplayName(const std::string& name)
{
    // Counts characters of the name, not of the output, which escapes can make longer. Cutting
    // between decoded characters splits no sequence.
    constexpr std::size_t shownAtMost = 60;
    const std::vector<Decoded> decoded = decodeUtf8(name);
    if (decoded.size() <= shownAtMost)
        return "\"" + displayName(name) + "\"";
    std::string head;
    for (std::size_t k = 0; k < shownAtMost; ++k)
        head += decoded[k].bytes;
    return "\"" + displayName(head) + "...\" (" + std::to_string(name.size()) + " bytes)";
}

namespace {

// Kilobytes are rounded up, so 1025 bytes show as "2 KB"; larger units keep one decimal, so
// 1572864 bytes show as "1.5 MB".
std::string amount(long long bytes)
{
    char text[32];
    if (bytes >= (1LL << 30))
        std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / (1LL << 30));
    else if (bytes >= (1LL << 20))
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1LL << 20));
    else if (bytes >= 1024)
        std::snprintf(text, sizeof text, "%lld KB", (bytes + 1023) / 1024);
    else
        std::snprintf(text, sizeof text, "%lld bytes", bytes);
    return text;
}

} // namespace

std::string transferText(long long done, long long total)
{
    // Without a known total only the amount done is shown.
    if (total <= 0)
        return amount(done);
    return amount(done) + " of " + amount(total);
}

std::string listingText(int listings)
{
    return std::to_string(listings) + (listings == 1 ? " folder read" : " folders read");
}

// -1 stands for an unknown total and makes PlatformProgress::show pulse instead of filling the
// bar. 512 of 2048 bytes give 25.
int transferPercent(long long done, long long total)
{
    if (total <= 0)
        return -1;
    if (done >= total)
        return 100;
    return static_cast<int>(done * 100 / total);
}

// last moves only when true is returned, so refused calls do not put off the next update.
bool ProgressPace::due(double elapsed)
{
    if (elapsed < showAfter)
        return false;
    if (last >= 0 && elapsed - last < interval)
        return false;
    last = elapsed;
    return true;
}

std::string failureText(const std::string& reason)
{
    return reason.empty() ? "Fail, please try again." : "Fail, please try again.\n\n" + reason;
}

// change is put before a point, so it must be a sentence without its own.
std::string changedCopyQuestion(const std::string& change)
{
    return change + ". Overwriting it would lose that copy.\n\nSave your project as a new copy beside it? The "
                    "other copy is kept.";
}
