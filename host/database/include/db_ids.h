// Object identity in drawing databases: 64-bit handles, object ids (a reference to the database's
// entry of an object, valid as long as the database lives), id arrays, the open modes and the
// conversions between ids and the ADS entity names of the command-line functions.
#pragma once

#include "ads_types.h"
#include "rx_object.h"

#include <cstdint>
#include <string>
#include <vector>

class AcDbDatabase;
struct AcDbStub;

namespace AcDb {
enum OpenMode : int { kForRead = 0, kForWrite = 1, kForNotify = 2 };
// What a filer is used for; objects may file differently for each.
enum FilerType : int {
    kFileFiler = 0, // drawing files
    kCopyFiler = 1, // clone() and other copies inside the process
    kUndoFiler = 2, // the undo copy of an object opened for write in a transaction
    kBagFiler = 3,
    kIdXlateFiler = 4, // id translation after a deep clone
    kPageFiler = 5,
    kDeepCloneFiler = 6, // deep clone
    kIdFiler = 7,
    kPurgeFiler = 8,
    kWblockCloneFiler = 9,
};
enum Visibility : int { kVisible = 0, kInvisible = 1 };
// Line weights in hundredths of a millimetre; the three negative values are the inherited ones.
enum LineWeight : int {
    kLnWt000 = 0,
    kLnWt005 = 5,
    kLnWt009 = 9,
    kLnWt013 = 13,
    kLnWt015 = 15,
    kLnWt018 = 18,
    kLnWt020 = 20,
    kLnWt025 = 25,
    kLnWt030 = 30,
    kLnWt035 = 35,
    kLnWt040 = 40,
    kLnWt050 = 50,
    kLnWt053 = 53,
    kLnWt060 = 60,
    kLnWt070 = 70,
    kLnWt080 = 80,
    kLnWt090 = 90,
    kLnWt100 = 100,
    kLnWt106 = 106,
    kLnWt120 = 120,
    kLnWt140 = 140,
    kLnWt158 = 158,
    kLnWt200 = 200,
    kLnWt211 = 211,
    kLnWtByLayer = -1,
    kLnWtByBlock = -2,
    kLnWtByLwDefault = -3,
};
// DXF group codes the host and applications use by name.
enum DxfCode : int {
    kDxfStart = 0,
    kDxfText = 1,
    kDxfXTextString = 300,
    kDxfRegAppName = 1001,
    kDxfXdAsciiString = 1000,
    kDxfXdControlString = 1002,
    kDxfXdLayerName = 1003,
    kDxfXdBinaryChunk = 1004,
    kDxfXdHandle = 1005,
    kDxfXdXCoord = 1010,
    kDxfXdReal = 1040,
    kDxfXdDist = 1041,
    kDxfXdScale = 1042,
    kDxfXdInteger16 = 1070,
    kDxfXdInteger32 = 1071,
    kDxfSubclass = 100,
    kDxfHandle = 5,
    kDxfInt32 = 90,
    kDxfReal = 40,
    kDxfBool = 290,
    kDxfSoftPointerId = 330,
    kDxfHardPointerId = 340,
    kDxfSoftOwnershipId = 350,
    kDxfHardOwnershipId = 360,
};
} // namespace AcDb

// A 64-bit handle, unique in its database and kept in drawing files.
class AcDbHandle {
public:
    AcDbHandle() = default;
    AcDbHandle(uint64_t value) : value_(value) {}
    // From hexadecimal digits (as in DXF); a text that is not hexadecimal gives the null handle.
    explicit AcDbHandle(const ACHAR* hex);
    bool isNull() const { return value_ == 0; }
    void setNull() { value_ = 0; }
    uint64_t value() const { return value_; }
    AcDbHandle& operator++() {
        ++value_;
        return *this;
    }
    void increment() { ++value_; }
    // Upper-case hexadecimal without leading zeros ("1F"); false when the buffer is too small.
    bool getIntoAsciiBuffer(ACHAR* buffer, size_t bufferLength) const;
    std::wstring asText() const;
    bool operator==(const AcDbHandle& other) const { return value_ == other.value_; }
    bool operator!=(const AcDbHandle& other) const { return value_ != other.value_; }
    bool operator<(const AcDbHandle& other) const { return value_ < other.value_; }

private:
    uint64_t value_ = 0;
};

// An object's identity: a reference to its entry in the database. Copyable as a plain value; the
// entry stays as long as the database, also after the object is erased.
class AcDbObjectId {
public:
    AcDbObjectId() = default;
    static const AcDbObjectId kNull;

    bool isNull() const { return stub_ == nullptr; }
    void setNull() { stub_ = nullptr; }
    // The id names an object of a living database (erased objects included).
    bool isValid() const;
    bool isErased() const;
    // The id's object exists and is of `cls` or derived from it.
    bool isDerivedFrom(const AcRxClass* cls) const;
    AcDbDatabase* database() const;
    AcDbHandle handle() const;
    AcRxClass* objectClass() const;
    // The id as one integer (used in ADS entity names), and back.
    int64_t asOldId() const { return reinterpret_cast<int64_t>(stub_); }
    AcDbObjectId& setFromOldId(int64_t oldId);

    bool operator==(const AcDbObjectId& other) const { return stub_ == other.stub_; }
    bool operator!=(const AcDbObjectId& other) const { return stub_ != other.stub_; }
    bool operator<(const AcDbObjectId& other) const { return stub_ < other.stub_; }
    explicit operator bool() const { return stub_ != nullptr; }

    // The host's own: the database entry behind the id.
    static AcDbObjectId fromStub(AcDbStub* stub) {
        AcDbObjectId id;
        id.stub_ = stub;
        return id;
    }
    AcDbStub* stub() const { return stub_; }

private:
    AcDbStub* stub_ = nullptr;
};
// The kinds of reference an object files; all are ids here, the filer names the kind.
using AcDbHardOwnershipId = AcDbObjectId;
using AcDbSoftOwnershipId = AcDbObjectId;
using AcDbHardPointerId = AcDbObjectId;
using AcDbSoftPointerId = AcDbObjectId;

class AcDbObjectIdArray : public std::vector<AcDbObjectId> {
public:
    using std::vector<AcDbObjectId>::vector;
    int length() const { return static_cast<int>(size()); }
    int logicalLength() const { return length(); }
    bool isEmpty() const { return empty(); }
    AcDbObjectIdArray& append(const AcDbObjectId& id) {
        push_back(id);
        return *this;
    }
    AcDbObjectIdArray& append(const AcDbObjectIdArray& ids) {
        insert(end(), ids.begin(), ids.end());
        return *this;
    }
    const AcDbObjectId& at(int index) const { return (*this)[static_cast<size_t>(index)]; }
    AcDbObjectId& at(int index) { return (*this)[static_cast<size_t>(index)]; }
    bool contains(const AcDbObjectId& id) const;
    bool find(const AcDbObjectId& id, int& index) const;
    AcDbObjectIdArray& removeAt(int index);
    bool remove(const AcDbObjectId& id); // the first occurrence
    AcDbObjectIdArray& setLogicalLength(int length) {
        resize(static_cast<size_t>(length < 0 ? 0 : length));
        return *this;
    }
};

// ADS entity names: an id as the command-line functions pass it. acdbGetObjectId accepts only names
// of ids the host handed out (a forged name gives eInvalidInput, never a stray pointer).
Acad::ErrorStatus acdbGetAdsName(ads_name& name, AcDbObjectId id);
Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name);
