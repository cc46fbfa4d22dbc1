// The entity base: common properties, extents, transformation, and colours and extents.
#include "entities/proxies.h"
#include "filers/field_list.h"

#include <algorithm>

using namespace cadhost::db;

// ---- colours ---------------------------------------------------------------------------------------
Acad::ErrorStatus AcCmColor::setColorIndex(int index) {
    // A refused index leaves the colour unchanged. Otherwise the index alone decides the method: 0
    // is ByBlock, 256 is ByLayer, and 1 to 255 are palette colours.
    if (index < 0 || index > 256)
        return Acad::eInvalidInput;
    index_ = index;
    rgb_ = 0;
    method_ = index == 0 ? kByBlock : index == 256 ? kByLayer : kByACI;
    return Acad::eOk;
}
int AcCmColor::colorIndex() const {
    // ByLayer, ByBlock and foreground report fixed numbers whatever index_ holds. A true colour
    // reports its stored index, which is 7 after setRGB but may differ after setFiled.
    return method_ == kByLayer ? 256 : method_ == kByBlock ? 0 : method_ == kForeground ? 7 : index_;
}
Acad::ErrorStatus AcCmColor::setColorMethod(Method method) {
    return cadhost::db::setColorMethodOf(*this, method, method_, index_, rgb_);
}
Acad::ErrorStatus AcCmColor::setRGB(uint8_t r, uint8_t g, uint8_t b) {
    method_ = kByColor;
    // Packed as 0xRRGGBB: 255, 128, 0 becomes 0xFF8000.
    rgb_ = (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    index_ = 7;
    return Acad::eOk;
}
// Restores a colour from filed values and always ends with a usable one. Apart from true colour
// and foreground, the method is ignored and follows from the index; an index out of range, such as
// 300, becomes ByLayer.
void AcCmColor::setFiled(int method, int index, uint32_t rgb) {
    if (method == kByColor) {
        setRGB(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
        // Has to follow setRGB, which resets the index to 7.
        index_ = std::clamp(index, 0, 256);
    } else if (method == kForeground) {
        setColorMethod(kForeground);
    } else if (setColorIndex(index) != Acad::eOk) {
        setColorIndex(256);
    }
}

// ---- extents ----------------------------------------------------------------------------------------
void AcDbExtents::addPoint(const AcGePoint3d& p) {
    // The first point becomes both corners. Taking min and max with the corners of an empty box
    // would pull their meaningless values into the result.
    if (empty_) {
        min_ = max_ = p;
        empty_ = false;
        return;
    }
    min_.set(std::min(min_.x, p.x), std::min(min_.y, p.y), std::min(min_.z, p.z));
    max_.set(std::max(max_.x, p.x), std::max(max_.y, p.y), std::max(max_.z, p.z));
}
void AcDbExtents::addExt(const AcDbExtents& other) {
    // An empty box has no real corners, so adding it changes nothing.
    if (!other.empty_) {
        addPoint(other.min_);
        addPoint(other.max_);
    }
}
Acad::ErrorStatus AcDbExtents::set(const AcGePoint3d& min, const AcGePoint3d& max) {
    // Reversed corners are refused and the old box stays. Equal ones are fine, so a flat box or a
    // single point is allowed.
    if (min.x > max.x || min.y > max.y || min.z > max.z)
        return Acad::eInvalidExtents;
    min_ = min, max_ = max, empty_ = false;
    return Acad::eOk;
}
void AcDbExtents::expandBy(const AcGeVector3d& v) {
    if (empty_)
        return;
    addPoint(min_ + v);
    addPoint(max_ + v);
}
void AcDbExtents::transformBy(const AcGeMatrix3d& m) {
    if (empty_)
        return;
    // Collected separately, because min_ and max_ are needed unchanged until the last corner is
    // done.
    AcDbExtents result;
    for (int i = 0; i < 8; ++i) {
        // The three bits of i choose min or max for x, y and z; i = 5 gives max x, min y, max z.
        // All eight corners are needed, since a rotation can make any of them the outermost. The
        // result encloses the turned box, not the geometry, so it can grow: a unit square turned
        // 45 degrees gets a box about 1.414 wide.
        AcGePoint3d corner((i & 1) ? max_.x : min_.x, (i & 2) ? max_.y : min_.y, (i & 4) ? max_.z : min_.z);
        result.addPoint(corner.transformBy(m));
    }
    *this = result;
}

// ---- entity properties ------------------------------------------------------------------------------
CADHOST_RX_DEFINE_MEMBERS(AcDbEntity)

AcDbEntity::AcDbEntity() : props_(new Props) {}
AcDbEntity::~AcDbEntity() {
    // The constructor allocates the properties, and each entity owns its own set.
    delete props_;
}

namespace {
// An entity not yet in a drawing resolves names against the working database. That can be null
// too, so callers have to check the result.
AcDbDatabase* databaseFor(const AcDbEntity* entity) {
    return entity->database() ? entity->database() : acdbHostApplicationServices()->workingDatabase();
}
bool validWeight(int w) {
    static const int kWeights[] = {0,  5,  9,  13,  15,  18,  20,  25,  30,  35,  40, 50, 53, 60,
                                   70, 80, 90, 100, 106, 120, 140, 158, 200, 211, -1, -2, -3};
    // Only the listed values pass, with no rounding to a neighbour: 25 is accepted and 26 is not.
    // setLineWeight refuses the others, while DXF reading turns them into ByLayer.
    return std::find(std::begin(kWeights), std::end(kWeights), w) != std::end(kWeights);
}
} // namespace

AcCmColor AcDbEntity::color() const {
    return props_->color;
}
Acad::ErrorStatus AcDbEntity::setColor(const AcCmColor& color, bool) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    props_->color = color;
    return Acad::eOk;
}
AcCmTransparency AcDbEntity::transparency() const {
    AcCmTransparency transparency;
    // kNotFiled marks an entity that has no transparency value of its own; the caller then gets a
    // default-constructed one.
    if (props_->transparency != Props::kNotFiled)
        transparency.serializeIn(static_cast<uint32_t>(props_->transparency));
    return transparency;
}
Acad::ErrorStatus AcDbEntity::setTransparency(const AcCmTransparency& transparency, bool) {
    // Checked ahead of assertWriteEnabled, as in the other setters that validate, so a refused
    // value never gets as far as the object's write state.
    if (transparency.isInvalid())
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    // By layer is not filed unless the entity had a filed value (written back as it now is).
    props_->transparency = transparency.isByLayer() && props_->transparency == Props::kNotFiled
                               ? Props::kNotFiled
                               : int64_t(transparency.serializeOut());
    return Acad::eOk;
}
int AcDbEntity::colorIndex() const {
    return props_->color.colorIndex();
}
Acad::ErrorStatus AcDbEntity::setColorIndex(int index, bool) {
    if (index < 0 || index > 256)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    return props_->color.setColorIndex(index);
}

std::wstring AcDbEntity::layer() const {
    return recordName(props_->layer);
}
AcDbObjectId AcDbEntity::layerId() const {
    return props_->layer;
}
Acad::ErrorStatus AcDbEntity::setLayer(const ACHAR* name, bool doSubents) {
    AcDbDatabase* db = databaseFor(this);
    // A missing database is reported ahead of a missing name.
    if (!db || !name)
        return db ? Acad::eInvalidInput : Acad::eNoDatabase;
    AcDbObjectId id = findRecord(db->layerTableId(), name);
    // The overload taking an id does the type and write checks, so both ways of setting a layer
    // obey the same rules.
    return id.isNull() ? Acad::eKeyNotFound : setLayer(id, doSubents);
}
Acad::ErrorStatus AcDbEntity::setLayer(AcDbObjectId id, bool) {
    // Ids of all kinds share one type, so this keeps a linetype's or an entity's id from being
    // stored as a layer.
    if (!id.isDerivedFrom(AcDbLayerTableRecord::desc()))
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    props_->layer = id;
    return Acad::eOk;
}

std::wstring AcDbEntity::linetype() const {
    return recordName(props_->linetype);
}
AcDbObjectId AcDbEntity::linetypeId() const {
    return props_->linetype;
}
Acad::ErrorStatus AcDbEntity::setLinetype(const ACHAR* name, bool doSubents) {
    AcDbDatabase* db = databaseFor(this);
    if (!db || !name)
        return db ? Acad::eInvalidInput : Acad::eNoDatabase;
    AcDbObjectId id = findRecord(db->linetypeTableId(), name);
    // Same path as setLayer by name, with the linetype table: an unknown name gives eKeyNotFound
    // and changes nothing.
    return id.isNull() ? Acad::eKeyNotFound : setLinetype(id, doSubents);
}
Acad::ErrorStatus AcDbEntity::setLinetype(AcDbObjectId id, bool) {
    if (!id.isDerivedFrom(AcDbLinetypeTableRecord::desc()))
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    props_->linetype = id;
    return Acad::eOk;
}

double AcDbEntity::linetypeScale() const {
    return props_->linetypeScale;
}
Acad::ErrorStatus AcDbEntity::setLinetypeScale(double scale, bool) {
    // Written as a negation so that NaN is refused along with zero and negative scales; scale <= 0
    // would let NaN through.
    if (!(scale > 0))
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    props_->linetypeScale = scale;
    return Acad::eOk;
}
AcDb::LineWeight AcDbEntity::lineWeight() const {
    return props_->weight;
}
Acad::ErrorStatus AcDbEntity::setLineWeight(AcDb::LineWeight weight, bool) {
    if (!validWeight(weight))
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    props_->weight = weight;
    return Acad::eOk;
}
AcDb::Visibility AcDbEntity::visibility() const {
    return props_->visibility;
}
Acad::ErrorStatus AcDbEntity::setVisibility(AcDb::Visibility visibility, bool) {
    // The enum can carry any number through a cast, so only the two known states are let in.
    if (visibility != AcDb::kVisible && visibility != AcDb::kInvisible)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    props_->visibility = visibility;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setPropertiesFrom(const AcDbEntity* other, bool) {
    if (!other)
        return Acad::eNullObjectPointer;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    Props& p = *props_;
    // Copied field by field and not as a whole Props, because that also holds state such as the
    // draw count, which belongs to this entity alone.
    const Props& o = *other->props_;
    p.color = o.color, p.layer = o.layer, p.linetype = o.linetype;
    p.linetypeScale = o.linetypeScale, p.weight = o.weight, p.visibility = o.visibility;
    return Acad::eOk;
}

void AcDbEntity::setDatabaseDefaults(AcDbDatabase* database) {
    if (!database)
        database = databaseFor(this);
    // With no database at all, or an entity not open for write, nothing is set and nothing is
    // reported.
    if (!database || assertWriteEnabled() != Acad::eOk)
        return;
    // Takes the drawing's current layer, linetype, colour, linetype scale and line weight, the
    // values a newly drawn entity gets. Visibility is left as it is.
    props_->layer = database->clayer();
    props_->linetype = database->celtype();
    props_->color = database->cecolor();
    props_->linetypeScale = database->celtscale();
    props_->weight = database->celweight();
}

Acad::ErrorStatus AcDbEntity::draw() {
    // The call is recorded before the drawing happens, so it precedes whatever the drawing itself
    // records. The class name falls back to "?" when isA gives null.
    cadhost::record("draw(" + cadhost::detail::narrow(isA() ? isA()->name() : L"?") + ", " +
                    cadhost::detail::narrow(objectId().handle().asText()) + ")");
    cadhost::detail::drawEntityNow(this);
    return Acad::eOk;
}
int AcDbEntity::drawCount() const {
    // Raised by noteDrawn, not by draw itself.
    return props_->draws;
}
void AcDbEntity::recordGraphicsModified(bool setModified) {
    // Without write access the call does nothing, so it cannot mark an entity that is open only
    // for read.
    if (setModified && isWriteEnabled())
        markGraphicsModified(this);
}

namespace cadhost::db {
void noteDrawn(AcDbEntity* entity) {
    // Counts without asking for write access, since drawing does not change the entity's data.
    ++entity->props_->draws;
}
} // namespace cadhost::db

uint32_t AcDbEntity::subSetAttributes(AcGiDrawableTraits* traits) {
    // Traits may be null, in which case the caller still gets the flags that say whether the
    // entity is visible.
    if (traits) {
        const AcCmColor& color = props_->color;
        if (color.isByColor())
            traits->setTrueColor(AcCmEntityColor(color.red(), color.green(), color.blue()));
        else
            traits->setColor(static_cast<uint16_t>(color.colorIndex()));
        traits->setLayer(props_->layer);
        traits->setLineType(props_->linetype);
        traits->setLineTypeScale(props_->linetypeScale);
        traits->setLineWeight(props_->weight);
    }
    return props_->visibility == AcDb::kInvisible ? kDrawableIsAnEntity | kDrawableIsInvisible
                                                  : kDrawableIsAnEntity;
}
bool AcDbEntity::subWorldDraw(AcGiWorldDraw*) {
    // True says the drawing is complete and no separate pass per viewport is needed, which fits
    // the empty subViewportDraw below.
    return true;
}
void AcDbEntity::subViewportDraw(AcGiViewportDraw*) {}

// A proxy reaches as far as its record tells (entities/proxy_extents.cpp); other classes say themselves.
Acad::ErrorStatus AcDbEntity::subGetGeomExtents(AcDbExtents& extents) const {
    // The cast gives null for anything but a proxy, and the test then stops before proxyExtents. A
    // class with geometry has to override this or its extents are reported as invalid.
    const auto* proxy = AcDbProxyEntity::cast(this);
    return proxy && proxyExtents(*proxy, extents) ? Acad::eOk : Acad::eInvalidExtents;
}
Acad::ErrorStatus AcDbEntity::subTransformBy(const AcGeMatrix3d&) {
    // The base knows no geometry, so a class that can be moved or scaled has to override this.
    return Acad::eNotApplicable;
}

// ---- filing -------------------------------------------------------------------------------------------
namespace {
// An application's entity written to a drawing file leaves what it draws for when its application is
// not there: the byte count (92) and the bytes in chunks (310). The host's own classes leave nothing.
void writeProxyGraphics(const AcDbEntity& entity, AcDbDxfFiler* filer) {
    const AcRxClass* cls = entity.isA();
    // Graphics are left only in a real drawing file, not for other uses of the filer. The null
    // test on the class must stay ahead of the appName call.
    if (filer->filerType() != AcDb::kFileFiler || !cls || std::wstring(cls->appName()) == L"cadhost" ||
        !entity.isDatabaseResident())
        return;
    // saveProxyGraphics takes a non-const entity, hence the cast.
    const std::string bytes = cadhost::detail::saveProxyGraphics(const_cast<AcDbEntity*>(&entity));
    // With nothing drawn, the count is left out too, so no group 92 appears without data after it.
    if (bytes.empty())
        return;
    filer->writeInt32(92, static_cast<int32_t>(bytes.size()));
    // A DXF binary chunk holds at most 127 bytes, written as 254 hex digits. 300 bytes go out as
    // 127, 127 and 46; std::min stops the last chunk at the end of the data.
    for (size_t at = 0; at < bytes.size(); at += 127)
        filer->writeBinaryChunk(310,
                                std::vector<uint8_t>(bytes.begin() + long(at),
                                                     bytes.begin() + long(std::min(bytes.size(), at + 127))));
}
} // namespace

// A layer or linetype that a DXF file names and the drawing lacks reads as layer "0" or ByLayer;
// a line weight that is none of the standard ones reads as ByLayer, a linetype scale that is not
// positive as 1.
template <> const FieldList& FieldsOf<AcDbEntity>::list() {
    using E = AcDbEntity;
    // Built once and shared by all entities. Each accessor goes through props_, where the values
    // live. Transparency is written only once the entity has a filed value, and proxy graphics
    // have a DXF writer but no reader here.
    static const FieldList fields({
        marker(L"AcDbEntity"),
        name(8, 1,
             via<E>([](const E& e) { return e.props_->layer; },
                    [](E& e, AcDbObjectId id) { e.props_->layer = id; }),
             &AcDbDatabase::layerTableId, L"0", &AcDbDatabase::layerZero),
        name(6, 2,
             via<E>([](const E& e) { return e.props_->linetype; },
                    [](E& e, AcDbObjectId id) { e.props_->linetype = id; }),
             &AcDbDatabase::linetypeTableId, L"ByLayer", &AcDbDatabase::byLayerLinetype),
        part<E>(0, {.dwgOut = [](const E& e, AcDbDwgFiler* f) { fileColor(f, e.props_->color); },
                    .dwgIn = [](E& e, AcDbDwgFiler* f) { readColor(f, e.props_->color); },
                    .dxfOut =
                        [](const E& e, AcDbDxfFiler* f) {
                            // The index goes along with the colour, so a true colour also carries
                            // its stored index.
                            writeDxfColor(f, e.props_->color, e.props_->color.colorIndex());
                        },
                    .dxfIn = [](E& e, DxfGroups& groups,
                                AcDbDxfFiler*) { takeDxfColor(groups, 256, e.props_->color); }}),
        int16(370, 4,
              via<E>([](const E& e) { return int(e.props_->weight); },
                     [](E& e, int w) {
                         // Checked before the cast, so the enum never holds a weight that
                         // setLineWeight would refuse.
                         e.props_->weight = validWeight(w) ? AcDb::LineWeight(w) : AcDb::kLnWtByLayer;
                     })),
        real(48, 3,
             via<E>([](const E& e) { return e.props_->linetypeScale; },
                    [](E& e, double scale) { e.props_->linetypeScale = scale > 0 ? scale : 1.0; })),
        int16(60, 5,
              via<E>([](const E& e) { return int(e.props_->visibility); },
                     [](E& e, int v) { e.props_->visibility = v ? AcDb::kInvisible : AcDb::kVisible; })),
        carried(writtenWhen<E>([](const E& e) { return e.props_->transparency != E::Props::kNotFiled; },
                               field(440, Dxf::Int32, kNotInDwg, Dwg::None,
                                     via<E>([](const E& e) { return e.props_->transparency; },
                                            [](E& e, int64_t value) { e.props_->transparency = value; })))),
        part<E>(kNotInDwg, {.dxfOut = writeProxyGraphics}),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbEntity, AcDbObject)
