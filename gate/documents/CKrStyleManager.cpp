/*
 * Answers the platform's questions about text styles, dimension styles, layers and linetypes by
 * reading a drawing's symbol tables, and creates a missing text style or a layer on request. The
 * style and current-layer calls start from the host's working database and fail or return an empty
 * value without one; the linetype calls and CreateLayer go to a document's database first. A table
 * is closed before another method that may open it is called, because creating a style reopens it
 * for write. Wrappers go out reference-counted, and the static instance at the end publishes
 * itself in gpKrStyleManager.
 */
#include "CKrStyleManager.h"

#include "kernel/KrsProductModes.h"
#include "IKrObjects/IKrContext.h"
#include "KRSTypes/KrsFailure.h"
#include "kernel/KrsGateCaptions.h"
#include "KRSTypes/KrsTrace.h"
#include "KrTypGlobals.h"
#include "kernel/KrsColors.h"
#include "KrsHost/KrsSysVars.h"
#include "RotnCtl.h"
#include "documents/CKrLinetypeComboBox.h"
#include "documents/KrsDocumentDatabase.h"
#include "documents/KrsPlatformDocuments.h"
#include "geometry/KrsSymbolLookups.h"
#include "host_api.h"
#include "mfc_window.h"

#include <cwchar>

namespace {

// The trace colour of the table and iterator failures of the style lists.
constexpr int kListTraceColour = 25790;
// The obliquing angle of a new text style outside product mode 2: 15 degrees.
constexpr double kObliqueTextAngle = 0.2617993877991494;

// The host may have no working database, so each caller tests the result for null before it opens
// a table.
AcDbDatabase* workingStyleDatabase() {
    return acdbHostApplicationServices()->workingDatabase();
}

void traceList(const wchar_t* text) {
    krsTraceExW(text, KRS_TRACE_FLAGS_PLAIN, kListTraceColour, __FILE__, __LINE__);
}

// The gate's string 15: the drafting standard's text style.
KrsStringW standardTextStyleName() {
    return krsGateString(15);
}

// The name of a symbol table record; empty when it does not open or has none.
KrsStringW recordName(AcDbObjectId id) {
    AcDbSymbolTableRecord* record = nullptr;
    // The null test comes first so that an unset id never reaches the open call. Either failure
    // ends as an empty name, which CurrentLayer in turn replaces with "0".
    if (id.isNull() || acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk || !record)
        return KrsStringW();
    // The name is taken while the record is still open; the record pointer must not be used after
    // close.
    KrsStringW name = record->getName();
    record->close();
    return name;
}

// A child style of a dimension style: the name's last '$' followed by one of 0, 2, 3, 4, 6, 7 and
// nothing else.
bool isChildDimStyle(const wchar_t* name) {
    const wchar_t* dollar = std::wcsrchr(name, L'$');
    // "ISO-25$0" is a child, "A$5" is not because 5 is not in the list, and "A$0$1" is not because
    // only the last '$' counts. The test of dollar[1] has to come first: for a name ending in '$'
    // it stops the read of dollar[2] past the terminator, and wcschr would otherwise match the
    // terminating zero itself.
    return dollar && dollar[1] && !dollar[2] && std::wcschr(L"023467", dollar[1]);
}

// The names of a table's records in table order that `keep` accepts; the table open for read.
template <class Table, class Record, class Keep>
HRESULT listRecords(Table* table, KrsArray<KrsStringW>& names, Keep keep) {
    AcDbSymbolTableIterator* iterator = nullptr;
    // This helper takes over the open table and closes it on both ways out, so a caller must
    // neither close nor use it afterwards. Without an iterator the caller gets S_OK and the list
    // as it was passed in, with only a trace entry to tell.
    if (table->newIterator(iterator) != Acad::eOk || !iterator) {
        table->close();
        traceList(L"Cant get Iterator");
        return S_OK;
    }
    for (; !iterator->done(); iterator->step()) {
        Record* record = nullptr;
        // A record that does not open is left out and the walk goes on, so one bad record does not
        // cost the whole list.
        if (iterator->getRecord(record, AcDb::kForRead) != Acad::eOk || !record)
            continue;
        std::wstring name;
        // `keep` runs while the record is open and may therefore query it, as the shape file test
        // of getTextStyles does.
        if (record->getName(name) == Acad::eOk && keep(record, name.c_str()))
            names.Add(KrsStringW(name.c_str()));
        record->close();
    }
    // The iterator belongs to the caller of newIterator and is deleted before its table is closed.
    delete iterator;
    table->close();
    return S_OK;
}

// The standard's colour and line-weight parameters of a standard linetype code (101-109 as 1-9).
bool standardParameters(int32_t code, int32_t& colourParameter, int32_t& weightParameter) {
    // Codes 101 to 109 fold onto 1 to 9, so 103 and 3 give the same pair. 100 itself is not
    // reduced and fails the range test below, as do 0, negative codes and 110, which becomes 10.
    if (code > 100)
        code -= 100;
    if (code < 1 || code > 9)
        return false;
    // Code 9 lies outside the two consecutive runs. Codes 1 to 8 use 1012 to 1019 for the colour
    // and 1020 to 1027 for the weight, so code 3 gives 1014 and 1022; the formula would give 1020
    // as the colour of code 9, which is already the weight of code 1.
    if (code == 9) {
        colourParameter = 1043;
        weightParameter = 1044;
    } else {
        colourParameter = 1011 + code;
        weightParameter = 1019 + code;
    }
    return true;
}

} // namespace

// The previous manager is saved before the pointer is overwritten. The destructor puts it back
// without checking who is current, so nested instances have to be destroyed in the reverse order
// of their creation.
CKrStyleManager::CKrStyleManager() : m_pPrevious(gpKrStyleManager) {
    gpKrStyleManager = this;
}

CKrStyleManager::~CKrStyleManager() {
    gpKrStyleManager = m_pPrevious;
}

// This and the next two methods are virtual, so a derived class can redirect which document and
// database CreateLayer and the linetype calls work on.
IKrDocument* CKrStyleManager::currentDocument() {
    return krsCurrentPlatformDocument();
}

IKrDocument* CKrStyleManager::activeDocument() {
    return krsActivePlatformDocument();
}

AcDbDatabase* CKrStyleManager::databaseOf(IKrDocument* document) {
    return krsDatabaseOfDocument(document);
}

// ---- text styles ------------------------------------------------------------------------------------

MComQIPtr<CKrTextStyle, CLSID_CKrTextStyle> CKrStyleManager::getTextStyle(const wchar_t* name) {
    AcDbDatabase* pDb = workingStyleDatabase();
    RETERRIF3(!pDb, E_FAIL, nullptr);
    // A null name counts as empty here, and both lead to the standard's style rather than to the
    // drawing's current one.
    const KrsStringW st = name && *name ? KrsStringW(name) : CurrentTextStyle(true);
    AcDbTextStyleTable* pTST = nullptr;
    if (pDb->getSymbolTable(pTST, AcDb::kForRead) == Acad::eOk) {
        const bool known = pTST->has(st);
        // The table must be closed before CreateTextStyle, which opens the same table for write.
        pTST->close();
        if (!known) {
            IKrTextStyle* pRet = nullptr;
            // CreateTextStyle calls back into getTextStyle to fill pRet. By then the table has the
            // name, so the inner call takes the path below and the recursion ends after one level.
            ERRRET3(CreateTextStyle(st, &pRet), nullptr);
            // The smart pointer takes its own reference, so the one received from CreateTextStyle
            // is released separately.
            MComQIPtr<CKrTextStyle, CLSID_CKrTextStyle> created(pRet);
            if (pRet)
                pRet->Release();
            return created;
        }
    }
    // This point is also reached when the table did not open, in which case the snapshot is made
    // without knowing that the style exists.
    auto* style = new CKrTextStyle;
    style->setName(st);
    MComQIPtr<CKrTextStyle, CLSID_CKrTextStyle> result(style);
    // The new object starts with one reference of its own; dropping it leaves `result` as the sole
    // owner.
    style->Release();
    return result;
}

KrsStringW CKrStyleManager::CurrentTextStyle(bool standard) {
    if (standard)
        return standardTextStyleName();
    AcDbDatabase* pDb = workingStyleDatabase();
    return pDb ? recordName(pDb->textstyle()) : KrsStringW();
}

HRESULT CKrStyleManager::getTextStyles(KrsArray<KrsStringW>& names) {
    names.RemoveAll();
    AcDbDatabase* pDb = workingStyleDatabase();
    if (!pDb)
        return E_FAIL;
    AcDbTextStyleTable* pTST = nullptr;
    if (pDb->getSymbolTable(pTST, AcDb::kForRead) != Acad::eOk) {
        traceList(L"Cant get AcDbTextStyleTable");
        return E_FAIL;
    }
    // Shape files are kept as records of the same table as the text styles, so they have to be
    // filtered out by their flag.
    return listRecords<AcDbTextStyleTable, AcDbTextStyleTableRecord>(
        pTST, names, [](AcDbTextStyleTableRecord* record, const wchar_t*) { return !record->isShapeFile(); });
}

HRESULT CKrStyleManager::CreateTextStyle(const wchar_t* name, IKrTextStyle** style) {
    if (!name || !*name)
        return E_INVALIDARG;
    const wchar_t* stName = name;
    // The host's own check of symbol names runs before anything is opened, so a name with
    // forbidden characters leaves the drawing untouched.
    if (RTNORM != acdbSNValid(stName, TRUE)) {
        krsLogError(E_INVALIDARG, L"RETERRIF marco, expr: RTNORM != acdbSNValid(stName, TRUE) ", __FILE__,
                    __LINE__);
        return E_INVALIDARG;
    }
    AcDbDatabase* pDb = workingStyleDatabase();
    if (!pDb)
        return E_FAIL;
    // hr carries the outcome through the rest: S_OK means the style has to be made, S_FALSE that
    // it was there. Both are successes, so callers should test with FAILED or compare with
    // S_FALSE, not treat everything but S_OK as an error.
    HRESULT hr = S_OK;
    AcDbTextStyleTable* pTST = nullptr;
    if (pDb->getSymbolTable(pTST, AcDb::kForRead) == Acad::eOk) {
        if (pTST->has(stName))
            hr = S_FALSE;
        pTST->close();
    }
    if (hr == S_OK) {
        // The host requires a document lock for changes made outside a command. It is held to the
        // end of this block and so covers both the write to the table and the closing of the
        // record.
        AcAxDocLock lock(pDb);
        pTST = nullptr;
        if (pDb->getSymbolTable(pTST, AcDb::kForWrite) != Acad::eOk)
            return E_FAIL;
        auto* record = new AcDbTextStyleTableRecord;
        record->setName(stName);
        IKrContext* context = gpKrContext;
        // The angle is in radians: 15 * pi / 180 = 0.2618. Without a context the product is
        // unknown and the slanted form is used.
        record->setObliquingAngle(
            context && context->GetProductId() == KRS_PRODUCT_DRAFTORA ? 0.0 : kObliqueTextAngle);
        // A text size of 0 means the style does not fix a height, so each text keeps its own.
        record->setTextSize(0);
        record->setFileName(L"VQ_Gost2304.shx");
        // A successful add hands the record to the database, after which it may only be closed. If
        // add fails the record still belongs to this method and is deleted.
        if (pTST->add(record) == Acad::eOk) {
            record->close();
        } else {
            delete record;
            hr = E_FAIL;
        }
        pTST->close();
        if (FAILED(hr))
            return hr;
    }
    if (style) {
        // The table is closed by now, as getTextStyle opens it again. The caller receives a
        // reference of its own and has to release it.
        MComQIPtr<CKrTextStyle, CLSID_CKrTextStyle> made = getTextStyle(stName);
        if (!made)
            return E_FAIL;
        *style = made.p;
        (*style)->AddRef();
    }
    return hr;
}

// ---- dimension styles --------------------------------------------------------------------------------

MComQIPtr<CKrDimStyle, CLSID_CKrDimStyle> CKrStyleManager::getDimStyle(const wchar_t* name) {
    if (!workingStyleDatabase())
        return nullptr;
    const KrsStringW st = name && *name ? KrsStringW(name) : CurrentDimStyle(true);
    auto* style = new CKrDimStyle;
    MComQIPtr<CKrDimStyle, CLSID_CKrDimStyle> result;
    // The wrapper is handed out only if fill succeeds; otherwise the Release below frees it and
    // the caller gets null. Unlike getTextStyle, nothing is created here.
    if (SUCCEEDED(style->fill(st)))
        result = MComQIPtr<CKrDimStyle, CLSID_CKrDimStyle>(style);
    style->Release();
    return result;
}

KrsStringW CKrStyleManager::CurrentDimStyle(bool standard) {
    if (standard)
        return KrStyleManagerPrototype::CurrentDimStyle(true);
    AcDbDatabase* pDb = workingStyleDatabase();
    return pDb ? recordName(pDb->dimstyle()) : KrsStringW();
}

HRESULT CKrStyleManager::getDimStyles(KrsArray<KrsStringW>& names) {
    names.RemoveAll();
    AcDbDatabase* pDb = workingStyleDatabase();
    if (!pDb)
        return E_FAIL;
    AcDbDimStyleTable* pDimStyleTable = nullptr;
    if (pDb->getSymbolTable(pDimStyleTable, AcDb::kForRead) != Acad::eOk) {
        traceList(L"Cant get pDimStyleTable");
        return E_FAIL;
    }
    return listRecords<AcDbDimStyleTable, AcDbDimStyleTableRecord>(
        pDimStyleTable, names,
        [](AcDbDimStyleTableRecord*, const wchar_t* name) { return !isChildDimStyle(name); });
}

// ---- layers ------------------------------------------------------------------------------------------

MComQIPtr<CKrLayer, CLSID_CKrLayer> CKrStyleManager::getLayer(const wchar_t* name) {
    if (!workingStyleDatabase() || !name)
        return nullptr;
    auto* layer = new CKrLayer;
    MComQIPtr<CKrLayer, CLSID_CKrLayer> result;
    if (layer->loadFromHost(name))
        result = MComQIPtr<CKrLayer, CLSID_CKrLayer>(layer);
    layer->Release();
    return result;
}

KrsStringW CKrStyleManager::CurrentLayer() {
    AcDbDatabase* pDb = workingStyleDatabase();
    if (!pDb)
        return KrsStringW();
    const KrsStringW name = recordName(pDb->clayer());
    // Layer "0" exists in every drawing, which makes it a usable answer when the current layer's
    // record does not open.
    return name.IsEmpty() ? KrsStringW(L"0") : name;
}

HRESULT CKrStyleManager::SetCurrentLayer(const wchar_t* name) {
    AcDbDatabase* pDb = workingStyleDatabase();
    RETERRIF(!pDb, E_FAIL);
    AcDbLayerTable* pLT = nullptr;
    if (pDb->getSymbolTable(pLT, AcDb::kForRead) != Acad::eOk) {
        krsLogError(E_FAIL, L"RETERRIF marco, expr: Acad::eOk != pDb->getLayerTable(pLT, AcDb::kForRead) ",
                    __FILE__, __LINE__);
        return E_FAIL;
    }
    AcDbObjectId id;
    if (name)
        pLT->getAt(name, id);
    // The id is tested only after the table is closed, so the early return cannot leave it open. A
    // null name and an unknown one both leave the id null and end as E_INVALIDARG.
    pLT->close();
    RETERRIF(id.isNull(), E_INVALIDARG);
    pDb->setClayer(id);
    return S_OK;
}

HRESULT CKrStyleManager::getLayers(KrsArray<KrsStringW>& names) {
    names.RemoveAll();
    AcDbDatabase* pDb = workingStyleDatabase();
    if (!pDb)
        return E_FAIL;
    AcDbLayerTable* pLT = nullptr;
    if (pDb->getSymbolTable(pLT, AcDb::kForRead) != Acad::eOk) {
        traceList(L"Cant get AcDbLayerTable");
        return E_FAIL;
    }
    return listRecords<AcDbLayerTable, AcDbLayerTableRecord>(
        pLT, names, [](AcDbLayerTableRecord*, const wchar_t*) { return true; });
}

HRESULT CKrStyleManager::CreateLayer(const wchar_t* name, IKrLayer** layer) {
    IKrDocument* pWD = currentDocument();
    RETERRIF(!pWD, E_FAIL);
    const HRESULT hr = KrCreateLayer(name, nullptr, databaseOf(pWD));
    if (FAILED(hr)) {
        krsLogError(hr, L"ERRRET2 marco, expr:KrCreateLayer(stName, NULL, pWD->m_pDbBase) ", __FILE__,
                    __LINE__);
        return hr;
    }
    if (layer) {
        MComQIPtr<CKrLayer, CLSID_CKrLayer> made = getLayer(name);
        if (!made)
            return E_FAIL;
        *layer = made.p;
        (*layer)->AddRef();
    }
    return hr;
}

// ---- linetypes ---------------------------------------------------------------------------------------

HRESULT CKrStyleManager::getLinetypes(KrsArray<KrsStringW>& names, IKrDocument* document) {
    // A document without a database is treated like no document, and the active one is used
    // instead.
    IKrDocument* pDoc = document && databaseOf(document) ? document : activeDocument();
    AcDbDatabase* pDb = pDoc ? databaseOf(pDoc) : nullptr;
    if (!pDb) {
        krsLogError(E_FAIL, L"RETERRIF marco, expr: !pDoc.p || !pDoc.p->m_pDbBase ", __FILE__, __LINE__);
        return E_FAIL;
    }
    AcDbLinetypeTable* pLT = nullptr;
    if (pDb->getSymbolTable(pLT, AcDb::kForRead) != Acad::eOk) {
        krsLogError(
            E_FAIL,
            L"RETERRIF marco, expr: Acad::eOk != pDoc.p->m_pDbBase->getLinetypeTable(pLT, AcDb::kForRead) ",
            __FILE__, __LINE__);
        return E_FAIL;
    }
    AcDbSymbolTableIterator* pLTI = nullptr;
    const Acad::ErrorStatus es = pLT->newIterator(pLTI);
    if (es != Acad::eOk || !pLTI) {
        pLT->close();
        krsLogError(E_FAIL, L"RETERRIF marco, expr: es != Acad::eOk ", __FILE__, __LINE__);
        return E_FAIL;
    }
    const AcDbObjectId byBlock = pDb->byBlockLinetype();
    const AcDbObjectId byLayer = pDb->byLayerLinetype();
    for (; !pLTI->done(); pLTI->step()) {
        // ByBlock and ByLayer are entries of the table but not real line patterns. They are
        // recognised by id, so the spelling of their names does not matter.
        if (pLTI->objectId() == byBlock || pLTI->objectId() == byLayer)
            continue;
        AcDbLinetypeTableRecord* pLTR = nullptr;
        CONTINUEERRIF(Acad::eOk != pLTI->getRecord(pLTR, AcDb::kForRead), E_FAIL);
        std::wstring stName;
        const bool named = pLTR->getName(stName) == Acad::eOk;
        LOGERRIF(!named, E_FAIL);
        if (named)
            names.Add(KrsStringW(stName.c_str()));
        pLTR->close();
    }
    delete pLTI;
    pLT->close();
    return S_OK;
}

HWND CKrStyleManager::CreateLinetypeComboBox(int32_t x, int32_t y, int32_t width, int32_t height, HWND parent,
                                             int32_t id, IKrDocument* document, bool useByObject) {
    AcDbDatabase* pDb = document ? databaseOf(document) : nullptr;
    // The fallback here is the working database, whereas getLinetypes falls back to the active
    // document.
    if (!pDb)
        pDb = workingStyleDatabase();
    RETERRIF3(!pDb, E_FAIL, nullptr);
    return krsCreateLinetypeComboBox(x, y, width, height, parent, id, pDb, useByObject);
}

void CKrStyleManager::DestroyLinetypeComboBox(HWND comboBox) {
    // Only a window with a permanent MFC object is found; for another handle the result is null
    // and nothing happens. The window is destroyed before its object is deleted, because the
    // object must outlive the window's last messages.
    if (CWnd* window = CWnd::FromHandlePermanent(comboBox)) {
        window->DestroyWindow();
        delete window;
    }
}

KrsStringW CKrStyleManager::GetLinetypeName(int32_t code, IKrDocument* document) {
    AcDbDatabase* pDb = document ? databaseOf(document) : nullptr;
    if (!pDb)
        pDb = workingStyleDatabase();
    if (!pDb)
        return KrsStringW();
    // The three special linetypes have negative codes. Their names are read from the drawing; any
    // other code gives an empty name.
    switch (code) {
    case -3:
        return recordName(pDb->continuousLinetype());
    case -2:
        return recordName(pDb->byBlockLinetype());
    case -1:
        return recordName(pDb->byLayerLinetype());
    default:
        return KrsStringW();
    }
}

// ---- the drafting standard, colours, system variables ------------------------------------------------

uint32_t CKrStyleManager::GetStandardColor(int32_t linetypeCode, int32_t standard) {
    int32_t colour = 0, weight = 0;
    // A code outside 1 to 9 and 101 to 109 gives 0 without a parameter being read, so 0 can mean
    // "no such code" as well as a stored 0.
    return standardParameters(linetypeCode, colour, weight)
               ? static_cast<uint32_t>(KrGetIntParam(colour, standard))
               : 0;
}

int32_t CKrStyleManager::GetStandardLineWeight(int32_t linetypeCode, int32_t standard) {
    int32_t colour = 0, weight = 0;
    return standardParameters(linetypeCode, colour, weight) ? KrGetIntParam(weight, standard) : 0;
}

uint32_t CKrStyleManager::SelectColor(uint32_t color) {
    AcCmColor chosen;
    // The colour holds red in its lowest byte: 0x00FF8000 is split into red 0, green 128 and blue
    // 255.
    chosen.setRGB(static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8),
                  static_cast<uint8_t>(color >> 16));
    AcCmColor layerColor;
    // Index 7 stands in for the layer's colour when there is no working database or the current
    // layer does not open.
    layerColor.setColorIndex(7);
    if (AcDbDatabase* pDb = workingStyleDatabase()) {
        AcDbLayerTableRecord* layer = nullptr;
        if (acdbOpenObject(layer, pDb->clayer(), AcDb::kForRead) == Acad::eOk && layer) {
            layerColor = layer->color();
            layer->close();
        }
    }
    // If the dialog is cancelled the caller gets the colour it passed in, so the result alone does
    // not tell a cancel from an unchanged choice.
    if (!acedSetColorDialogTrueColor(chosen, true, layerColor, 7))
        return color;
    return KrColorFromAcCmColor(chosen);
}

const wchar_t* CKrStyleManager::GetStandardStyleName() {
    return L"VQ Standard";
}

int32_t CKrStyleManager::GetUnitsPrecision(bool linear) {
    return KrGetSysVarInt(linear ? L"LUPREC" : L"AUPREC");
}

double CKrStyleManager::GetLinetypeScale() {
    return KrGetSysVarReal(L"LTSCALE");
}

HRESULT CKrStyleManager::GetOsnapModes(int32_t& osmode, int32_t& autosnap) {
    osmode = KrGetSysVarInt(L"OSMODE");
    autosnap = KrGetSysVarInt(L"AUTOSNAP");
    return S_OK;
}

bool CKrStyleManager::IsRtf(const wchar_t* text) {
    // The five characters compared are the brace, the backslash and "rtf". The match is
    // case-sensitive and must be at the very start, so a leading blank makes the text plain.
    return text && std::wcsncmp(text, L"{\\rtf", 5) == 0;
}

// The module's style manager, in gpKrStyleManager from the module's load to its unload.
CKrStyleManager gKrStyleManager;
