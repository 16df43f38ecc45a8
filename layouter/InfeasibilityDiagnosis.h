#pragma once

#include "layouter/Layouter.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace bg {
class Building;
class RequirementSet;
} // namespace bg

// Why a layout model is infeasible, found by solving again: once without each
// family of requirement rows (the doors, the facade wishes, the length and
// width limits, the aspect ratios, the area limits, "Fill All"), and for each
// family whose removal makes a layout possible once without each of its
// entries alone (one door, one room's wish or limits), found by halves: a
// part of the entries without which no layout exists holds none whose
// removal alone gives one. Every solve is a copy
// of the set on the same building; the caller's proposal and set stay as
// they are.
namespace infeasibility {

enum class RowFamily { doors, facadeWishes, sizeLimits, aspectRatios, areaLimits, fillAll };

// A family whose removal makes a layout possible, and those of its entries
// whose removal alone does, in the user's words ("the door between "Living"
// and "Bed"").
struct Cause {
    RowFamily family;
    std::vector<std::string> entries;
};

struct Diagnosis {
    std::vector<Cause> causes;
    // The time ran out or a stop was asked before every solve was made: more
    // causes may exist.
    bool cutShort = false;
    // The trials solved, each a model of its own.
    int solves = 0;
};

struct Settings {
    // Layouter::allowFreeSpace and Layouter::mode of the run that proved
    // the model infeasible.
    int allowFreeSpace = 1;
    int mode = fixedFloorMode;
    // Bounds of one solve and of the whole diagnosis, in seconds. A solve
    // that ends on its bound proves nothing either way.
    double secondsPerSolve = 2.0;
    double totalSeconds = 15.0;
    // Each trial's starts get this many times their processor time
    // (Layouter::startSecondsFactor), for builds that run slower.
    double startSecondsFactor = 1.0;
};

// The causes of the building and set's infeasibility. `stop`, when given, is
// read between the solves. Throws what the Layouter's constructor throws.
Diagnosis diagnose(const std::shared_ptr<bg::Building>& building, const bg::RequirementSet& set,
                   const Settings& settings, const std::atomic<bool>* stop = nullptr);

// The family in the user's words: "the doors", "the facade wishes" ...
std::string familyName(RowFamily family);

// One sentence per cause, and one for a diagnosis cut short or one that
// found nothing.
std::vector<std::string> causeLines(const Diagnosis& diagnosis);

} // namespace infeasibility
