// WRAPPERS walks the current drawing's model space: each entity's work id comes from the native gate
// (GetIdFromNativeId), its platform object from QueryObject, and the object's own queries give its
// host class, layer, colour, bounds, its curve's measures through the geometry tear-offs, the values
// of its fields (each refreshed first, as setting a field's code evaluates it) and, for a block
// reference, where its attributes are (its grip points after the insertion point's). WRAPEDIT moves
// the first line up by 5 and doubles the first circle's radius through their wrappers; WRAPFIELD adds
// a field to the first line with the field dialog.
#include "wrapper_commands.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrNativeGate.h"
#include "IKrObjects/IKrObjects.h"
#include "KRSTypes/krsCmd.h"
#include "KRSVariant.h"
#include "KrTypGlobals.h"
#include "host_api.h"

#include <vector>

namespace {

void print(const KrsStringW& text) {
    if (IKrContext* context = gpKrContext)
        context->PrintMessage(text, 0);
}

} // namespace

// The host ids of the model space's entities, in drawing order.
std::vector<AcDbObjectId> modelSpaceEntities() {
    std::vector<AcDbObjectId> ids;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* space = nullptr;
    if (!db || acdbOpenObject(space, db->modelSpaceId(), AcDb::kForRead) != Acad::eOk)
        return ids;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (space->newIterator(it) == Acad::eOk) {
        for (; !it->done(); it->step()) {
            AcDbObjectId id;
            if (it->getEntityId(id) == Acad::eOk)
                ids.push_back(id);
        }
        delete it;
    }
    space->close();
    return ids;
}

// The platform object of a host entity, as the entity interface (null when the gate has none).
MComQIPtr<IKrDbEntity> platformEntity(AcDbObjectId id) {
    IKrNativeGate* gate = gpKrNativeGate;
    krsWorkID workId;
    if (!gate || gate->GetIdFromNativeId(id.asOldId(), &workId) != S_OK)
        return nullptr;
    IKrObject* object = gate->QueryObject(workId);
    if (!object)
        return nullptr;
    MComQIPtr<IKrDbEntity> entity(object);
    object->Release();
    return entity;
}

namespace {

KrsStringW className(IKrDbEntity* entity) {
    KRSVariant name;
    if (FAILED(entity->getProperty(L"Name", kKrsPropNative, name)) || !name.getString())
        return KrsStringW(L"?");
    return KrsStringW(name.getString());
}

KrsStringW curveText(IKrDbEntity* entity) {
    KrsStringW text;
    if (!entity->m_pStdGeometry)
        return text;
    if (MComQIPtr<IKrLine> line = entity->m_pStdGeometry) {
        const KrGePoint3d a = line->getStartPoint(), b = line->getEndPoint();
        text.Format(L", from %.2f,%.2f to %.2f,%.2f", a.x, a.y, b.x, b.y);
    } else if (MComQIPtr<IKrCircle> circle = entity->m_pStdGeometry) {
        text.Format(L", radius %.2f", circle->getRadius());
    }
    return text;
}

void printFields(IKrDbEntity* entity) {
    KrsArray<KrsStringW> names;
    if (entity->getProperties(names, kKrsPropFieldCodes) != S_OK)
        return;
    for (int i = 0; i < names.GetSize(); ++i) {
        KRSVariant code, value;
        if (entity->getProperty(names[i], kKrsPropFieldCodes, code) == S_OK)
            entity->setProperty(names[i], kKrsPropFieldCodes, code);
        if (entity->getProperty(names[i], kKrsPropFieldValues, value) == S_OK) {
            KrsStringW line;
            line.Format(L"   field: %s", value.getString());
            print(line);
        }
    }
}

void printAttributes(IKrDbEntity* entity) {
    KrsArray<KrGePoint3d> grips;
    if (entity->getGripPoints(grips, 0) != S_OK || grips.GetSize() < 2)
        return;
    KrsStringW line = L"   attributes at";
    // Handed out from the last grip to the first: the insertion point comes last.
    for (int i = 0; i + 1 < grips.GetSize(); ++i) {
        KrsStringW point;
        point.Format(L" %.2f,%.2f", grips[i].x, grips[i].y);
        line += point;
    }
    print(line);
}

void wrappersCommand(void*) {
    int number = 0;
    for (const AcDbObjectId& id : modelSpaceEntities()) {
        MComQIPtr<IKrDbEntity> entity = platformEntity(id);
        KrsStringW line;
        if (!entity) {
            line.Format(L"%d. no platform object", ++number);
            print(line);
            continue;
        }
        _krsBoundBlock box;
        KrsStringW bounds = L"no bounds";
        if (SUCCEEDED(entity->getBoundingBox(box))) {
            const KrGePoint3d high = box.m_base + box.m_axisX + box.m_axisY + box.m_axisZ;
            bounds.Format(L"bounds %.2f,%.2f - %.2f,%.2f", box.m_base.x, box.m_base.y, high.x, high.y);
        }
        const KrsStringW name = className(entity);
        line.Format(L"%d. %s on layer %s, colour %08X, %s%s", ++number, static_cast<const wchar_t*>(name),
                    static_cast<const wchar_t*>(entity->getLayer()), entity->getColor(),
                    static_cast<const wchar_t*>(bounds), static_cast<const wchar_t*>(curveText(entity)));
        print(line);
        printFields(entity);
        if (const KrsStringW link = entity->getHyperlink(); !link.IsEmpty()) {
            KrsStringW text;
            text.Format(L"   hyperlink: %s", static_cast<const wchar_t*>(link));
            print(text);
        }
        if (id.objectClass() && id.objectClass()->isDerivedFrom(AcDbBlockReference::desc()))
            printAttributes(entity);
    }
    if (number == 0)
        print(L"The drawing has no entities.");
}

// The first entity of that host class, as a platform entity.
MComQIPtr<IKrDbEntity> firstOf(const wchar_t* hostClass) {
    for (const AcDbObjectId& id : modelSpaceEntities())
        if (MComQIPtr<IKrDbEntity> entity = platformEntity(id); entity && className(entity) == hostClass)
            return entity;
    return nullptr;
}

void wrapEditCommand(void*) {
    if (MComQIPtr<IKrDbEntity> line = firstOf(L"AcDbLine")) {
        KrGeMatrix3d up;
        up.setToTranslation(KrGeVector3d(0, 5, 0));
        print(line->transform(up) == S_OK ? L"The line moved up by 5." : L"The line did not move.");
    }
    if (MComQIPtr<IKrDbEntity> circle = firstOf(L"AcDbCircle")) {
        MComQIPtr<IKrCircle> geometry = circle->m_pStdGeometry;
        if (geometry) {
            geometry->setRadius(geometry->getRadius() * 2);
            KrsStringW text;
            text.Format(circle->update() == S_OK ? L"The circle's radius is now %.2f."
                                                 : L"The circle kept its radius.",
                        geometry->getRadius());
            print(text);
        }
    }
}

void wrapFieldCommand(void*) {
    MComQIPtr<IKrDbEntity> line = firstOf(L"AcDbLine");
    if (!line) {
        print(L"The drawing has no line.");
        return;
    }
    KrsStringW name;
    print(line->insertField(nullptr, &name, nullptr) == S_OK ? L"The line has a new field."
                                                             : L"No field was added.");
}

// In static storage: the platform may keep the descriptors themselves instead of copies.
krsCmd gWrappersCommand(wrappersCommand, L"WRAPPERS");
krsCmd gWrapEditCommand(wrapEditCommand, L"WRAPEDIT");
krsCmd gWrapFieldCommand(wrapFieldCommand, L"WRAPFIELD");

} // namespace

void registerWrapperCommands(IKrContext* context) {
    if (!context)
        return;
    context->RegisterCommand(&gWrappersCommand);
    context->RegisterCommand(&gWrapEditCommand);
    context->RegisterCommand(&gWrapFieldCommand);
}
