#include "documents/KrsUserEntity.h"

#include "db_entities.h"
#include "db_image.h"
#include "db_symtab.h"

#include <cwchar>
#include <string>

namespace {

bool isKindOfClassNamed(const AcDbObject* object, const wchar_t* name) {
    for (const AcRxClass* c = object->isA(); c; c = c->myParent())
        if (std::wcscmp(c->name(), name) == 0)
            return true;
    return false;
}

} // namespace

bool KrIsUserEntity(const AcDbObject* object) {
    const AcDbEntity* entity = AcDbEntity::cast(object);
    if (!entity || isKindOfClassNamed(object, L"AcDbSequenceEnd") ||
        isKindOfClassNamed(object, L"AcDbBlockBegin") || isKindOfClassNamed(object, L"AcDbBlockEnd"))
        return false;
    const AcDbBlockReference* reference = AcDbBlockReference::cast(object);
    if (!reference)
        return true;
    // The host keeps no dynamic blocks: a reference counts by its block's name.
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, reference->blockTableRecord(), AcDb::kForRead) != Acad::eOk)
        return false;
    std::wstring blockName;
    block->getName(blockName);
    const bool counts = !blockName.empty() && blockName[0] != L'_' && blockName[0] != L'*';
    block->close();
    return counts;
}

bool krsIsBlockTextOrImage(const AcDbObject* object) {
    // Kind tests only: a class of another module may claim a host class as its parent.
    return object && (object->isKindOf(AcDbBlockReference::desc()) || object->isKindOf(AcDbText::desc()) ||
                      object->isKindOf(AcDbMText::desc()) || object->isKindOf(AcDbRasterImage::desc()));
}
