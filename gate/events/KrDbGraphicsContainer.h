// KrDbGraphicsContainer: the entity that draws the graphics items of one drawing space (highlighted
// geometry and the dynamic-input fields of the input service, the free geometry of the highlight
// graphics). One lives in the current space of each drawing space that has items, kept by the
// global KrsGraphicsManager, which hands out the item ids (one counter for all drawings). The
// container stores none of its items: a saved container reads back empty.
#pragma once

#include "events/KrsGraphicsContainerItem.h"
#include "kernel/KrsHostClass.h"

#include "db_entities.h"
#include "krstempl/KrsArray.h"

class KrDbGraphicsContainer : public AcDbEntity {
public:
    // Keeps the gate loaded: an erased container stays in its drawing until the drawing closes.
    KrDbGraphicsContainer();
    KRS_HOST_CLASS_REGISTRATION()
    AcRxClass* isA() const override { return desc(); }
    static KrDbGraphicsContainer* cast(const AcRxObject* object) {
        return object && desc() && object->isKindOf(desc())
                   ? const_cast<KrDbGraphicsContainer*>(static_cast<const KrDbGraphicsContainer*>(object))
                   : nullptr;
    }

    // The items, searched by id from the last to the first.
    KrsGraphicsContainerItemArray& items() { return m_items; }
    const KrsGraphicsContainerItemArray& items() const { return m_items; }

    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& matrix) override;
    Acad::ErrorStatus subGetTransformedCopy(const AcGeMatrix3d& matrix, AcDbEntity*& entity) const override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    using AcDbEntity::subGetOsnapPoints;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;

private:
    KrsGraphicsContainerItemArray m_items;
};

// The pseudo-constructor of the class: an empty container.
AcRxObject* krsNewGraphicsContainer();

// Which drawing container shows the items of a space document.
struct KrsDocContainerEntry {
    krsWorkID m_spaceDocument; // the work id of the space document (model or a paper space)
    AcDbObjectId m_container;
};

// The manager of the drawing containers: item ids and one container per space document.
class KrsGraphicsManager {
public:
    // Sets (or adds) a geometry item; a 0 id is replaced by a new one. S_FALSE when there is nothing
    // to set (no content and no item with content of that id), E_FAIL without a container.
    HRESULT SetGeometry(int* id, krsGeomEntArray* geometry);
    // The same with a dynamic-input object.
    HRESULT SetDynamicInput(int* id, IKrDynInput* object);
    // S_FALSE for id 0; else RemoveList with that id.
    HRESULT Remove(int id);
    // Removes the items from the last id to the first; the last removal's answer. A container left
    // without items is erased.
    HRESULT RemoveList(const KrsArray<int>& ids);
    // The container of the current space, open for write through the gate's transactions; made and
    // appended when missing (unless the current layer is locked). E_FAIL when none can be had.
    HRESULT GetContainer(AcDbEntity*& container);

    // The entries (for tests and the console's view of the containers).
    const KrsArray<KrsDocContainerEntry>& entries() const { return m_entries; }
    int32_t lastId() const { return m_nLastId; }

private:
    template <class Setter> HRESULT setItem(int* id, bool empty, bool updateGraphics, Setter set);

    int32_t m_nLastId = 0;
    KrsArray<KrsDocContainerEntry> m_entries;
};

extern KrsGraphicsManager gKrsGraphicsManager;
