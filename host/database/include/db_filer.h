// Filers: how objects file their fields. The DWG filer is a typed sequence (each value remembers its
// type, so a read of another type or past the end fails with a status that stays in the filer); the
// DXF filer is a sequence of group-code/value items with subclass markers.
#pragma once

#include "db_ids.h"
#include "acge.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// ---------------------------------------------------------------------------------------------
// DWG filer
// ---------------------------------------------------------------------------------------------
class AcDbDwgFiler : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbDwgFiler)

    // The kinds of value in the sequence.
    enum class Kind : uint8_t {
        Bool = 1,
        Int8,
        Int16,
        Int32,
        Int64,
        UInt32,
        Double,
        String,
        Bytes,
        Point2d,
        Point3d,
        Vector3d,
        Scale3d,
        HardOwnershipId,
        SoftOwnershipId,
        HardPointerId,
        SoftPointerId,
        Handle,
    };
    struct Item {
        Kind kind = Kind::Int32;
        int64_t integer = 0;
        double reals[3] = {0, 0, 0};
        std::wstring text;
        std::vector<uint8_t> bytes;
        AcDbHandle handle; // ids are filed by their handle in the filer's database
        bool operator==(const Item& other) const;
    };

    explicit AcDbDwgFiler(AcDb::FilerType type = AcDb::kFileFiler, AcDbDatabase* database = nullptr);
    ~AcDbDwgFiler() override;

    AcDb::FilerType filerType() const { return type_; }
    void setFilerType(AcDb::FilerType type) { type_ = type; }
    // The database whose handles ids are filed against (and in which read ids are found or made).
    AcDbDatabase* database() const { return database_; }
    void setDatabase(AcDbDatabase* database) { database_ = database; }
    // A drawing reader's ids by handle: each handle read is looked up in the database once per file,
    // and then found here (null: every id read asks the database).
    using HandleIds = std::unordered_map<uint64_t, AcDbObjectId>;
    void setHandleIds(HandleIds* ids) { handleIds_ = ids; }
    // eOk, or the first error of a read (eEndOfFile, eFilerError); later reads keep failing.
    Acad::ErrorStatus filerStatus() const { return status_; }
    void setFilerStatus(Acad::ErrorStatus status) { status_ = status; }
    void resetFilerStatus() { status_ = Acad::eOk; }

    Acad::ErrorStatus writeBool(bool value);
    Acad::ErrorStatus writeInt8(int8_t value);
    Acad::ErrorStatus writeInt16(int16_t value);
    Acad::ErrorStatus writeInt32(int32_t value);
    Acad::ErrorStatus writeUInt32(uint32_t value);
    Acad::ErrorStatus writeInt64(int64_t value);
    Acad::ErrorStatus writeDouble(double value);
    Acad::ErrorStatus writeString(const ACHAR* value);
    Acad::ErrorStatus writeString(const std::wstring& value) { return writeString(value.c_str()); }
    Acad::ErrorStatus writeBytes(const void* data, size_t count);
    Acad::ErrorStatus writePoint2d(const AcGePoint2d& value);
    Acad::ErrorStatus writePoint3d(const AcGePoint3d& value);
    Acad::ErrorStatus writeVector3d(const AcGeVector3d& value);
    Acad::ErrorStatus writeScale3d(const AcGeVector3d& value);
    Acad::ErrorStatus writeHardOwnershipId(AcDbObjectId id);
    Acad::ErrorStatus writeSoftOwnershipId(AcDbObjectId id);
    Acad::ErrorStatus writeHardPointerId(AcDbObjectId id);
    Acad::ErrorStatus writeSoftPointerId(AcDbObjectId id);
    Acad::ErrorStatus writeAcDbHandle(AcDbHandle handle);

    Acad::ErrorStatus readBool(bool* value);
    Acad::ErrorStatus readInt8(int8_t* value);
    Acad::ErrorStatus readInt16(int16_t* value);
    Acad::ErrorStatus readInt32(int32_t* value);
    Acad::ErrorStatus readUInt32(uint32_t* value);
    Acad::ErrorStatus readInt64(int64_t* value);
    Acad::ErrorStatus readDouble(double* value);
    Acad::ErrorStatus readString(std::wstring& value);
    // A malloc'ed copy, freed with acutDelString/free.
    Acad::ErrorStatus readString(ACHAR** value);
    // Exactly `count` bytes: a filed block of another length is a type error.
    Acad::ErrorStatus readBytes(void* data, size_t count);
    Acad::ErrorStatus readBinaryChunk(std::vector<uint8_t>& data);
    Acad::ErrorStatus readPoint2d(AcGePoint2d* value);
    Acad::ErrorStatus readPoint3d(AcGePoint3d* value);
    Acad::ErrorStatus readVector3d(AcGeVector3d* value);
    Acad::ErrorStatus readScale3d(AcGeVector3d* value);
    Acad::ErrorStatus readHardOwnershipId(AcDbObjectId* id);
    Acad::ErrorStatus readSoftOwnershipId(AcDbObjectId* id);
    Acad::ErrorStatus readHardPointerId(AcDbObjectId* id);
    Acad::ErrorStatus readSoftPointerId(AcDbObjectId* id);
    Acad::ErrorStatus readAcDbHandle(AcDbHandle* handle);

    // The sequence: written items, and the read position.
    const std::vector<Item>& items() const { return items_; }
    std::vector<Item>& items() { return items_; }
    size_t position() const { return position_; }
    void seek(size_t position) { position_ = position; }
    void rewind() {
        position_ = 0;
        status_ = Acad::eOk;
    }
    bool atEnd() const { return position_ >= items_.size(); }
    // The sequence as bytes (the object records of drawing files), and back. fromBytes answers
    // eDwgCorrupt for malformed bytes and leaves the filer empty.
    std::string toBytes() const;
    // The byte form appended to `out` (a drawing file's record goes straight into the file's buffer).
    void appendBytes(std::string& out) const;
    Acad::ErrorStatus fromBytes(const std::string& bytes);
    Acad::ErrorStatus fromBytes(const char* data, size_t size);
    // Kind names for messages and tests ("Int32").
    static const char* kindName(Kind kind);

private:
    Acad::ErrorStatus put(Item item);
    const Item* take(Kind kind);
    Acad::ErrorStatus writeId(Kind kind, AcDbObjectId id);
    Acad::ErrorStatus readId(Kind kind, AcDbObjectId* id);

    AcDb::FilerType type_;
    AcDbDatabase* database_;
    Acad::ErrorStatus status_ = Acad::eOk;
    std::vector<Item> items_;
    size_t position_ = 0;
    HandleIds* handleIds_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// DXF filer
// ---------------------------------------------------------------------------------------------
class AcDbDxfFiler : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbDxfFiler)

    // One group: the value's form follows the group code (acutResbufKind's ranges).
    struct Item {
        int code = 0;
        std::wstring text; // strings, names, handles (hex) and binary chunks (hex)
        double reals[3] = {0, 0, 0};
        int64_t integer = 0;
        bool operator==(const Item& other) const;
    };
    enum class ValueForm { Text, Real, Point, Integer, Handle, Binary };
    static ValueForm formOf(int code);
    // A group code that ASCII DXF allows (0..1071 in the known ranges).
    static bool isValidCode(int code);

    explicit AcDbDxfFiler(AcDb::FilerType type = AcDb::kFileFiler, AcDbDatabase* database = nullptr);
    ~AcDbDxfFiler() override;
    AcDb::FilerType filerType() const { return type_; }
    AcDbDatabase* database() const { return database_; }
    void setDatabase(AcDbDatabase* database) { database_ = database; }
    Acad::ErrorStatus filerStatus() const { return status_; }
    void setFilerStatus(Acad::ErrorStatus status) { status_ = status; }
    void resetFilerStatus() { status_ = Acad::eOk; }
    int precision() const { return precision_; }
    void setPrecision(int digits) { precision_ = digits; }

    Acad::ErrorStatus writeItem(int code, const ACHAR* text);
    Acad::ErrorStatus writeString(int code, const ACHAR* text) { return writeItem(code, text); }
    Acad::ErrorStatus writeString(int code, const std::wstring& text) {
        return writeItem(code, text.c_str());
    }
    Acad::ErrorStatus writeSubclass(const ACHAR* name) { return writeItem(AcDb::kDxfSubclass, name); }
    Acad::ErrorStatus writeInt8(int code, int8_t value) { return writeInteger(code, value); }
    Acad::ErrorStatus writeInt16(int code, int16_t value) { return writeInteger(code, value); }
    Acad::ErrorStatus writeInt32(int code, int32_t value) { return writeInteger(code, value); }
    Acad::ErrorStatus writeInt64(int code, int64_t value) { return writeInteger(code, value); }
    Acad::ErrorStatus writeBool(int code, bool value) { return writeInteger(code, value ? 1 : 0); }
    Acad::ErrorStatus writeDouble(int code, double value);
    Acad::ErrorStatus writePoint3d(int code, const AcGePoint3d& value);
    Acad::ErrorStatus writePoint2d(int code, const AcGePoint2d& value);
    Acad::ErrorStatus writeVector3d(int code, const AcGeVector3d& value);
    Acad::ErrorStatus writeObjectId(int code, AcDbObjectId id); // by handle; a null id is not written
    Acad::ErrorStatus writeHandle(int code, AcDbHandle handle);
    Acad::ErrorStatus writeBinaryChunk(int code, const std::vector<uint8_t>& bytes);
    Acad::ErrorStatus writeInteger(int code, int64_t value);
    Acad::ErrorStatus writeItem(const Item& item);

    // Reads the next group into `item`; eEndOfFile at the end.
    Acad::ErrorStatus readItem(Item& item);
    // The next group without taking it (null at the end).
    const Item* peekItem() const;
    // Puts the group just read back.
    Acad::ErrorStatus pushBackItem();
    // True when the next group is the subclass marker `name` (it is then taken).
    bool atSubclassData(const ACHAR* name);
    // At the end of this object's data.
    bool atEOF() const { return position_ >= items_.size(); }
    // The object id of a handle group read from this filer (made as a forward reference when new).
    AcDbObjectId idOf(const Item& item);

    const std::vector<Item>& items() const { return items_; }
    std::vector<Item>& items() { return items_; }
    size_t position() const { return position_; }
    void rewind() {
        position_ = 0;
        status_ = Acad::eOk;
    }

private:
    AcDb::FilerType type_;
    AcDbDatabase* database_;
    Acad::ErrorStatus status_ = Acad::eOk;
    int precision_ = 16;
    std::vector<Item> items_;
    size_t position_ = 0;
};
