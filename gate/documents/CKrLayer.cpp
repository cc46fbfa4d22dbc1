/*
 * Moves one layer's properties between an in-memory record and the layer table of the host's
 * working drawing. Loading and updating each ask for the working drawing at the time of the call
 * and find the layer by name, so the record keeps no link to the drawing it was loaded from.
 * Colours and line weights are converted both ways; the state flags are copied as they are.
 */
#include "CKrLayer.h"

#include "kernel/KrsColors.h"
#include "geometry/KrsLinetypes.h"
#include "host_api.h"

namespace {

// A colour word that leaves the host layer's colour as it is.
constexpr uint32_t kKeepHostColor = 0xFA000000;

AcDbDatabase* workingDatabase() {
    return acdbHostApplicationServices()->workingDatabase();
}

} // namespace

void CKrLayer::setName(const wchar_t* name) {
    m_name = name ? name : L"";
}

void CKrLayer::setColor(uint32_t color) {
    // 0xFA000000 is not among the ignored words: it is stored like a colour and later makes update
    // skip the colour step.
    switch (color) {
    case 0xFC000000:
    case KRS_COLOR_BYBLOCK:
    case KRS_COLOR_BYLAYER:
    case 0xFF000000:
        return;
    default:
        m_color = color;
    }
}

bool CKrLayer::loadFromHost(const wchar_t* name) {
    AcDbDatabase* pDb = workingDatabase();
    if (!name || !pDb)
        return false;
    AcDbLayerTable* pLT = nullptr;
    if (pDb->getSymbolTable(pLT, AcDb::kForRead) != Acad::eOk)
        return false;
    AcDbLayerTableRecord* pLTR = nullptr;
    const Acad::ErrorStatus es = pLT->getAt(name, pLTR, AcDb::kForRead);
    pLT->close();
    if (es != Acad::eOk || !pLTR)
        return false;
    // Every failure exit lies above this point, so a failed load leaves the record's fields as
    // they were.
    const wchar_t* stored = pLTR->getName();
    m_name = stored && *stored ? stored : name;
    m_color = KrColorFromAcCmColor(pLTR->color());
    m_lineWeight = KrLineWeightFromAcad(pLTR->lineWeight());
    m_frozen = pLTR->isFrozen();
    m_locked = pLTR->isLocked();
    m_plottable = pLTR->isPlottable();
    m_off = pLTR->isOff();
    pLTR->close();
    return true;
}

HRESULT CKrLayer::update() {
    AcDbDatabase* pDb = workingDatabase();
    if (m_name.IsEmpty() || !pDb)
        return E_INVALIDARG;
    AcDbLayerTable* pLT = nullptr;
    if (pDb->getSymbolTable(pLT, AcDb::kForWrite) != Acad::eOk)
        return E_FAIL;
    AcDbLayerTableRecord* pLTR = nullptr;
    bool created = false;
    if (pLT->getAt(m_name, pLTR, AcDb::kForWrite) != Acad::eOk || !pLTR) {
        pLTR = new AcDbLayerTableRecord;
        created = true;
    }
    // A name the host refuses keeps the record's own; a new record then cannot be added.
    pLTR->setName(m_name);
    if (m_color != kKeepHostColor)
        pLTR->setColor(KrColorToAcCmColor(m_color));
    pLTR->setLineWeight(AcDbDatabase::getNearestLineWeight(krsToAcDbLineWeight(m_lineWeight)));
    pLTR->setIsFrozen(m_frozen);
    pLTR->setIsLocked(m_locked);
    pLTR->setIsPlottable(m_plottable);
    pLTR->setIsOff(m_off);
    // A successful add hands the new record to the database, so from then on it is closed and not
    // deleted. A record found in the table skips add.
    if (created && pLT->add(pLTR) != Acad::eOk) {
        // Never part of the drawing: freed here.
        delete pLTR;
        pLT->close();
        return E_FAIL;
    }
    pLTR->close();
    pLT->close();
    return S_OK;
}
