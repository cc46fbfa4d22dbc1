// The DWG filer: a typed sequence of values, and its byte form used in drawing files.
#include "db_internal.h"

#include <bit>
#include <cstdlib>
#include <cstring>

// Keeps a list of values, each tagged with its kind: writes append to it, and reads take from it
// in the same order. The readers share one position and one status, and a read that asks for the
// wrong kind or passes the end sets the status, which then stops the reads after it. The list can
// be turned into bytes with appendBytes or toBytes, and fromBytes rebuilds it from them and
// rewinds to the start. Object ids travel as handles and become ids again through the filer's
// database.
CADHOST_RX_DEFINE_MEMBERS(AcDbDwgFiler)

using Kind = AcDbDwgFiler::Kind;

bool AcDbDwgFiler::Item::operator==(const Item& o) const {
    // Reals are compared by their bits, so 0.0 and -0.0 differ while a NaN equals a NaN with the
    // same bits.
    return kind == o.kind && integer == o.integer && std::memcmp(reals, o.reals, sizeof reals) == 0 &&
           text == o.text && bytes == o.bytes && handle == o.handle;
}

AcDbDwgFiler::AcDbDwgFiler(AcDb::FilerType type, AcDbDatabase* database) : type_(type), database_(database) {}
AcDbDwgFiler::~AcDbDwgFiler() = default;

const char* AcDbDwgFiler::kindName(Kind kind) {
    // The table is indexed by the number of the kind, so its order has to follow the enumeration.
    // A number past the end gives "?", as slot 0 does.
    static const char* const kNames[] = {"?",
                                         "Bool",
                                         "Int8",
                                         "Int16",
                                         "Int32",
                                         "Int64",
                                         "UInt32",
                                         "Double",
                                         "String",
                                         "Bytes",
                                         "Point2d",
                                         "Point3d",
                                         "Vector3d",
                                         "Scale3d",
                                         "HardOwnershipId",
                                         "SoftOwnershipId",
                                         "HardPointerId",
                                         "SoftPointerId",
                                         "Handle"};
    const auto index = static_cast<size_t>(kind);
    return index < std::size(kNames) ? kNames[index] : "?";
}

namespace {
// A new item at the end of the sequence, filled in place (no item is made and moved per value).
AcDbDwgFiler::Item& appendDwgItem(std::vector<AcDbDwgFiler::Item>& items, Kind kind) {
    // The reference holds until the next append, which may move the whole list, so each writer
    // fills its item before adding another.
    AcDbDwgFiler::Item& item = items.emplace_back();
    item.kind = kind;
    return item;
}
} // namespace

Acad::ErrorStatus AcDbDwgFiler::put(Item item) {
    items_.push_back(std::move(item));
    return Acad::eOk;
}

// Reading goes through here, which is what makes failures stick. If the next item is an Int32 and
// readDouble is called, the status becomes eFilerError, the position stays on the Int32, and a
// readInt32 after that fails too. Callers may therefore make several reads in a row and check the
// status once.
const AcDbDwgFiler::Item* AcDbDwgFiler::take(Kind kind) {
    if (status_ != Acad::eOk)
        return nullptr;
    if (position_ >= items_.size()) {
        status_ = Acad::eEndOfFile;
        return nullptr;
    }
    if (items_[position_].kind != kind) {
        status_ = Acad::eFilerError;
        return nullptr;
    }
    // The pointer leads into the list itself and holds only until the list is changed.
    return &items_[position_++];
}

// Every integer type is widened to 64 bits and cast back on reading, so a UInt32 of 4294967295 is
// held as that positive number and comes back unchanged. The kind still records the type, so an
// Int16 cannot be read as an Int32. A null pointer on reading skips the value but moves past the
// item.
#define CADHOST_INTEGER_FILING(NAME, TYPE, KIND)                                                             \
    Acad::ErrorStatus AcDbDwgFiler::write##NAME(TYPE value) {                                                \
        Item& item = appendDwgItem(items_, Kind::KIND);                                                      \
        item.integer = static_cast<int64_t>(value);                                                          \
        return Acad::eOk;                                                                                    \
    }                                                                                                        \
    Acad::ErrorStatus AcDbDwgFiler::read##NAME(TYPE* value) {                                                \
        const Item* item = take(Kind::KIND);                                                                 \
        if (item && value)                                                                                   \
            *value = static_cast<TYPE>(item->integer);                                                       \
        return status_;                                                                                      \
    }
CADHOST_INTEGER_FILING(Bool, bool, Bool)
CADHOST_INTEGER_FILING(Int8, int8_t, Int8)
CADHOST_INTEGER_FILING(Int16, int16_t, Int16)
CADHOST_INTEGER_FILING(Int32, int32_t, Int32)
CADHOST_INTEGER_FILING(UInt32, uint32_t, UInt32)
CADHOST_INTEGER_FILING(Int64, int64_t, Int64)
#undef CADHOST_INTEGER_FILING

Acad::ErrorStatus AcDbDwgFiler::writeDouble(double value) {
    Item& item = appendDwgItem(items_, Kind::Double);
    item.reals[0] = value;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbDwgFiler::readDouble(double* value) {
    const Item* item = take(Kind::Double);
    if (item && value)
        *value = item->reals[0];
    return status_;
}

Acad::ErrorStatus AcDbDwgFiler::writeString(const ACHAR* value) {
    Item& item = appendDwgItem(items_, Kind::String);
    // A null string is filed as an empty one, so the item is still there and the reader stays in
    // step.
    item.text = value ? value : L"";
    return Acad::eOk;
}
Acad::ErrorStatus AcDbDwgFiler::readString(std::wstring& value) {
    const Item* item = take(Kind::String);
    if (item)
        value = item->text;
    return status_;
}
Acad::ErrorStatus AcDbDwgFiler::readString(ACHAR** value) {
    std::wstring text;
    // The caller gets a newly allocated copy and has to free it. On failure the pointer is left as
    // it was.
    if (readString(text) == Acad::eOk && value)
        *value = acutNewString(text.c_str());
    return status_;
}

Acad::ErrorStatus AcDbDwgFiler::writeBytes(const void* data, size_t count) {
    // The item is added even when there is nothing to copy, so an empty block still has its place
    // in the sequence.
    Item& item = appendDwgItem(items_, Kind::Bytes);
    if (count && data)
        item.bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + count);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbDwgFiler::readBytes(void* data, size_t count) {
    // The position is noted because take moves past the block before its size is known. Asking for
    // 8 bytes where the block holds 16 puts the position back on the block, sets eFilerError and
    // leaves the caller's buffer untouched.
    const size_t at = position_;
    const Item* item = take(Kind::Bytes);
    if (!item)
        return status_;
    if (item->bytes.size() != count) {
        position_ = at;
        status_ = Acad::eFilerError;
        return status_;
    }
    if (count)
        std::memcpy(data, item->bytes.data(), count);
    return status_;
}
// Takes a block of any length, for callers that do not know the size beforehand as readBytes
// requires.
Acad::ErrorStatus AcDbDwgFiler::readBinaryChunk(std::vector<uint8_t>& data) {
    const Item* item = take(Kind::Bytes);
    if (item)
        data = item->bytes;
    return status_;
}

// N is the number of coordinates that are filed, and it has to agree with realsOf for the same
// kind: the byte form writes only as many reals as realsOf tells it.
#define CADHOST_TRIPLE_FILING(NAME, TYPE, KIND, N)                                                           \
    Acad::ErrorStatus AcDbDwgFiler::write##NAME(const TYPE& value) {                                         \
        Item& item = appendDwgItem(items_, Kind::KIND);                                                      \
        for (int i = 0; i < N; ++i)                                                                          \
            item.reals[i] = value[i];                                                                        \
        return Acad::eOk;                                                                                    \
    }                                                                                                        \
    Acad::ErrorStatus AcDbDwgFiler::read##NAME(TYPE* value) {                                                \
        const Item* item = take(Kind::KIND);                                                                 \
        if (item && value)                                                                                   \
            for (int i = 0; i < N; ++i)                                                                      \
                (*value)[i] = item->reals[i];                                                                \
        return status_;                                                                                      \
    }
CADHOST_TRIPLE_FILING(Point2d, AcGePoint2d, Point2d, 2)
CADHOST_TRIPLE_FILING(Point3d, AcGePoint3d, Point3d, 3)
CADHOST_TRIPLE_FILING(Vector3d, AcGeVector3d, Vector3d, 3)
CADHOST_TRIPLE_FILING(Scale3d, AcGeVector3d, Scale3d, 3)
#undef CADHOST_TRIPLE_FILING

Acad::ErrorStatus AcDbDwgFiler::writeId(Kind kind, AcDbObjectId id) {
    Item& item = appendDwgItem(items_, kind);
    // The handle is kept in place of the id because it is what the byte form can carry, and readId
    // looks it up again.
    item.handle = id.handle();
    return Acad::eOk;
}
Acad::ErrorStatus AcDbDwgFiler::readId(Kind kind, AcDbObjectId* id) {
    const Item* item = take(kind);
    if (!item || !id)
        return status_;
    // The item has been taken by now, so a null handle, or a filer without a database, gives a
    // null id and no error.
    id->setNull();
    if (item->handle.isNull() || !database_)
        return status_;
    if (!handleIds_) {
        // The true argument asks the database to make an id for a handle it does not know yet, so
        // an object may refer to one that is read after it.
        database_->getAcDbObjectId(*id, true, item->handle);
        return status_;
    }
    // With the handle map in place the database is asked once for each different handle: if 500
    // entities name the same layer, the first makes the entry and the other 499 take the id from
    // it.
    auto [known, fresh] = handleIds_->try_emplace(item->handle.value());
    if (fresh)
        database_->getAcDbObjectId(known->second, true, item->handle);
    *id = known->second;
    return status_;
}
// The four kinds of reference are filed alike and differ only in their tag, but the tag is checked
// on reading: what was written as a hard pointer has to be read as one.
Acad::ErrorStatus AcDbDwgFiler::writeHardOwnershipId(AcDbObjectId id) {
    return writeId(Kind::HardOwnershipId, id);
}
Acad::ErrorStatus AcDbDwgFiler::writeSoftOwnershipId(AcDbObjectId id) {
    return writeId(Kind::SoftOwnershipId, id);
}
Acad::ErrorStatus AcDbDwgFiler::writeHardPointerId(AcDbObjectId id) {
    return writeId(Kind::HardPointerId, id);
}
Acad::ErrorStatus AcDbDwgFiler::writeSoftPointerId(AcDbObjectId id) {
    return writeId(Kind::SoftPointerId, id);
}
Acad::ErrorStatus AcDbDwgFiler::readHardOwnershipId(AcDbObjectId* id) {
    return readId(Kind::HardOwnershipId, id);
}
Acad::ErrorStatus AcDbDwgFiler::readSoftOwnershipId(AcDbObjectId* id) {
    return readId(Kind::SoftOwnershipId, id);
}
Acad::ErrorStatus AcDbDwgFiler::readHardPointerId(AcDbObjectId* id) {
    return readId(Kind::HardPointerId, id);
}
Acad::ErrorStatus AcDbDwgFiler::readSoftPointerId(AcDbObjectId* id) {
    return readId(Kind::SoftPointerId, id);
}

Acad::ErrorStatus AcDbDwgFiler::writeAcDbHandle(AcDbHandle handle) {
    Item& item = appendDwgItem(items_, Kind::Handle);
    item.handle = handle;
    return Acad::eOk;
}
// Gives the bare handle without looking it up, so it works without a database too.
Acad::ErrorStatus AcDbDwgFiler::readAcDbHandle(AcDbHandle* handle) {
    const Item* item = take(Kind::Handle);
    if (item && handle)
        *handle = item->handle;
    return status_;
}

// ---- the byte form ------------------------------------------------------------------------------------
// Each item: its kind (1 byte), then little-endian fields: integers 8 bytes, reals 8 bytes each,
// strings a 4-byte count of UTF-8 bytes and the bytes, byte blocks a 4-byte count and the bytes,
// ids and handles 8 bytes.
namespace {
// The byte form is little-endian.
template <class T> void storeLittle(char* at, T v) {
    // The target may lie at any address, such as the one just after the kind byte, so the value is
    // copied rather than stored through a typed pointer. The other branch gives the same bytes by
    // shifting: 0x0102 is laid down as 02 01.
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at, &v, sizeof v);
    } else {
        for (size_t i = 0; i < sizeof v; ++i)
            at[i] = static_cast<char>(v >> (8 * i));
    }
}
// Zero means that the kind is not made of reals, and the callers use the result as the test for
// that as well as the count.
int realsOf(Kind kind) {
    switch (kind) {
    case Kind::Double:
        return 1;
    case Kind::Point2d:
        return 2;
    case Kind::Point3d:
    case Kind::Vector3d:
    case Kind::Scale3d:
        return 3;
    default:
        return 0;
    }
}
bool isIdKind(Kind kind) {
    // This relies on the enumeration keeping the ownership ids, the pointer ids and the handle
    // next to each other.
    return kind >= Kind::HardOwnershipId && kind <= Kind::Handle;
}

// A cursor over the bytes that stops at the first shortage: once ok is false it stays false and
// further values come back as 0. A caller can thus read on and look at ok afterwards.
struct Reader {
    const unsigned char* data;
    size_t size;
    size_t at = 0;
    bool ok = true;
    bool need(size_t n) {
        // The bytes left are compared, not at + n, which could wrap around for a huge n. With size
        // 20 and at 15, a request for 5 passes and one for 6 fails.
        if (!ok || n > size - at)
            ok = false;
        return ok;
    }
    template <class T> T little() {
        if (!need(sizeof(T)))
            return 0;
        T v = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&v, data + at, sizeof(T)); // the byte form is little-endian: one load
        } else {
            for (size_t i = 0; i < sizeof(T); ++i)
                v |= T(data[at + i]) << (8 * i);
        }
        at += sizeof(T);
        return v;
    }
    uint64_t u64() { return little<uint64_t>(); }
    uint32_t u32() { return little<uint32_t>(); }
};
// How many items the bytes hold (as far as they are well formed: the reading that follows finds the
// fault).
size_t dwgItemsIn(Reader in) {
    // The reader is a copy, so counting does not move the caller's position.
    size_t count = 0;
    while (in.ok && in.at < in.size) {
        const auto kind = static_cast<Kind>(in.data[in.at++]);
        ++count;
        // Eight bytes fit integers, ids and handles. For a string or a byte block u32 has already
        // stepped over the 4-byte count, so only the content remains to be skipped.
        size_t skip = 8;
        if (const int n = realsOf(kind))
            skip = size_t(n) * 8;
        else if (kind == Kind::String || kind == Kind::Bytes)
            skip = in.u32();
        if (in.need(skip))
            in.at += skip;
    }
    return count;
}
} // namespace

std::string AcDbDwgFiler::toBytes() const {
    std::string out;
    appendBytes(out);
    return out;
}

void AcDbDwgFiler::appendBytes(std::string& out) const {
    // Each item's fixed part is put together in a small buffer and appended at once.
    char fixed[1 + 3 * 8];
    for (const Item& item : items_) {
        fixed[0] = static_cast<char>(item.kind);
        char* at = fixed + 1;
        // The type passed in decides the width of the field, hence the casts to uint32_t for
        // lengths. The longest fixed part is a kind with three reals, 1 + 3 * 8 = 25 bytes, which
        // fills the buffer exactly.
        const auto put = [&at](auto value) {
            storeLittle(at, value);
            at += sizeof value;
        };
        if (const int n = realsOf(item.kind)) {
            for (int i = 0; i < n; ++i)
                put(std::bit_cast<uint64_t>(item.reals[i]));
            out.append(fixed, size_t(at - fixed));
        } else if (item.kind == Kind::String) {
            // The count is taken after the conversion because it counts bytes, not characters: a
            // text of the single letter é takes 1 + 4 + 2 = 7 bytes in all.
            const std::string utf8 = cadhost::detail::narrow(item.text);
            put(static_cast<uint32_t>(utf8.size()));
            out.append(fixed, size_t(at - fixed));
            out += utf8;
        } else if (item.kind == Kind::Bytes) {
            put(static_cast<uint32_t>(item.bytes.size()));
            out.append(fixed, size_t(at - fixed));
            out.append(reinterpret_cast<const char*>(item.bytes.data()), item.bytes.size());
        } else {
            put(isIdKind(item.kind) ? item.handle.value() : static_cast<uint64_t>(item.integer));
            out.append(fixed, size_t(at - fixed));
        }
    }
}

Acad::ErrorStatus AcDbDwgFiler::fromBytes(const std::string& bytes) {
    return fromBytes(bytes.data(), bytes.size());
}

// The items are read into the filer's own list, into the items it already holds first: a reader that
// refills one filer record after record makes and destroys no item for records alike.
Acad::ErrorStatus AcDbDwgFiler::fromBytes(const char* data, size_t size) {
    // Position and status start afresh, so a filer whose last reading failed can be filled again.
    position_ = 0;
    status_ = Acad::eOk;
    Reader in{reinterpret_cast<const unsigned char*>(data), size};
    // Room for all the items at once, so that a long record (a block's list of entities) is not moved
    // item by item at every doubling of the list. Most items take 9 bytes or more: only a record that
    // may hold more items than there is room for is counted first.
    if (items_.capacity() < size / 9)
        items_.reserve(dwgItemsIn(in));
    // Counts the items filled from this record. Those beyond it still hold the previous record
    // until the list is cut to length at the end.
    size_t count = 0;
    while (in.ok && in.at < size) {
        const uint8_t kind = in.data[in.at++];
        if (kind < uint8_t(Kind::Bool) || kind > uint8_t(Kind::Handle)) {
            // A corrupt record leaves an empty list, so the items before the fault cannot be read
            // as if they were a whole record.
            items_.clear();
            return Acad::eDwgCorrupt;
        }
        if (count == items_.size())
            items_.emplace_back();
        Item& item = items_[count++];
        item.kind = static_cast<Kind>(kind);
        // An item may be left over from the previous record, so every value is reset, not only the
        // one its new kind uses. Otherwise comparing two items could find a difference in a value
        // that neither uses.
        item.integer = 0;
        item.reals[0] = item.reals[1] = item.reals[2] = 0;
        item.text.clear();
        item.bytes.clear();
        item.handle = AcDbHandle();
        if (const int n = realsOf(item.kind)) {
            for (int i = 0; i < n; ++i) {
                const uint64_t v = in.u64();
                std::memcpy(&item.reals[i], &v, 8);
            }
        } else if (item.kind == Kind::String || item.kind == Kind::Bytes) {
            const uint32_t length = in.u32();
            // The length comes from the data, so it is checked before any byte is touched. A
            // length that is too large leaves ok false, and the check after the loop reports it.
            if (!in.need(length))
                break;
            const char* start = reinterpret_cast<const char*>(in.data + in.at);
            if (item.kind == Kind::String) {
                item.text = cadhost::detail::widen(std::string(start, length));
            } else {
                item.bytes.assign(in.data + in.at, in.data + in.at + length);
            }
            in.at += length;
        } else if (isIdKind(item.kind)) {
            item.handle = AcDbHandle(in.u64());
        } else {
            item.integer = static_cast<int64_t>(in.u64());
        }
    }
    // Catches a record that ends in the middle of an item, where the missing values were read as
    // 0.
    if (!in.ok) {
        items_.clear();
        return Acad::eDwgCorrupt;
    }
    // Drops what remains of a longer previous record: after 10 items, a record of 6 leaves 6.
    items_.resize(count);
    return Acad::eOk;
}
