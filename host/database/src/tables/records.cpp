// Symbol table records: names, the properties of each kind, and their DWG filing.
#include "db_internal.h"

#include <cmath>

using namespace cadhost::db;

CADHOST_RX_DEFINE_MEMBERS(AcDbSymbolTableRecord)
CADHOST_RX_DEFINE_MEMBERS(AcDbLayerTableRecord)
CADHOST_RX_DEFINE_MEMBERS(AcDbLinetypeTableRecord)
CADHOST_RX_DEFINE_MEMBERS(AcDbTextStyleTableRecord)
CADHOST_RX_DEFINE_MEMBERS(AcDbDimStyleTableRecord)
CADHOST_RX_DEFINE_MEMBERS(AcDbRegAppTableRecord)
CADHOST_RX_DEFINE_MEMBERS(AcDbUCSTableRecord)
CADHOST_RX_DEFINE_MEMBERS(AcDbViewTableRecord)
CADHOST_RX_DEFINE_MEMBERS(AcDbViewportTableRecord)

AcDbSymbolTableRecord::AcDbSymbolTableRecord() = default;
AcDbSymbolTableRecord::~AcDbSymbolTableRecord() = default;

Acad::ErrorStatus AcDbSymbolTableRecord::getName(std::wstring& name) const {
    name = name_;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbSymbolTableRecord::getName(ACHAR*& name) const {
    name = acutNewString(name_.c_str());
    return Acad::eOk;
}
const ACHAR* AcDbSymbolTableRecord::getName() const {
    return name_.c_str();
}
Acad::ErrorStatus AcDbSymbolTableRecord::setName(const ACHAR* name) {
    if (!name || !validSymbolName(name))
        return Acad::eInvalidSymbolTableName;
    if (Acad::ErrorStatus status = assertWriteEnabled(); status != Acad::eOk)
        return status;
    AcDbObjectId other = findRecord(ownerId(), name);
    if (!other.isNull() && other != objectId())
        return Acad::eDuplicateKey;
    name_ = name;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
    AcDbObject::dwgOutFields(filer);
    filer->writeString(name_);
    filer->writeInt32(flags_);
    return filer->filerStatus();
}
Acad::ErrorStatus AcDbSymbolTableRecord::dwgInFields(AcDbDwgFiler* filer) {
    if (AcDbObject::dwgInFields(filer) != Acad::eOk)
        return filer->filerStatus();
    std::wstring name;
    int32_t flags = 0;
    filer->readString(name);
    filer->readInt32(&flags);
    if (filer->filerStatus() == Acad::eOk)
        name_ = name, flags_ = flags;
    return filer->filerStatus();
}

// ---- layers ------------------------------------------------------------------------------------------
void AcDbLayerTableRecord::setColor(const AcCmColor& color) {
    if (assertWriteEnabled() == Acad::eOk)
        color_ = color;
}
void AcDbLayerTableRecord::setLinetypeObjectId(AcDbObjectId id) {
    if (assertWriteEnabled() == Acad::eOk)
        linetype_ = id;
}
Acad::ErrorStatus AcDbLayerTableRecord::setLineWeight(AcDb::LineWeight weight) {
    if (weight < -3 || weight > 211)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    weight_ = weight;
    return Acad::eOk;
}
void AcDbLayerTableRecord::setIsOff(bool off) {
    if (assertWriteEnabled() == Acad::eOk)
        off_ = off;
}
Acad::ErrorStatus AcDbLayerTableRecord::setIsFrozen(bool frozen) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    frozen_ = frozen;
    return Acad::eOk;
}
void AcDbLayerTableRecord::setIsLocked(bool locked) {
    if (assertWriteEnabled() == Acad::eOk)
        locked_ = locked;
}
Acad::ErrorStatus AcDbLayerTableRecord::setIsPlottable(bool plottable) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    plottable_ = plottable;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbLayerTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
    AcDbSymbolTableRecord::dwgOutFields(filer);
    filer->writeInt32(color_.colorMethod());
    filer->writeInt32(color_.colorMethod() == AcCmColor::kByColor ? int32_t(color_.rgb())
                                                                  : color_.colorIndex());
    filer->writeHardPointerId(linetype_);
    filer->writeInt32(weight_);
    filer->writeInt32((off_ ? 1 : 0) | (frozen_ ? 2 : 0) | (locked_ ? 4 : 0) | (plottable_ ? 8 : 0));
    return filer->filerStatus();
}
Acad::ErrorStatus AcDbLayerTableRecord::dwgInFields(AcDbDwgFiler* filer) {
    if (AcDbSymbolTableRecord::dwgInFields(filer) != Acad::eOk)
        return filer->filerStatus();
    int32_t method = 0, value = 0, weight = 0, flags = 0;
    AcDbObjectId linetype;
    filer->readInt32(&method);
    filer->readInt32(&value);
    filer->readHardPointerId(&linetype);
    filer->readInt32(&weight);
    filer->readInt32(&flags);
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    color_.setFiled(method, method == AcCmColor::kByColor ? 7 : value, uint32_t(value));
    linetype_ = linetype;
    weight_ = weight >= -3 && weight <= 211 ? AcDb::LineWeight(weight) : AcDb::kLnWtByLwDefault;
    off_ = flags & 1, frozen_ = flags & 2, locked_ = flags & 4, plottable_ = flags & 8;
    return Acad::eOk;
}

// ---- linetypes ---------------------------------------------------------------------------------------
Acad::ErrorStatus AcDbLinetypeTableRecord::setComments(const ACHAR* text) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    comments_ = text ? text : L"";
    return Acad::eOk;
}
double AcDbLinetypeTableRecord::dashLengthAt(int index) const {
    return index >= 0 && index < numDashes() ? dashes_[size_t(index)] : 0.0;
}
Acad::ErrorStatus AcDbLinetypeTableRecord::setNumDashes(int count) {
    if (count < 0 || count > 12)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    dashes_.resize(size_t(count), 0.0);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbLinetypeTableRecord::setDashLengthAt(int index, double length) {
    if (index < 0 || index >= numDashes())
        return Acad::eOutOfRange;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    dashes_[size_t(index)] = length;
    return Acad::eOk;
}
double AcDbLinetypeTableRecord::patternLength() const {
    double total = 0;
    for (double d : dashes_)
        total += std::fabs(d);
    return total;
}
Acad::ErrorStatus AcDbLinetypeTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
    AcDbSymbolTableRecord::dwgOutFields(filer);
    filer->writeString(comments_);
    filer->writeInt32(static_cast<int32_t>(dashes_.size()));
    for (double d : dashes_)
        filer->writeDouble(d);
    return filer->filerStatus();
}
Acad::ErrorStatus AcDbLinetypeTableRecord::dwgInFields(AcDbDwgFiler* filer) {
    if (AcDbSymbolTableRecord::dwgInFields(filer) != Acad::eOk)
        return filer->filerStatus();
    std::wstring comments;
    int32_t count = 0;
    filer->readString(comments);
    filer->readInt32(&count);
    if (filer->filerStatus() == Acad::eOk && (count < 0 || count > 12))
        filer->setFilerStatus(Acad::eDwgCorrupt);
    std::vector<double> dashes(filer->filerStatus() == Acad::eOk ? size_t(count) : 0);
    for (double& d : dashes)
        filer->readDouble(&d);
    if (filer->filerStatus() == Acad::eOk)
        comments_ = comments, dashes_ = dashes;
    return filer->filerStatus();
}

// ---- text styles ---------------------------------------------------------------------------------------
Acad::ErrorStatus AcDbTextStyleTableRecord::setTextSize(double size) {
    if (size < 0)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    size_ = size;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbTextStyleTableRecord::setXScale(double scale) {
    if (!(scale > 0))
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    xScale_ = scale;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbTextStyleTableRecord::setObliquingAngle(double angle) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    oblique_ = angle;
    return Acad::eOk;
}
void AcDbTextStyleTableRecord::setIsVertical(bool vertical) {
    if (assertWriteEnabled() == Acad::eOk)
        vertical_ = vertical;
}
Acad::ErrorStatus AcDbTextStyleTableRecord::fileName(std::wstring& name) const {
    name = file_;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbTextStyleTableRecord::setFileName(const ACHAR* name) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    file_ = name ? name : L"";
    return Acad::eOk;
}
Acad::ErrorStatus AcDbTextStyleTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
    AcDbSymbolTableRecord::dwgOutFields(filer);
    filer->writeDouble(size_);
    filer->writeDouble(xScale_);
    filer->writeDouble(oblique_);
    filer->writeBool(vertical_);
    filer->writeString(file_);
    return filer->filerStatus();
}
Acad::ErrorStatus AcDbTextStyleTableRecord::dwgInFields(AcDbDwgFiler* filer) {
    if (AcDbSymbolTableRecord::dwgInFields(filer) != Acad::eOk)
        return filer->filerStatus();
    double size = 0, xScale = 1, oblique = 0;
    bool vertical = false;
    std::wstring file;
    filer->readDouble(&size);
    filer->readDouble(&xScale);
    filer->readDouble(&oblique);
    filer->readBool(&vertical);
    filer->readString(file);
    if (filer->filerStatus() == Acad::eOk)
        size_ = size, xScale_ = xScale, oblique_ = oblique, vertical_ = vertical, file_ = file;
    return filer->filerStatus();
}

// ---- dimension styles ------------------------------------------------------------------------------------
#define CADHOST_POSITIVE_SETTER(CLASS, FUNCTION, FIELD)                                                      \
    Acad::ErrorStatus CLASS::FUNCTION(double value) {                                                        \
        if (!(value >= 0))                                                                                   \
            return Acad::eInvalidInput;                                                                      \
        if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)                                      \
            return s;                                                                                        \
        FIELD = value;                                                                                       \
        return Acad::eOk;                                                                                    \
    }
CADHOST_POSITIVE_SETTER(AcDbDimStyleTableRecord, setDimscale, scale_)
CADHOST_POSITIVE_SETTER(AcDbDimStyleTableRecord, setDimasz, arrow_)
CADHOST_POSITIVE_SETTER(AcDbDimStyleTableRecord, setDimtxt, text_)
#undef CADHOST_POSITIVE_SETTER

Acad::ErrorStatus AcDbDimStyleTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
    AcDbSymbolTableRecord::dwgOutFields(filer);
    filer->writeDouble(scale_);
    filer->writeDouble(arrow_);
    filer->writeDouble(text_);
    return filer->filerStatus();
}
Acad::ErrorStatus AcDbDimStyleTableRecord::dwgInFields(AcDbDwgFiler* filer) {
    if (AcDbSymbolTableRecord::dwgInFields(filer) != Acad::eOk)
        return filer->filerStatus();
    double v[3] = {1, 0.18, 0.18};
    for (double& d : v)
        filer->readDouble(&d);
    if (filer->filerStatus() == Acad::eOk)
        scale_ = v[0], arrow_ = v[1], text_ = v[2];
    return filer->filerStatus();
}

// ---- UCS, views and viewports
// -------------------------------------------------------------------------------
#define CADHOST_DEFINE_PLACE_RECORD(RECORD)                                                                  \
    void RECORD::setOrigin(const AcGePoint3d& p) {                                                           \
        if (assertWriteEnabled() == Acad::eOk)                                                               \
            origin_ = p;                                                                                     \
    }                                                                                                        \
    void RECORD::setAxes(const AcGeVector3d& x, const AcGeVector3d& y) {                                     \
        if (assertWriteEnabled() == Acad::eOk)                                                               \
            xAxis_ = x, yAxis_ = y;                                                                          \
    }                                                                                                        \
    Acad::ErrorStatus RECORD::dwgOutFields(AcDbDwgFiler* filer) const {                                      \
        AcDbSymbolTableRecord::dwgOutFields(filer);                                                          \
        filer->writePoint3d(origin_);                                                                        \
        filer->writeVector3d(xAxis_);                                                                        \
        filer->writeVector3d(yAxis_);                                                                        \
        return filer->filerStatus();                                                                         \
    }                                                                                                        \
    Acad::ErrorStatus RECORD::dwgInFields(AcDbDwgFiler* filer) {                                             \
        if (AcDbSymbolTableRecord::dwgInFields(filer) != Acad::eOk)                                          \
            return filer->filerStatus();                                                                     \
        AcGePoint3d o;                                                                                       \
        AcGeVector3d x, y;                                                                                   \
        filer->readPoint3d(&o);                                                                              \
        filer->readVector3d(&x);                                                                             \
        filer->readVector3d(&y);                                                                             \
        if (filer->filerStatus() == Acad::eOk)                                                               \
            origin_ = o, xAxis_ = x, yAxis_ = y;                                                             \
        return filer->filerStatus();                                                                         \
    }
CADHOST_DEFINE_PLACE_RECORD(AcDbUCSTableRecord)
CADHOST_DEFINE_PLACE_RECORD(AcDbViewTableRecord)
CADHOST_DEFINE_PLACE_RECORD(AcDbViewportTableRecord)
#undef CADHOST_DEFINE_PLACE_RECORD
