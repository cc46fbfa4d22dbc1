// The document scale record.
#include "geometry/KrsDocumentScale.h"

#include "kernel/KrsDocumentServices.h"
#include "kernel/KrsStyleServices.h"

#include "KRSTypes/KrsFailure.h"

#include <cwchar>

namespace {
// Reads a document's scale settings into one shared record and hands out a pointer to it.
// krsGetDocumentScaleInfo finds the parameters of the database's document, readScale classifies
// the scale text as named or numeric, and two more parameters are stored beside it.
constexpr int32_t kScaleParam = 1078;
constexpr int32_t kParam2009 = 2009;
constexpr int32_t kParam6244 = 6244;

KrsDocumentScaleInfo gScaleInfo;

// A whole text that is a number (surrounding blanks allowed).
bool parseNumber(const wchar_t* text, double& value) {
    wchar_t* end = nullptr;
    value = std::wcstod(text, &end);
    if (end == text)
        return false;
    while (*end == L' ' || *end == L'\t')
        ++end;
    return *end == L'\0';
}

void readScale(KrsDocumentParams& params, int standard) {
    KrsStringW text;
    // Just the kind is reset: scale keeps its previous value when no scale can be read, so callers
    // must look at kind first.
    gScaleInfo.kind = kKrsScaleNone;
    if (FAILED(params.getString(kScaleParam, standard, text)) || text.IsEmpty())
        return;
    const wchar_t* chars = text;
    double value = 0;
    // The search starts at the second character, so a leading slash alone does not make a name. A
    // factor of 100 gives the scale 0.01; zero is refused because it would be the divisor.
    if (std::wcschr(chars + 1, L'/')) {
        KrsStyleServices* styles = krsStyleServices();
        if (styles && styles->scaleByName(chars, value, true) && value != 0) {
            gScaleInfo.kind = kKrsScaleNamed;
            gScaleInfo.scale = 1.0 / value;
        }
    } else if (parseNumber(chars, value)) {
        gScaleInfo.kind = kKrsScaleNumeric;
        gScaleInfo.scale = value;
    }
}
} // namespace

KrsDocumentScaleInfo* krsGetDocumentScaleInfo(AcDbDatabase* database, int standard) {
    AcDbDatabase* pDb = database;
    RETERRIF3(!pDb, E_FAIL, &gScaleInfo);
    KrsDocumentServices* documents = krsDocumentServices();
    KrsDocumentParams* pDoc = documents ? documents->documentParams(pDb) : nullptr;
    RETERRIF3(!pDoc, E_FAIL, &gScaleInfo);
    readScale(*pDoc, standard);
    double value2009 = 0;
    // A failed read leaves the value from the preceding call.
    if (SUCCEEDED(pDoc->getDouble(kParam2009, standard, value2009)))
        gScaleInfo.param2009 = value2009;
    bool value6244 = false;
    if (SUCCEEDED(pDoc->getBool(kParam6244, standard, value6244)))
        gScaleInfo.param6244 = value6244;
    return &gScaleInfo;
}
