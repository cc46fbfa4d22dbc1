// The DXF filer: group-code/value items with subclass markers.
#include "db_internal.h"

#include <cstring>

// Holds a list of DXF groups, each a code with its value, and a position for reading them in
// order. The code alone settles what form a value has, by way of the kRanges table. The writers
// end in writeItem, which refuses codes outside that table, while reading goes by readItem, with
// peekItem and atSubclassData to look ahead. Handles, object ids and binary data are all kept as
// text.
CADHOST_RX_DEFINE_MEMBERS(AcDbDxfFiler)

using DxfForm = AcDbDxfFiler::ValueForm;

bool AcDbDxfFiler::Item::operator==(const Item& o) const {
    return code == o.code && text == o.text && std::memcmp(reals, o.reals, sizeof reals) == 0 &&
           integer == o.integer;
}

namespace {
// Both ends belong to the range.
struct Range {
    int from, to;
    DxfForm form;
};
// The ranges do not overlap, so the order does not affect the result. Codes in the gaps are
// invalid: 330 falls in 320 to 369 and is a handle, while 85 lies between 79 and 90 and has no
// range.
constexpr Range kRanges[] = {
    {0, 9, DxfForm::Text},         {10, 18, DxfForm::Point},       {20, 37, DxfForm::Real},
    {38, 59, DxfForm::Real},       {60, 79, DxfForm::Integer},     {90, 99, DxfForm::Integer},
    {100, 102, DxfForm::Text},     {105, 105, DxfForm::Handle},    {110, 112, DxfForm::Point},
    {120, 139, DxfForm::Real},     {140, 149, DxfForm::Real},      {160, 179, DxfForm::Integer},
    {210, 210, DxfForm::Point},    {220, 239, DxfForm::Real},      {270, 299, DxfForm::Integer},
    {300, 309, DxfForm::Text},     {310, 319, DxfForm::Binary},    {320, 369, DxfForm::Handle},
    {370, 389, DxfForm::Integer},  {390, 399, DxfForm::Handle},    {400, 409, DxfForm::Integer},
    {410, 419, DxfForm::Text},     {420, 429, DxfForm::Integer},   {430, 439, DxfForm::Text},
    {440, 459, DxfForm::Integer},  {460, 469, DxfForm::Real},      {470, 479, DxfForm::Text},
    {480, 481, DxfForm::Handle},   {999, 999, DxfForm::Text},      {1000, 1003, DxfForm::Text},
    {1004, 1004, DxfForm::Binary}, {1005, 1009, DxfForm::Text},    {1010, 1013, DxfForm::Point},
    {1020, 1042, DxfForm::Real},   {1060, 1071, DxfForm::Integer},
};
const Range* rangeOf(int code) {
    for (const Range& r : kRanges)
        if (code >= r.from && code <= r.to)
            return &r;
    return nullptr;
}
} // namespace

DxfForm AcDbDxfFiler::formOf(int code) {
    const Range* r = rangeOf(code);
    // An unknown code also comes out as Text, so isValidCode has to be asked where the difference
    // matters.
    return r ? r->form : DxfForm::Text;
}
bool AcDbDxfFiler::isValidCode(int code) {
    return rangeOf(code) != nullptr;
}

AcDbDxfFiler::AcDbDxfFiler(AcDb::FilerType type, AcDbDatabase* database) : type_(type), database_(database) {}
AcDbDxfFiler::~AcDbDxfFiler() = default;

Acad::ErrorStatus AcDbDxfFiler::writeItem(const Item& item) {
    if (!isValidCode(item.code))
        return status_ = Acad::eInvalidDxfCode;
    items_.push_back(item);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbDxfFiler::writeItem(int code, const ACHAR* text) {
    Item item;
    item.code = code;
    item.text = text ? text : L"";
    return writeItem(item);
}
Acad::ErrorStatus AcDbDxfFiler::writeInteger(int code, int64_t value) {
    Item item;
    item.code = code;
    item.integer = value;
    return writeItem(item);
}
Acad::ErrorStatus AcDbDxfFiler::writeDouble(int code, double value) {
    Item item;
    item.code = code;
    item.reals[0] = value;
    return writeItem(item);
}
Acad::ErrorStatus AcDbDxfFiler::writePoint3d(int code, const AcGePoint3d& p) {
    Item item;
    item.code = code;
    item.reals[0] = p.x, item.reals[1] = p.y, item.reals[2] = p.z;
    // For a point the integer holds the number of coordinates, so that (1, 2) and (1, 2, 0) remain
    // distinct.
    item.integer = 3;
    return writeItem(item);
}
Acad::ErrorStatus AcDbDxfFiler::writePoint2d(int code, const AcGePoint2d& p) {
    Item item;
    item.code = code;
    item.reals[0] = p.x, item.reals[1] = p.y;
    item.integer = 2;
    return writeItem(item);
}
Acad::ErrorStatus AcDbDxfFiler::writeVector3d(int code, const AcGeVector3d& v) {
    return writePoint3d(code, AcGePoint3d(v.x, v.y, v.z));
}
Acad::ErrorStatus AcDbDxfFiler::writeHandle(int code, AcDbHandle handle) {
    return writeItem(code, handle.asText().c_str());
}
Acad::ErrorStatus AcDbDxfFiler::writeObjectId(int code, AcDbObjectId id) {
    // A null id writes no group at all and still succeeds, so its absence is how a reader sees it.
    return id.isNull() ? Acad::eOk : writeHandle(code, id.handle());
}
Acad::ErrorStatus AcDbDxfFiler::writeBinaryChunk(int code, const std::vector<uint8_t>& bytes) {
    static const wchar_t kHex[] = L"0123456789ABCDEF";
    std::wstring text;
    for (uint8_t b : bytes) {
        // The high half of the byte comes first: 63 is written as 3F.
        text.push_back(kHex[b >> 4]);
        text.push_back(kHex[b & 15]);
    }
    return writeItem(code, text.c_str());
}

Acad::ErrorStatus AcDbDxfFiler::readItem(Item& item) {
    if (status_ != Acad::eOk)
        return status_;
    if (position_ >= items_.size())
        return Acad::eEndOfFile;
    item = items_[position_++];
    return Acad::eOk;
}
const AcDbDxfFiler::Item* AcDbDxfFiler::peekItem() const {
    // The pointer leads into the list and holds only until the list is changed.
    return position_ < items_.size() ? &items_[position_] : nullptr;
}
Acad::ErrorStatus AcDbDxfFiler::pushBackItem() {
    if (position_ == 0)
        return Acad::eInvalidInput;
    --position_;
    return Acad::eOk;
}
bool AcDbDxfFiler::atSubclassData(const ACHAR* name) {
    const Item* next = peekItem();
    // The marker is passed over only when the name matches, so after a refusal the caller can try
    // another name at the same place.
    if (next && next->code == AcDb::kDxfSubclass && name && next->text == name) {
        ++position_;
        return true;
    }
    return false;
}
AcDbObjectId AcDbDxfFiler::idOf(const Item& item) {
    AcDbObjectId id;
    const AcDbHandle handle(item.text.c_str());
    // An unknown handle gets an id made for it, so groups may refer to objects that come later.
    // Without a database, or with a null handle, the id stays null.
    if (database_ && !handle.isNull())
        database_->getAcDbObjectId(id, true, handle);
    return id;
}
