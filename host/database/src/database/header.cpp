// Header variables of a drawing; every change is told to the database reactors.
#include "db_internal.h"

#include <cmath>

using namespace cadhost::db;

namespace {
// Reads and sets the header variables, with one path for all the setters. A setter passes its
// field, the new value and a check to change(), which refuses a bad value before any reactor hears
// of it. Otherwise reactors are told before the store and again after it, with the change noted in
// between. Setting a variable to the value it already has is announced too. updateExt works out
// the extents of model space and stores them through the same setters.
template <class T, class Check>
Acad::ErrorStatus change(AcDbDatabase* db, const ACHAR* name, T& field, const T& value, Check valid) {
    if (!valid())
        return Acad::eInvalidInput;
    forEachReactor(db, [&](AcDbDatabaseReactor* r) { r->headerSysVarWillChange(db, name); });
    field = value;
    noteChange(db);
    forEachReactor(db, [&](AcDbDatabaseReactor* r) { r->headerSysVarChanged(db, name, true); });
    return Acad::eOk;
}
// Keeps the current layer, styles and linetype from being set to an erased record or one of
// another class.
bool isRecord(AcDbObjectId id, AcRxClass* cls) {
    return id.isDerivedFrom(cls) && !id.isErased();
}
} // namespace

// Shorthand for this group of accessors, undefined again after the last of them.
#define H impl_->contents.header
AcDbObjectId AcDbDatabase::clayer() const {
    return H.clayer;
}
Acad::ErrorStatus AcDbDatabase::setClayer(AcDbObjectId id) {
    return change(this, L"CLAYER", H.clayer, id, [&] { return isRecord(id, AcDbLayerTableRecord::desc()); });
}
AcDbObjectId AcDbDatabase::textstyle() const {
    return H.textstyle;
}
Acad::ErrorStatus AcDbDatabase::setTextstyle(AcDbObjectId id) {
    return change(this, L"TEXTSTYLE", H.textstyle, id,
                  [&] { return isRecord(id, AcDbTextStyleTableRecord::desc()); });
}
AcDbObjectId AcDbDatabase::celtype() const {
    return H.celtype;
}
Acad::ErrorStatus AcDbDatabase::setCeltype(AcDbObjectId id) {
    return change(this, L"CELTYPE", H.celtype, id,
                  [&] { return isRecord(id, AcDbLinetypeTableRecord::desc()); });
}
AcDbObjectId AcDbDatabase::dimstyle() const {
    return H.dimstyle;
}
Acad::ErrorStatus AcDbDatabase::setDimstyle(AcDbObjectId id) {
    return change(this, L"DIMSTYLE", H.dimstyle, id,
                  [&] { return isRecord(id, AcDbDimStyleTableRecord::desc()); });
}
AcCmColor AcDbDatabase::cecolor() const {
    return H.cecolor;
}
Acad::ErrorStatus AcDbDatabase::setCecolor(const AcCmColor& color) {
    return change(this, L"CECOLOR", H.cecolor, color, [] { return true; });
}
double AcDbDatabase::celtscale() const {
    return H.celtscale;
}
// The comparison is false for zero, negative numbers and NaN alike, so all of them give
// eInvalidInput. LTSCALE and TEXTSIZE follow the same rule.
Acad::ErrorStatus AcDbDatabase::setCeltscale(double v) {
    return change(this, L"CELTSCALE", H.celtscale, v, [&] { return v > 0; });
}
double AcDbDatabase::ltscale() const {
    return H.ltscale;
}
Acad::ErrorStatus AcDbDatabase::setLtscale(double v) {
    return change(this, L"LTSCALE", H.ltscale, v, [&] { return v > 0; });
}
double AcDbDatabase::textsize() const {
    return H.textsize;
}
Acad::ErrorStatus AcDbDatabase::setTextsize(double v) {
    return change(this, L"TEXTSIZE", H.textsize, v, [&] { return v > 0; });
}
bool AcDbDatabase::orthomode() const {
    return H.orthomode;
}
Acad::ErrorStatus AcDbDatabase::setOrthomode(bool v) {
    return change(this, L"ORTHOMODE", H.orthomode, v, [] { return true; });
}
bool AcDbDatabase::psltscale() const {
    return H.psltscale;
}
Acad::ErrorStatus AcDbDatabase::setPsltscale(bool v) {
    return change(this, L"PSLTSCALE", H.psltscale, v, [] { return true; });
}
bool AcDbDatabase::tilemode() const {
    return H.tilemode;
}
Acad::ErrorStatus AcDbDatabase::setTilemode(bool v) {
    return change(this, L"TILEMODE", H.tilemode, v, [] { return true; });
}
AcDb::LineWeight AcDbDatabase::celweight() const {
    return H.celweight;
}
// Both ends are included: -3 and 211 pass, -4 and 212 are refused.
Acad::ErrorStatus AcDbDatabase::setCelweight(AcDb::LineWeight v) {
    return change(this, L"CELWEIGHT", H.celweight, v, [&] { return v >= -3 && v <= 211; });
}
AcGePoint3d AcDbDatabase::insbase() const {
    return H.insbase;
}
Acad::ErrorStatus AcDbDatabase::setInsbase(const AcGePoint3d& p) {
    return change(this, L"INSBASE", H.insbase, p, [] { return true; });
}
AcGePoint3d AcDbDatabase::extmin() const {
    return H.extmin;
}
AcGePoint3d AcDbDatabase::extmax() const {
    return H.extmax;
}
// Not compared with the other corner, so the two can be set in either order. Between the two calls
// reactors may see a new minimum beside an old maximum.
Acad::ErrorStatus AcDbDatabase::setExtmin(const AcGePoint3d& p) {
    return change(this, L"EXTMIN", H.extmin, p, [] { return true; });
}
Acad::ErrorStatus AcDbDatabase::setExtmax(const AcGePoint3d& p) {
    return change(this, L"EXTMAX", H.extmax, p, [] { return true; });
}
AcGePoint2d AcDbDatabase::limmin() const {
    return H.limmin;
}
AcGePoint2d AcDbDatabase::limmax() const {
    return H.limmax;
}
// The lower corner must stay strictly below the upper one on both axes. With limmax at (12,9),
// (0,0) is accepted and (12,0) is refused. To move limits of (0,0) and (12,9) to (20,20) and
// (30,30), set limmax first, since (20,20) fails against the old one.
Acad::ErrorStatus AcDbDatabase::setLimmin(const AcGePoint2d& p) {
    const AcGePoint2d high = H.limmax;
    return change(this, L"LIMMIN", H.limmin, p,
                  [&] { return std::isfinite(p.x) && std::isfinite(p.y) && p.x < high.x && p.y < high.y; });
}
// The mirror of setLimmin: for a move towards smaller coordinates past the old window, limmin has
// to be set first.
Acad::ErrorStatus AcDbDatabase::setLimmax(const AcGePoint2d& p) {
    const AcGePoint2d low = H.limmin;
    return change(this, L"LIMMAX", H.limmax, p,
                  [&] { return std::isfinite(p.x) && std::isfinite(p.y) && p.x > low.x && p.y > low.y; });
}
#undef H

// The argument is ignored. Entities at (0,0,0)-(1,1,0) and (5,-2,0)-(6,3,0) give (0,-2,0) and
// (6,3,0).
Acad::ErrorStatus AcDbDatabase::updateExt(bool) {
    auto* space = objectOf<AcDbBlockTableRecord>(modelSpaceId());
    if (!space)
        return Acad::eNoDatabase;
    AcDbExtents all;
    for (const AcDbObjectId& id : space->entityIds()) {
        auto* entity = objectOf<AcDbEntity>(id);
        // Fresh for each entity, so one that cannot give its extents adds nothing to the total.
        AcDbExtents e;
        if (entity && !id.isErased() && entity->getGeomExtents(e) == Acad::eOk)
            all.addExt(e);
    }
    // With nothing to measure, the old extents stay and no reactor is called.
    if (all.isEmpty())
        return Acad::eInvalidExtents;
    setExtmin(all.minPoint());
    setExtmax(all.maxPoint());
    return Acad::eOk;
}
