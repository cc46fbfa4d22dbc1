// The substitute of the host's "AcDbTable" class while old drawings are converted: each table record
// read becomes the host entity of the platform's table type (a plain krsDbObject when no class is
// registered for the type) whose record the table converter reads in place of the entity's own
// reader. Without the converter module the record is refused (status 301) and the host keeps the
// table as it stands, as a proxy.
#include "documents/KrsLegacyClasses.h"

#include "entities/KrsClassSlotPool.h"
#include "entities/krsDbObject.h"

#include "IKrObjects/KrsInterfaceIds.h"

namespace {

// The converter with the arguments of an old record's reader, passed through as they come.
int32_t convertTableRecord(AcDbDwgFiler* filer, GUID* type, IKrsStream* stream, double* scale,
                           KrsLegacyReadContext* context, AcDbObjectIdArray* ids) {
    return krsConvertOldTable(filer, type, stream, scale, context, ids);
}

AcRxObject* newTableSubstitute() {
    krsDbObject* table = krsCreateDbObjectByType(IID_IKrTable);
    if (!table)
        return nullptr;
    table->m_pfnFilerCallback = convertTableRecord;
    return static_cast<AcDbObject*>(table);
}

} // namespace

KRS_DEFINE_HOST_CLASS(KrStubAcDbTable, L"AcDbTable", L"AcDbEntity", KRS_PROXY_FLAGS, L"AcDbTable",
                      newTableSubstitute)
