// A sample application for the headless host: the command GEOMCONV (group "GEOMSAMPLE") takes the
// selected entities to platform geometry and back, as the gate does when it shows host entities to the
// platform and explodes platform geometry into host entities, and tells for each what it got;
// GEOMSTANDARD (standard_command.cpp) shows what the geometry code makes of the drafting standard.
#include "KRSGeometry/krsHatch.h"
#include "KRSGeometry/krsText.h"
#include "geometry/KrsCreateEntityFromGeometry.h"
#include "geometry/KrsGetEntityGeometry.h"
#include "host_api.h"
#include "standard_command.h"

#include <memory>
#include <string>

namespace {

// Returns string literals, so the caller may keep the pointer and must not free it. A kind without
// a case here prints as "other" and convert still goes on with it.
const wchar_t* kindName(int32_t kind) {
    switch (kind) {
    case kKrsPoint:
        return L"point";
    case kKrsLine:
        return L"line segment";
    case kKrsCircArc:
        return L"circular arc";
    case kKrsEllipticArc:
        return L"elliptical arc";
    case kKrsSpline:
        return L"spline";
    case kKrsPolyline:
        return L"polyline";
    case kKrsXLine:
        return L"infinite line";
    case kKrsRay:
        return L"ray";
    case kKrsText:
        return L"text";
    case kKrsHatch:
        return L"hatch";
    default:
        return L"other";
    }
}

// A few words on the platform geometry.
std::wstring details(const KrsEntityGeometry& g) {
    // Starts empty and stays so for kinds without a case below, such as a point or a line; convert
    // takes the empty result as its sign to leave out the parentheses.
    wchar_t text[160] = L"";
    switch (g.geometryType()) {
    case kKrsCircArc:
        swprintf(text, 160, L"radius %g%ls", g.circArc()->radius(),
                 g.circArc()->isClosed() ? L", closed" : L"");
        break;
    case kKrsPolyline:
        swprintf(text, 160, L"%d vertices%ls", g.polyline()->numVerts(),
                 g.polyline()->isClosedPline() ? L", closed" : L"");
        break;
    case kKrsText: {
        // The first words of the text.
        std::wstring words(static_cast<const wchar_t*>(g.text()->text()));
        // The cut keeps the output well inside the 160-character buffer: a text of 30 characters
        // becomes 24 plus the dots, 27 in all, while one of exactly 24 is shown whole.
        if (words.size() > 24)
            words = words.substr(0, 24) + L"...";
        swprintf(text, 160, L"\"%ls\", height %g", words.c_str(), g.text()->height());
        break;
    }
    case kKrsHatch:
        // A fill other than a gradient is shown as "pattern".
        swprintf(text, 160, L"%d %ls, %ls", g.hatch()->loops().GetSize(),
                 g.hatch()->loops().GetSize() == 1 ? L"loop" : L"loops",
                 g.hatch()->fillKind() == krsHatch::kGradientFill ? L"gradient" : L"pattern");
        break;
    case kKrsSpline:
        swprintf(text, 160, L"degree %d%ls", g.spline()->degree(),
                 g.spline()->hasFitData() ? L", fit points" : L"");
        break;
    default:
        break;
    }
    return text;
}

// Prints one line per entity, built up over several calls, so each path past the first print has
// to end it with a newline. Each of those paths also closes the entity, which would otherwise stay
// open for read in the drawing.
void convert(AcDbObjectId id) {
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
        return;
    const wchar_t* className = entity->isA() ? entity->isA()->name() : L"?";
    acutPrintf(L"%llX %s: ", static_cast<unsigned long long>(id.handle().value()), className);
    KrsEntityGeometry geometry;
    if (krsGetEntityGeometry(geometry, entity) != S_OK) {
        acutPrintf(L"no platform geometry\n");
        entity->close();
        return;
    }
    const std::wstring words = details(geometry);
    // With details the two calls give "circular arc (radius 5, closed) -> "; without them, just
    // "ray -> ".
    acutPrintf(L"%s%s%s", kindName(geometry.geometryType()), words.empty() ? L"" : L" (", words.c_str());
    acutPrintf(L"%s -> ", words.empty() ? L"" : L")");
    AcDbEntity* back = nullptr;
    // The source entity is passed along here, so it is closed only after this call.
    if (krsCreateEntityFromGeometry(back, geometry, 0, entity, nullptr) == S_OK) {
        // The new entity is not added to a database, so it is deleted here rather than closed.
        std::unique_ptr<AcDbEntity> owned(back);
        acutPrintf(L"%s\n", back->isA() ? back->isA()->name() : L"?");
    } else {
        acutPrintf(L"no host entity\n");
    }
    entity->close();
}

void geomconv() {
    ads_name selection;
    if (acedSSGet(nullptr, nullptr, nullptr, nullptr, selection) != RTNORM)
        return;
    // Stays 0 if the length cannot be read, and the loop is then skipped.
    int32_t length = 0;
    acedSSLength(selection, &length);
    for (int32_t i = 0; i < length; ++i) {
        ads_name name;
        AcDbObjectId id;
        if (acedSSName(selection, i, name) == RTNORM && acdbGetObjectId(id, name) == Acad::eOk)
            convert(id);
    }
    // The host holds a selection set until it is freed, so the loop must not return early.
    acedSSFree(selection);
}

} // namespace

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* applicationRecord) {
    switch (message) {
    case AcRx::kInitAppMsg:
        acrxDynamicLinker()->unlockApplication(applicationRecord);
        acrxDynamicLinker()->registerAppMDIAware(applicationRecord);
        acedRegCmds()->addCommand(L"GEOMSAMPLE", L"GEOMCONV", L"GEOMCONV", ACRX_CMD_MODAL, geomconv);
        acedRegCmds()->addCommand(L"GEOMSAMPLE", L"GEOMSTANDARD", L"GEOMSTANDARD", ACRX_CMD_MODAL,
                                  geomStandardCommand);
        installSampleServices();
        break;
    case AcRx::kUnloadAppMsg:
        // The installed services and the command functions live in this module, so both
        // registrations must be gone before its code is unloaded.
        removeSampleServices();
        acedRegCmds()->removeGroup(L"GEOMSAMPLE");
        break;
    default:
        break;
    }
    return AcRx::kRetOK;
}
