/*
 * Searches reference lists and translates ids between an object and its association container. The
 * two map lookups share mapped, one for each direction, while krsContainerEntryOrSelf reads the
 * drawing instead. A translation that finds nothing returns the id it was given.
 */
#include "documents/KrsWrapperReferences.h"

#include "kernel/KrsContainerIdMaps.h"
#include "kernel/KrsHostObjectOpen.h"
#include "db_dictionary.h"

namespace {

AcDbObjectId mapped(const KrsContainerIdMap& map, AcDbObjectId id) {
    // The maps work on old-style integer ids, so the id is converted on the way in and back on the
    // way out.
    __int64 value = 0;
    if (id.isNull() || !map.Lookup(id.asOldId(), value))
        return id;
    AcDbObjectId result;
    result.setFromOldId(value);
    return result;
}

} // namespace

int krsFindWorkId(const krsWorkIDArray& ids, const krsWorkID& id) {
    for (int i = 0; i < ids.GetSize(); ++i)
        if (ids[i] == id)
            return i;
    return -1;
}

AcDbObjectId krsContainerOfOrSelf(AcDbObjectId id) {
    return mapped(gIdObjectToIdContainer, id);
}

AcDbObjectId krsOwnerOfContainerOrSelf(AcDbObjectId id) {
    return mapped(gIdContainerToIdObject, id);
}

AcDbObjectId krsContainerEntryOrSelf(AcDbObjectId id) {
    KrsOpenedObject<AcDbObject> object;
    if (object.open(id, AcDb::kForRead) != S_OK || object->extensionDictionary().isNull())
        return id;
    KrsOpenedObject<AcDbDictionary> dictionary;
    if (dictionary.open(object->extensionDictionary(), AcDb::kForRead) != S_OK)
        return id;
    AcDbObjectId entry;
    return dictionary->getAt(L"KR_XOBJECT1", entry) == Acad::eOk ? entry : id;
}
