// Native gate slots of host properties: the running command's properties in the Properties palette
// (slots 51 to 53), the legacy wizard's extended data as object properties (slot 57) and the distance
// from a point to a platform hatch (slot 39).
#include "native/CKrNativeGate.h"

#include "IKrObjects/IKrObjects.h"
#include "IKrObjects/IKrObjManager.h"
#include "KRSTypes/KrsFailure.h"
#include "KRSVariant.h"
#include "KrTypGlobals.h"
#include "documents/CIdsManager.h"
#include "geometry/CEntCvt.h"
#include "host_api.h"
#include "kernel/KrsHostObjectOpen.h"
#include "kernel/KrsTextJoin.h"
#include "opm.h"
#include "properties/IOPMExtendedProperty.h"

#include <algorithm>

namespace {

// Doubles as the start value of the search for a minimum: a real distance is smaller, so the value
// survives when no near point was found.
constexpr double kNoDistance = 1.7e307;
// Upper bound, inclusive, for the marker loop, which ends sooner at the first marker the hatch
// refuses.
constexpr int kLastHatchMarker = 9998;
constexpr krsPropertyType kLegacyPropertyKind = static_cast<krsPropertyType>(0x4000);

// The property manager of the running host command, or null.
IPropertyManager* commandPropertyManager(const wchar_t* command) {
    // The factory is a protocol extension on the database class. When the host has not registered
    // one, the cast yields null and so does the whole function.
    auto* factory =
        OPMPropertyExtensionFactory::cast(AcDbDatabase::desc()->queryX(OPMPropertyExtensionFactory::desc()));
    OPMPropertyExtension* extension = factory ? factory->CreateOPMCommandProtocol(command) : nullptr;
    return extension ? extension->GetPropertyManager() : nullptr;
}

// ---- legacy wizard extended data ----

enum class GroupKind { String, Integer16, Integer, Real };

struct LegacyGroup {
    int position; // after the application-name group, from 1
    GroupKind kind;
    const wchar_t* property;
};

// Positions leave out the application name: position 1 is the second link of the chain. Positions
// 3 to 5 are absent here because importDescription reads them together.
constexpr LegacyGroup kObjectGroups[] = {
    {1, GroupKind::String, L"mw_drawCondition"},
    {2, GroupKind::String, L"mw_linetype"},
    {7, GroupKind::Integer16, L"mw_labelWork"},
};
// Groups 3, 4 and 5 of the object data (A, B, C) make "mw_description" = C\nB\nA.
constexpr int kDescriptionFirst = 3;

// Several counts and spacings are stored as strings; they are passed on as text, with no
// conversion to a number.
constexpr LegacyGroup kArrayGroups[] = {
    {1, GroupKind::Integer, L"mw_rectIsSeted"}, {2, GroupKind::Integer, L"mw_polarIsSeted"},
    {3, GroupKind::String, L"mw_rectNRow"},     {4, GroupKind::String, L"mw_rectDRow"},
    {5, GroupKind::String, L"mw_rectNColl"},    {6, GroupKind::String, L"mw_rectDColl"},
    {7, GroupKind::Integer, L"mw_rectInsIdx"},  {8, GroupKind::String, L"mw_polarNum"},
    {9, GroupKind::String, L"mw_polarSAng"},    {10, GroupKind::Integer, L"mw_polarTurn"},
    {11, GroupKind::Real, L"mw_polarOffsetX"},  {12, GroupKind::Real, L"mw_polarOffsetY"},
};

// The groups after the application name, in chain order.
std::vector<const resbuf*> groupsOf(const resbuf* chain) {
    // Starts at the second link, so groups[0] is position 1. The pointers borrow from the chain
    // and become invalid once it is released with acutRelRb.
    std::vector<const resbuf*> groups;
    for (const resbuf* group = chain ? chain->rbnext : nullptr; group; group = group->rbnext)
        groups.push_back(group);
    return groups;
}

const resbuf* groupAt(const std::vector<const resbuf*>& groups, int position) {
    // A chain shorter than the table expects gives null for the lacking positions, which stringOf
    // and valueOf both treat as no value.
    return position >= 1 && position <= static_cast<int>(groups.size()) ? groups[position - 1] : nullptr;
}

const wchar_t* stringOf(const resbuf* group) {
    return group && group->restype == AcDb::kDxfXdAsciiString && group->resval.rstring ? group->resval.rstring
                                                                                       : nullptr;
}

// The group's value when its type is the one the position holds; a drawing whose groups are of other
// types leaves the property alone.
bool valueOf(const resbuf* group, GroupKind kind, KRSVariant& value) {
    if (!group)
        return false;
    switch (kind) {
    case GroupKind::String:
        if (const wchar_t* text = stringOf(group)) {
            value = KRSVariant(text);
            return true;
        }
        return false;
    case GroupKind::Integer16:
    // Both integer kinds accept a 16-bit group, but a 32-bit one is accepted for Integer alone. A
    // 32-bit group at position 7 of the object data therefore leaves "mw_labelWork" untouched,
    // while at position 7 of the array data it sets "mw_rectInsIdx".
    case GroupKind::Integer:
        if (group->restype == AcDb::kDxfXdInteger16) {
            value = KRSVariant(static_cast<int32_t>(group->resval.rint));
            return true;
        }
        if (kind == GroupKind::Integer && group->restype == AcDb::kDxfXdInteger32) {
            value = KRSVariant(static_cast<int32_t>(group->resval.rlong));
            return true;
        }
        return false;
    case GroupKind::Real:
        if (group->restype == AcDb::kDxfXdReal) {
            value = KRSVariant(group->resval.rreal);
            return true;
        }
        return false;
    }
    return false;
}

// The row count N is deduced from the table, so a new row needs no change here. Each row stands
// alone: a group that is missing or of another type skips its own property and the rest are still
// set.
template <size_t N>
void importGroups(IKrDbEntity* entity, const std::vector<const resbuf*>& groups,
                  const LegacyGroup (&table)[N]) {
    for (const LegacyGroup& row : table) {
        KRSVariant value;
        if (valueOf(groupAt(groups, row.position), row.kind, value))
            entity->setProperty(row.property, kLegacyPropertyKind, value);
    }
}

void importDescription(IKrDbEntity* entity, const std::vector<const resbuf*>& groups) {
    const wchar_t* a = stringOf(groupAt(groups, kDescriptionFirst));
    const wchar_t* b = stringOf(groupAt(groups, kDescriptionFirst + 1));
    const wchar_t* c = stringOf(groupAt(groups, kDescriptionFirst + 2));
    // All three strings must be present, though they may be empty. With one of them missing or of
    // another type the description is not written at all, rather than in part.
    if (!a || !b || !c)
        return;
    const KrsStringW description = krsJoin(c, L"\n", b, L"\n", a);
    entity->setProperty(L"mw_description", kLegacyPropertyKind,
                        KRSVariant(static_cast<const wchar_t*>(description)));
}

} // namespace

double CKrNativeGate::GetDistanceToHatch(const krsHatch& hatch, const KrGePoint3d& point) {
    // A temporary hatch that is in no database; it serves the geometry query alone and goes with
    // the function's scope.
    AcDbHatch ahatch;
    if (FAILED(CEntCvt::ConvertHatch(&ahatch, hatch))) {
        krsLogError(E_FAIL, L"ERRRET3 marco, expr:CEntCvt::ConvertHatch(&ahatch, hatch) ", __FILE__,
                    __LINE__);
        return kNoDistance;
    }
    const AcGePoint3d pick(point.x, point.y, point.z);
    double nearest = kNoDistance;
    // Asks for the near snap point marker by marker, starting from 1. The first marker that
    // returns an error ends the loop, so this relies on the markers being numbered without a gap.
    for (int marker = 1; marker <= kLastHatchMarker; ++marker) {
        AcGePoint3dArray points;
        AcDbIntArray geometryIds;
        if (ahatch.getOsnapPoints(AcDb::kOsModeNear, marker, pick, pick, AcGeMatrix3d::kIdentity, points,
                                  geometryIds) != Acad::eOk)
            break;
        // A marker may succeed without giving a point; it is passed over and the search continues.
        if (!points.empty())
            nearest = std::min(nearest, points[0].distanceTo(pick));
    }
    return nearest;
}

HRESULT CKrNativeGate::AddDynamicProperties(IKrPropertySource* pPS) {
    IPropertyManager* pPM = commandPropertyManager(m_stCurCommand);
    RETERRIF(!pPM, E_FAIL);
    LONG count = 0;
    pPM->GetDynamicPropertyCount(&count);
    // Runs from the last index down, because removing a property moves the later ones forward:
    // with three properties the indexes are 2, 1, 0, and none is skipped.
    for (LONG i = count - 1; i >= 0; --i) {
        IDynamicProperty* pProp = nullptr;
        pPM->GetDynamicProperty(i, &pProp);
        CONTINUEERRIF(!pProp, E_FAIL);
        pPM->RemoveProperty(pProp);
        // Gives back the reference that GetDynamicProperty handed out, after the manager has
        // dropped the property.
        pProp->Release();
    }
    // The palette property objects of a platform property source are the properties subsystem's
    // (its GetAcadProps); until it comes a source adds nothing and the call only clears.
    (void)pPS;
    return S_OK;
}

// Tells the palette that properties of the running command have changed, through the sink each one
// holds. A null name means every property; otherwise names are compared without regard to case.
HRESULT CKrNativeGate::UpdateNativeProperties(const wchar_t* name) {
    IPropertyManager* pPM = commandPropertyManager(m_stCurCommand);
    RETERRIF(!pPM, E_FAIL);
    LONG count = 0;
    pPM->GetDynamicPropertyCount(&count);
    for (LONG i = count - 1; i >= 0; --i) {
        IDynamicProperty* pProp = nullptr;
        pPM->GetDynamicProperty(i, &pProp);
        CONTINUEERRIF(!pProp, E_FAIL);
        IOPMExtendedProperty* pKrProp = nullptr;
        pProp->QueryInterface(IID_IOPMExtendedProperty, reinterpret_cast<void**>(&pKrProp));
        // Released here because the next statement leaves this pass and the release at the loop's
        // end is not reached.
        if (!pKrProp)
            pProp->Release();
        CONTINUEERRIF(!pKrProp, E_FAIL);
        // The sink and the name comparison are taken while pKrProp is held; afterwards the
        // reference in pProp keeps the property alive for the notification.
        IDynamicPropertyNotify* sink = pKrProp->connectedSink();
        const bool named = !name || KrsStringW(pKrProp->propertyName()).CompareNoCase(name) == 0;
        pKrProp->Release();
        // A property without a sink ends the call, whether or not it is the named one. Those at
        // higher indexes have been handled by then.
        if (!sink) {
            pProp->Release();
            return E_FAIL;
        }
        if (named)
            sink->OnChanged(pProp);
        pProp->Release();
    }
    return S_OK;
}

// Returns 0 on every path, so the caller cannot tell from the result whether something was
// imported.
HRESULT CKrNativeGate::ImportLegacyProperties(const krsWorkID& id) {
    IKrObjManager* objects = gpKrObjManager;
    IKrObject* object = nullptr;
    if (!objects || objects->GetObject(&object, id) != S_OK || !object)
        return 0;
    // The smart pointer holds a reference of its own, which is why the plain one can be released
    // on the next line.
    MComQIPtr<IKrDbEntity> platformEntity(object);
    object->Release();
    AcDbObjectId hostId;
    if (!platformEntity || !gpIdsManager || !gpIdsManager->LookupByKrsId(id, hostId))
        return 0;
    KrsOpenedObject<AcDbEntity> entity;
    if (entity.open(hostId, AcDb::kForRead) != S_OK)
        return 0;
    // xData hands over a chain that the caller must free. The group list points into it, so the
    // release comes after both imports.
    if (resbuf* data = entity->xData(L"KRS_MWIZ_OBJPROP_XDATA")) {
        const std::vector<const resbuf*> groups = groupsOf(data);
        importGroups(platformEntity, groups, kObjectGroups);
        importDescription(platformEntity, groups);
        acutRelRb(data);
    }
    // Independent of the block above: an object may carry either set of data, both or neither.
    if (resbuf* data = entity->xData(L"KRS_MWIZ_ARRPROP_XDATA")) {
        importGroups(platformEntity, groupsOf(data), kArrayGroups);
        acutRelRb(data);
    }
    return 0;
}
