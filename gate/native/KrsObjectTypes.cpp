// The class-name table and the kind tests of plain host objects.
#include "native/KrsObjectTypes.h"

#include "IKrObjects/IKrObjects.h"
#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/KrsInterfaceIds.h"
#include "KrTypGlobals.h"
#include "kernel/KrsGateProfile.h"
#include "kernel/KrRxObjectExtension.h"
#include "kernel/KrsObjectTypeServices.h"
#include "kernel/KrsPlatformEntityServices.h"
#include "db_dimension.h"
#include "db_entities.h"
#include "db_image.h"
#include "db_symtab.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Maps a host object's class name to a type id and answers whether the object is of a given kind.
// An id comes from the linked platform object, else from the table, else it is made from the class
// name, added to the table and registered with the object manager. The kind test tries answers
// fixed by class, then dimensions, the linked object and the extension, and ends by comparing with
// that id. Both share one table that is filled on first use and grows as unknown classes turn up.
// The id function is also published as a service for as long as the module's static objects live.
constexpr GUID kGuid(uint32_t d1, uint16_t d2, uint16_t d3, std::initializer_list<uint8_t> d4) {
    GUID id{d1, d2, d3, {}};
    int i = 0;
    for (uint8_t b : d4)
        id.Data4[i++] = b;
    return id;
}

constexpr GUID kAlienCurveKind = KRS_PLATFORM_ID(0x00000004, 0xFEFE);
constexpr GUID kBlockRefType = KRS_PLATFORM_ID(0x00000015, 0x0001);
constexpr GUID kImageRefType = KRS_PLATFORM_ID(0x00000025, 0x0001);
constexpr GUID kMTextType =
    kGuid(0xA3126AF9, 0xF1C7, 0x4DC6, {0x8B, 0x49, 0xE1, 0x06, 0x16, 0x25, 0x1A, 0x8C});

struct Row {
    std::wstring name;
    GUID type;
};

// The table in its order; the index finds a row by class name.
struct TypeTable {
    std::vector<Row> rows;
    // Holds positions and not pointers, because adding a row can move the rows in memory.
    std::unordered_map<std::wstring, size_t> index;

    // The index takes the position before the row is appended, so the two match. For a repeated
    // name emplace keeps the first position, and find goes on returning the first row.
    void add(const wchar_t* name, const GUID& type) {
        index.emplace(name, rows.size());
        rows.push_back({name, type});
    }
    // Matches the exact class name and does not look at base classes. The pointer leads into the
    // rows and holds only until the next add, so the id should be copied at once.
    const GUID* find(const wchar_t* name) const {
        auto it = index.find(name);
        return it == index.end() ? nullptr : &rows[it->second].type;
    }
};

TypeTable& table() {
    static TypeTable t;
    // Having rows marks the table as filled, so the rows below are added on the first call alone.
    // Later additions go to the end, which keeps existing positions unchanged.
    if (!t.rows.empty())
        return t;
    const GUID line = IID_IKrLine, arc = IID_IKrArc, circle = IID_IKrCircle, polyline = IID_IKrPolyline;
    t.add(L"AcDbBlockReference", kBlockRefType);
    // The ZWCAD build has no rows for the two literal names.
    const bool literalRows = !krsIsZwcadBuild();
    if (literalRows)
        t.add(L"AcDbRasterImage", kImageRefType);
    // Several names may share one id, as here, so a name leads to one type but a type does not
    // lead back to one name.
    t.add(L"AcDbLine", line);
    t.add(L"krsPseudoLine", line);
    t.add(L"AcDbArc", arc);
    t.add(L"krsPseudoArc", arc);
    t.add(L"AcDbCircle", circle);
    t.add(L"krsPseudoCircle", circle);
    t.add(L"AcDbPolyline", polyline);
    t.add(L"krsPseudoPolyline", polyline);
    t.add(L"AcDbPoint", IID_IKrPoint);
    t.add(L"AcDbText", IID_IKrText);
    t.add(L"AcDbMText", kMTextType);
    t.add(L"KrDbMarker", kMTextType);
    t.add(L"AcDbEllipse", IID_IKrEllipticArc);
    t.add(L"krsPseudoEllipse", IID_IKrEllipticArc);
    t.add(L"AcDbSpline", IID_IKrSpline);
    t.add(L"AcDbHatch", IID_IKrHatch);
    t.add(L"krsPseudoHatch", IID_IKrHatch);
    t.add(L"AcDb3dPolyline",
          kGuid(0xE3F735B6, 0x2BDA, 0x4EA5, {0xB9, 0xAF, 0x2A, 0x48, 0xBD, 0x66, 0xF9, 0x40}));
    t.add(L"AcDbMline", kGuid(0xF095511F, 0xFB76, 0x4DEC, {0xA5, 0xE6, 0x37, 0x95, 0x71, 0x24, 0xC5, 0x5A}));
    t.add(L"AcDbAttribute",
          kGuid(0xF0E8B9E9, 0xD660, 0x4F0B, {0xBD, 0x1D, 0x90, 0xC0, 0xBA, 0x15, 0x1D, 0x54}));
    t.add(L"AcDbViewport",
          kGuid(0xB787E54C, 0x6CB5, 0x47B5, {0x9C, 0xDD, 0x0F, 0x47, 0x68, 0x9D, 0x9A, 0xE3}));
    t.add(L"AcDbXline", kGuid(0x9AAA9904, 0x4C4D, 0x4381, {0x9D, 0x81, 0xD8, 0x9B, 0x91, 0x90, 0xF2, 0x71}));
    t.add(L"AcDbRay", kGuid(0x6307E289, 0x2CFE, 0x481A, {0x8B, 0x91, 0xCF, 0xAE, 0x97, 0xAC, 0x2E, 0x54}));
    t.add(L"AcDbRegion", kGuid(0x367557C8, 0xA9E5, 0x4255, {0xB7, 0x1C, 0x57, 0xCD, 0x69, 0x88, 0x34, 0x7A}));
    t.add(L"AcDbPolyFaceMesh",
          kGuid(0x08EB225B, 0xFA46, 0x4FED, {0x8F, 0x7D, 0x42, 0x9B, 0x72, 0x82, 0xA4, 0xAC}));
    t.add(L"AcDbPolygonMesh",
          kGuid(0x8248DF60, 0xB56D, 0x4C29, {0x8C, 0x36, 0x45, 0x3F, 0x6C, 0xC2, 0xC1, 0x77}));
    t.add(L"AcDbShape", kGuid(0x9C927E8F, 0x5AC2, 0x478D, {0xB3, 0x99, 0xFF, 0x27, 0x4F, 0xE0, 0x1D, 0xE2}));
    t.add(L"AcDbSolid", kGuid(0xE02CECA0, 0x2E91, 0x4B7D, {0x9A, 0x69, 0xE3, 0xE9, 0xEB, 0xD0, 0x27, 0xC6}));
    if (literalRows)
        t.add(L"AcDbWipeout",
              kGuid(0xF1333420, 0x904E, 0x4A2F, {0xBD, 0x73, 0x22, 0xFF, 0x2A, 0x15, 0x85, 0x9A}));
    t.add(L"AcDbSubDMesh",
          kGuid(0xDE31BBD8, 0xAE6D, 0x4AAD, {0x91, 0x92, 0x5D, 0x27, 0xD0, 0xDA, 0x4B, 0x1C}));
    t.add(L"AcDb2dPolyline",
          kGuid(0x3930C846, 0x7826, 0x42C8, {0xB8, 0x48, 0x6A, 0xAC, 0x35, 0x75, 0x35, 0x75}));
    t.add(L"AcDbRotatedDimension", IID_IKrLinearDim);
    t.add(L"AcDbAlignedDimension", IID_IKrAlignedDim);
    t.add(L"AcDbRadialDimension", IID_IKrRadialDim);
    t.add(L"AcDbDiametricDimension", IID_IKrDiametricDim);
    t.add(L"AcDb3PointAngularDimension", IID_IKrAngularDim);
    t.add(L"AcDbArcDimension", IID_IKrArcLengthDim);
    t.add(L"KrHugeRadius", IID_IKrJoggedRadialDim);
    t.add(L"AcDbOrdinateDimension", IID_IKrOrdinateDim);
    return t;
}

// Registered for made-up types, whose objects the manager cannot create: it clears the out pointer
// and fails.
HRESULT failingFactory(IKrObject** object) {
    if (object)
        *object = nullptr;
    return E_FAIL;
}

// The type id of a class the table does not name: its name's first narrow bytes (the ANSI code page).
GUID madeUpType(const wchar_t* name) {
    GUID id{};
    // The size includes the closing null, because the length is passed as -1. A failed conversion
    // gives 0, and the one-byte string then leaves the id all zero.
    const int size = WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(size > 0 ? static_cast<size_t>(size) : 1u, '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, 0, name, -1, narrow.data(), size, nullptr, nullptr);
    // At most 16 bytes are copied, and a shorter name leaves the rest zero. The name "KrAb" gives
    // the bytes 4B 72 41 62, which read as Data1 0x6241724B on a little-endian machine.
    std::memcpy(&id, narrow.data(), std::min(sizeof id, std::strlen(narrow.c_str())));
    return id;
}

// Whether the object's class is `name` or derives from a class of that name (the gate's own
// classes are reached by name: they are registered by the start at run time).
bool kindOfName(const AcDbObject* object, const wchar_t* name) {
    // Climbs from the object's own class to the root of its parents and compares the names
    // exactly, case included.
    for (const AcRxClass* c = object->isA(); c; c = c->myParent())
        if (std::wcscmp(c->name(), name) == 0)
            return true;
    return false;
}

bool isOneOf(REFGUID kind, std::initializer_list<GUID> kinds) {
    for (const GUID& k : kinds)
        if (k == kind)
            return true;
    return false;
}

// Step 1 of the kind test: the kinds a class always answers.
bool answeredByClass(const AcDbObject* object, REFGUID kind) {
    // The first class that matches decides which kinds are compared, and derived classes count: an
    // attribute derives from AcDbText and so answers as text. A false here is not final, as the
    // later steps may still say yes.
    if (object->isKindOf(AcDbLine::desc()) || object->isKindOf(AcDbArc::desc()) ||
        object->isKindOf(AcDbPolyline::desc()) || object->isKindOf(AcDbCircle::desc()))
        return isOneOf(kind, {kAlienCurveKind, IID_IKrCdEntity, KrGetObjectTypeId(object), IID_IKrCurve,
                              IID_IKrGeometry});
    if (object->isKindOf(AcDbEllipse::desc()))
        return isOneOf(kind,
                       {kAlienCurveKind, IID_IKrCdEntity, IID_IKrGeometry, IID_IKrCurve, IID_IKrEllipticArc});
    if (object->isKindOf(AcDbHatch::desc()))
        return isOneOf(kind, {kAlienCurveKind, IID_IKrCdEntity, IID_IKrGeometry, IID_IKrHatch});
    if (object->isKindOf(AcDbPoint::desc()))
        return isOneOf(kind, {IID_IKrPoint, IID_IKrGeometry});
    if (object->isKindOf(AcDbBlockReference::desc()))
        return kind == kBlockRefType;
    if (object->isKindOf(AcDbText::desc()) || object->isKindOf(AcDbMText::desc()))
        return isOneOf(kind, {IID_IKrText, IID_IKrGeometry});
    if (object->isKindOf(AcDbRasterImage::desc()))
        return kind == kImageRefType;
    // The spline's own kind is not in this list; a plain spline gets its yes from the id
    // comparison at the end of the kind test.
    if (object->isKindOf(AcDbSpline::desc()))
        return isOneOf(kind, {kAlienCurveKind, IID_IKrCdEntity, IID_IKrGeometry, IID_IKrCurve});
    return false;
}

// Step 2: the dimension kinds; for them the answer is final. Null: not a dimension kind.
const bool* dimensionAnswer(const AcDbObject* object, REFGUID kind, bool& answer) {
    // The result has three states: a null pointer for a kind that is not tested here, otherwise a
    // pointer to the caller's variable holding yes or no. IID_IKrAlignedDim is among the kinds not
    // tested here, so it goes on to the later steps, while an aligned dimension also answers as
    // linear.
    auto is = [object](const wchar_t* name) { return kindOfName(object, name); };
    if (kind == IID_IKrDimension)
        answer = object->isKindOf(AcDbDimension::desc());
    else if (kind == IID_IKrLinearDim)
        answer = is(L"AcDbRotatedDimension") || is(L"AcDbAlignedDimension");
    else if (kind == IID_IKrOrdinateDim)
        answer = is(L"AcDbOrdinateDimension");
    else if (kind == IID_IKrAngularDim)
        answer = is(L"AcDb3PointAngularDimension") && !is(L"KrArcDimension");
    else if (kind == IID_IKrRadialDim)
        answer = is(L"AcDbRadialDimension");
    else if (kind == IID_IKrJoggedRadialDim)
        answer = is(L"KrHugeRadius");
    else if (kind == IID_IKrArcLengthDim)
        answer = is(L"KrArcDimension") || is(L"AcDbArcDimension");
    else if (kind == IID_IKrDiametricDim)
        answer = is(L"AcDbDiametricDimension");
    else
        return nullptr;
    return &answer;
}

// The type mapping offered to the code below the native gate while the module is loaded.
KrsObjectTypeIdFunction gObjectTypeIdFunction = &KrGetObjectTypeId;
// Installs the address of the function variable above, not the function itself, so that variable
// has to outlive the installation. The destructor takes it out again when the module's statics are
// destroyed.
struct ObjectTypeIdInstallation {
    ObjectTypeIdInstallation() { slot.install(&gObjectTypeIdFunction); }
    ~ObjectTypeIdInstallation() { slot.remove(); }
    KrsServiceInstallation<KrsObjectTypeIdFunction> slot;
} gObjectTypeIdInstallation;

// The platform object a platform entity carries (no reference taken), or null.
IKrDbObject* linkedPlatformObject(const AcDbObject* object) {
    // An object that is not an entity gives null, as does a missing service. Callers must not
    // release the result.
    KrsPlatformEntityServices* services = krsPlatformEntityServices();
    const AcDbEntity* entity = AcDbEntity::cast(object);
    return services && entity ? services->platformObjectOf(entity) : nullptr;
}

} // namespace

GUID KrGetObjectTypeId(const AcDbObject* object) {
    TypeTable& t = table();
    if (!object)
        return GUID{};
    // The linked object's id goes before the table, so the same host class can give different ids
    // depending on what the entity carries.
    if (IKrDbObject* linked = linkedPlatformObject(object))
        return linked->getIID();
    const wchar_t* name = object->isA()->name();
    if (const GUID* known = t.find(name))
        return *known;
    const GUID made = madeUpType(name);
    // The row is added before the registration, so a lookup made during it already finds the id,
    // and the next object of this class is answered from the table.
    t.add(name, made);
    if (IKrObjManager* objects = gpKrObjManager) {
        objects->RegisterClass(made, failingFactory, name, -1, 0, 0);
        objects->ClassRegistered(made);
    }
    return made;
}

bool KrIsKindOfType(const AcDbObject* object, REFGUID kind) {
    if (!object)
        return false;
    if (answeredByClass(object, kind))
        return true;
    // For a dimension kind a no also ends the test, so neither the linked object nor the extension
    // can turn it into a yes.
    bool answer = false;
    if (const bool* final = dimensionAnswer(object, kind, answer))
        return *final;
    // A platform entity answers what its platform object answers; only a yes is final.
    if (IKrDbObject* linked = linkedPlatformObject(object); linked && linked->isKindOf(kind))
        return true;
    if (KrRxObjectExtension* extension = KrRxObjectExtension::of(object)) {
        // For the alien curve kind the extension's word is final, yes or no. For other kinds the
        // test goes on to the id comparison, except that having an extension is enough to be an
        // alien entity.
        if (kind == kAlienCurveKind)
            return extension->isAlienCurve(object);
        if (kind == IID_IKrAlienEntity)
            return true;
    }
    // The last step compares ids exactly. For a class not met before, this call also adds its row
    // and registers it.
    return kind == KrGetObjectTypeId(object);
}

// The count can rise between calls as unknown classes are added, and asking for it fills an empty
// table.
int KrsTypeRowCount() {
    return static_cast<int>(table().rows.size());
}

KrsTypeRow KrsTypeRowAt(int index) {
    // An index outside the table makes at() throw std::out_of_range; a negative one becomes a huge
    // unsigned value and throws as well.
    const Row& row = table().rows.at(static_cast<size_t>(index));
    // The name points into the table's row and is not a copy, so it should be used or copied
    // before further types are looked up, since a new row can move the others.
    return {row.name.c_str(), row.type};
}
