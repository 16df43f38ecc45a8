/*
 * Settles which names an object may carry, which alternative is offered when a name is taken, and
 * how names sort. nameProblem holds the rules and returns the first one broken as a fragment of
 * text; checkName puts that fragment into a full sentence and throws it. numberedName and nameLess
 * only work on strings and check nothing themselves.
 */
#include "platform/Names.h"

#include <algorithm>
#include <stdexcept>

namespace kovraplatform {

namespace {

constexpr std::size_t maxNameBytes = 255;

} // namespace

std::string nameProblem(const std::string& name)
{
    if (name.empty())
        return "a name cannot be empty";
    if (name == "." || name == "..")
        return "\"" + name + "\" is not a name";
    // No folder can hold a longer one, and a server's address for it may
    // pass the bounds of a request line.
    if (name.size() > maxNameBytes)
        return "a name cannot be longer than " + std::to_string(maxNameBytes) + " bytes";
    // Read as unsigned char so that the bytes of a UTF-8 letter, 0x80 and up, do not turn negative
    // and fall under the 0x20 test.
    for (unsigned char c : name) {
        if (c == '/' || c == '\\')
            return "a name cannot contain \"/\" or \"\\\"";
        if (c < 0x20 || c == 0x7f)
            return "a name cannot contain control characters";
    }
    return {};
}

void checkName(const std::string& name)
{
    const std::string problem = nameProblem(name);
    if (!problem.empty())
        throw std::invalid_argument("The name \"" + name + "\" cannot be used: " + problem + ".");
}

std::string numberedName(const std::string& name, int n)
{
    if (n <= 1)
        return name;
    const std::size_t dot = name.rfind('.');
    // The last point counts: "a.tar.gz" with n = 2 becomes "a.tar (2).gz".
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : std::string();
    return stem + " (" + std::to_string(n) + ")" + extension;
}

bool nameLess(const std::string& a, const std::string& b)
{
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; };
    const bool less = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
        [&](char x, char y) { return lower(x) < lower(y); });
    const bool greater = std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
        [&](char x, char y) { return lower(x) < lower(y); });
    // When neither is less, the names differ at most in ASCII case, and the byte comparison
    // decides: "Plan" comes before "plan".
    if (less || greater)
        return less;
    return a < b;
}

} // namespace kovraplatform
