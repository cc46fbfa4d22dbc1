// Extended properties of a geometry: one entry is a property id and an 8-byte value whose meaning
// follows the id (an integer, a double, an owned heap string or an owned heap work id), packed to
// 12 bytes. KrGeomExtendedPropArray is the platform's array of them, a member of every geometry
// variant. Entries own their heap values: copies are deep, clearing frees them.
#pragma once

#include "KRSTypes/KrsMem.h"
#include "krsGeomAllocTags.h"
#include "krsWorkID.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsString.h"

#include <cstdint>
#include <cstring>
#include <new>

// Property ids (the platform's property numbering). The id's class decides the value's meaning.
enum EKrGeomExtendedProperties : int32_t {
    kKrGeomPropNone = -1,
    kKrGeomPropPartNumber = 256, // integer part number of the geometry inside its object
    kKrGeomPropColor = 260,
    kKrGeomPropLineWeight = 261,
    kKrGeomPropLineType = 262, // line type code
    kKrGeomPropDrawFlags = 269,
    kKrGeomPropLineTypeScale = 514,
    kKrGeomPropLayer = 769,        // layer name
    kKrGeomPropLineTypeName = 777, // line type name
    kKrGeomPropObjectId = 1292,    // work id
};

// What matchProperties copies.
enum KrMatchPropEnum : int32_t {
    kKrMatchColor = 1,
    kKrMatchLineWeight = 2,
    kKrMatchLineType = 4,
    kKrMatchLayer = 8,
    kKrMatchLineTypeScale = 16,
};

// The value class of an id.
enum class KrGeomPropValueKind { None, Integer, Double, String, WorkId };

inline KrGeomPropValueKind krsGeomPropValueKind(int32_t id) {
    switch (id) {
    case 256:
    case 259:
    case 260:
    case 261:
    case 262:
    case 263:
    case 264:
    case 266:
    case 269:
        return KrGeomPropValueKind::Integer;
    case 514:
    case 523:
        return KrGeomPropValueKind::Double;
    case 769:
    case 777:
        return KrGeomPropValueKind::String;
    case 1292:
        return KrGeomPropValueKind::WorkId;
    default:
        return KrGeomPropValueKind::None;
    }
}

#pragma pack(push, 4)
class KrGeomExtendedProp {
public:
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::alloc_tags::KrGeomExtendedProp)

    KrGeomExtendedProp() = default;
    KrGeomExtendedProp(const KrGeomExtendedProp& other) { *this = other; }
    ~KrGeomExtendedProp() { clear(); }

    // Deep copy by the source's id; an id of no known class arrives as an empty entry.
    KrGeomExtendedProp& operator=(const KrGeomExtendedProp& other) {
        if (this == &other)
            return *this;
        clear();
        m_id = other.m_id;
        switch (krsGeomPropValueKind(other.m_id)) {
        case KrGeomPropValueKind::Integer:
            setRaw(other.intValue());
            break;
        case KrGeomPropValueKind::Double:
            setRaw(other.doubleValue());
            break;
        case KrGeomPropValueKind::String:
            setRaw(newString(other.stringValue()));
            if (!stringValue())
                m_id = -1;
            break;
        case KrGeomPropValueKind::WorkId:
            setRaw(newWorkId(other.workIdValue()));
            if (!workIdValue())
                m_id = -1;
            break;
        case KrGeomPropValueKind::None:
            m_id = -1;
            break;
        }
        return *this;
    }

    // Frees an owned string or work id; the entry becomes empty (id -1, value 0).
    void clear() {
        switch (krsGeomPropValueKind(m_id)) {
        case KrGeomPropValueKind::String:
            delete stringValue();
            break;
        case KrGeomPropValueKind::WorkId:
            if (krsWorkID* id = workIdValue()) {
                id->~krsWorkID();
                KrsMem()->Free(id, krs::geometry_tags::extendedPropWorkId.header,
                               krs::geometry_tags::extendedPropWorkId.line, 0);
            }
            break;
        default:
            break;
        }
        m_id = -1;
        std::memset(m_value, 0, sizeof m_value);
    }

    int32_t id() const { return m_id; }
    bool isEmpty() const { return m_id == -1; }

    // The value read by its class (zero or null for an entry of another class).
    int32_t intValue() const { return kindIs(KrGeomPropValueKind::Integer) ? raw<int32_t>() : 0; }
    double doubleValue() const { return kindIs(KrGeomPropValueKind::Double) ? raw<double>() : 0.0; }
    KrsStringW* stringValue() const {
        return kindIs(KrGeomPropValueKind::String) ? raw<KrsStringW*>() : nullptr;
    }
    krsWorkID* workIdValue() const {
        return kindIs(KrGeomPropValueKind::WorkId) ? raw<krsWorkID*>() : nullptr;
    }

    // Set a value of the id's class; false (and nothing changed) for an id of another class or when
    // the heap value cannot be had.
    bool setInt(int32_t id, int32_t value) {
        if (krsGeomPropValueKind(id) != KrGeomPropValueKind::Integer)
            return false;
        clear();
        m_id = id;
        setRaw(value);
        return true;
    }
    bool setDouble(int32_t id, double value) {
        if (krsGeomPropValueKind(id) != KrGeomPropValueKind::Double)
            return false;
        clear();
        m_id = id;
        setRaw(value);
        return true;
    }
    bool setString(int32_t id, const wchar_t* text) {
        if (krsGeomPropValueKind(id) != KrGeomPropValueKind::String)
            return false;
        KrsStringW* copy = new KrsStringW(text);
        if (!copy)
            return false;
        clear();
        m_id = id;
        setRaw(copy);
        return true;
    }
    bool setWorkId(int32_t id, const krsWorkID& value) {
        if (krsGeomPropValueKind(id) != KrGeomPropValueKind::WorkId)
            return false;
        krsWorkID* copy = newWorkId(&value);
        if (!copy)
            return false;
        clear();
        m_id = id;
        setRaw(copy);
        return true;
    }

    bool operator==(const KrGeomExtendedProp& other) const {
        if (m_id != other.m_id)
            return false;
        switch (krsGeomPropValueKind(m_id)) {
        case KrGeomPropValueKind::Integer:
            return intValue() == other.intValue();
        case KrGeomPropValueKind::Double:
            return doubleValue() == other.doubleValue();
        case KrGeomPropValueKind::String:
            return *stringValue() == *other.stringValue();
        case KrGeomPropValueKind::WorkId:
            return *workIdValue() == *other.workIdValue();
        case KrGeomPropValueKind::None:
            return true;
        }
        return true;
    }
    bool operator!=(const KrGeomExtendedProp& other) const { return !(*this == other); }

private:
    bool kindIs(KrGeomPropValueKind kind) const { return krsGeomPropValueKind(m_id) == kind; }
    template <class T> T raw() const {
        static_assert(sizeof(T) <= sizeof(m_value));
        T v;
        std::memcpy(&v, m_value, sizeof v);
        return v;
    }
    template <class T> void setRaw(T v) {
        static_assert(sizeof(T) <= sizeof(m_value));
        std::memset(m_value, 0, sizeof m_value);
        std::memcpy(m_value, &v, sizeof v);
    }
    static KrsStringW* newString(const KrsStringW* source) {
        return source ? new KrsStringW(*source) : nullptr;
    }
    static krsWorkID* newWorkId(const krsWorkID* source) {
        if (!source)
            return nullptr;
        void* block = KrsMem()->Alloc(sizeof(krsWorkID), krs::geometry_tags::extendedPropWorkId.header,
                                      krs::geometry_tags::extendedPropWorkId.line, 0);
        return block ? ::new (block) krsWorkID(*source) : nullptr;
    }

    int32_t m_id = -1;
    unsigned char m_value[8] = {};
};
#pragma pack(pop)

static_assert(sizeof(KrGeomExtendedProp) == 12);

// The extended properties of a geometry. Look-ups scan from the last entry to the first, so a later
// entry of an id hides an earlier one; the setters change the entry a look-up finds, or append one.
class KrGeomExtendedPropArray : public KrsArray<KrGeomExtendedProp> {
public:
    // Index of the last entry with the id, -1 when none (also for an empty array).
    int findProperty(int32_t id) const {
        for (int i = GetSize() - 1; i >= 0; --i)
            if (m_pData[i].id() == id)
                return i;
        return -1;
    }
    bool hasProperty(int32_t id) const { return findProperty(id) != -1; }

    // Set the value under the id; false (nothing changed) for an id of another value class.
    bool setIProperty(int32_t id, int32_t value) {
        return setWith(id, KrGeomPropValueKind::Integer,
                       [&](KrGeomExtendedProp& e) { return e.setInt(id, value); });
    }
    bool setRProperty(int32_t id, double value) {
        return setWith(id, KrGeomPropValueKind::Double,
                       [&](KrGeomExtendedProp& e) { return e.setDouble(id, value); });
    }
    bool setSProperty(int32_t id, const wchar_t* text) {
        return setWith(id, KrGeomPropValueKind::String,
                       [&](KrGeomExtendedProp& e) { return e.setString(id, text); });
    }
    bool setWProperty(int32_t id, const krsWorkID& value) {
        return setWith(id, KrGeomPropValueKind::WorkId,
                       [&](KrGeomExtendedProp& e) { return e.setWorkId(id, value); });
    }

    // The value under the id; 0, 0.0 or null when the id is absent or of another class.
    int32_t getIProperty(int32_t id) const { return entry(id) ? entry(id)->intValue() : 0; }
    double getRProperty(int32_t id) const { return entry(id) ? entry(id)->doubleValue() : 0.0; }
    const wchar_t* getSProperty(int32_t id) const {
        const KrsStringW* text = entry(id) ? entry(id)->stringValue() : nullptr;
        return text ? static_cast<const wchar_t*>(*text) : nullptr;
    }
    const krsWorkID* getWProperty(int32_t id) const { return entry(id) ? entry(id)->workIdValue() : nullptr; }

    // Removes every entry of the id; true when one was there.
    bool removeProperty(int32_t id) {
        bool removed = false;
        for (int i = GetSize() - 1; i >= 0; --i)
            if (m_pData[i].id() == id) {
                RemoveAt(i);
                removed = true;
            }
        return removed;
    }

    // Takes the properties that the flags name from the other array (colour 260, line weight 261,
    // line type 262 and 777, layer 769, line type scale 514): the other's value, or none when the
    // other has none.
    void matchProperties(const KrGeomExtendedPropArray& other, int flags) {
        static const struct {
            int flag;
            int32_t ids[2];
        } groups[] = {{kKrMatchColor, {kKrGeomPropColor, 0}},
                      {kKrMatchLineWeight, {kKrGeomPropLineWeight, 0}},
                      {kKrMatchLineType, {kKrGeomPropLineType, kKrGeomPropLineTypeName}},
                      {kKrMatchLayer, {kKrGeomPropLayer, 0}},
                      {kKrMatchLineTypeScale, {kKrGeomPropLineTypeScale, 0}}};
        if (&other == this)
            return;
        for (const auto& group : groups) {
            if (!(flags & group.flag))
                continue;
            for (int32_t id : group.ids) {
                if (id == 0)
                    continue;
                const int at = other.findProperty(id);
                if (at == -1)
                    removeProperty(id);
                else
                    setWith(id, krsGeomPropValueKind(id),
                            [&](KrGeomExtendedProp& e) { return (e = other.m_pData[at]).id() == id; });
            }
        }
    }

    bool operator==(const KrGeomExtendedPropArray& other) const {
        if (GetSize() != other.GetSize())
            return false;
        for (int i = 0; i < GetSize(); ++i)
            if (m_pData[i] != other.m_pData[i])
                return false;
        return true;
    }
    bool operator!=(const KrGeomExtendedPropArray& other) const { return !(*this == other); }

private:
    template <class Setter> bool setWith(int32_t id, KrGeomPropValueKind kind, Setter set) {
        if (krsGeomPropValueKind(id) != kind)
            return false;
        const int found = findProperty(id);
        if (found != -1)
            return set(m_pData[found]);
        const int at = GetSize();
        SetSize(at + 1);
        if (GetSize() != at + 1)
            return false;
        if (set(m_pData[at]))
            return true;
        RemoveAt(at); // the value could not be had: no empty entry stays behind
        return false;
    }
    const KrGeomExtendedProp* entry(int32_t id) const {
        const int at = findProperty(id);
        return at == -1 ? nullptr : &m_pData[at];
    }
};
