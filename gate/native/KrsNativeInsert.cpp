// Inserting a drawing file as a part: the file becomes a new block of the working drawing and the
// user places its reference with the input service (it follows the cursor), or turns it about the
// insertion point ("Angle"), by a point or a typed angle in degrees.
#include "CKrNativeGate.h"

#include "IKrObjects/IEntityMonitor.h"
#include "IKrObjects/IKrContext.h"
#include "KrTypGlobals.h"
#include "kernel/KrsGateCaptions.h"
#include "kernel/KrsHostWrappers.h"
#include "documents/CIdsManager.h"
#include "geometry/KrsGeConversions.h"
#include "geometry/KrsPickedGeometry.h"
#include "kernel/CKrsTransactionManager.h"
#include "kernel/KrsCurrentSpace.h"

#include <cmath>
#include <string>

namespace {

// The placing loop's client: the reference follows the cursor (mode 0) or turns towards it (mode 1).
class CIRSSink final : public IUniEntMonitorSink {
public:
    // Runs during GetEntity for the cursor's picks. Each call opens the reference for write and
    // closes it again, so run must not hold it open meanwhile; a pick that finds it unavailable
    // changes nothing.
    void onPicked(const KrsPickedGeometry& pick, bool*) override {
        AcDbBlockReference* reference = nullptr;
        if (acdbOpenObject(reference, m_reference, AcDb::kForWrite) != Acad::eOk)
            return;
        // The point is kept as well as applied, because turning measures its angle from it.
        if (m_nMode == 0) {
            m_insertion = pick.m_snapPoint;
            reference->setPosition(asAcGePoint3d(m_insertion));
        } else {
            // The angle runs from the insertion point to the cursor in the XY plane, in radians:
            // insertion (10, 10) and cursor (10, 25) give atan2(15, 0) = 1.5708, a quarter turn. Z
            // plays no part.
            reference->setRotation(
                std::atan2(pick.m_snapPoint.y - m_insertion.y, pick.m_snapPoint.x - m_insertion.x));
        }
        reference->close();
    }

    HRESULT run(AcDbBlockReference* reference);

    AcDbObjectId m_reference;
    KrGePoint3d m_insertion;
    int m_nMode = 0;
};

// Expects a new reference that is in no database yet. On S_OK it stays in the drawing and
// m_reference names it.
HRESULT CIRSSink::run(AcDbBlockReference* reference) {
    m_nMode = 0;
    if (krsAddEntityToCurrentSpace(reference, m_reference) != S_OK) {
        // The database has not taken the reference over, so it is freed here; once added it
        // belongs to the database and may only be closed or erased.
        delete reference;
        return E_FAIL;
    }
    m_insertion = asKrGePoint3d(reference->position());
    reference->close();
    IEntityMonitor* monitor = gpKrContext ? gpKrContext->CreateEntityMonitor() : nullptr;
    if (!monitor)
        return E_FAIL;
    monitor->SetSink(this, nullptr);
    KrsArray<krsWorkID> inWork;
    // The reference lies under the cursor while it is dragged, so it is kept out of the picking.
    if (gpIdsManager)
        inWork.Add(gpIdsManager->getKrsIdByAcadId(m_reference, true));
    monitor->SetExcludedObjects(inWork);
    const KrsStringW keywords = krsGateString(32967);
    const KrsStringW prompt = krsGateString(32772);
    HRESULT hr = S_OK;
    do {
        // Set again on each pass, since the mode may have changed since the last one.
        monitor->SetKeywords(m_nMode == 1 ? 160 : 128, keywords);
        KrsPickedGeometry pick;
        if (m_nMode == 1)
            pick.m_geometry.setPoint(m_insertion);
        hr = monitor->GetEntity(prompt, 0x7F7F03, &pick, 0, nullptr);
        if (hr == KRS_S_KEYWORD) {
            // The start value -1 is also what the last branch below takes for typed text that is
            // no keyword, which counts as an angle in mode 1.
            int32_t id = -1;
            KrsStringW text;
            monitor->GetLastKeyword(id, &text);
            if (id == 1) {
                m_nMode = 0;
            } else if (id == 2) {
                m_nMode = 1;
            } else if (id == -1 && m_nMode == 1) {
                AcDbBlockReference* turned = nullptr;
                if (acdbOpenObject(turned, m_reference, AcDb::kForWrite) == Acad::eOk) {
                    // Degrees become radians by dividing by 180/pi: 90 / 57.2958 = 1.5708. The
                    // result is added to the rotation the reference has at that moment; text that
                    // starts with no number reads as 0 and turns nothing.
                    turned->setRotation(turned->rotation() + std::wcstod(text, nullptr) / 57.29577951308232);
                    turned->close();
                }
                m_nMode = 0;
            }
        } else if (m_nMode == 1) {
            // Whatever ends the turning, a picked point or a cancel, leads back to placing.
            // Overwriting hr keeps the loop going, so the final result comes from mode 0.
            m_nMode = 0;
            hr = KRS_S_KEYWORD; // back to placing
        }
    } while (hr == KRS_S_KEYWORD);
    // The sink is a local object of InsertFile, so the monitor must let go of it before run
    // returns.
    monitor->SetSink(nullptr, nullptr);
    monitor->Release();
    // Placing ended without a point, so the reference added above is taken out of the drawing
    // again.
    if (hr != S_OK) {
        AcDbBlockReference* erased = nullptr;
        if (acdbOpenObject(erased, m_reference, AcDb::kForWrite) == Acad::eOk) {
            erased->erase();
            erased->close();
        }
    }
    return hr;
}

// The file name without its folder and extension.
std::wstring baseName(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    // The folder is already cut off, so a dot in a folder name does no harm. The cut is at the
    // last dot: "bolt.m8.dwg" becomes "bolt.m8".
    if (const size_t dot = name.rfind(L'.'); dot != std::wstring::npos)
        name.erase(dot);
    return name;
}

// The first block name base + n (n = 1, 2, ...) that the working drawing's block table lacks.
std::wstring freeBlockName(const std::wstring& base) {
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTable* table = nullptr;
    if (!database || database->getSymbolTable(table, AcDb::kForRead) != Acad::eOk)
        return base + L"1";
    std::wstring name;
    // The number is appended even when the bare name is free: with "bolt1" and "bolt2" in the
    // table, "bolt" gives "bolt3".
    for (int n = 1;; ++n) {
        name = base + std::to_wstring(n);
        if (!table->has(name.c_str()))
            break;
    }
    // Closed before InsertFile goes on, because the insertion writes to this same table.
    table->close();
    return name;
}

} // namespace

HRESULT CKrNativeGate::InsertFile(const wchar_t* fileName, krsWorkID* inserted) {
    if (inserted)
        *inserted = krsWorkID();
    if (!fileName || !*fileName)
        return E_FAIL;
    AcDbDatabase* source = krs_newAcDbDatabase(false, true);
    if (!source)
        return E_FAIL;
    if (krs_readDwgFile(source, fileName, 0x20, true) != Acad::eOk) {
        krs_deleteAcDbDatabase(source);
        return E_FAIL;
    }
    acutPrintf(L"\nStart new part.");
    const std::wstring name = freeBlockName(baseName(fileName));
    // A drawing without entities has inverted extents, the minimum beyond the maximum. It gets a
    // box of 10 by 10 units instead.
    if (source->extmin().x > source->extmax().x) {
        source->setExtmin(AcGePoint3d(0, 0, 0));
        source->setExtmax(AcGePoint3d(10, 10, 0));
    }
    AcDbObjectId blockId;
    AcDbDatabase* target = acdbHostApplicationServices()->workingDatabase();
    HRESULT hr = E_FAIL;
    // The drawing stays locked while the part is inserted and placed.
    AcAxDocLock lock(target);
    // The order matters: nothing is inserted unless there is a working drawing and its lock was
    // granted.
    if (target && lock.lockStatus() == Acad::eOk &&
        krs_insert(target, blockId, name.c_str(), source, true) == Acad::eOk) {
        CIRSSink sink;
        hr = sink.run(new AcDbBlockReference(AcGePoint3d(0, 0, 0), blockId));
        if (hr == S_OK && inserted && gpIdsManager)
            *inserted = gpIdsManager->getKrsIdByAcadId(sink.m_reference, true);
    }
    // The source database is needed until the insertion is done and is freed whether or not the
    // placing succeeded.
    krs_deleteAcDbDatabase(source);
    return hr == S_OK ? S_OK : hr;
}
