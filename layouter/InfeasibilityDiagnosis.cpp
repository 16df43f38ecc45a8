#include "layouter/InfeasibilityDiagnosis.h"

#include "geometry/LayoutGeometry.h"
#include "layouter/ModelStages.h"
#include "layouter/start/HeldStart.h"
#include "model/Building.h"
#include "model/Proposal.h"
#include "model/Requirement.h"

#include <scip/scip.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>

namespace infeasibility {

namespace {

using Requirements = std::vector<std::shared_ptr<bg::Requirement>>;
using Clock = std::chrono::steady_clock;

enum class Outcome { feasible, infeasible, unknown };

// One trial: the set as changed by `relax`, and whether "Fill All" holds.
struct Trial {
    std::function<void(Requirements&)> relax;
    int allowFreeSpace;
};

std::string quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

// A deep copy, so that a trial never changes the user's requirements.
Requirements copyOf(const bg::RequirementSet& set)
{
    Requirements copies;
    for (const std::shared_ptr<bg::Requirement>& requirement : set.requirements) {
        auto copy = std::make_shared<bg::Requirement>(requirement);
        copy->orientation = requirement->orientation;
        copies.push_back(copy);
    }
    return copies;
}

const bg::Requirement* byIndex(const Requirements& requirements, int index)
{
    for (const std::shared_ptr<bg::Requirement>& requirement : requirements)
        if (requirement->index == index)
            return requirement.get();
    return nullptr;
}

void dropConnection(bg::Requirement& requirement, int other)
{
    std::vector<int> kept;
    for (int entry : requirement.connectedIndices())
        if (entry != other)
            kept.push_back(entry);
    if (kept.empty())
        kept.push_back(-1);
    requirement.adjacency = kept;
}

bool hasSideWish(const bg::Requirement& requirement)
{
    const std::vector<std::string> words = modelstages::directionWords(requirement.boundaries);
    return std::any_of(words.begin(), words.end(), [](const std::string& word) { return modelstages::isSide(word); });
}

bool facadeBound(const bg::Requirement& requirement)
{
    return hasSideWish(requirement) || requirement.roomType == "Entrance";
}

// Leaves the room free of every facade: no wish, and an entrance no longer
// bound to reach one (the room type is read by no other row).
void freeOfFacades(bg::Requirement& requirement)
{
    requirement.boundaries = {"whatever"};
    if (requirement.roomType == "Entrance")
        requirement.roomType = "";
}

// The largest extent of the building's floors: limits this wide constrain
// nothing.
double buildingSpan(const bg::Building& building)
{
    double span = 1.0;
    for (const std::shared_ptr<bg::Floor>& floor : building.floors) {
        if (floor->contour.size() < 2)
            continue;
        const BoundingBox box = boundingBox(floor->contour);
        span = std::max({span, box.max.x - box.min.x, box.max.y - box.min.y});
    }
    return span;
}

// The relaxation of one room within a family.
std::function<void(bg::Requirement&)> roomRelaxation(RowFamily family, double span)
{
    switch (family) {
    case RowFamily::facadeWishes:
        return freeOfFacades;
    case RowFamily::sizeLimits:
        return [span](bg::Requirement& r) {
            r.minLength = 0.0;
            r.minWidth = 0.0;
            r.maxLength = span;
            r.maxWidth = span;
        };
    case RowFamily::aspectRatios:
        return [](bg::Requirement& r) {
            r.minAspectRatio = 0.0;
            r.maxAspectRatio = 100.0;
        };
    case RowFamily::areaLimits:
        return [span](bg::Requirement& r) {
            r.minAreaError = 0.0;
            r.maxAreaError = span * span;
        };
    default:
        return [](bg::Requirement&) {};
    }
}

// The rooms a family holds, with what it holds them to, in the user's words.
std::string roomEntry(RowFamily family, const bg::Requirement& r)
{
    switch (family) {
    case RowFamily::facadeWishes:
        return hasSideWish(r) ? "the facade wish of " + quoted(r.name) + " (" + r.boundaries.front() + ")"
                              : "the facade of the entrance " + quoted(r.name);
    case RowFamily::sizeLimits:
        return "the length and width limits of " + quoted(r.name);
    case RowFamily::aspectRatios:
        return "the aspect ratio of " + quoted(r.name);
    default:
        return "the area limits of " + quoted(r.name);
    }
}

class Diagnoser {
public:
    Diagnoser(const std::shared_ptr<bg::Building>& building_, const bg::RequirementSet& set_,
              const Settings& settings_, const std::atomic<bool>* stop_)
        : building(building_), set(set_), settings(settings_), stop(stop_), start(Clock::now())
    {
    }

    Diagnosis run()
    {
        const double span = buildingSpan(*building);
        const Requirements& requirements = set.requirements;
        Diagnosis diagnosis;

        // The doors, pair by pair.
        std::vector<std::pair<int, int>> doors;
        for (const std::shared_ptr<bg::Requirement>& r : requirements)
            for (int other : r->connectedIndices()) {
                const std::pair<int, int> pair{std::min(r->index, other), std::max(r->index, other)};
                if (byIndex(requirements, other) &&
                    std::find(doors.begin(), doors.end(), pair) == doors.end())
                    doors.push_back(pair);
            }
        if (!doors.empty()) {
            const Trial all{[](Requirements& copy) {
                                for (auto& r : copy)
                                    r->adjacency = {-1};
                            },
                            settings.allowFreeSpace};
            std::vector<std::pair<std::string, Trial>> entries;
            for (const auto& [p, q] : doors)
                entries.push_back({"the door between " + quoted(byIndex(requirements, p)->name) + " and " +
                                       quoted(byIndex(requirements, q)->name),
                                   Trial{[p = p, q = q](Requirements& copy) {
                                             for (auto& r : copy) {
                                                 if (r->index == p)
                                                     dropConnection(*r, q);
                                                 if (r->index == q)
                                                     dropConnection(*r, p);
                                             }
                                         },
                                         settings.allowFreeSpace}});
            examine(RowFamily::doors, all, entries, diagnosis);
        }

        // The limits of single rooms, family by family.
        for (RowFamily family :
             {RowFamily::facadeWishes, RowFamily::sizeLimits, RowFamily::aspectRatios, RowFamily::areaLimits}) {
            std::vector<int> rooms;
            for (const std::shared_ptr<bg::Requirement>& r : requirements)
                if (family != RowFamily::facadeWishes || facadeBound(*r))
                    rooms.push_back(r->index);
            if (rooms.empty())
                continue;
            const auto relaxRoom = roomRelaxation(family, span);
            const Trial all{[relaxRoom](Requirements& copy) {
                                for (auto& r : copy)
                                    relaxRoom(*r);
                            },
                            settings.allowFreeSpace};
            std::vector<std::pair<std::string, Trial>> entries;
            for (int index : rooms)
                entries.push_back({roomEntry(family, *byIndex(requirements, index)),
                                   Trial{[relaxRoom, index](Requirements& copy) {
                                             for (auto& r : copy)
                                                 if (r->index == index)
                                                     relaxRoom(*r);
                                         },
                                         settings.allowFreeSpace}});
            examine(family, all, entries, diagnosis);
        }

        if (settings.allowFreeSpace == 0)
            examine(RowFamily::fillAll, Trial{[](Requirements&) {}, 1}, {}, diagnosis);

        diagnosis.cutShort = cutShort;
        diagnosis.solves = solves;
        return diagnosis;
    }

private:
    using Entries = std::vector<std::pair<std::string, Trial>>;

    // The family without all its rows, then, when that has a layout, each
    // entry alone.
    void examine(RowFamily family, const Trial& all, const Entries& entries, Diagnosis& diagnosis)
    {
        if (solve(all) != Outcome::feasible)
            return;
        std::vector<char> enough(entries.size(), 0);
        examineParts(entries, 0, entries.size(), true, enough);
        Cause cause{family, {}};
        for (std::size_t k = 0; k < entries.size(); ++k)
            if (enough[k])
                cause.entries.push_back(entries[k].first);
        diagnosis.causes.push_back(std::move(cause));
    }

    // Marks the entries in [first, last) whose leaving out alone gives a
    // layout, a half at a time. Leaving out more rows only widens what a
    // layout may be, so a part without which there is still none holds no
    // such entry: one solve clears it. Most entries are cleared so, each
    // alone a quick proof; one by one, a programme of 24 rooms took the 15 s
    // on one family's rooms. A part with a layout, or whose solve proves
    // nothing, is split again, down to single entries. `tried` says that
    // the part's own solve is not needed (the family's without every row
    // had a layout).
    void examineParts(const Entries& entries, std::size_t first, std::size_t last, bool tried,
                      std::vector<char>& enough)
    {
        if (first >= last)
            return;
        if (last - first == 1) {
            enough[first] = solve(entries[first].second) == Outcome::feasible;
            return;
        }
        if (!tried) {
            std::vector<std::function<void(Requirements&)>> relaxations;
            for (std::size_t k = first; k < last; ++k)
                relaxations.push_back(entries[k].second.relax);
            const Trial part{[relaxations](Requirements& copy) {
                                 for (const auto& relax : relaxations)
                                     relax(copy);
                             },
                             entries[first].second.allowFreeSpace};
            if (solve(part) == Outcome::infeasible)
                return;
        }
        const std::size_t middle = first + (last - first) / 2;
        examineParts(entries, first, middle, false, enough);
        examineParts(entries, middle, last, false, enough);
    }

    double secondsLeft() const
    {
        return settings.totalSeconds - std::chrono::duration<double>(Clock::now() - start).count();
    }

    Outcome solve(const Trial& trial)
    {
        const double seconds = std::min(settings.secondsPerSolve, secondsLeft());
        if (seconds < 0.05 || (stop && stop->load())) {
            cutShort = true;
            return Outcome::unknown;
        }
        ++solves;
        auto copy = std::make_shared<bg::RequirementSet>(set.name);
        copy->requirements = copyOf(set);
        trial.relax(copy->requirements);
        const std::shared_ptr<bg::Proposal> proposal = bg::Proposal::create("diagnosis", building, copy);
        Layouter layouter(proposal, trial.allowFreeSpace);
        layouter.mode = settings.mode;
        layouter.startSecondsFactor = settings.startSecondsFactor;
        layouter.endSliceAtNewLayout = false;
        // Every start in the build, where a layout of theirs answers the
        // trial at once: in the search they would wait for its root, which
        // may take the trial's whole bound.
        layouter.slowStartsInSearch = false;
        // The starts of a large programme take seconds: "Stop" ends them too.
        layouter.stopRequested = stop;
        if (layouter.buildModel() != SCIP_OKAY || !layouter.scip)
            return Outcome::unknown;
        SCIP* scip = layouter.scip;
        // A start held whole satisfies every row: the trial has a layout, and
        // its search (which gets the start only after its first nodes, and may
        // not find one of its own within the bound) has nothing to add.
        if (findHeldStart(scip) != nullptr)
            return Outcome::feasible;
        // The build may have heard a stop, or used up the time that was left.
        const double searchSeconds = std::min(seconds, secondsLeft());
        if (searchSeconds < 0.05 || (stop && stop->load())) {
            cutShort = true;
            return Outcome::unknown;
        }
        // Any layout answers the question; the best is not asked for. A layout
        // the plans that fill the floors show is not the solver's, so the
        // solve ends at any recorded layout, the solver's or theirs.
        layouter.interruptAtNewLayout = true;
        if (SCIPsetIntParam(scip, "display/verblevel", 0) != SCIP_OKAY ||
            SCIPsetRealParam(scip, "limits/time", searchSeconds) != SCIP_OKAY ||
            SCIPsetIntParam(scip, "limits/solutions", 1) != SCIP_OKAY || SCIPsolve(scip) != SCIP_OKAY)
            return Outcome::unknown;
        if (SCIPgetNSols(scip) > 0 || !layouter.currentValues.empty())
            return Outcome::feasible;
        const SCIP_STATUS status = SCIPgetStatus(scip);
        if (status == SCIP_STATUS_INFEASIBLE || status == SCIP_STATUS_INFORUNBD)
            return Outcome::infeasible;
        if (status == SCIP_STATUS_TIMELIMIT || (status == SCIP_STATUS_USERINTERRUPT && stop && stop->load()))
            cutShort = true;
        return Outcome::unknown;
    }

    const std::shared_ptr<bg::Building>& building;
    const bg::RequirementSet& set;
    const Settings& settings;
    const std::atomic<bool>* stop;
    const Clock::time_point start;
    bool cutShort = false;
    int solves = 0;
};

} // namespace

Diagnosis diagnose(const std::shared_ptr<bg::Building>& building, const bg::RequirementSet& set,
                   const Settings& settings, const std::atomic<bool>* stop)
{
    if (!building)
        return {};
    return Diagnoser(building, set, settings, stop).run();
}

std::string familyName(RowFamily family)
{
    switch (family) {
    case RowFamily::doors:
        return "the doors";
    case RowFamily::facadeWishes:
        return "the facade wishes";
    case RowFamily::sizeLimits:
        return "the length and width limits";
    case RowFamily::aspectRatios:
        return "the aspect ratios";
    case RowFamily::areaLimits:
        return "the area limits";
    case RowFamily::fillAll:
        return "\"Fill All\"";
    }
    return "";
}

std::vector<std::string> causeLines(const Diagnosis& diagnosis)
{
    std::vector<std::string> lines;
    for (const Cause& cause : diagnosis.causes) {
        if (cause.family == RowFamily::fillAll) {
            lines.push_back("With \"Fill All\" off a layout is possible.");
            continue;
        }
        std::string line = "Without " + familyName(cause.family) + " a layout is possible";
        if (cause.entries.empty()) {
            line += "; leaving out a single one of them is not enough.";
        } else if (cause.entries.size() == 1) {
            line += "; leaving out only " + cause.entries.front() + " is enough.";
        } else {
            line += "; leaving out only one of these is enough: ";
            for (std::size_t i = 0; i < cause.entries.size(); ++i)
                line += (i > 0 ? "; " : "") + cause.entries[i];
            line += ".";
        }
        lines.push_back(line);
    }
    if (diagnosis.causes.empty() && !diagnosis.cutShort)
        lines.push_back("Leaving out any one kind of requirement (doors, facade wishes, sizes, aspect ratios, "
                        "areas) still leaves no layout: the rooms do not fit these floors together.");
    if (diagnosis.cutShort)
        lines.push_back("The search for the cause ended early (its time was up, or it was stopped); there may be "
                        "more causes.");
    return lines;
}

} // namespace infeasibility
