// Geometry attributes to host entities, and the styles a list of geometries needs.
#include "geometry/KrsApplyProperties.h"

#include "kernel/KrsColors.h"
#include "kernel/KrsDocumentServices.h"
#include "kernel/KrsStyleServices.h"
#include "geometry/KrsLinetypes.h"

#include "KRSGeometry/krsRepeatedShape.h"
#include "KRSGeometry/krsText.h"
#include "KRSTypes/KrsFailure.h"

namespace {

// Bits of KrGeomPartState::flags. A set bit lets the part state's value replace the geometry's:
// flags 2 takes the line weight from the part state and leaves the colour to the geometry.
constexpr uint32_t kPartStateColor = 1;
constexpr uint32_t kPartStateLineWeight = 2;

// The code is the geometry's linetype code, by which a standard gives colours and, in the next
// helper, line weights. Without style services both answer 0.
uint32_t standardColor(int32_t code, int standard) {
    KrsStyleServices* styles = krsStyleServices();
    return styles ? styles->standardColor(code, standard) : 0;
}
int32_t standardLineWeight(int32_t code, int standard) {
    KrsStyleServices* styles = krsStyleServices();
    return styles ? styles->standardLineWeight(code, standard) : 0;
}

// The first source present decides: the linetype name, then the code, then the reference entity. A
// code that finds no linetype leaves the entity's linetype alone and does not fall back to the
// reference.
void applyLinetype(AcDbEntity* entity, const KrsEntityGeometry& geometry, AcDbEntity* reference) {
    if (const wchar_t* name = geometry.getSProperty(kKrGeomPropLineTypeName)) {
        entity->setLinetype(name, true);
        return;
    }
    if (geometry.m_lineType != KRS_LINETYPE_NOT_SET) {
        AcDbObjectId id;
        if (!krsGetLinetypeId(id, geometry.m_lineType, nullptr).isNull())
            entity->setLinetype(id, true);
        return;
    }
    if (reference)
        entity->setLinetype(reference->linetypeId(), true);
}

void applyColor(AcDbEntity* entity, const KrsEntityGeometry& geometry, int standard, AcDbEntity* reference,
                const KrGeomPartState* partState) {
    uint32_t color = partState && (partState->flags & kPartStateColor) ? partState->color : geometry.m_color;
    // The geometry's linetype settles a by-standard colour, even one that came from the part
    // state. Without a linetype there is nothing to look up, so the colour counts as not set and
    // the reference supplies it.
    if (color == KRS_COLOR_BY_STANDARD)
        color = geometry.m_lineType == KRS_LINETYPE_NOT_SET ? KRS_COLOR_NOT_SET
                                                            : standardColor(geometry.m_lineType, standard);
    if (color != KRS_COLOR_NOT_SET)
        entity->setColor(KrColorToAcCmColor(color), true);
    else if (reference)
        entity->setColor(reference->color(), true);
}

void applyLineWeight(AcDbEntity* entity, const KrsEntityGeometry& geometry, int standard,
                     AcDbEntity* reference, const KrGeomPartState* partState) {
    int32_t weight = partState && (partState->flags & kPartStateLineWeight) ? partState->lineWeight
                                                                            : geometry.m_lineWeight;
    // Resolved as for the colour, and before the conversion below, which needs an actual weight.
    if (weight == KRS_LINEWEIGHT_BY_STANDARD)
        weight = geometry.m_lineType == KRS_LINETYPE_NOT_SET
                     ? KRS_LINEWEIGHT_NOT_SET
                     : standardLineWeight(geometry.m_lineType, standard);
    if (weight != KRS_LINEWEIGHT_NOT_SET)
        entity->setLineWeight(krsToAcDbLineWeight(weight), true);
    else if (reference)
        entity->setLineWeight(reference->lineWeight(), true);
}

bool hasCode(const KrsLinetypeCodes& codes, int32_t code) {
    for (int i = 0; i < codes.GetSize(); ++i)
        if (codes[i] == code)
            return true;
    return false;
}
void addCode(KrsLinetypeCodes& codes, int32_t code) {
    // Codes of 0 or below and repeats are dropped, so callers can pass codes untested: 3, 0, 3, 5
    // leaves 3, 5.
    if (code > 0 && !hasCode(codes, code))
        codes.Add(code);
}

// Collects what the geometries use (steps 2 and 3); nested lists go through the same walk.
void collectStyles(AcDbDatabase* database, const krsGeomEntArray& geometries,
                   const KrGeomExtendedPropArray* properties, KrsTextStyleNames& textStyles,
                   KrsLinetypeCodes& codes) {
    for (int i = 0; i < geometries.GetSize(); ++i) {
        const KrsEntityGeometry& geometry = geometries[i];
        addCode(codes, geometry.m_lineType);
        if (geometry.geometryType() == kKrsText) {
            const krsText* text = geometry.text();
            textStyles.Add(text->textStyleName());
            // Nested lists get null properties: the extended properties belong to the outer call,
            // which adds them once after its loop.
            if (text->geometry().GetSize() > 0)
                collectStyles(database, text->geometry(), nullptr, textStyles, codes);
        } else if (geometry.geometryType() == kKrsRepeatedShape) {
            collectStyles(database, geometry.getRepeatedShape()->elements, nullptr, textStyles, codes);
        }
    }
    if (!properties)
        return;
    // A name wins over the code, as in applyLinetype. It becomes a code through the database, so a
    // name the database lacks adds nothing.
    if (const wchar_t* name = properties->getSProperty(kKrGeomPropLineTypeName)) {
        AcDbObjectId id;
        if (!KrGetLinetypeId(id, name, database).isNull())
            addCode(codes, krsGetLinetypeCode(id));
    } else {
        addCode(codes, properties->getIProperty(kKrGeomPropLineType));
    }
}

void createMissingTextStyles(AcDbDatabase* database, const KrsTextStyleNames& names) {
    AcDbTextStyleTable* table = nullptr;
    // If the table cannot be opened, each name counts as missing and goes to createTextStyle.
    const bool tableOpen = database->getSymbolTable(table, AcDb::kForRead) == Acad::eOk;
    KrsArray<KrsStringW> missing;
    for (KRS_POSITION position = names.GetStartPosition(); position;) {
        KrsStringW* name = nullptr;
        KrsNoValue* unused = nullptr;
        names.GetNextAssoc(position, name, unused);
        if (!tableOpen || !table->has(*name))
            missing.Add(*name);
    }
    // Names are gathered first and styles created only after this close, because adding a record
    // needs the table open for writing, which the host refuses while it is open for reading.
    if (tableOpen)
        table->close();
    KrsStyleServices* styles = krsStyleServices();
    for (int i = 0; styles && i < missing.GetSize(); ++i)
        styles->createTextStyle(missing[i]);
}

void loadMissingStandardLinetypes(AcDbDatabase* database, const KrsLinetypeCodes& codes) {
    KrsStyleServices* styles = krsStyleServices();
    AcDbLinetypeTable* table = nullptr;
    // The services are tested before the table is opened, so this return leaves no table open.
    if (!styles || database->getSymbolTable(table, AcDb::kForRead) != Acad::eOk)
        return;
    KrsLinetypeCodes kept;
    // The walk runs backwards, so the loading order is reversed: codes 1, 4, 7, all missing, load
    // as 7, 4, 1.
    for (int i = codes.GetSize() - 1; i >= 0; --i) {
        KrsStringW name;
        if (styles->standardLinetypeName(codes[i], name) == S_OK && !name.IsEmpty() && !table->has(name))
            kept.Add(codes[i]);
    }
    // Closed before loading, which has to write to this same table.
    table->close();
    KrsDocumentServices* documents = krsDocumentServices();
    for (int i = 0; documents && i < kept.GetSize(); ++i)
        documents->loadStandardLinetypes(database, kept[i]);
}

} // namespace

void krsApplyGeometryProperties(AcDbEntity* entity, const KrsEntityGeometry& geometry, int standard,
                                AcDbEntity* reference, const KrGeomPartState* partState) {
    if (!entity)
        return;
    // An attribute the geometry does not set comes from the reference; without a reference the
    // entity keeps its own. The part state reaches only colour and line weight.
    applyLinetype(entity, geometry, reference);
    applyColor(entity, geometry, standard, reference, partState);
    applyLineWeight(entity, geometry, standard, reference, partState);
    // The scale is tested by the property's presence, not by a marker value as colour and weight
    // are.
    if (geometry.hasProperty(kKrGeomPropLineTypeScale))
        entity->setLinetypeScale(geometry.getRProperty(kKrGeomPropLineTypeScale), true);
    else if (reference)
        entity->setLinetypeScale(reference->linetypeScale(), true);
    if (const wchar_t* layer = geometry.getSProperty(kKrGeomPropLayer))
        entity->setLayer(layer, true);
    else if (reference)
        entity->setLayer(reference->layerId(), true);
}

void krsApplyExtendedProperties(AcDbEntity* entity, const KrGeomExtendedPropArray& properties, int standard,
                                AcDbEntity* reference) {
    // A temporary geometry carries the properties, so the same rules decide here as for real
    // geometries.
    KrsEntityGeometry geometry;
    geometry.m_lineType = properties.getIProperty(kKrGeomPropLineType);
    geometry.m_color = static_cast<uint32_t>(properties.getIProperty(kKrGeomPropColor));
    geometry.m_lineWeight = properties.getIProperty(kKrGeomPropLineWeight);
    // Scale and layer are copied only when present; set regardless, they would count as given and
    // hide the reference's values.
    if (properties.hasProperty(kKrGeomPropLineTypeScale))
        geometry.setRProperty(kKrGeomPropLineTypeScale, properties.getRProperty(kKrGeomPropLineTypeScale));
    if (const wchar_t* layer = properties.getSProperty(kKrGeomPropLayer))
        geometry.setSProperty(kKrGeomPropLayer, layer);
    krsApplyGeometryProperties(entity, geometry, standard, reference, nullptr);
}

HRESULT krsPrepareStylesForGeometry(AcDbDatabase* database, const krsGeomEntArray& geometries,
                                    const KrGeomExtendedPropArray* properties, KrsTextStyleNames* textStyles,
                                    KrsLinetypeCodes* linetypeCodes) {
    AcDbDatabase* pDb = database;
    RETERRIF(!pDb, E_FAIL);
    // The two collections go together: both given or both null.
    if ((textStyles == nullptr) != (linetypeCodes == nullptr)) {
        krsLogError(E_FAIL, L"RETERRIF marco, expr: pMapTS && !pArrLT || !pMapTS && pArrLT ", __FILE__,
                    __LINE__);
        return E_FAIL;
    }
    // Without collections from the caller, this call gathers into local ones and then creates what
    // is missing. With them it only adds to the caller's collections and creates nothing, so
    // several lists can be gathered before one creation step.
    const bool topLevel = textStyles == nullptr;
    KrsTextStyleNames localStyles;
    KrsLinetypeCodes localCodes;
    collectStyles(database, geometries, properties, topLevel ? localStyles : *textStyles,
                  topLevel ? localCodes : *linetypeCodes);
    if (topLevel) {
        createMissingTextStyles(database, localStyles);
        loadMissingStandardLinetypes(database, localCodes);
    }
    return S_OK;
}
