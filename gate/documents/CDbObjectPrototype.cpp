#include "documents/CDbObjectPrototype.h"

#include "IKrDefParamManager.h"
#include "IKrObjects/IKrStyleManager.h"
#include "IKrObjects/IKrsStream.h"
#include "KrTypGlobals.h"

#include <memory>

CDbObjectPrototype::CDbObjectPrototype() {
    // Without a style manager the object follows whatever standard is current when it is asked.
    IKrStyleManager* styles = gpKrStyleManager;
    m_nStandard = styles ? styles->getStandard() : KRS_STANDARD;
    KRS_REGISTER_CLASS_ID(CDbObjectPrototype, CLSID_CDbObjectPrototype);
}

CDbObjectPrototype::~CDbObjectPrototype() {
    delete m_pRedefinitions;
}

KRSVariant CDbObjectPrototype::GetParam(int32_t number) {
    KRSVariant value;
    GetParam(number, value);
    return value;
}

HRESULT CDbObjectPrototype::getGUID(krsWorkID& id) {
    GUID guid{};
    const HRESULT hr = getGUID(guid);
    if (SUCCEEDED(hr))
        id = krsWorkID(guid, -1);
    return hr;
}

HRESULT CDbObjectPrototype::QueryInterface(REFIID id, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (IsEqualGUID(id, CLSID_CDbObjectPrototype)) {
        *out = this;
        AddRef();
        return S_OK;
    }
    return IKrDbObject_QueryInterface(static_cast<IKrDbObject*>(this), id, out);
}

void CDbObjectPrototype::stateHook() {
    m_lStatus |= KRS_DB_REMOVING;
    if (m_pStdGeometry)
        m_pStdGeometry->stateHook();
}

HRESULT CDbObjectPrototype::writeRedefinitions(IKrsStream* stream) {
    if (!stream)
        return E_POINTER;
    if (!m_pRedefinitions)
        return stream->writeInt32(0);
    HRESULT hr = stream->writeInt32(m_pRedefinitions->GetCount());
    for (KrsMapIndex idx = m_pRedefinitions->GetHeadIndex();
         SUCCEEDED(hr) && idx < m_pRedefinitions->GetCount(); ++idx) {
        hr = stream->writeInt32(*m_pRedefinitions->GetKeyAt(idx));
        if (SUCCEEDED(hr))
            hr = stream->writeVariant(*m_pRedefinitions->GetValueAt(idx));
    }
    return FAILED(hr) ? hr : S_OK;
}

// A stream that ends early (or holds another kind of value) stops the reading at the value that is
// missing: the answer is the stream's failure, and the object keeps the map it had. The entries are
// read into a map of their own that replaces the object's only when the whole record was read.
HRESULT CDbObjectPrototype::readRedefinitions(IKrsStream* stream) {
    if (!stream)
        return E_POINTER;
    int32_t count = 0;
    HRESULT hr = stream->readInt32(&count);
    if (FAILED(hr))
        return hr;
    if (count < 0)
        return E_INVALIDARG; // not a count: the stream is damaged
    std::unique_ptr<KrParamRedefinitionMap> read;
    if (count > 0)
        read = std::make_unique<KrParamRedefinitionMap>(10, true);
    for (int32_t i = 0; i < count; ++i) {
        int32_t number = 0;
        KRSVariant value;
        hr = stream->readInt32(&number);
        if (SUCCEEDED(hr))
            hr = stream->readVariant(&value);
        if (FAILED(hr))
            return hr;
        read->SetAt(number, value);
    }
    delete m_pRedefinitions;
    m_pRedefinitions = read.release();
    return S_OK;
}
