/*
 * Holds a snapshot of a host dimension style and formats numbers by its rules. fill reads the
 * named style and remembers that name; setType then replaces the snapshot with the child style for
 * a dimension type, or with the parent when there is no such child. Getters and formatValue answer
 * from the snapshot without opening the host record again, so later changes to the host style are
 * not seen until the next read. Call fill before setType, because the child's name is built from
 * the remembered one.
 */
#include "documents/CKrDimStyle.h"

#include "KRSTypes/KrsFailure.h"
#include "geometry/KrsArrowBlockNames.h"
#include "geometry/KrsLinetypes.h"
#include "kernel/KrsColors.h"
#include "host_api.h"

#include <cwchar>

namespace {

// The angular dimension type, whose values use the angular decimal places and zero rules.
constexpr int32_t kAngularType = 2;

// The host's child style suffix of a dimension type; empty for a type without one.
const wchar_t* childSuffix(int32_t type) {
    // The suffix digit is not the type number: type 3 gives $4 and type 4 gives $3. An unlisted
    // type gives an empty suffix, so setType reads the parent style itself.
    switch (type) {
    case 1:
        return L"$0";
    case 2:
        return L"$2";
    case 3:
        return L"$4";
    case 4:
        return L"$3";
    case 5:
        return L"$6";
    default:
        return L"";
    }
}

// The four answers of a zero-suppression variable (DIMZIN, DIMTZIN, DIMALTZ, DIMALTTZ).
struct ZeroRules {
    bool leadingShown, trailingShown, feetSuppressed, inchesSuppressed;
};
// The two low bits hold one feet and inches code from 0 to 3, while bits 4 and 8 hide leading and
// trailing zeros. A value of 8 hides trailing zeros only and, with code 0, suppresses both zero
// feet and zero inches; code 1 suppresses neither, 2 only the inches and 3 only the feet.
ZeroRules zeroRules(int value) {
    const int feetInches = value & 3;
    return {(value & 4) == 0, (value & 8) == 0, feetInches == 0 || feetInches == 3,
            feetInches == 0 || feetInches == 2};
}

// The name of the text style record; empty when it does not open or has none.
KrsStringW textStyleName(AcDbObjectId id) {
    AcDbTextStyleTableRecord* record = nullptr;
    if (id.isNull() || acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk || !record)
        return KrsStringW();
    const wchar_t* name = record->getName();
    // The result is built before close because the name pointer comes from the open record.
    KrsStringW result(name ? name : L"");
    record->close();
    return result;
}

void reportNotImplemented() {
    KRS_ASSERT_AT(false, "Not implemented", __FILE__, __LINE__);
}

} // namespace

// m_styleName is set here alone and only on success, so setType always starts from the style that
// was asked for, while m_name follows whichever record was read last.
HRESULT CKrDimStyle::fill(const wchar_t* name) {
    const HRESULT hr = readStyle(name);
    if (SUCCEEDED(hr))
        m_styleName = m_name;
    return hr;
}

HRESULT CKrDimStyle::readStyle(const wchar_t* name) {
    AcDbDatabase* pDb = acdbHostApplicationServices()->workingDatabase();
    if (!name || !pDb)
        return E_FAIL;
    AcDbDimStyleTable* table = nullptr;
    if (pDb->getSymbolTable(table, AcDb::kForRead) != Acad::eOk || !table)
        return E_FAIL;
    AcDbDimStyleTableRecord* record = nullptr;
    const Acad::ErrorStatus status = table->getAt(name, record, AcDb::kForRead);
    // The table is closed before the status is tested, so it does not stay open when the style is
    // missing. The record stays open on its own.
    table->close();
    if (status != Acad::eOk || !record)
        return E_FAIL;
    // The values are gathered in a local and stored at the end, so any failure above leaves the
    // previous snapshot whole. setType relies on this when it tries a child style that may not
    // exist.
    Values values;
    read(*record, values);
    const wchar_t* stored = record->getName();
    record->close();
    m_name = stored && *stored ? stored : name;
    m_values = values;
    return S_OK;
}

void CKrDimStyle::read(const AcDbDimStyleTableRecord& r, Values& v) {
    v.dimadec = r.dimadec();
    v.dimdec = r.dimdec();
    v.dimaltd = r.dimaltd();
    v.dimtdec = r.dimtdec();
    v.dimalttd = r.dimalttd();
    v.dimblk1 = krsGetArrowIndexOfBlock(r.dimblk1());
    v.dimblk2 = krsGetArrowIndexOfBlock(r.dimblk2());
    v.dimblk = krsGetArrowIndexOfBlock(r.dimblk());
    v.dimsah = r.dimsah();
    v.dimldrblk = krsGetArrowIndexOfBlock(r.dimldrblk());
    v.dimasz = r.dimasz();
    v.dimtxt = r.dimtxt();
    v.dimtfac = r.dimtfac();
    v.dimdsep = r.dimdsep();
    // The host variables say what is suppressed and the snapshot says what is shown, hence the
    // negation on these four.
    v.extensionLine1Shown = !r.dimse1();
    v.extensionLine2Shown = !r.dimse2();
    v.dimensionLine1Shown = !r.dimsd1();
    v.dimensionLine2Shown = !r.dimsd2();
    v.dimdli = r.dimdli();

    const ZeroRules zin = zeroRules(r.dimzin()), tzin = zeroRules(r.dimtzin()), altz = zeroRules(r.dimaltz()),
                    alttz = zeroRules(r.dimalttz());
    v.dimzinLeadingShown = zin.leadingShown;
    v.dimzinTrailingShown = zin.trailingShown;
    // The angular variable has its own bit layout, 1 for leading and 2 for trailing zeros, so it
    // cannot go through zeroRules. A value of 2 keeps the leading zero and hides the trailing
    // ones.
    v.dimazinLeadingShown = (r.dimazin() & 1) == 0;
    v.dimazinTrailingShown = (r.dimazin() & 2) == 0;
    v.dimaltzLeadingShown = altz.leadingShown;
    v.dimaltzTrailingShown = altz.trailingShown;
    v.dimtzinLeadingShown = tzin.leadingShown;
    v.dimtzinTrailingShown = tzin.trailingShown;
    v.dimalttzLeadingShown = alttz.leadingShown;
    v.dimalttzTrailingShown = alttz.trailingShown;
    v.dimzinFeetSuppressed = zin.feetSuppressed;
    v.dimzinInchesSuppressed = zin.inchesSuppressed;
    v.dimtzinFeetSuppressed = tzin.feetSuppressed;
    v.dimtzinInchesSuppressed = tzin.inchesSuppressed;
    v.dimaltzFeetSuppressed = altz.feetSuppressed;
    v.dimaltzInchesSuppressed = altz.inchesSuppressed;
    v.dimalttzFeetSuppressed = alttz.feetSuppressed;
    v.dimalttzInchesSuppressed = alttz.inchesSuppressed;

    v.textStyle = textStyleName(r.dimtxsty());
    v.dimtolj = r.dimtolj();
    v.dimtad = r.dimtad();
    v.dimscale = r.dimscale();
    v.dimlfac = r.dimlfac();
    v.dimaltf = r.dimaltf();
    v.dimfxl = r.dimfxl();
    v.dimupt = r.dimupt();
    v.dimalt = r.dimalt();
    v.dimapost = r.dimapost();
    v.dimpost = r.dimpost();
    v.dimatfit = r.dimatfit();
    v.dimcen = r.dimcen();
    v.dimclrt = KrColorFromAcCmColor(r.dimclrt());
    v.dimclrd = KrColorFromAcCmColor(r.dimclrd());
    v.dimclre = KrColorFromAcCmColor(r.dimclre());
    v.dimdle = r.dimdle();
    v.dimexe = r.dimexe();
    v.dimexo = r.dimexo();
    v.dimjust = r.dimjust();
    v.dimlim = r.dimlim();
    v.dimaltu = r.dimaltu();
    v.dimaunit = r.dimaunit();
    v.dimfrac = r.dimfrac();
    v.dimlunit = r.dimlunit();
    v.dimlwd = KrLineWeightFromAcad(r.dimlwd());
    v.dimlwe = KrLineWeightFromAcad(r.dimlwe());
    v.dimrnd = r.dimrnd();
    v.dimaltrnd = r.dimaltrnd();
    v.dimsoxd = r.dimsoxd();
    v.dimtih = r.dimtih();
    v.dimtix = r.dimtix();
    v.dimtm = r.dimtm();
    v.dimtp = r.dimtp();
    v.dimtmove = r.dimtmove();
    v.dimtofl = r.dimtofl();
    v.dimtoh = r.dimtoh();
    v.dimtol = r.dimtol();
    v.dimtsz = r.dimtsz();
    v.dimtvp = r.dimtvp();
    v.dimfxlon = r.dimfxlon();
    v.dimjogang = r.dimjogang();
    v.dimgap = r.dimgap();
    v.dimtfill = r.dimtfill();
    v.dimtfillclr = KrColorFromAcCmColor(r.dimtfillclr());
    v.dimarcsym = r.dimarcsym();
    v.dimltype = krsGetLinetypeCode(r.dimltype());
    v.dimltex1 = krsGetLinetypeCode(r.dimltex1());
    v.dimltex2 = krsGetLinetypeCode(r.dimltex2());
    v.dimtxtdirection = r.dimtxtdirection();
    v.dimmzf = r.dimmzf();
    v.dimmzs = r.dimmzs();
    v.dimaltmzf = r.dimaltmzf();
    v.dimaltmzs = r.dimaltmzs();
}

// For a style named Base and type 2 this reads Base$2, and falls back to Base when that is
// missing. The type is stored in both cases, so the angular rules apply even with the parent's
// values. If neither style can be read, the type and snapshot stay as they were.
HRESULT CKrDimStyle::setType(int32_t type) {
    // The child style's name is made from the style that was asked for, also after an earlier
    // setType filled the snapshot from another child style.
    KrsStringW child = m_styleName;
    child += childSuffix(type);
    if (FAILED(readStyle(child)) && FAILED(readStyle(m_styleName)))
        return E_FAIL;
    m_type = type;
    return S_OK;
}

// The angular type is tested first, so its places win even when alternate units are on.
// formatValue chooses its zero rules in the same order; keep the two in step.
int32_t CKrDimStyle::getDecimalPlaces() {
    if (m_type == kAngularType)
        return m_values.dimadec;
    return m_values.dimalt ? m_values.dimaltd : m_values.dimdec;
}

// Zero means the first arrow and any other value the second.
int32_t CKrDimStyle::getArrow(int32_t which) {
    return which ? m_values.dimblk2 : m_values.dimblk1;
}

bool CKrDimStyle::isExtensionLineShown(int32_t which) {
    return which == 0 ? m_values.extensionLine1Shown : m_values.extensionLine2Shown;
}

bool CKrDimStyle::isDimensionLineShown(int32_t which) {
    return which == 0 ? m_values.dimensionLine1Shown : m_values.dimensionLine2Shown;
}

HRESULT CKrDimStyle::setTextStyle(const wchar_t*) {
    reportNotImplemented();
    return E_NOTIMPL;
}

HRESULT CKrDimStyle::setDimtolj(int32_t) {
    reportNotImplemented();
    return E_NOTIMPL;
}

HRESULT CKrDimStyle::setDimtad(int32_t) {
    reportNotImplemented();
    return E_NOTIMPL;
}

void CKrDimStyle::setTextMovable(bool) {
    reportNotImplemented();
}

// Changes the snapshot only; the host style is not written, and the next successful fill or
// setType overwrites the value.
HRESULT CKrDimStyle::setDimfxl(double value) {
    m_values.dimfxl = value;
    return S_OK;
}

// Works on the text with a point and puts in the style's separator last. With two places, both
// zero rules hiding and a comma as separator, 0.5 goes from 0.50 to 0.5, then .5, and ends as ,5.
KrsStringW CKrDimStyle::formatValue(double value) {
    KrsStringW formatted;
    formatted.Format(L"%.*f", static_cast<int>(getDecimalPlaces()), value);
    std::wstring text = static_cast<const wchar_t*>(formatted);

    bool leadingShown = m_values.dimzinLeadingShown, trailingShown = m_values.dimzinTrailingShown;
    if (m_type == kAngularType) {
        leadingShown = m_values.dimazinLeadingShown;
        trailingShown = m_values.dimazinTrailingShown;
    } else if (m_values.dimalt) {
        leadingShown = m_values.dimaltzLeadingShown;
        trailingShown = m_values.dimaltzTrailingShown;
    }

    // Zeros are trimmed only when there is a point; otherwise 100 with no decimal places would
    // shrink to 1. The point goes too once nothing follows it, so 3.00 becomes 3.
    if (text.find(L'.') != std::wstring::npos && !trailingShown) {
        while (!text.empty() && text.back() == L'0')
            text.pop_back();
        if (!text.empty() && text.back() == L'.')
            text.pop_back();
    }
    const size_t first = text.find_first_not_of(L' ');
    text.erase(0, first == std::wstring::npos ? text.size() : first);
    const size_t point = text.find(L'.');
    // Requiring a point keeps a plain 0, which is what 0.00 has become by now, from turning into
    // empty text. Only the first character is tested, so 10.5 is unchanged and -0.5 keeps its zero
    // behind the sign.
    if (point != std::wstring::npos && point > 0 && !leadingShown && text[0] == L'0')
        text.erase(0, 1);
    // The separator is replaced last because every step above searches for a point.
    const size_t separator = text.find(L'.');
    if (separator != std::wstring::npos)
        text[separator] = m_values.dimdsep;
    return KrsStringW(text.c_str());
}
