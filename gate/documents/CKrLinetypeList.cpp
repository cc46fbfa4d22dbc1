/*
 * Builds the ordered list of linetype names for a drawing and translates between stored and
 * localised names. Init loads the localised texts, then walks the linetype table once, picking out
 * the stored names of the three special linetypes and collecting the rest. The two translation
 * methods are mirror lookups over those pairs, so they give useful answers only after a successful
 * Init. The table walk is a free function that takes a callback, so other code can use it without
 * a list.
 */
#include "documents/CKrLinetypeList.h"

#include "IKrObjects/IKrObjManager.h"
#include "KRSTypes/KrsFailure.h"
#include "KrTypGlobals.h"
#include "kernel/KrsGateCaptions.h"
#include "krstempl/KrsArraySearch.h"
#include "host_api.h"

#include <string>

namespace {

// Without an object manager the counter reads 0, so a rebuild then depends on the database and the
// flag alone. The list's initial -1 differs from that 0.
int32_t platformChangeCounter() {
    IKrObjManager* objects = gpKrObjManager;
    return objects ? objects->GetChangeCounter() : 0;
}

} // namespace

HRESULT CKrLinetypeList::Init(AcDbDatabase* pDb, bool useByObject) {
    RETERRIF(!pDb, E_FAIL);
    const int32_t counter = platformChangeCounter();
    if (pDb == m_database && useByObject == m_useByObject && counter == m_changeCounter)
        return S_FALSE;
    m_database = pDb;
    m_useByObject = useByObject;
    m_changeCounter = counter;
    m_names.RemoveAll();

    m_byObjectText = krsGateString(22);
    m_byBlockText = krsGateString(24);
    m_byLayerText = krsGateString(23);
    m_continuousText = krsGateString(25);
    if (useByObject)
        m_names.Add(m_byObjectText);
    m_names.Add(m_byLayerText);
    m_names.Add(m_byBlockText);
    m_names.Add(m_continuousText);

    const AcDbObjectId byBlock = pDb->byBlockLinetype(), byLayer = pDb->byLayerLinetype(),
                       continuous = pDb->continuousLinetype();
    KrsArray<KrsStringW> others;
    // Special linetypes are recognised by id, not by name, so their spelling in the drawing does
    // not matter.
    const HRESULT hr = krsForEachLinetype(pDb, [&](const std::wstring& name, const AcDbObjectId& id) {
        if (id == byBlock)
            m_byBlockName = name.c_str();
        else if (id == byLayer)
            m_byLayerName = name.c_str();
        else if (id == continuous)
            m_continuousName = name.c_str();
        else
            others.Add(KrsStringW(name.c_str()));
    });
    if (FAILED(hr)) {
        m_names.RemoveAll();
        return hr;
    }
    // The ordinary names are sorted apart from the special ones, which therefore keep their fixed
    // places at the top.
    others.Sort(true);
    m_names.Append(others);
    return S_OK;
}

HRESULT krsForEachLinetype(AcDbDatabase* pDb,
                           const std::function<void(const std::wstring&, const AcDbObjectId&)>& visit) {
    AcDbLinetypeTable* pLT = nullptr;
    if (!pDb || pDb->getSymbolTable(pLT, AcDb::kForRead) != Acad::eOk || !pLT)
        return E_FAIL;
    AcDbSymbolTableIterator* pLTI = nullptr;
    const Acad::ErrorStatus es = pLT->newIterator(pLTI);
    pLT->close();
    if (es != Acad::eOk || !pLTI)
        return E_FAIL;
    for (; !pLTI->done(); pLTI->step()) {
        AcDbLinetypeTableRecord* pLTR = nullptr;
        CONTINUEERRIF(Acad::eOk != pLTI->getRecord(pLTR, AcDb::kForRead), E_FAIL);
        std::wstring name;
        // Name and id are copied out and the record is closed before the callback runs, so the
        // callback never works while this function holds the record open.
        pLTR->getName(name);
        const AcDbObjectId id = pLTI->objectId();
        pLTR->close();
        visit(name, id);
    }
    // newIterator hands the iterator to its caller, so it is freed here once the walk ends.
    delete pLTI;
    return S_OK;
}

bool CKrLinetypeList::displayName(const KrsStringW& stored, KrsStringW& shown) const {
    // Ordinary names pass through unchanged with false, so callers can use the output without
    // testing the result.
    if (stored == m_byBlockName)
        shown = m_byBlockText;
    else if (stored == m_byLayerName)
        shown = m_byLayerText;
    else if (stored == m_continuousName)
        shown = m_continuousText;
    else if (stored.IsEmpty())
        shown = m_byObjectText;
    else {
        shown = stored;
        return false;
    }
    return true;
}

bool CKrLinetypeList::storedName(const KrsStringW& shown, KrsStringW& stored) const {
    // This reverses displayName: an empty stored name is shown as the ByObject text, and that text
    // turns back into an empty name here.
    if (shown == m_byBlockText)
        stored = m_byBlockName;
    else if (shown == m_byLayerText)
        stored = m_byLayerName;
    else if (shown == m_continuousText)
        stored = m_continuousName;
    else if (shown == m_byObjectText)
        stored = KrsStringW();
    else {
        stored = shown;
        return false;
    }
    return true;
}
