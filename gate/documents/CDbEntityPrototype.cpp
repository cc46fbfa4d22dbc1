/*
 * Starts an entity with unit scales and stale extents, passes block transform and grip point
 * requests on to the standard-geometry view, and answers interface queries by trying the base
 * classes in turn under a recursion guard.
 */
#include "documents/CDbEntityPrototype.h"

#include "IKrObjects/IKrStyleManager.h"
#include "kernel/KrsGuardedQuery.h"
#include "KrTypGlobals.h"

CDbEntityPrototype::CDbEntityPrototype() {
    m_dScale = 1.0;
    m_dDimScale = 1.0;
    // Or-ed in, so status bits set by the base constructors survive.
    m_lStatus |= KRS_DB_EXTENTS_DIRTY;
    KRS_REGISTER_CLASS_ID(CDbEntityPrototype, CLSID_CDbEntityPrototype);
}

void CDbEntityPrototype::initScale() {
    // Without a style manager the scales stay as they are.
    IKrStyleManager* styles = gpKrStyleManager;
    if (!styles)
        return;
    m_dScale = styles->GetCurrentScale(true);
    m_dDimScale = styles->GetCurrentScale(false);
}

HRESULT CDbEntityPrototype::getBlockTransform(KrGeMatrix3d& transform) {
    // Set before the view is checked, so the caller has a valid matrix even on E_FAIL.
    transform.setToIdentity();
    if (!m_pStdGeometry)
        return E_FAIL;
    return m_pStdGeometry->getBlockTransform(transform);
}

HRESULT CDbEntityPrototype::getGripPoints(KrsArray<KrGePoint3d>& points, int32_t option) {
    if (!m_pStdGeometry)
        return E_FAIL;
    return m_pStdGeometry->getGripPoints(points, option);
}

HRESULT CDbEntityPrototype::QueryInterface(REFIID id, void** out) {
    static const char implementation = 0; // its address is this query's key in the recursion register
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (IsEqualGUID(id, CLSID_CDbEntityPrototype)) {
        *out = this;
        AddRef();
        return S_OK;
    }
    return krsGuardedQuery(static_cast<IKrObject*>(this), id, &implementation, out, [&] {
        HRESULT hr = IKrDbEntity::QueryInterface(id, out);
        if (FAILED(hr))
            hr = IKrCtrDriver::QueryInterface(id, out);
        // Asked last, and it nulls the out pointer on entry, so a miss in all three leaves null
        // with E_NOINTERFACE.
        if (FAILED(hr))
            hr = CDbObjectPrototype::QueryInterface(id, out);
        return FAILED(hr) ? E_NOINTERFACE : hr;
    });
}
