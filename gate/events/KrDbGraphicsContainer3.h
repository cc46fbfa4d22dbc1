// KrDbGraphicsContainer3: the entity that shows the transient graphics of one open document. It is
// never appended to a drawing: it lives in the host's transient-graphics manager, kept by the global
// KrsTransientGraphicsManager, which hands out its item ids. Its items hold geometry, a
// dynamic-input object, or a source: a transient graphics object (CKrsGraphics3) whose glyphs are
// drawn, held with a counted reference while the item lives.
#pragma once

#include "kernel/KrsHostClass.h"

#include "IKrObjects/IKrObjects.h"
#include "KRSGeometry/KrsEntityGeometry.h"
#include "KRSTypes/MComQIPtr.h"
#include "db_entities.h"
#include "krstempl/KrsArray.h"

#include <cstdint>
#include <map>

class AcApDocument;

// What a source item draws: an object that fills a geometry array on demand (the transient graphics,
// CKrsGraphics3), held with a counted reference while the item lives.
class KrsGraphicsSource {
public:
    virtual void sourceAddRef() = 0;
    virtual void sourceRelease() = 0;
    virtual HRESULT sourceGeometry(krsGeomEntArray& geometry) = 0;

protected:
    ~KrsGraphicsSource() = default;
};

struct KrsGraphicsContainer3Item {
    static constexpr int32_t kGeometry = 1;
    static constexpr int32_t kDynInput = 2;
    static constexpr int32_t kSource = 3;

    KrsGraphicsContainer3Item() = default;
    KrsGraphicsContainer3Item(const KrsGraphicsContainer3Item& other) { *this = other; }
    KrsGraphicsContainer3Item& operator=(const KrsGraphicsContainer3Item& other);
    ~KrsGraphicsContainer3Item() { setSource(nullptr); }

    void setSource(KrsGraphicsSource* source);
    bool holdsContent() const { return m_geometry.GetSize() > 0 || m_dynInput || m_pSource; }

    int32_t m_nId = 0;
    int32_t m_nKind = 0;
    krsGeomEntArray m_geometry;
    MComQIPtr<IKrDynInput> m_dynInput;
    KrsGraphicsSource* m_pSource = nullptr; // counted
};

class KrDbGraphicsContainer3 : public AcDbEntity {
public:
    KRS_HOST_CLASS_REGISTRATION()
    AcRxClass* isA() const override { return desc(); }
    static KrDbGraphicsContainer3* cast(const AcRxObject* object) {
        return object && desc() && object->isKindOf(desc())
                   ? const_cast<KrDbGraphicsContainer3*>(static_cast<const KrDbGraphicsContainer3*>(object))
                   : nullptr;
    }

    // Index of the last item of the id; -1 when none.
    int findItem(int32_t id) const;
    // Replaces the item of that id or appends it.
    void setItem(const KrsGraphicsContainer3Item& item);
    // 0 when removed, 1 (S_FALSE) when no item has the id.
    HRESULT removeItem(int32_t id);
    const KrsArray<KrsGraphicsContainer3Item>& items() const { return m_items; }

    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& matrix) override;
    Acad::ErrorStatus subGetTransformedCopy(const AcGeMatrix3d& matrix, AcDbEntity*& entity) const override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

private:
    KrsArray<KrsGraphicsContainer3Item> m_items;
};

// The pseudo-constructor of the class: an empty container.
AcRxObject* krsNewGraphicsContainer3();

// The manager of the transient containers: item ids and one container per open document (owned).
class KrsTransientGraphicsManager {
public:
    ~KrsTransientGraphicsManager();

    // The container of the current document; made and shown when missing and `create` is set.
    KrDbGraphicsContainer3* GetContainer(bool create);
    // Takes the document's container out of the host's transient manager and deletes it.
    HRESULT RemoveDocument(AcApDocument* document);
    // Set or add an item (kind 1, 2 or 3); a 0 id is replaced by a new one. S_FALSE when there is
    // nothing to set, E_FAIL without a container, E_POINTER for a null id pointer.
    HRESULT SetGeometry(int* id, krsGeomEntArray* geometry);
    HRESULT SetDynamicInput(int* id, IKrDynInput* object);
    HRESULT SetSource(int* id, KrsGraphicsSource* source);
    // S_FALSE for id 0; else RemoveList with that id.
    HRESULT Remove(int id);
    // Removes the ids from the last to the first (the last removal's answer, E_FAIL for an empty list);
    // a container left without items is taken out and deleted. S_FALSE without a container.
    HRESULT RemoveList(const KrsArray<int>& ids);
    // Draws the current document's container again (after the display changed).
    void Refresh();

    int32_t lastId() const { return m_nLastId; }
    KrDbGraphicsContainer3* containerOf(AcApDocument* document) const;

private:
    HRESULT post(int* id, KrsGraphicsContainer3Item& item);

    int32_t m_nLastId = 0;
    std::map<AcApDocument*, KrDbGraphicsContainer3*> m_containers;
};

extern KrsTransientGraphicsManager gKrsTransientGraphicsManager;
