// CDbEntityPrototype: the platform's base class of database entities, on CDbObjectPrototype with
// the entity interface and the constraint driver. As for its base, the controls library (RotnCtl)
// supplies most operations (KrDbPrototypes.h); the gate compiles construction, the interface query
// (guarded against queries that lead back to it), the scales, the block transform and the grip
// points into every class derived from it.
//
// Own table: initScale, setScaleValue, updateBound, RefUpdate, RefPurge, RefInsert, RefExtract,
// RefFind (0-7).
#pragma once

#include "IKrObjects/IKrCtrDriver.h"
#include "IKrObjects/IKrDbObject.h"
#include "KrGeomExtendedProp.h"
#include "KrGeomPartState.h"
#include "documents/CDbObjectPrototype.h"
#include "documents/KrPrototypeEntry.h"
#include "krsBoundBlock.h"
#include "krstempl/KrsMap.h"

#include <cstdint>

class CDbEntityPrototype : public virtual IKrDbEntity, public CDbObjectPrototype, public IKrCtrDriver {
public:
    // Both scales 1.0 and the extents stale until the entity computes them.
    CDbEntityPrototype();
    CDbEntityPrototype(const CDbEntityPrototype&) = delete;
    CDbEntityPrototype& operator=(const CDbEntityPrototype&) = delete;
    ~CDbEntityPrototype() override = default;

    // 0: the scales become the style manager's current drawing scale and dimension scale
    virtual void initScale();
    // 1: the dimension scale
    virtual void setScaleValue(double scale) { m_dDimScale = scale; }
    KRS_PLACEHOLDER_SLOT(CDbEntityPrototype, 2) // updateBound
    KRS_PLACEHOLDER_SLOT(CDbEntityPrototype, 3) // RefUpdate
    KRS_PLACEHOLDER_SLOT(CDbEntityPrototype, 4) // RefPurge
    KRS_PLACEHOLDER_SLOT(CDbEntityPrototype, 5) // RefInsert
    KRS_PLACEHOLDER_SLOT(CDbEntityPrototype, 6) // RefExtract
    KRS_PLACEHOLDER_SLOT(CDbEntityPrototype, 7) // RefFind

    // IKrPropertySource: the scales are the native properties "Scale" and "DimScale".
    HRESULT setProperty(const wchar_t* name, krsPropertyType kind, const KRSVariant& value) override {
        return CDbEntityPrototype_setProperty(this, name, kind, value);
    }
    HRESULT getProperty(const wchar_t* name, krsPropertyType kind, KRSVariant& value) override {
        return CDbEntityPrototype_getProperty(this, name, kind, value);
    }

    // IKrDbEntity
    // Through the object's own property source, so that a class that files its properties sees them.
    HRESULT setScale(double scale) override {
        return setProperty(L"Scale", kKrsPropNative, KRSVariant(scale));
    }
    double getScale() override { return m_dScale; }
    HRESULT setDimScale(double scale) override {
        return setProperty(L"DimScale", kKrsPropNative, KRSVariant(scale));
    }
    double getDimScale() override { return m_dDimScale; }
    // The standard-geometry view's block transform; E_FAIL (and the identity) without a view.
    HRESULT getBlockTransform(KrGeMatrix3d& transform) override;
    HRESULT transform(const krsMatrix& matrix) override { return CDbEntityPrototype_transform(this, matrix); }
    HRESULT getBoundingBox(_krsBoundBlock& box) const override {
        return CDbEntityPrototype_getBoundingBox(this, box);
    }
    HRESULT getOsnapPoints(KrOsnapMode mode, const KrGePoint3d& pickPoint, const KrGePoint3d& lastPoint,
                           KrsArray<KrGePoint3d>& points) const override {
        return CDbEntityPrototype_getOsnapPoints(this, mode, pickPoint, lastPoint, points);
    }
    // The standard-geometry view's grip points; E_FAIL without a view.
    HRESULT getGripPoints(KrsArray<KrGePoint3d>& points, int32_t option) override;
    HRESULT getContextMenu(KrsArray<KrContextMenuItem>& items) const override {
        return CDbEntityPrototype_getContextMenu(this, items);
    }
    HRESULT explode(krsGeomEntArray& geometry) const override {
        return CDbEntityPrototype_explode(this, geometry);
    }
    HRESULT setVisibility(double visibility) override {
        return CDbEntityPrototype_setVisibility(this, visibility);
    }
    double getVisibility() const override { return CDbEntityPrototype_getVisibility(this); }
    HRESULT highlight(bool on, uint32_t flags) override {
        return CDbEntityPrototype_highlight(this, on, flags);
    }

    // IKrCtrDriver
    HRESULT applyConstriants() override { return CDbEntityPrototype_constraints(this, 0, false); }
    HRESULT updateConstriants(bool force) override { return CDbEntityPrototype_constraints(this, 1, force); }
    HRESULT installConstraints() override { return CDbEntityPrototype_constraints(this, 2, false); }
    HRESULT eraseSetupConstraints() override { return CDbEntityPrototype_constraints(this, 3, false); }
    HRESULT eraseAll() override { return CDbEntityPrototype_constraints(this, 4, false); }
    HRESULT getObjectsConnectedTo(krsWorkIDArray& ids, const wchar_t* kind, int32_t first,
                                  int32_t second) override {
        return CDbEntityPrototype_getObjectsConnectedTo(this, ids, kind, first, second);
    }

    // IKrObject: the class id answers the object; then the entity part, the constraint driver and
    // the object base are asked in turn. A query that leads back to itself for the same id (a view
    // asking its owner, which asks the view) answers E_NOINTERFACE.
    HRESULT QueryInterface(REFIID id, void** out) override;
    const IID& getIID() override { return CLSID_CDbEntityPrototype; }

    KrsMap<short, short, KrPrototypeEntry, const KrPrototypeEntry&> m_Entries{10};
    _krsBoundBlock m_BoundBlock;             // the cached extents (KRS_DB_EXTENTS_DIRTY when stale)
    KrGeomExtendedPropArray m_ExtendedProps; // the extended properties
    KrGeomPartStateArray m_PartStates;       // the parts' states
    int32_t m_nReserved4 = 1;
    int32_t m_nPendingVisibility = -1; // a visibility to apply when the host object opens
};
