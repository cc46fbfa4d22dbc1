#include "documents/CDbEntityPrototype.h"

#include "IKrObjects/IKrStyleManager.h"
#include "KrQueryRecursion.h"
#include "KrTypGlobals.h"

CDbEntityPrototype::CDbEntityPrototype() {
    m_dScale = 1.0;
    m_dDimScale = 1.0;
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
    const void* object = static_cast<IKrObject*>(this);
    const uint64_t key = reinterpret_cast<uintptr_t>(&implementation);
    if (_QI_RCL_contains(object, id, key))
        return E_NOINTERFACE;
    HRESULT hr = E_NOINTERFACE;
    try {
        _QI_RCL_add(object, id, key);
    } catch (...) {
        return E_UNEXPECTED;
    }
    try {
        hr = IKrDbEntity::QueryInterface(id, out);
        if (FAILED(hr))
            hr = IKrCtrDriver::QueryInterface(id, out);
        if (FAILED(hr))
            hr = CDbObjectPrototype::QueryInterface(id, out);
        if (FAILED(hr))
            hr = E_NOINTERFACE;
    } catch (...) {
        *out = nullptr;
        hr = E_UNEXPECTED;
    }
    _QI_RCL_remove(object, id, key);
    return hr;
}
