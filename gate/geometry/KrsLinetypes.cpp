// Linetype codes and ids, both ways, with the module's table of dynamic codes; line weights.
#include "geometry/KrsLinetypes.h"

#include "kernel/KrsStyleServices.h"

#include "KRSTypes/KrsFailure.h"
#include "krstempl/KrsMap.h"

namespace {

// Host linetype id (its old-id value) -> dynamic code, and back; kept in step, never shrunk.
using KrsCodeById = KrsMap<int64_t, int64_t, int32_t, int32_t>;
using KrsIdByCode = KrsMap<int32_t, int32_t, int64_t, int64_t>;
// One table serves the whole module, whichever drawing an id belongs to: krsGetLinetypeCode adds
// to it through dynamicCode, and krsGetLinetypeId reads it back.
struct DynamicLinetypes {
    DynamicLinetypes() {
        codes.InitHashTable(257);
        ids.InitHashTable(257);
    }
    // Starts one below the first code because dynamicCode increments before use: the first
    // linetype gets 1001, the second 1002.
    int32_t counter = KRS_FIRST_DYNAMIC_LINETYPE - 1;
    KrsCodeById codes;
    KrsIdByCode ids;
};
DynamicLinetypes& dynamicLinetypes() {
    static DynamicLinetypes table;
    return table;
}

// The standard name of a code; false for a code the style manager cannot name.
bool standardName(int32_t code, KrsStringW& name) {
    KrsStyleServices* styles = krsStyleServices();
    return styles && styles->standardLinetypeName(code, name) == S_OK && !name.IsEmpty();
}

// Returns the code already given to this id, or issues the next one. Both maps are written
// together, since a code missing from ids could not be turned back into a linetype.
int32_t dynamicCode(AcDbObjectId id) {
    DynamicLinetypes& table = dynamicLinetypes();
    int32_t code = 0;
    if (table.codes.Lookup(id.asOldId(), code))
        return code;
    code = ++table.counter;
    table.codes.SetAt(id.asOldId(), code);
    table.ids.SetAt(code, id.asOldId());
    return code;
}

} // namespace

// The tests run from specific to general: by layer, by block, the standard's name, then a dynamic
// code. The id comparisons come before the name test, so the two special linetypes get their fixed
// codes whatever the style manager answers.
int32_t krsGetLinetypeCode(AcDbObjectId linetypeId) {
    AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
    AcDbLinetypeTableRecord* record = nullptr;
    if (!working || acdbOpenObject(record, linetypeId, AcDb::kForRead) != Acad::eOk)
        return 0;
    const KrsStringW name(record->getName());
    record->close();
    if (name.IsEmpty())
        return 0;
    // The id's own database: a side or export drawing keeps its by-layer and by-block linetypes.
    AcDbDatabase* database = linetypeId.database() ? linetypeId.database() : working;
    if (linetypeId == database->byLayerLinetype())
        return KRS_LINETYPE_BYLAYER;
    if (linetypeId == database->byBlockLinetype())
        return KRS_LINETYPE_BYBLOCK;
    if (KrsStyleServices* styles = krsStyleServices()) {
        // Only a positive index counts as a standard code; zero or less falls through to a dynamic
        // code.
        const int32_t code = styles->standardLinetypeIndex(name);
        if (code > 0)
            return code;
    }
    return dynamicCode(linetypeId);
}

// The result goes into both id and the return value, and id is cleared first so that an early
// return hands back null.
AcDbObjectId krsGetLinetypeId(AcDbObjectId& id, int code, AcDbDatabase* database) {
    id.setNull();
    if (!database)
        database = acdbHostApplicationServices()->workingDatabase();
    if (!database)
        return id;
    if (code == KRS_LINETYPE_BYLAYER)
        return id = database->byLayerLinetype();
    if (code == KRS_LINETYPE_BYBLOCK)
        return id = database->byBlockLinetype();
    AcDbLinetypeTable* table = nullptr;
    if (database->getSymbolTable(table, AcDb::kForRead) != Acad::eOk)
        return id;
    KrsStringW name;
    // A code without a standard name is looked for among the dynamic ones. The recorded id belongs
    // to the drawing it was met in, so it is used only if this database's table has it.
    if (!standardName(code, name)) {
        int64_t oldId = 0;
        AcDbObjectId found;
        if (dynamicLinetypes().ids.Lookup(code, oldId) && table->has(found.setFromOldId(oldId)))
            id = found;
    } else {
        // With a reference block Plan, the standard name DASHED is searched as Plan|DASHED. If the
        // block cannot be opened, the plain name is searched.
        if (AcDbObjectId xrefBlock = database->xrefBlockId(); !xrefBlock.isNull()) {
            AcDbBlockTableRecord* block = nullptr;
            if (acdbOpenObject(block, xrefBlock, AcDb::kForRead) == Acad::eOk) {
                KrsStringW prefixed(block->getName());
                prefixed += L"|";
                prefixed += name;
                name = prefixed;
                block->close();
            }
        }
        table->getAt(name, id);
    }
    table->close();
    return id;
}

AcDbObjectId KrGetLinetypeId(AcDbObjectId& id, const wchar_t* name, AcDbDatabase* database) {
    id.setNull();
    if (!database)
        database = acdbHostApplicationServices()->workingDatabase();
    AcDbLinetypeTable* table = nullptr;
    if (!database || !name || database->getSymbolTable(table, AcDb::kForRead) != Acad::eOk)
        return id;
    table->getAt(name, id);
    table->close();
    return id;
}

// The values cannot simply be cast: the host's own default weight is -3, which here means by
// standard, while the platform's default is -5.
AcDb::LineWeight krsToAcDbLineWeight(int platformWeight) {
    switch (platformWeight) {
    case KRS_LINEWEIGHT_DEFAULT:
        return AcDb::kLnWtByLwDefault;
    case KRS_LINEWEIGHT_BYBLOCK:
        return AcDb::kLnWtByBlock;
    case KRS_LINEWEIGHT_BYLAYER:
        return AcDb::kLnWtByLayer;
    case KRS_LINEWEIGHT_BY_STANDARD:
    case KRS_LINEWEIGHT_NOT_SET:
        KRS_ASSERT_AT(false, "Invalid lineweight", __FILE__, __LINE__);
        return AcDb::kLnWt000;
    default:
        return AcDbDatabase::getNearestLineWeight(platformWeight);
    }
}

int KrLineWeightFromAcad(AcDb::LineWeight weight) {
    switch (weight) {
    case AcDb::kLnWtByLwDefault:
        return KRS_LINEWEIGHT_DEFAULT;
    case AcDb::kLnWtByBlock:
        return KRS_LINEWEIGHT_BYBLOCK;
    case AcDb::kLnWtByLayer:
        return KRS_LINEWEIGHT_BYLAYER;
    default:
        // Other negative host weights have no platform counterpart; zero and above are hundredths
        // of a millimetre on both sides, so 25 stays 25.
        return weight < 0 ? KRS_LINEWEIGHT_NOT_SET : weight;
    }
}
