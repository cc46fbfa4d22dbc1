// Native gate slots of the text services: the drawing's technical text (slot 49), the text of a text
// or multiline text (62, 63), a new multiline text (78), and the fragments of a multiline text with
// the drawn length of a fragment's text (84, 85).
#include "native/CKrNativeGate.h"

#include "IKrObjects/IKrObjManager.h"
#include "KRSTypes/KrsFailure.h"
#include "KrTypGlobals.h"
#include "documents/CIdsManager.h"
#include "documents/CKrDbEntity.h"
#include "documents/CKrDocument.h"
#include "geometry/KrsMTextServices.h"
#include "kernel/CKrsTransactionManager.h"
#include "kernel/KrsAddToSpace.h"
#include "kernel/KrsHostObjectOpen.h"
#include "host_api.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* kTechnicalTextApp = L"TTE_XData";
constexpr const wchar_t* kTechnicalTextEditApps[] = {L"KRSTTC", L"KRSTTEdit"};
// Group code 1070 is the 16-bit integer of extended data.
constexpr short kInteger16Group = 1070;

AcDbDatabase* hostWorkingDatabase() {
    const AcDbHostApplicationServices* services = acdbHostApplicationServices();
    return services ? services->workingDatabase() : nullptr;
}

// The layout blocks of the database (model space and the paper spaces).
std::vector<AcDbObjectId> layoutBlocks(AcDbDatabase* database) {
    std::vector<AcDbObjectId> layouts;
    KrsOpenedObject<AcDbBlockTable> table;
    // A missing database or an unreadable block table gives an empty list, so the callers' loops
    // simply do nothing.
    if (!database || table.open(database->blockTableId(), AcDb::kForRead) != S_OK)
        return layouts;
    for (const AcDbObjectId& id : table->recordIds()) {
        KrsOpenedObject<AcDbBlockTableRecord> block;
        // Ordinary block definitions are dropped here, so texts nested inside blocks are not found
        // by the functions that build on this list.
        if (block.open(id, AcDb::kForRead) == S_OK && block->isLayout())
            layouts.push_back(id);
    }
    return layouts;
}

// The entities of the layout blocks.
std::vector<AcDbObjectId> layoutEntities(AcDbDatabase* database) {
    // Collects ids rather than open objects, so the callers can open each entity in the mode they
    // need, for read or for write.
    std::vector<AcDbObjectId> entities;
    for (const AcDbObjectId& layout : layoutBlocks(database)) {
        KrsOpenedObject<AcDbBlockTableRecord> block;
        if (block.open(layout, AcDb::kForRead) != S_OK)
            continue;
        for (const AcDbObjectId& id : block->entityIds())
            entities.push_back(id);
    }
    return entities;
}

// The model space of a main document's drawing (null when it has none).
AcDbObjectId modelSpaceOf(AcDbDatabase* database) {
    AcDbObjectId id;
    KrsOpenedObject<AcDbBlockTable> table;
    if (database && table.open(database->blockTableId(), AcDb::kForRead) == S_OK)
        table->getAt(L"*Model_Space", id);
    // Stays a null id when the database, the table or the entry is missing.
    return id;
}

// Lets a unique_ptr free a resbuf chain the way the host requires, also on an early continue.
struct ReleasedChain {
    void operator()(resbuf* chain) const { acutRelRb(chain); }
};
using Chain = std::unique_ptr<resbuf, ReleasedChain>;

// The paragraph of one technical text: its level code, its text and the paragraph break; empty when
// the first data group is not a 16-bit integer.
std::wstring technicalParagraph(const AcDbMText& text, const resbuf* data) {
    // The first link is the application name, so the data begins at the second. The first integer
    // must be there but its value is not used; the second, if it is an integer too, is the level.
    // With level 2 the paragraph is "\2;", the text and "\P"; without one the prefix is left out.
    const resbuf* first = data ? data->rbnext : nullptr;
    if (!first || first->restype != kInteger16Group)
        return {};
    std::wstring level;
    if (const resbuf* second = first->rbnext; second && second->restype == kInteger16Group)
        level = L"\\" + std::to_wstring(second->resval.rint) + L";";
    return level + krsTechnicalTextParagraph(text.contents()) + L"\\P";
}

// Removes the technical-text editor's extended data from every layout entity.
void removeTechnicalTextEditData(AcDbDatabase* database) {
    for (const AcDbObjectId& id : layoutEntities(database)) {
        KrsOpenedObject<AcDbEntity> entity;
        if (entity.open(id, AcDb::kForWrite) != S_OK)
            continue;
        for (const wchar_t* application : kTechnicalTextEditApps) {
            Chain data(entity->xData(application));
            if (!data)
                continue;
            // A chain that holds nothing but the application name makes setXData remove that
            // application's data; data of other applications on the entity stays.
            Chain nameOnly(acutBuildList(AcDb::kDxfRegAppName, application, 0));
            entity->setXData(nameOnly.get());
        }
    }
}

} // namespace

HRESULT CKrNativeGate::BuildTechnicalTextContents(krsWorkIDArray* ids, KrsStringW* contents,
                                                  KrsArray<KrGePoint3d>* corners) {
    if (!ids || !contents || !corners)
        return E_POINTER;
    // Both lists are emptied first, so a caller may reuse them and gets no leftovers when the
    // drawing has no technical text.
    ids->RemoveAll();
    corners->RemoveAll();
    AcDbDatabase* database = hostWorkingDatabase();
    std::wstring paragraphs;
    for (const AcDbObjectId& id : layoutEntities(database)) {
        KrsOpenedObject<AcDbMText> text;
        // The typed open doubles as the filter: an entity that is no multiline text fails to open
        // and is passed over.
        if (text.open(id, AcDb::kForRead) != S_OK)
            continue;
        Chain data(text->xData(kTechnicalTextApp));
        if (!data)
            continue;
        // May add nothing when the data has an unexpected form; the text's id and corners are
        // listed all the same.
        paragraphs += technicalParagraph(*text.get(), data.get());
        if (gpIdsManager)
            ids->Add(gpIdsManager->getKrsIdByAcadId(id, true));
        AcDbExtents extents;
        text->getGeomExtents(extents);
        // Two corners per text, upper left and then lower right, so text i has entries 2i and 2i +
        // 1. A box from (0, 0) to (40, 10) gives (0, 10) and (40, 0).
        corners->Add(KrGePoint3d(extents.minPoint().x, extents.maxPoint().y, 0.0));
        corners->Add(KrGePoint3d(extents.maxPoint().x, extents.minPoint().y, 0.0));
    }
    // With no paragraph left in the drawing, the editor's own data has nothing to refer to and is
    // removed from the layout entities. This makes a reading call write to the drawing.
    if (paragraphs.empty())
        removeTechnicalTextEditData(database);
    *contents = paragraphs.c_str();
    return S_OK;
}

HRESULT CKrNativeGate::GetText(const krsWorkID& id, KrsStringW* text) {
    if (!text)
        return E_POINTER;
    AcDbEntity* entity = nullptr;
    if (!gpIdsManager || openEntity(entity, gpIdsManager->getIdByKrsId(id), AcDb::kForRead) != S_OK)
        return E_FAIL;
    // The characters are copied while the entity is open, since the pointers returned below belong
    // to it.
    std::wstring found;
    bool isText = false;
    if (const AcDbMText* multiline = AcDbMText::cast(entity)) {
        found = multiline->contents();
        isText = true;
    } else if (const AcDbText* single = AcDbText::cast(entity)) {
        found = single->textStringConst();
        isText = true;
    }
    closeEntity(entity);
    // Tells an empty text, which succeeds, from an entity of another class, which fails.
    if (!isText)
        return E_FAIL;
    *text = found.c_str();
    return S_OK;
}

HRESULT CKrNativeGate::SetText(const krsWorkID& id, const wchar_t* stText) {
    RETERRIF(!stText, E_FAIL);
    AcDbEntity* entity = nullptr;
    if (!gpIdsManager || openEntity(entity, gpIdsManager->getIdByKrsId(id), AcDb::kForWrite) != S_OK)
        return E_FAIL;
    // Remains the result when the entity is neither kind of text.
    HRESULT hr = E_INVALIDARG;
    if (AcDbMText* multiline = AcDbMText::cast(entity)) {
        multiline->setContents(stText);
        hr = S_OK;
    } else if (AcDbText* single = AcDbText::cast(entity)) {
        single->setTextString(stText);
        hr = S_OK;
    }
    closeEntity(entity);
    IKrObjManager* objects = gpKrObjManager;
    // An object the platform does not know has no stamp to reset, so the host's result is final.
    if (!objects || !objects->IsKnown(id))
        return hr;
    IKrObject* object = nullptr;
    objects->GetObject(&object, id);
    // The pointer is used while the object is still held, so the stamp must be written before the
    // release below.
    auto* pDb = object ? static_cast<CKrDbEntity*>(object->getInterface(CLSID_CKrDbEntity)) : nullptr;
    if (pDb)
        pDb->m_nNativeStamp = -1; // the next write marks the host object again
    if (object)
        object->Release();
    // Fails for a known object without this interface, although the host's text has already been
    // changed.
    RETERRIF(!pDb, E_FAIL);
    return hr;
}

HRESULT CKrNativeGate::CreateMText(krsWorkID* id, const wchar_t* text, const KrGePoint3d& location,
                                   const KrGeVector3d& direction, double height, int horizontal, int vertical,
                                   double width, IKrDocument* document) {
    // An empty text creates nothing and returns 1, a success code that differs from S_OK; callers
    // that test with SUCCEEDED must not expect an id.
    if (!text || !*text)
        return 1;
    MComQIPtr<IKrDocument, IID_IKrDocument> pDoc(document);
    // Without a usable document the one of the active space is taken.
    if (!pDoc && gpKrDocManager)
        pDoc = gpKrDocManager->getActiveSpaceDocument();
    CKrDocument* gateDocument = krsGateDocument(pDoc);
    RETERRIF(!pDoc.p, E_FAIL);
    // The target is the document's own table record first, and model space of its drawing when
    // that record is null.
    AcDbObjectId block = gateDocument ? gateDocument->m_idTableRecord : AcDbObjectId();
    if (block.isNull() && gateDocument)
        block = modelSpaceOf(gateDocument->m_pDbBase);
    auto* multiline = new AcDbMText;
    multiline->setContents(krsMTextContentsOf(text).c_str());
    multiline->setAttachment(krsMTextAttachment(vertical, horizontal));
    multiline->setLocation(AcGePoint3d(location.x, location.y, location.z));
    multiline->setDirection(AcGeVector3d(direction.x, direction.y, direction.z));
    multiline->setWidth(width);
    multiline->setTextHeight(height);
    AcDbObjectId hostId;
    if (!AddToSpace(multiline, hostId, block)) {
        // Still owned here after a failed add. After a successful one the database owns the text,
        // so it is closed instead of deleted.
        delete multiline;
        return E_FAIL;
    }
    multiline->close();
    if (id && gpIdsManager)
        *id = gpIdsManager->getKrsIdByAcadId(hostId, true);
    return S_OK;
}

HRESULT CKrNativeGate::GetMTextFragments(const krsWorkID& id, KrsArray<KrMTextFragment>* fragments) {
    if (!fragments)
        return E_POINTER;
    fragments->RemoveAll();
    AcDbEntity* entity = nullptr;
    if (!gpIdsManager || acdbOpenObject(entity, gpIdsManager->getIdByKrsId(id), AcDb::kForRead) != Acad::eOk)
        return E_FAIL;
    // A single-line text has no fragments; it returns 1 with an empty list, the same answer as a
    // multiline text that yields none.
    if (AcDbText::cast(entity)) {
        entity->close();
        return 1;
    }
    const AcDbMText* pMT = AcDbMText::cast(entity);
    // Closed ahead of the check that leaves the function, because the close further down is not
    // reached then.
    if (!pMT)
        entity->close();
    RETERRIF(!pMT, E_INVALIDARG);
    // Carries the state for the collector, which explodeFragments calls for each fragment. It
    // holds a pointer to the open text, so the entity is closed after the walk.
    KrsMTextFragmentWalk walk;
    walk.text = pMT;
    walk.vertical = krsIsVerticalMText(*pMT);
    walk.fragments = fragments;
    pMT->explodeFragments(krsCollectMTextFragment, &walk);
    entity->close();
    return fragments->IsEmpty() ? 1 : S_OK;
}

double CKrNativeGate::GetMTextFragmentTextLength(const KrMTextFragment* fragment, const wchar_t* text) {
    AcDbDatabase* pDb = hostWorkingDatabase();
    // Measuring needs a drawing; without a working one the length is 0.0, as it is for a null
    // fragment.
    RETERRIF3(!pDb, E_FAIL, 0.0);
    if (!fragment)
        return 0.0;
    return krsMTextFragmentTextLength(pDb, *fragment, text);
}
