// KRSVariant: the platform's typed value of properties, parameters and settings: empty, an integer,
// an unsigned integer (colours), a double, a boolean, a string, or an array of integers, doubles,
// strings or bytes. Arrays live on the heap behind an owning pointer, so a value stays valid when
// its bytes move; copies are deep.
#pragma once

#include "KrTypExport.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsString.h"

#include <cstdint>

enum KRSVariantType : int32_t {
    kKrsVtEmpty = 0,
    kKrsVtInt = 1,
    kKrsVtUInt = 2,
    kKrsVtDouble = 3,
    kKrsVtIntArray = 5,
    kKrsVtDoubleArray = 6,
    kKrsVtStringArray = 7,
    kKrsVtBool = 8,
    kKrsVtString = 9,
    kKrsVtByteArray = 11,
};

class KRTYP_API KRSVariant {
public:
    KRSVariant() = default;
    KRSVariant(const KRSVariant& other);
    explicit KRSVariant(int32_t value) { setInt(value); }
    explicit KRSVariant(double value) { setDouble(value); }
    explicit KRSVariant(bool value) { setBool(value); }
    explicit KRSVariant(const wchar_t* value) { setString(value); }
    ~KRSVariant();
    KRSVariant& operator=(const KRSVariant& other);

    // Back to empty (type 0); frees an owned array.
    void clear();
    int32_t type() const { return m_type; }
    bool isEmpty() const { return m_type == kKrsVtEmpty; }

    void setInt(int32_t value);
    void setUInt(uint32_t value);
    void setDouble(double value);
    void setBool(bool value);
    void setString(const wchar_t* value);
    void setIntArray(const KrsArray<int>& values);
    void setDoubleArray(const KrsArray<double>& values);
    void setStringArray(const KrsArray<KrsStringW>& values);
    void setByteArray(const KrsArray<unsigned char>& values);
    void setByteArray(const void* bytes, int count);

    // The value of the type; 0, 0.0, false, the empty text or null for a value of another type.
    int32_t getInt() const { return m_type == kKrsVtInt ? m_scalar.i : 0; }
    uint32_t getUInt() const { return m_type == kKrsVtUInt ? m_scalar.u : 0u; }
    double getDouble() const { return m_type == kKrsVtDouble ? m_scalar.d : 0.0; }
    bool getBool() const { return m_type == kKrsVtBool ? m_scalar.b : false; }
    const wchar_t* getString() const;
    const KrsArray<int>* getIntArray() const;
    const KrsArray<double>* getDoubleArray() const;
    const KrsArray<KrsStringW>* getStringArray() const;
    const KrsArray<unsigned char>* getByteArray() const;

    // Same type and equal value (arrays element by element).
    bool operator==(const KRSVariant& other) const;
    bool operator!=(const KRSVariant& other) const { return !(*this == other); }

private:
    int32_t m_type = kKrsVtEmpty;
    union {
        int32_t i;
        uint32_t u;
        double d;
        bool b;
    } m_scalar = {0};
    KrsStringW m_string;
    void* m_array = nullptr; // KrsArray of the array type, owned
};

// The value made empty (type 0; an owned array is freed): the form of KRSVariant::clear that header
// code may call while it knows the value only by reference (the interface defaults of IKrObjects).
KRTYP_API void krsClearVariant(KRSVariant& value);
