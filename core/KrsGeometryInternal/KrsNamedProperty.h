// Named property values: KrsPropertyValue (a point, a vector, a number or a text, tagged with its
// kind), KrsNamedProperty (a value with a name) and KrsNamedPropertyList (an ordered list of named
// values). Platform objects publish named features through such lists and the gate passes short
// lists with object events ("OldScale", "newobject", "OldClass"). The platform stream writes these
// records, so their fields keep this order.
#pragma once

#include "KRSTypes/KrsMem.h"
#include "KrGeL.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsString.h"

#include <cstdint>

// Which member of a property value carries the value.
enum KrsPropertyValueKind : int32_t {
    kKrsPropVector = 2,
    kKrsPropNumber = 4,
    kKrsPropText = 16,
    kKrsPropPoint = 32,
};

// The number of a value that carries none.
inline constexpr double kKrsPropNoNumber = -0.12345;

class KrsPropertyValue {
public:
    KrsPropertyValue() = default;
    KrsPropertyValue(const KrsPropertyValue& other) { *this = other; }
    KrsPropertyValue& operator=(const KrsPropertyValue& other);

    void setNumber(double value) {
        m_number = value;
        m_kind = kKrsPropNumber;
    }
    void setText(const wchar_t* value) {
        m_text = value;
        m_kind = kKrsPropText;
    }
    void setPoint(const KrGePoint3d& value) {
        m_point = value;
        m_kind = kKrsPropPoint;
    }
    void setVector(const KrGeVector3d& value) {
        m_vector = value;
        m_kind = kKrsPropVector;
    }

    KrGePoint3d m_point;
    KrGeVector3d m_vector;
    double m_number = kKrsPropNoNumber;
    int32_t m_kind = kKrsPropNumber;
    KrsStringW m_text;
};

class KrsNamedProperty {
public:
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::alloc_tags::KrsNamedProperty)

    KrsNamedProperty() = default;
    KrsNamedProperty(const KrsNamedProperty& other) { *this = other; }
    KrsNamedProperty(const wchar_t* name, double number);
    KrsNamedProperty(const wchar_t* name, const wchar_t* text);
    KrsNamedProperty& operator=(const KrsNamedProperty& other);

    // A null name is reported (with assertions on) and stored as the empty name.
    void setName(const wchar_t* name);
    void setNumber(double value) { m_value.setNumber(value); }
    void setText(const wchar_t* value) { m_value.setText(value); }

    KrsPropertyValue m_value;
    int32_t m_word = 0; // carried along by copies; its meaning belongs to the platform
    KrsStringW m_name;
};

class KrsNamedPropertyList {
public:
    // Appends a copy at the end; answers its index.
    int Add(const KrsNamedProperty& property);
    // The entry added last under exactly this name (case-sensitive) copied into `out`, true. Else,
    // and for a name that cannot be read, `out`'s name is emptied, its value's kind becomes 0 and the
    // answer is false; the rest of `out` keeps what it held.
    bool GetProperty(const wchar_t* name, KrsNamedProperty& out) const;

    int GetSize() const { return m_entries.GetSize(); }
    const KrsNamedProperty& GetAt(int index) const { return m_entries.GetAt(index); }
    KrsArray<KrsNamedProperty>& entries() { return m_entries; }
    const KrsArray<KrsNamedProperty>& entries() const { return m_entries; }

    KrsArray<KrsNamedProperty> m_entries;
    KrsStringW m_text; // belongs to the platform; the gate neither reads nor writes it
};
