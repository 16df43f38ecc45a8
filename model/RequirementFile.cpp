/*
 * Writes a brief as semicolon-separated text, reads such text back into requirements, and lists
 * contradictions among the rooms it read. The text is a header line, one line of 18 fields per
 * room and a closing "End". Writing refuses values that would break the line structure or are not
 * finite. Reading cuts each line into fields, wraps them in a Line that converts them and names
 * line and column in its errors, and throws at the first field it cannot accept. Faults that leave
 * a room readable, such as duplicate indices or links to absent rooms, are left to
 * requirementFileProblems, which takes the rooms together with the line numbers collected while
 * reading.
 */
#include "model/RequirementFile.h"
#include "model/Bounds.h"
#include "model/Constants.h"

#include "model/AtomicFile.h"
#include "model/NumberText.h"
#include "model/Requirement.h"

#include "geometry/LayoutGeometry.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace bg {

namespace {

// Writer and reader share this count: requirementLine fills this many fields, and
// readRequirementsCsv rejects a room line with any other number.
constexpr std::size_t columnCount = 18;

// These texts form the header line and also name the column in error messages. Their order must
// match both the Column values and the field array in requirementLine.
const char* const columns[columnCount] = {
    "Index",       "Room",       "Adjacency",  "Type",             "Area",             "Boundaries",
    "Level",       "Length",     "Width",      "Min. Area",        "Max. Area",        "Min. Length",
    "Max. Length", "Min. Width", "Max. Width", "Min. AspectRatio", "Max. AspectRatio", "Position",
};

// The columns a reader converts; the last three are recomputed or unused.
enum Column {
    // Counting from 0, each value is a position in columns and in the fields of a line, so a
    // column inserted in one place must be inserted in all of them.
    indexColumn,
    roomColumn,
    adjacencyColumn,
    typeColumn,
    areaColumn,
    boundariesColumn,
    levelColumn,
    lengthColumn,
    widthColumn,
    minAreaColumn,
    maxAreaColumn,
    minLengthColumn,
    maxLengthColumn,
    minWidthColumn,
    maxWidthColumn,
};


// For messages only: "%g" keeps six significant digits and drops trailing zeros, so 12.5 appears
// as "12.5" and not as "12.500000".
std::string shortNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string fixed(double value)
{
    // The first call only measures, since "%f" of a large double can run to hundreds of
    // characters. For 12.5 it returns 9, the buffer gets 10 to hold the terminating NUL, and the
    // resize cuts that NUL off again.
    const int size = std::snprintf(nullptr, 0, "%f", value);
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(&text[0], text.size(), "%f", value);
    text.resize(static_cast<std::size_t>(size));
    return text;
}

// A number field in "%f", which keeps six decimals; a value that would come
// out as zero (a width of 1e-7 as "0.000000", which the reader refuses) is
// written instead in the shortest form that reads back exactly.
std::string numberField(const Requirement& requirement, const char* what, double value)
{
    // Tested before formatting, because infinity and NaN would otherwise be written as words
    // instead of digits.
    if (!std::isfinite(value))
        throw std::runtime_error("Room \"" + requirement.name + "\" (index " + std::to_string(requirement.index) +
                                 "): its " + what + " is not a finite number, which a requirement file cannot carry.");
    const std::string text = fixed(value);
    if (value == 0.0 || std::strtod(text.c_str(), nullptr) != 0.0)
        return text;
    // Tries ever more digits until the text reads back as the same double: 1e-7 succeeds with one
    // digit as "1e-07", 1.25e-7 needs three. Seventeen significant digits are enough for any IEEE
    // double.
    for (int digits = 1; digits <= 17; ++digits) {
        char exact[64];
        std::snprintf(exact, sizeof exact, "%.*g", digits, value);
        if (std::strtod(exact, nullptr) == value)
            return exact;
    }
    return text;
}

// The one wish the file can carry; "whatever" (no wish) and several wishes
// are written as an empty field.
std::string boundaryField(const std::vector<std::string>& boundaries)
{
    if (boundaries.size() != 1 || boundaries.front() == "whatever")
        return "";
    return boundaries.front();
}

void checkWritable(const Requirement& requirement, const char* what, const std::string& text)
{
    // The explicit length 4 keeps the NUL in the search set; built from the literal alone, the
    // string would end before it. In the message, c_str() cuts the name at its first NUL for the
    // same reason.
    if (text.find_first_of(std::string(";\r\n\0", 4)) != std::string::npos)
        throw std::runtime_error("Room \"" + std::string(requirement.name.c_str()) + "\" (index " +
                                 std::to_string(requirement.index) + "): its " + what +
                                 " holds \";\", a line break or a NUL character, which a requirement file "
                                 "cannot carry.");
}

std::string requirementLine(const Requirement& requirement)
{
    const std::string boundary = boundaryField(requirement.boundaries);
    checkWritable(requirement, "name", requirement.name);
    checkWritable(requirement, "room type", requirement.roomType);
    checkWritable(requirement, "boundary wish", boundary);

    // Each entry is followed by a comma, the last one too: {2, 5} becomes "2,5," and {-1} becomes
    // "-1,". split adds no empty part for the final comma, so readAdjacency gets the same entries
    // back.
    std::string adjacency;
    for (int entry : requirement.adjacency)
        adjacency += std::to_string(entry) + ",";

    // The order is that of columns. The last field is a fixed text and must not become empty:
    // split would then drop it, and the reader would count 17 fields and refuse the line.
    const std::string fields[columnCount] = {
        std::to_string(requirement.index),
        requirement.name,
        adjacency,
        requirement.roomType,
        numberField(requirement, "area", requirement.area),
        boundary,
        std::to_string(requirement.level),
        numberField(requirement, "target length", requirement.targetLength),
        numberField(requirement, "target width", requirement.targetWidth),
        numberField(requirement, "minimum area", requirement.minAreaError),
        numberField(requirement, "maximum area", requirement.maxAreaError),
        numberField(requirement, "minimum length", requirement.minLength),
        numberField(requirement, "maximum length", requirement.maxLength),
        numberField(requirement, "minimum width", requirement.minWidth),
        numberField(requirement, "maximum width", requirement.maxWidth),
        numberField(requirement, "minimum aspect ratio", requirement.minAspectRatio),
        numberField(requirement, "maximum aspect ratio", requirement.maxAspectRatio),
        "(any, any)",
    };
    std::string line;
    for (std::size_t i = 0; i < columnCount; ++i)
        line += fields[i] + (i + 1 < columnCount ? ";" : "\n");
    return line;
}

// The parts between separators; a final separator adds no empty part.
std::vector<std::string> split(const std::string& text, char separator)
{
    // An empty part in the middle is kept, so "a;;b" gives three parts, while "2,5," gives two and
    // an empty text gives none.
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(part);
    return parts;
}

// A number fills its field, white space around it aside: read only up to its
// first foreign character, a spreadsheet's decimal comma ("12,5") or a unit
// would give another number than the file means. used is how many characters
// the number took.
void checkWholeField(const std::string& text, std::size_t used, const std::string& where)
{
    // For "12.5 m" the number took 4 characters; the blank is skipped and the "m" throws. For
    // "12,5" it took 2, and the comma adds the hint about decimals. The cast to unsigned char is
    // needed because isspace is undefined for negative char values.
    for (std::size_t k = used; k < text.size(); ++k)
        if (!std::isspace(static_cast<unsigned char>(text[k])))
            throw std::invalid_argument(where + ": \"" + text + "\" is not a number" +
                                        (text[k] == ',' ? " (decimals take a point, not a comma)" : ""));
}

// One line of the file being read, for conversions and messages that name it.
class Line {
public:
    // fields must hold columnCount entries, because text() indexes them without a check. The
    // caller compares the count before it builds a Line.
    Line(const std::string& path, int number, std::vector<std::string> fields)
        : where_("Line " + std::to_string(number) + " of \"" + path + "\""), fields_(std::move(fields))
    {
    }

    const std::string& where() const { return where_; }
    const std::string& text(Column column) const { return fields_[column]; }
    int integer(Column column) const { return integer(column, text(column)); }
    // Takes the value separately so that one entry of the adjacency list can be converted while
    // errors still name the whole column.
    int integer(Column column, const std::string& value) const
    {
        std::size_t used = 0;
        const int result = parseInt(value, where(column), &used);
        checkWholeField(value, used, where(column));
        return result;
    }
    double number(Column column) const
    {
        const std::string& value = text(column);
        std::size_t used = 0;
        const double result = parseDouble(value, where(column), &used);
        checkWholeField(value, used, where(column));
        return result;
    }
    // A number whose magnitude is at most bound (kMaximumExtent or kMaximumArea).
    double number(Column column, double bound) const
    {
        const double value = number(column);
        // The bound itself is accepted, and the sign plays no part: a negative area within the
        // bound passes here and is reported later by requirementFileProblems.
        if (std::fabs(value) > bound) {
            char limit[32];
            std::snprintf(limit, sizeof limit, "%g", bound);
            throw std::out_of_range(where(column) + ": \"" + text(column) + "\" lies beyond the limit of " + limit +
                                    ", far beyond any building");
        }
        return value;
    }

private:
    std::string where(Column column) const { return where_ + ", column \"" + columns[column] + "\""; }

    std::string where_;
    std::vector<std::string> fields_;
};

std::vector<int> readAdjacency(const Line& line)
{
    const std::string& field = line.text(adjacencyColumn);
    // Both an empty field and a bare "-1" mean no connection. The "-1," of the writer takes the
    // path below and ends as {-1} as well.
    if (field.empty() || field == "-1")
        return {-1};
    std::vector<int> adjacency;
    for (const std::string& part : split(field, ','))
        adjacency.push_back(line.integer(adjacencyColumn, part));
    return adjacency;
}

// The aspect-ratio limits divide the lengths by the widths.
void checkDimensions(const Line& line, const std::string& room, double minLength, double maxLength,
                     double minWidth, double maxWidth)
{
    // Widths must be above zero because they are divisors, while a length of zero merely gives a
    // ratio of zero. The conditions state what is valid, so a NaN, for which every such comparison
    // is false, is rejected too.
    const struct {
        const char* what;
        double value;
        bool valid;
    } checks[] = {
        {"minimum width", minWidth, minWidth > 0},
        {"maximum width", maxWidth, maxWidth > 0},
        {"minimum length", minLength, minLength >= 0},
        {"maximum length", maxLength, maxLength >= 0},
    };
    for (const auto& check : checks)
        if (!check.valid)
            throw std::runtime_error(line.where() + " (room \"" + room + "\"): the " + check.what + " is " +
                                     fixed(check.value) +
                                     "; it would make the aspect-ratio limits infinite or undefined.");
}

std::shared_ptr<Requirement> readRequirement(const Line& line)
{
    const int index = line.integer(indexColumn);
    const std::string& name = line.text(roomColumn);
    std::vector<int> adjacency = readAdjacency(line);
    const std::string& roomType = line.text(typeColumn);
    const double area = line.number(areaColumn, kMaximumArea);
    const std::string& boundary = line.text(boundariesColumn);
    // An empty level field means any floor. The writer puts the number of anyFloor there instead,
    // and the comparison below keeps that number out of checkLevel as well.
    const int level = line.text(levelColumn).empty() ? anyFloor : line.integer(levelColumn);
    if (level != anyFloor)
        checkLevel(level, line.where() + ", column \"Level\"");
    const double length = line.number(lengthColumn, kMaximumExtent);
    const double width = line.number(widthColumn, kMaximumExtent);
    const double minArea = line.number(minAreaColumn, kMaximumArea);
    const double maxArea = line.number(maxAreaColumn, kMaximumArea);
    const double minLength = line.number(minLengthColumn, kMaximumExtent);
    const double maxLength = line.number(maxLengthColumn, kMaximumExtent);
    const double minWidth = line.number(minWidthColumn, kMaximumExtent);
    const double maxWidth = line.number(maxWidthColumn, kMaximumExtent);
    checkDimensions(line, name, minLength, maxLength, minWidth, maxWidth);
    // The extremes are crossed: the smallest ratio pairs the shortest length with the greatest
    // width. Lengths of 3 to 6 and widths of 2 to 4 give 3 / 4 = 0.75 and 6 / 2 = 3. The ratio
    // columns of the file are not consulted, so edits there have no effect.
    const double minAspectRatio = minLength / maxWidth;
    const double maxAspectRatio = maxLength / minWidth;
    // Positive widths alone do not rule out overflow: a length of 10 over a width of 1e-310
    // exceeds the range of a double and becomes infinite.
    if (!std::isfinite(minAspectRatio))
        throw std::runtime_error(line.where() + " (room \"" + name + "\"): the minimum length " +
                                 fixed(minLength) + " over the maximum width " + fixed(maxWidth) +
                                 " makes the aspect-ratio limit infinite.");
    if (!std::isfinite(maxAspectRatio))
        throw std::runtime_error(line.where() + " (room \"" + name + "\"): the maximum length " +
                                 fixed(maxLength) + " over the minimum width " + fixed(minWidth) +
                                 " makes the aspect-ratio limit infinite.");

    // Fields the file does not carry get fixed values: no expected position and a lock of 0. An
    // empty boundary becomes "whatever", the reverse of boundaryField.
    return std::make_shared<Requirement>(index, name, std::move(adjacency), area, roomType,
                                         Requirement::Range{length, width}, Requirement::Range{minLength, maxLength},
                                         Requirement::Range{minWidth, maxWidth},
                                         Requirement::Range{minAspectRatio, maxAspectRatio},
                                         Vec2(noExpectedPosition, noExpectedPosition), level,
                                         std::vector<std::string>{boundary.empty() ? "whatever" : boundary},
                                         Requirement::Range{minArea, maxArea}, 0);
}

} // namespace

std::string requirementsCsvText(const RequirementSet& set)
{
    std::string text;
    // The header ends in a semicolon, unlike the room lines. That does no harm on reading, where
    // the header's fields are not counted.
    for (const char* column : columns)
        text += std::string(column) + ";";
    text += "\n";
    for (const auto& requirement : set.requirements)
        text += requirementLine(*requirement);
    // Marks the end for the reader. A room line starts with its index, a number, so it cannot be
    // mistaken for this one.
    text += "End";
    return text;
}

void exportRequirementsCsv(const std::shared_ptr<RequirementSet>& set, const std::string& path)
{
    // The whole text is built before the write begins, so a room that cannot be written throws
    // without the file being touched.
    writeFileAtomically(path, requirementsCsvText(*set));
}

std::vector<std::shared_ptr<Requirement>> readRequirementsCsv(std::istream& in, const std::string& path,
                                                              std::vector<int>* lineNumbers)
{
    // lineNumbers may be null. Otherwise it runs parallel to the returned list, one entry per
    // room, and earlier contents are discarded.
    if (lineNumbers)
        lineNumbers->clear();
    std::vector<std::shared_ptr<Requirement>> requirements;
    std::string text;
    int number = 0;
    bool headerRead = false;
    while (std::getline(in, text)) {
        // Counts the header and blank lines too, so the numbers in messages match those a text
        // editor shows.
        ++number;
        if (text.find('\0') != std::string::npos)
            throw std::runtime_error("Line " + std::to_string(number) + " of \"" + path +
                                     "\": it holds a NUL character, which a requirement file cannot carry.");
        // Accepts lines ending in carriage return and line feed: getline removes only the line
        // feed. It must precede the search below, which would otherwise refuse such lines.
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        // Other readers of the format end a line there; the writer never
        // writes one. Checked on the header too: a file whose lines end in a
        // carriage return alone is one header line, and would read as a file
        // without rooms.
        if (text.find('\r') != std::string::npos)
            throw std::runtime_error("Line " + std::to_string(number) + " of \"" + path +
                                     "\": it holds a carriage return within the line, which a requirement file "
                                     "cannot carry.");
        if (!headerRead) {
            headerRead = true; // its text is not compared
            continue;
        }
        if (text.empty())
            continue;
        std::vector<std::string> fields = split(text, ';');
        // front() is valid because the text is not empty here, so split returns at least one part.
        // Whatever follows the "End" line is not read.
        if (fields.front() == "End")
            return requirements;
        if (fields.size() != columnCount)
            throw std::runtime_error("Line " + std::to_string(number) + " of \"" + path + "\": expected " +
                                     std::to_string(columnCount) + " fields, found " +
                                     std::to_string(fields.size()) + ".");
        // fields is moved away here, so the count check and its message have to come first.
        requirements.push_back(readRequirement(Line(path, number, std::move(fields))));
        if (lineNumbers)
            lineNumbers->push_back(number);
    }
    // getline stops the loop both at the end of the input and on a read error; bad() tells them
    // apart. Testing it before headerRead keeps a failed read from being reported as an empty
    // file. Input that ends without an "End" line is accepted.
    if (in.bad())
        throw std::runtime_error("Cannot read the requirement file \"" + path + "\": " + std::strerror(errno) + ".");
    if (!headerRead)
        throw std::runtime_error("The requirement file \"" + path + "\" is empty: it has no header line.");
    return requirements;
}

std::vector<std::shared_ptr<Requirement>> importRequirementsCsv(const std::string& path, std::vector<int>* lineNumbers)
{
    // The path serves to open the file here; readRequirementsCsv uses it only in its messages, so
    // it can read from any stream.
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("Cannot read the requirement file \"" + path + "\": " + std::strerror(errno) + ".");
    return readRequirementsCsv(in, path, lineNumbers);
}

std::vector<std::string> requirementFileProblems(const std::vector<std::shared_ptr<Requirement>>& requirements,
                                                 const std::vector<int>& lineNumbers,
                                                 const std::vector<int>* floorLevels)
{
    std::vector<std::string> problems;
    std::map<int, int> firstLineOfIndex;
    // emplace leaves an existing entry alone, so the first room with an index keeps its line. The
    // map must be complete before the next loop, since a room may connect to one that comes later.
    for (std::size_t i = 0; i < requirements.size(); ++i)
        firstLineOfIndex.emplace(requirements[i]->index, i < lineNumbers.size() ? lineNumbers[i] : 0);
    for (std::size_t i = 0; i < requirements.size(); ++i) {
        const Requirement& r = *requirements[i];
        const int number = i < lineNumbers.size() ? lineNumbers[i] : 0;
        const std::string label = "Line " + std::to_string(number) + ": Room " + std::to_string(r.index) + " \"" +
                                  r.name + "\"";
        if (r.area < 0.0)
            problems.push_back(label + ": the area is negative (" + shortNumber(r.area) + ").");
        const int firstLine = firstLineOfIndex.at(r.index);
        if (firstLine != number)
            problems.push_back(label + " has the index of the room on line " + std::to_string(firstLine) +
                               "; every room needs an index of its own.");
        if (r.minAreaError > r.maxAreaError)
            problems.push_back(label + ": the minimum area (" + shortNumber(r.minAreaError) +
                               ") is above the maximum area (" + shortNumber(r.maxAreaError) + ").");
        if (floorLevels && r.level != anyFloor &&
            std::find(floorLevels->begin(), floorLevels->end(), r.level) == floorLevels->end())
            problems.push_back(label + " is on level " + std::to_string(r.level) +
                               ", but the building has no floor with that level.");
        // Remembers the absent rooms already reported for this room, so a list {9, 9} without a
        // room 9 gives one message. The insert stands last in the condition so that only absent
        // indices enter the set; -1 and the room's own index are passed over.
        std::set<int> named;
        for (int other : r.adjacency)
            if (other != -1 && other != r.index && !firstLineOfIndex.count(other) && named.insert(other).second)
                problems.push_back(label + " is to connect to room " + std::to_string(other) +
                                   ", which the requirement set does not have.");
    }
    return problems;
}

} // namespace bg
