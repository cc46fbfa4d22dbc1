// The drawing standards: linetypes, the text style and the dimension styles of the drafting standard.
#include "geometry/KrsDrawingStandards.h"

#include "geometry/KrsUndoRecordingGuard.h"
#include "kernel/KrsPlatformContext.h"
#include "kernel/KrsStyleServices.h"

#include "IKrObjects/IKrsXmlNode.h"
#include "RotnCtl.h"
#include "db_all.h"

#include <cwchar>
#include <optional>
#include <string>

namespace {

// Prepares a host database for the drafting standard: loads linetypes, then creates or refreshes a
// text style and a dimension style. krsSetupDrawingStandards runs these steps under a document
// lock; the text style comes before the dimension style because its id is handed on as the
// dimension text style. The style names come from the style services, while the product id and the
// standard choose the values. A style that already exists is changed just when overwrite is set,
// though it can still be made current.
constexpr double kObliqueAngle = 0.26179938783333334; // 15 degrees
constexpr const wchar_t* kStandardFont = L"VQ_Gost2304.shx";

std::wstring gStandardLinetypeFile;

void loadLinetype(AcDbDatabase* database, const wchar_t* name) {
    if (name && *name)
        database->loadLineTypeFile(name, krsStandardLinetypeFile());
}

AcCmColor byBlockColor() {
    AcCmColor color;
    color.setColorIndex(0);
    return color;
}

AcDbObjectId arrowBlock(AcDbDatabase* database, const wchar_t* name) {
    AcDbObjectId block;
    acdbGetDimArrowBlock(database, name, block);
    return block;
}

// DIMBLK serves both ends, while DIMBLK1 and DIMBLK2 serve one end each when DIMSAH is on; setting
// all three gives the same arrow either way.
void setArrows(AcDbDimStyleTableRecord* style, AcDbObjectId block) {
    style->setDimblk(block);
    style->setDimblk1(block);
    style->setDimblk2(block);
}

// The main style's values of one column of the standard's table (mode 8, standards 1, 2 and others).
void setMainStyleValues(AcDbDimStyleTableRecord* style, AcDbDatabase* database, AcDbObjectId textStyleId,
                        int column) {
    KrsStyleServices* styles = krsStyleServices();
    // Exactly one flag holds for the columns the caller passes (8, 1, 2 or 0). Column 2, for
    // example, gets DIMDLI 7, DIMEXE 2, DIMEXO 0.625 and DIMASZ 2.5.
    const bool mode8 = column == 8, first = column == 1, second = column == 2, other = column == 0;
    style->setDimdli(mode8 || first ? 8 : second ? 7 : 3.75);
    style->setDimexe(mode8 ? 1 : second ? 2 : 1.25);
    style->setDimexo(mode8 || first ? 0 : 0.625);
    style->setDimasz(mode8 || first ? 3 : 2.5);
    style->setDimcen(mode8 ? 3 : first ? 5 : 2.5);
    style->setDimtxsty(textStyleId);
    style->setDimtxt(mode8 || first ? 3 : 2.5);
    style->setDimtad(1);
    style->setDimgap(mode8 ? 1 : 0.625);
    // Columns 1 and 0 do not touch the suppression switches, so an existing style that is
    // overwritten keeps its own.
    if (mode8 || second) {
        style->setDimsd1(mode8);
        style->setDimsd2(mode8);
        style->setDimse1(mode8);
        style->setDimse2(mode8);
    }
    if (mode8)
        style->setDimtix(true);
    style->setDimtih(false);
    style->setDimtoh(first);
    if (!mode8)
        style->setDimtfac(other ? 1 : 0.75);
    if (first || second)
        style->setDimarcsym(1);
    style->setDimtfill(1);
    style->setDimtmove(first || second ? 1 : 0);
    style->setDimtofl(!mode8);
    // DIMSCALE multiplies the sizes above: in column 8 a text height of 3 is drawn as 0.3. A value
    // of 0 leaves the factor to the host, which derives it from the viewport.
    style->setDimscale(mode8 ? 0.1 : second ? (styles ? styles->currentScale(true) : 1.0) : 0);
    style->setDimdec(first || second ? 3 : 2);
    style->setDimadec(first || second ? 3 : 0);
    // 8 drops the trailing zeros of lengths, so with three decimals 12.500 reads 12.5; the 0 of
    // column 8 keeps them.
    style->setDimzin(mode8 ? 0 : 8);
    style->setDimazin(first || second ? 2 : 0);
    if (!mode8)
        style->setDimtzin(8);
    style->setDimrnd(0);
    style->setDimdsep(first || second ? L',' : L'.');
    if (other) {
        style->setDimaltd(3);
        style->setDimalttd(3);
        style->setDimaltf(0.0394);
        style->setDimtolj(0);
        style->setDimtdec(2);
    }
    // Oblique strokes replace the arrowheads, and DIMDLE lets the dimension line run 2 past the
    // extension lines.
    if (second) {
        setArrows(style, arrowBlock(database, L"_Oblique"));
        style->setDimldrblk(AcDbObjectId());
        style->setDimsah(false);
        style->setDimdle(2);
        style->setDimclrd(byBlockColor());
        style->setDimclre(byBlockColor());
        style->setDimlwd(AcDb::kLnWtByBlock);
        style->setDimlwe(AcDb::kLnWtByBlock);
    }
}

// The child styles of standard 2, by suffix: angular, diameter, leader, radial.
enum class ChildKind { Angular, Diameter, Leader, Radial };

// Fills a child style with fixed values for its kind. Nothing is copied from the main style: what
// is not set here stays as the new record has it.
void setChildStyleValues(AcDbDimStyleTableRecord* style, AcDbDatabase* database, AcDbObjectId textStyleId,
                         ChildKind kind) {
    style->setDimtxsty(textStyleId);
    style->setDimclrd(byBlockColor());
    style->setDimlwd(AcDb::kLnWtByBlock);
    style->setDimtad(1);
    style->setDimgap(0.625);
    style->setDimtih(false);
    style->setDimtoh(true);
    style->setDimrnd(0);
    style->setDimadec(0);
    style->setDimdec(0);
    style->setDimtfill(1);
    // Leaders have no extension lines or second arrow, so they take a dot and their sizes and
    // leave before those settings.
    if (kind == ChildKind::Leader) {
        style->setDimldrblk(arrowBlock(database, L"_Dot"));
        style->setDimasz(1);
        style->setDimtxt(2.5);
        return;
    }
    style->setDimsd1(false);
    style->setDimsd2(false);
    if (kind == ChildKind::Angular) {
        style->setDimse1(false);
        style->setDimse2(false);
    }
    style->setDimclre(byBlockColor());
    style->setDimlwe(AcDb::kLnWtByBlock);
    if (kind == ChildKind::Angular) {
        style->setDimdli(7);
        style->setDimexo(0.625);
    }
    setArrows(style, arrowBlock(database, L"_Open30"));
    style->setDimasz(2.5);
    if (kind != ChildKind::Angular)
        style->setDimcen(2.5);
    style->setDimtxt(2.5);
    if (kind != ChildKind::Angular)
        style->setDimtofl(true);
    if (kind == ChildKind::Diameter) {
        style->setDimatfit(1);
        style->setDimupt(true);
        style->setDimtmove(0);
    }
    if (kind == ChildKind::Angular)
        style->setDimarcsym(1);
    style->setDimdsep(L',');
}

// Adds the missing children of the main style to a table already open for write. The host finds a
// child by the parent's name plus a suffix for the dimension kind, so "Main" yields "Main$2" for
// angular dimensions. A child that exists is left as it is, even when the main style was
// overwritten.
void addChildStyles(AcDbDimStyleTable* table, AcDbDatabase* database, const wchar_t* mainName,
                    AcDbObjectId textStyleId) {
    const struct {
        const wchar_t* suffix;
        ChildKind kind;
    } children[] = {{L"$2", ChildKind::Angular},
                    {L"$3", ChildKind::Diameter},
                    {L"$7", ChildKind::Leader},
                    {L"$4", ChildKind::Radial}};
    for (const auto& child : children) {
        const std::wstring name = std::wstring(mainName) + child.suffix;
        if (table->has(name.c_str()))
            continue;
        auto* style = new AcDbDimStyleTableRecord;
        style->setName(name.c_str());
        setChildStyleValues(style, database, textStyleId, child.kind);
        // A successful add hands the record to the database, and it then just needs closing; after
        // a failed one it still belongs to this function and is deleted.
        if (table->add(style) != Acad::eOk) {
            delete style;
            continue;
        }
        style->close();
    }
}

void logSkippedProperty(HRESULT hr, const wchar_t* text) {
    krsLogError(hr, text, __FILE__, __LINE__);
}

// DIMDEC and DIMADEC of the style from the settings: the "prop" children of the "dimstyle" element
// whose name is the style's (matched here, not spelt into the path, so a name with quotes selects
// nothing else).
void applyXmlDecimals(AcDbDimStyleTableRecord* style, const wchar_t* styleName) {
    KrsStyleServices* styles = krsStyleServices();
    IKrsXmlNode* settings = styles ? styles->xmlSettings() : nullptr;
    if (!settings)
        return;
    KrsArray<IKrsXmlNode*> dimStyles;
    if (FAILED(settings->selectNodes(L"dimstyles/dimstyle", dimStyles)))
        return;
    for (int i = 0; i < dimStyles.GetSize(); ++i) {
        KrsStringW name;
        if (dimStyles[i]->getAttribute(L"name", name) != S_OK || name.Compare(styleName) != 0)
            continue;
        KrsArray<IKrsXmlNode*> props;
        dimStyles[i]->selectNodes(L"prop", props);
        for (int j = 0; j < props.GetSize(); ++j) {
            IKrsXmlNode* pDSProp = props[j];
            KrsStringW st;
            if (const HRESULT hr = pDSProp->getAttribute(L"name", st); FAILED(hr)) {
                logSkippedProperty(hr,
                                   L"ERRCONTINUE2 marco, expr:xmlReadAttribute(pDSProp, _T(\"name\"), st) ");
                continue;
            }
            // Property names ignore case, unlike the style name above. Other properties are passed
            // over without a log entry.
            const bool dec = st.CompareNoCase(L"dimdec") == 0, adec = st.CompareNoCase(L"dimadec") == 0;
            if (!dec && !adec)
                continue;
            int i2 = 0;
            if (const HRESULT hr = krsReadXmlInteger(pDSProp, L"value", i2); FAILED(hr)) {
                logSkippedProperty(hr,
                                   L"ERRCONTINUE2 marco, expr:xmlReadAttribute(pDSProp, _T(\"value\"), i) ");
                continue;
            }
            if (dec)
                style->setDimdec(i2);
            else
                style->setDimadec(i2);
        }
    }
}

void makeDimStyleCurrent(AcDbDatabase* database, AcDbObjectId id) {
    // The host's dimension variables are the current style's values.
    database->setDimstyle(id);
}

} // namespace

const wchar_t* krsStandardLinetypeFile() {
    // Built from the context at each use: the data folder and the product do not change while the
    // platform runs, and tests change them between cases.
    gStandardLinetypeFile = static_cast<const wchar_t*>(krsContextText(KRS_TEXT_DATA_FOLDER));
    // No separator is put in, so the folder text has to end with one. Each call rewrites the
    // shared string, so a pointer from an earlier call must not be kept.
    gStandardLinetypeFile += krsContextProductId() == 8 ? L"Lotwise.lin" : L"GOST 2.303-68.lin";
    return gStandardLinetypeFile.c_str();
}

// Takes the attribute as a decimal integer with optional trailing blanks: "3 " gives 3, "3x" gives
// E_FAIL. On failure value is left untouched.
HRESULT krsReadXmlInteger(IKrsXmlNode* node, const wchar_t* name, int& value) {
    KrsStringW text;
    if (!node || node->getAttribute(name, text) != S_OK || text.IsEmpty())
        return E_FAIL;
    wchar_t* end = nullptr;
    const long number = std::wcstol(text, &end, 10);
    while (end && (*end == L' ' || *end == L'\t'))
        ++end;
    if (!end || *end || number < INT32_MIN || number > INT32_MAX)
        return E_FAIL;
    value = static_cast<int>(number);
    return S_OK;
}

// A nonzero index loads that one linetype whatever the product; 0 loads the product's set, which
// is empty for product 32.
void krsLoadStandardLinetypes(AcDbDatabase* database, int32_t index) {
    if (!database)
        return;
    KrsStyleServices* styles = krsStyleServices();
    if (index != 0) {
        KrsStringW name;
        if (styles && styles->standardLinetypeName(index, name) == S_OK)
            loadLinetype(database, name);
        return;
    }
    const int32_t product = krsContextProductId();
    if (product == 8) {
        for (const wchar_t* name : {L"LW_WINDOW", L"LW_WINDOW_WALL", L"LW_CUTCONTOUR", L"LW_PROPERTY_DASH"})
            loadLinetype(database, name);
        return;
    }
    if (product == 32 || !styles)
        return;
    for (const int32_t code : {4, 3, 5, 6, 8, 9}) {
        KrsStringW name;
        if (styles->standardLinetypeName(code, name) == S_OK)
            loadLinetype(database, name);
    }
}

// textStyleId is written when the style is found or added; otherwise it keeps the caller's value.
// Once the table is open for write, each exit has to close it.
void krsSetupStandardTextStyle(AcDbDatabase* database, bool overwrite, AcDbObjectId& textStyleId,
                               bool makeCurrent) {
    KrsStyleServices* styles = krsStyleServices();
    AcDbTextStyleTable* table = nullptr;
    if (!database || database->getSymbolTable(table, AcDb::kForWrite) != Acad::eOk)
        return;
    const KrsStringW name = styles ? styles->currentTextStyle(true) : KrsStringW();
    if (name.IsEmpty()) {
        table->close();
        return;
    }
    AcDbTextStyleTableRecord* style = nullptr;
    bool added = true;
    if (table->getAt(name, style, AcDb::kForWrite) != Acad::eOk) {
        style = new AcDbTextStyleTableRecord;
        style->setName(name);
        if (table->add(textStyleId, style) != Acad::eOk) {
            delete style;
            style = nullptr;
            added = false;
        }
    } else {
        textStyleId = style->objectId();
        // Without overwrite the font, the slant and the database's text size stay as they are; the
        // style can still become current.
        if (!overwrite) {
            style->close();
            table->close();
            if (makeCurrent)
                database->setTextstyle(textStyleId);
            return;
        }
    }
    if (style) {
        style->setObliquingAngle(krsContextProductId() == 2 ? 0.0 : kObliqueAngle);
        style->setFileName(kStandardFont);
        const double scale = styles ? styles->currentScale(KrOSKALikeScale(nullptr, KRS_STANDARD)) : 1.0;
        // At scale 100 the default text height becomes 500 drawing units.
        database->setTextsize(5 * scale);
        style->close();
    }
    table->close();
    if (makeCurrent && added)
        database->setTextstyle(textStyleId);
}

void krsSetupStandardDimStyle(AcDbDatabase* database, bool overwrite, AcDbObjectId textStyleId,
                              bool makeCurrent) {
    KrsStyleServices* styles = krsStyleServices();
    const KrsStringW name = styles ? styles->currentDimStyle(true) : KrsStringW();
    AcDbDimStyleTable* table = nullptr;
    // The table is opened last, so leaving here for a missing database or name leaves nothing to
    // close.
    if (!database || name.IsEmpty() || database->getSymbolTable(table, AcDb::kForWrite) != Acad::eOk)
        return;
    AcDbDimStyleTableRecord* style = nullptr;
    AcDbObjectId styleId;
    if (table->getAt(name, style, AcDb::kForWrite) == Acad::eOk) {
        styleId = style->objectId();
        if (!overwrite) {
            style->close();
            table->close();
            if (makeCurrent)
                makeDimStyleCurrent(database, styleId);
            return;
        }
    } else {
        style = new AcDbDimStyleTableRecord;
        style->setName(name);
        if (table->add(styleId, style) != Acad::eOk) {
            delete style;
            table->close();
            return;
        }
    }
    const int32_t standard = styles ? styles->standard() : 0;
    // The product bit 8 outranks the standard: with it set, standard 2 still gives column 8 and no
    // child styles.
    const int column = (krsContextProductId() & 8) ? 8 : standard == 1 ? 1 : standard == 2 ? 2 : 0;
    setMainStyleValues(style, database, textStyleId, column);
    if (column == 2)
        addChildStyles(table, database, name, textStyleId);
    // Runs after the table values so that the settings win: DIMDEC 3 from column 2 becomes 1 if
    // the XML says 1. Child styles do not get these decimals.
    applyXmlDecimals(style, name);
    style->close();
    if (makeCurrent)
        makeDimStyleCurrent(database, styleId);
    table->close();
}

// Returns 0 without touching the database when the context turns host features off. A null
// database means the working one; if there is none either, the error code comes back.
int krsSetupDrawingStandards(AcDbDatabase* database, bool overwrite, bool makeCurrent) {
    if (krsContextFlags() & KRS_CONTEXT_NO_HOST_FEATURES)
        return 0;
    if (!database)
        database = acdbHostApplicationServices()->workingDatabase();
    if (!database)
        return KRS_STANDARDS_NO_DATABASE;
    // The lock must come before the writes below. It is declared ahead of the guard, so the guard
    // is destroyed first, with the document still locked.
    AcAxDocLock lock(database, AcAp::kWrite);
    KrsUndoRecordingGuard undoOff(database);
    krsLoadStandardLinetypes(database, 0);
    AcDbObjectId textStyleId;
    krsSetupStandardTextStyle(database, overwrite, textStyleId, makeCurrent);
    krsSetupStandardDimStyle(database, overwrite, textStyleId, makeCurrent);
    return 0;
}
