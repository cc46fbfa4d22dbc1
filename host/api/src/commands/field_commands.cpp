// Fields at the command line: FIELD inserts a multiline text that shows a field (the field dialog in
// insert mode, then "Specify start point: "); EDITFIELD changes the field of a text (the dialog in edit
// mode); UPDATEFIELD evaluates the fields of the objects chosen and shows the new values in their
// texts. A text's field is the one of its property "TEXT".
#include "commands/edit_support.h"

using namespace cadhost::db;
using namespace cadhost::detail;

namespace {

constexpr const ACHAR* kTextProperty = L"TEXT";

// Shows a field's value as the text of the entity that holds it (a text or a multiline text).
void showValue(AcDbEntity* entity, const AcDbField* field) {
    if (auto* mtext = AcDbMText::cast(entity))
        mtext->setContents(field->value());
    else if (auto* text = AcDbText::cast(entity))
        text->setTextString(field->value());
}

void fieldCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    AcDbDatabase* db = document->database();
    AcDbField* field = nullptr;
    if (AcFdUiInvokeFieldDialog(field, FALSE, db) != IDOK || !field)
        return;
    double at[3] = {0, 0, 0};
    if (acedGetPoint(nullptr, L"Specify start point: ", at) != RTNORM) {
        delete field;
        return;
    }
    auto* mtext = new AcDbMText;
    mtext->setDatabaseDefaults(db);
    mtext->setLocation(world(at));
    mtext->setTextHeight(db->textsize());
    mtext->setContents(field->value());
    if (!addToCurrentSpace(db, mtext, false)) {
        delete field;
        return;
    }
    AcAxDocLock lock(db);
    AcDbMText* added = nullptr;
    AcDbObjectId fieldId;
    if (acdbOpenObject(added, mtext->objectId(), AcDb::kForWrite) != Acad::eOk) {
        delete field;
        return refuse(L"The field cannot be attached now.");
    }
    if (added->setField(kTextProperty, field, fieldId) == Acad::eOk)
        field->close();
    else
        delete field;
    added->close();
}

void editFieldCommand() {
    PickedEntity entity(L"Select a text with a field: ");
    if (!entity)
        return;
    AcDbField* field = nullptr;
    if (entity->getField(kTextProperty, field, AcDb::kForWrite) != Acad::eOk)
        return refuse(L"The object has no field.");
    if (AcFdUiInvokeFieldDialog(field, TRUE, entity.document()->database()) == IDOK)
        showValue(entity.get(), field);
    field->close();
}

void updateFieldCommand() {
    AcApDocument* document = nullptr;
    std::vector<AcDbObjectId> ids;
    if (!chooseInDocument(document, ids))
        return;
    AcAxDocLock lock(document->database());
    int updated = 0;
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk)
            continue;
        auto* fields = resident<AcDbDictionary>(entity->getFieldDictionary());
        for (const auto& [name, fieldId] :
             fields ? fields->entries() : std::vector<std::pair<std::wstring, AcDbObjectId>>()) {
            AcDbField* field = nullptr;
            if (acdbOpenObject(field, fieldId, AcDb::kForWrite) != Acad::eOk)
                continue;
            field->evaluate(AcDbField::kDemand, document->database());
            ++updated;
            if (cadhost::detail::sameName(name, kTextProperty))
                showValue(entity, field);
            field->close();
        }
        entity->close();
    }
    writeLine(std::to_wstring(updated) + (updated == 1 ? L" field" : L" fields") + L" updated.\n");
}

} // namespace

namespace cadhost::detail {

void registerFieldCommands() {
    addHostCommands(
        {{L"FIELD", fieldCommand}, {L"EDITFIELD", editFieldCommand}, {L"UPDATEFIELD", updateFieldCommand}});
}

} // namespace cadhost::detail
