/*
 * Lays the groundwork for a SCIP model: it sets up the solver, adds variables and rows, and
 * derives the floor boxes, areas and wall lists that rows are built from. Numbers handed to SCIP
 * for variables and rows pass through one rounding step. Floor data is gathered outline by
 * outline, and the relaxation constant is computed last because it depends on the merged box.
 * Solver failures travel back as return codes, while a missing name or level throws
 * std::out_of_range.
 */
#include "layouter/ModelSupport.h"

#include "geometry/LayoutGeometry.h"
#include "layouter/ModelNames.h"
#include "model/Building.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace modelsupport {

// Prints the value with 15 significant digits and parses the text back. For example, 0.1 + 0.2 is
// held as 0.30000000000000004, prints as "0.3" and returns as the double 0.3. Rounding a result
// again changes nothing.
double asWritten(double value)
{
    if (!std::isfinite(value))
        return value;
    // Sign, 15 digits, point and a three-digit exponent take at most 22 characters, so the
    // conversion always fits.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
    double read = value;
    std::from_chars(text, written.ptr, read);
    return read;
}

SCIP_RETCODE addLinearRow(SCIP* scip, const std::string& name, double lhs, double rhs,
                          const std::vector<Term>& terms)
{
    std::vector<SCIP_VAR*> vars;
    std::vector<double> coefs;
    vars.reserve(terms.size());
    coefs.reserve(terms.size());
    for (const Term& term : terms) {
        vars.push_back(term.var);
        coefs.push_back(asWritten(term.coef));
    }
    SCIP_CONS* cons = nullptr;
    SCIP_CALL(SCIPcreateConsBasicLinear(scip, &cons, name.c_str(), static_cast<int>(vars.size()),
                                        vars.data(), coefs.data(), asWritten(lhs), asWritten(rhs)));
    // The result is kept rather than checked at once: SCIP_CALL would return here on failure and
    // leak the builder's reference. After a successful add the problem holds its own reference, so
    // releasing is right on both paths.
    const SCIP_RETCODE added = SCIPaddCons(scip, cons);
    SCIP_CALL(SCIPreleaseCons(scip, &cons));
    SCIP_CALL(added);
    return SCIP_OKAY;
}

// Splits the terms into the parallel arrays SCIP expects. A square is a bilinear term with the
// same variable twice, so l² − l·w is passed as (l, l, 1) and (l, w, −1).
SCIP_RETCODE addQuadraticRow(SCIP* scip, const std::string& name, double lhs, double rhs,
                             const std::vector<Term>& linear,
                             const std::vector<BilinearTerm>& bilinear)
{
    std::vector<SCIP_VAR*> linVars, quadVars1, quadVars2;
    std::vector<double> linCoefs, quadCoefs;
    for (const Term& term : linear) {
        linVars.push_back(term.var);
        linCoefs.push_back(asWritten(term.coef));
    }
    for (const BilinearTerm& term : bilinear) {
        quadVars1.push_back(term.var1);
        quadVars2.push_back(term.var2);
        quadCoefs.push_back(asWritten(term.coef));
    }
    SCIP_CONS* cons = nullptr;
    SCIP_CALL(SCIPcreateConsBasicQuadraticNonlinear(
        scip, &cons, name.c_str(), static_cast<int>(linVars.size()), linVars.data(),
        linCoefs.data(), static_cast<int>(quadVars1.size()), quadVars1.data(), quadVars2.data(),
        quadCoefs.data(), asWritten(lhs), asWritten(rhs)));
    const SCIP_RETCODE added = SCIPaddCons(scip, cons);
    SCIP_CALL(SCIPreleaseCons(scip, &cons));
    SCIP_CALL(added);
    return SCIP_OKAY;
}

SCIP_RETCODE createSolver(SCIP** scip)
{
    SCIP_CALL(SCIPcreate(scip));
    SCIP_CALL(SCIPincludeDefaultPlugins(*scip));
    // Must follow the plugins, since they register the parameters set here.
    SCIP_CALL(keepOwnSettings(*scip));
    return SCIP_OKAY;
}

SCIP_RETCODE keepOwnSettings(SCIP* scip)
{
    // A frequency of −1 means the plugin is never called.
    SCIP_CALL(SCIPsetIntParam(scip, "separating/knapsackcover/freq", -1));
    SCIP_CALL(SCIPsetIntParam(scip, "heuristics/mpec/freq", -1));
    return SCIP_OKAY;
}

SCIP_RETCODE addVariable(SCIP* scip, SCIP_VAR** var, const std::string& name, double lb,
                         double ub, double obj, SCIP_VARTYPE type)
{
    SCIP_CALL(SCIPcreateVarBasic(scip, var, name.c_str(), asWritten(lb), asWritten(ub), asWritten(obj), type));
    const SCIP_RETCODE added = SCIPaddVar(scip, *var);
    // SCIPreleaseVar nulls the pointer it is given, so the release works on a copy and the
    // caller's `var` survives a successful add.
    SCIP_VAR* own = *var;
    if (added != SCIP_OKAY)
        *var = nullptr; // released below with the builder's only reference
    SCIP_CALL(SCIPreleaseVar(scip, &own));
    SCIP_CALL(added);
    return SCIP_OKAY;
}

ConsGuard::~ConsGuard()
{
    if (cons != nullptr)
        SCIPreleaseCons(scip, &cons);
}

ExprGuard::~ExprGuard()
{
    if (expr != nullptr)
        SCIPreleaseExpr(scip, &expr);
}

void registerVariable(Registry& registry, const std::string& name, SCIP_VAR* var)
{
    registry.emplace(name, var);
}

SCIP_VAR* lookup(const Registry& registry, const std::string& name)
{
    const auto found = registry.find(name);
    if (found == registry.end())
        throw std::out_of_range("The model has no variable named \"" + name + "\"");
    return found->second;
}

// The order of the lookups must match the member order of RoomVars. One unregistered name is
// enough to throw.
RoomVars lookupRoom(const Registry& registry, int index)
{
    using modelnames::roomVarName;
    return {lookup(registry, roomVarName("x", index)), lookup(registry, roomVarName("y", index)),
            lookup(registry, roomVarName("l", index)), lookup(registry, roomVarName("w", index))};
}

const BoundingBox& FloorData::box(int level) const
{
    const auto found = boxes.find(level);
    if (found == boxes.end())
        throw std::out_of_range("No floor of the building has the level " + std::to_string(level));
    return found->second;
}

void FloorData::addOutline(int level, const std::vector<Vec2>& contour)
{
    const BoundingBox box = boundingBox(contour);
    // The first box is copied, because merging it would mix the default corners of modelBox into
    // the extent. The test has to run before the emplace below fills `boxes`.
    if (boxes.empty()) {
        modelBox = box;
    } else {
        modelBox.min.x = std::min(modelBox.min.x, box.min.x);
        modelBox.min.y = std::min(modelBox.min.y, box.min.y);
        modelBox.max.x = std::max(modelBox.max.x, box.max.x);
        modelBox.max.y = std::max(modelBox.max.y, box.max.y);
    }
    Polygon polygon(contour);
    // Taken before the polygon is moved into the map.
    const double area = polygon.getArea();
    // On a repeated level each emplace keeps the first entry, and only the total grows: outlines
    // of 100 and 80 on level 0 leave areas[0] at 100 and add 180 to totalArea.
    if (boxes.emplace(level, box).second)
        levels.push_back(level);
    polygons.emplace(level, std::move(polygon));
    areas.emplace(level, area);
    totalArea += area;
}

// A model box 12 wide and 8 deep gives 2 · (12 + 8) = 40. An outline added later does not update
// the value.
void FloorData::setBigM()
{
    // Width plus depth, not the largest x: a building at negative x or one
    // deeper than wide needs the relaxation of its own extent.
    bigM = 2.0 * ((modelBox.max.x - modelBox.min.x) + (modelBox.max.y - modelBox.min.y));
}

FloorData computeFloorData(const std::list<std::shared_ptr<bg::Floor>>& floors, double inset)
{
    FloorData data;
    for (const std::shared_ptr<bg::Floor>& floor : floors)
        data.addOutline(floor->getLevel(), insetPolygon(floor->getContour(), inset));
    data.setBigM();
    return data;
}

// Any word other than the three compared falls through to the north walls, matching how
// makeWallLists files its edges.
const std::vector<PolygonEdge>& WallLists::walls(const std::string& side, int level) const
{
    const std::map<int, std::vector<PolygonEdge>>* lists = &northWalls;
    if (side == "east")
        lists = &eastWalls;
    else if (side == "south")
        lists = &southWalls;
    else if (side == "west")
        lists = &westWalls;
    const auto found = lists->find(level);
    if (found == lists->end())
        throw std::out_of_range("No floor of the building has the level " + std::to_string(level));
    return found->second;
}

WallLists makeWallLists(const std::map<int, Polygon>& polygons)
{
    WallLists lists;
    for (const auto& [level, polygon] : polygons) {
        // Indexing creates the entry even if no edge follows, so walls() returns an empty list for
        // a side without walls and throws only for an unknown level.
        std::vector<PolygonEdge>& east = lists.eastWalls[level];
        std::vector<PolygonEdge>& south = lists.southWalls[level];
        std::vector<PolygonEdge>& west = lists.westWalls[level];
        std::vector<PolygonEdge>& north = lists.northWalls[level];
        for (const PolygonEdge& edge : polygon.getEdges()) {
            if (edge.side == "east")
                east.push_back(edge);
            else if (edge.side == "south")
                south.push_back(edge);
            else if (edge.side == "west")
                west.push_back(edge);
            else
                north.push_back(edge);
        }
    }
    return lists;
}

} // namespace modelsupport
