// A drawing with groups (a named one of two lines, an unnamed one of a circle) and a multiline text
// whose text is a field, for the independent reader's check of groups and fields.
#pragma once

#include "db_all.h"

namespace krs::test {

inline void buildGroupsFieldsDrawing(AcDbDatabase* db) {
    AcDbBlockTableRecord* space = nullptr;
    acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite);
    const auto add = [&](AcDbEntity* entity) {
        AcDbObjectId id;
        space->appendAcDbEntity(id, entity);
        entity->close();
        return id;
    };
    const AcDbObjectId first = add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
    const AcDbObjectId second = add(new AcDbLine(AcGePoint3d(10, 0, 0), AcGePoint3d(10, 8, 0)));
    const AcDbObjectId circle = add(new AcDbCircle(AcGePoint3d(5, 4, 0), AcGeVector3d(0, 0, 1), 2));
    auto* mtext = new AcDbMText;
    mtext->setLocation(AcGePoint3d(0, 12, 0));
    const AcDbObjectId text = add(mtext);
    space->close();

    AcDbDictionary* groups = nullptr;
    db->getGroupDictionary(groups, AcDb::kForWrite);
    AcDbObjectId id;
    auto* walls = new AcDbGroup(L"the walls");
    groups->setAt(L"Walls", walls, id);
    walls->append(AcDbObjectIdArray{second, first});
    walls->close();
    auto* unnamed = new AcDbGroup(L"", false);
    groups->setAt(L"*A1", unnamed, id);
    unnamed->setAnonymous();
    unnamed->append(circle);
    unnamed->close();
    groups->close();

    AcDbMText* opened = nullptr;
    acdbOpenObject(opened, text, AcDb::kForWrite);
    auto* field = new AcDbField(L"Length %<\\AcObjProp Object(%<\\_ObjId 0>%).Length>%");
    field->setFieldCode(
        (L"Length %<\\AcObjProp Object(%<\\_ObjId " + first.handle().asText() + L">%).Length>%").c_str());
    AcDbObjectId fieldId;
    opened->setField(L"TEXT", field, fieldId);
    field->evaluate(AcDbField::kDemand, db);
    opened->setContents(field->value());
    field->close();
    opened->close();
}

} // namespace krs::test
