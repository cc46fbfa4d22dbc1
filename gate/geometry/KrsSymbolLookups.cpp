// Text style, dimension style and layer look-ups; layer creation.
#include "geometry/KrsSymbolLookups.h"

#include "kernel/KrsColors.h"
#include "kernel/KrsDocumentServices.h"
#include "kernel/KrsStyleServices.h"
#include "geometry/KrsLinetypes.h"

#include "KRSTypes/KrsFailure.h"
#include "RotnCtl.h"

#include <cwchar>
#include <memory>

namespace {

constexpr uint32_t kDefaultLayerColor = 0xFFFFFF;
constexpr int kUnplottedLayerColorIndex = 254;
const wchar_t* const kInvisibleLayerName = L"VQ_INVISIBLE";

// A style table look-up with the current style as the fall-back.
template <class Table>
Acad::ErrorStatus styleId(AcDbObjectId& id, const wchar_t* name, AcDbDatabase* database,
                          AcDbObjectId (AcDbDatabase::*current)() const) {
    if (!database)
        return Acad::eInvalidInput;
    Table* table = nullptr;
    Acad::ErrorStatus status = database->getSymbolTable(table, AcDb::kForRead);
    if (status != Acad::eOk)
        return status;
    status = table->getAt(name, id);
    // The status stays eKeyNotFound although id now holds the current style, so a caller must not
    // read that status as a missing id.
    if (status == Acad::eKeyNotFound)
        id = (database->*current)();
    table->close();
    return status;
}

// The standard's settings of a new layer other than the two special ones.
void applyStandardLayerSettings(AcDbLayerTableRecord* layer, const wchar_t* name, AcDbDatabase* database) {
    // Both go in by reference and are applied only when getLayerSettings succeeds; otherwise the
    // layer keeps the values a new record has.
    uint32_t color = kDefaultLayerColor;
    int32_t weight = KRS_LINEWEIGHT_DEFAULT;
    KrsDocumentServices* documents = krsDocumentServices();
    KrsDocumentParams* params = documents ? documents->documentParams(database) : nullptr;
    if (!params || FAILED(params->getLayerSettings(name, color, weight)))
        return;
    layer->setColor(KrColorToAcCmColor(color));
    layer->setLineWeight(krsToAcDbLineWeight(weight));
}

// Frees a record that never reached the layer table; once added, it belongs to the database and
// must be closed, not deleted.
struct RecordDeleter {
    void operator()(AcDbLayerTableRecord* record) const { delete record; }
};

} // namespace

Acad::ErrorStatus krsGetTextStyleId(AcDbObjectId& id, const wchar_t* name, AcDbDatabase* database) {
    return styleId<AcDbTextStyleTable>(id, name, database, &AcDbDatabase::textstyle);
}

Acad::ErrorStatus krsGetDimStyleId(AcDbObjectId& id, const wchar_t* name, AcDbDatabase* database) {
    // A null or empty name asks for the style manager's current dimension style; the drawing's own
    // current style serves only as the fall-back in styleId.
    if (name && *name)
        return styleId<AcDbDimStyleTable>(id, name, database, &AcDbDatabase::dimstyle);
    KrsStyleServices* styles = krsStyleServices();
    const KrsStringW standardName = styles ? styles->currentDimStyle(true) : KrsStringW();
    return styleId<AcDbDimStyleTable>(id, standardName, database, &AcDbDatabase::dimstyle);
}

// The returned name is a buffer the caller has to release with free; null means the record did not
// open or gave no name.
wchar_t* krsGetTextStyleName(AcDbObjectId id) {
    AcDbTextStyleTableRecord* record = nullptr;
    if (acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk)
        return nullptr;
    wchar_t* name = nullptr;
    // An empty name is reported as null, so its buffer has to be freed here.
    if (record->getName(name) != Acad::eOk || (name && !*name)) {
        free(name);
        name = nullptr;
    }
    record->close();
    return name;
}

// A null or empty name gives the current layer. An unknown name gives null unless create is set,
// in which case KrCreateLayer makes the layer.
AcDbObjectId krsGetLayerId(AcDbObjectId& id, const wchar_t* name, bool create, AcDbDatabase* database) {
    AcDbDatabase* pDb = database;
    id.setNull();
    RETERRIF3(!pDb, E_INVALIDARG, id);
    if (!name || !*name)
        return id = pDb->clayer();
    AcDbLayerTable* pLT = nullptr;
    if (pDb->getSymbolTable(pLT, AcDb::kForRead) != Acad::eOk) {
        krsLogError(E_FAIL, L"RETERRIF3 marco, expr: Acad::eOk != pDb->getLayerTable(pLT, AcDb::kForRead) ",
                    __FILE__, __LINE__);
        return id;
    }
    const bool found = pLT->getAt(name, id) == Acad::eOk;
    // Closed before KrCreateLayer opens the same table for write, which the host refuses while a
    // reader has it open.
    pLT->close();
    if (found)
        return id;
    id.setNull();
    if (!create)
        return id;
    const wchar_t* stName = name;
    AcDbObjectId idLayer;
    ERRRET3(KrCreateLayer(stName, &idLayer, pDb), id);
    return id = idLayer;
}

// S_OK means a new layer was made; S_FALSE means that an existing one was found or, for an empty
// name, that the current layer was given. The id pointer may be null when the caller does not need
// the result.
HRESULT KrCreateLayer(const wchar_t* name, AcDbObjectId* id, AcDbDatabase* database) {
    AcDbDatabase* pDb = database;
    if (!name || !pDb)
        return E_POINTER;
    if (!*name) {
        if (id)
            *id = pDb->clayer();
        return S_FALSE;
    }
    // Taken before the table is opened for write and held until the function returns.
    AcAxDocLock lock(pDb, AcAp::kWrite);
    AcDbLayerTable* pLT = nullptr;
    if (pDb->getSymbolTable(pLT, AcDb::kForWrite) != Acad::eOk) {
        krsLogError(E_FAIL, L"RETERRIF marco, expr: Acad::eOk != pDb->getSymbolTable(pLT, AcDb::kForWrite) ",
                    __FILE__, __LINE__);
        return E_FAIL;
    }
    AcDbObjectId existing;
    if (pLT->getAt(name, existing) == Acad::eOk) {
        if (id)
            *id = existing;
        pLT->close();
        return S_FALSE;
    }
    // The pointer owns the record until release, so the early returns below delete it.
    std::unique_ptr<AcDbLayerTableRecord, RecordDeleter> layer(new AcDbLayerTableRecord);
    if (layer->setName(name) != Acad::eOk) {
        pLT->close();
        return E_INVALIDARG;
    }
    // Compared without regard to case, as the host treats layer names; the two special layers skip
    // the standard's settings.
    if (lstrcmpiW(name, KrGetUnplottedLayerName()) == 0) {
        layer->setIsPlottable(false);
        AcCmColor color;
        color.setColorIndex(kUnplottedLayerColorIndex);
        layer->setColor(color);
    } else if (lstrcmpiW(name, kInvisibleLayerName) == 0) {
        layer->setIsOff(true);
    } else {
        applyStandardLayerSettings(layer.get(), name, pDb);
    }
    AcDbObjectId added;
    if (pLT->add(added, layer.get()) != Acad::eOk) {
        pLT->close();
        return E_FAIL;
    }
    // Ownership is given up only after add has succeeded; otherwise the deleter would destroy an
    // object the database now owns.
    layer.release()->close();
    pLT->close();
    if (id)
        *id = added;
    return S_OK;
}
