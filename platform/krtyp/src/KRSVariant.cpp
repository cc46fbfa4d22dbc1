/*
 * Implements a tagged value that holds nothing, a scalar, a wide string or one heap array it owns,
 * with m_type telling which of m_scalar, m_string and m_array counts. The setters call clear(),
 * which frees the old array by its element type and restores the empty state, before they store
 * the new value and its tag. Assignment goes through the array and string setters, so copies are
 * deep, and the copy constructor relies on assignment. The getters answer only for a matching tag,
 * and equality compares tags before content.
 */
#include "KRSVariant.h"

#include <cstring>

namespace {

// The pointer carries no element type, so the cast holds only when T is the type that m_type
// names; callers check the tag first.
template <class T> KrsArray<T>* arrayOf(void* p) {
    return static_cast<KrsArray<T>*>(p);
}

template <class T> void* copyArray(const KrsArray<T>& source) {
    auto* copy = new KrsArray<T>; // the array's class operators; null without memory
    if (copy)
        *copy = source;
    return copy;
}

} // namespace

void krsClearVariant(KRSVariant& value) {
    value.clear();
}

// Assignment reaches clear(), which reads m_type and may delete m_array, so this relies on the
// members' initial values describing an empty variant.
KRSVariant::KRSVariant(const KRSVariant& other) {
    *this = other;
}

KRSVariant::~KRSVariant() {
    clear();
}

// The delete has to run while m_type still names the element type. Resetting the members
// afterwards means that a second call finds nothing to delete.
void KRSVariant::clear() {
    switch (m_type) {
    case kKrsVtIntArray:
        delete arrayOf<int>(m_array);
        break;
    case kKrsVtDoubleArray:
        delete arrayOf<double>(m_array);
        break;
    case kKrsVtStringArray:
        delete arrayOf<KrsStringW>(m_array);
        break;
    case kKrsVtByteArray:
        delete arrayOf<unsigned char>(m_array);
        break;
    default:
        break;
    }
    m_array = nullptr;
    m_string.Empty();
    m_scalar.d = 0.0;
    m_type = kKrsVtEmpty;
}

KRSVariant& KRSVariant::operator=(const KRSVariant& other) {
    if (this == &other)
        return *this;
    // The dereferences rely on an array tag implying a non-null m_array; the setters keep this by
    // setting the tag only once the copy exists.
    switch (other.m_type) {
    case kKrsVtIntArray:
        setIntArray(*arrayOf<int>(other.m_array));
        break;
    case kKrsVtDoubleArray:
        setDoubleArray(*arrayOf<double>(other.m_array));
        break;
    case kKrsVtStringArray:
        setStringArray(*arrayOf<KrsStringW>(other.m_array));
        break;
    case kKrsVtByteArray:
        setByteArray(*arrayOf<unsigned char>(other.m_array));
        break;
    case kKrsVtString:
        setString(other.m_string);
        break;
    // Scalars and the empty state. The array pointer is not copied here, since two variants would
    // then delete the same array.
    default:
        clear();
        m_type = other.m_type;
        m_scalar = other.m_scalar;
        break;
    }
    return *this;
}

// In this and the other scalar setters clear() must come first: it resets tag and scalar, and
// would wipe a value stored before it.
void KRSVariant::setInt(int32_t value) {
    clear();
    m_type = kKrsVtInt;
    m_scalar.i = value;
}

void KRSVariant::setUInt(uint32_t value) {
    clear();
    m_type = kKrsVtUInt;
    m_scalar.u = value;
}

void KRSVariant::setDouble(double value) {
    clear();
    m_type = kKrsVtDouble;
    m_scalar.d = value;
}

void KRSVariant::setBool(bool value) {
    clear();
    m_type = kKrsVtBool;
    m_scalar.b = value;
}

void KRSVariant::setString(const wchar_t* value) {
    const KrsStringW copy(value); // the text may be this value's own
    clear();
    m_string = copy;
    m_type = kKrsVtString;
}

// An array is copied before the old value goes: the source may be this value's own array.
#define KRS_VARIANT_SET_ARRAY(NAME, T, TYPE)                                                                 \
    void KRSVariant::NAME(const KrsArray<T>& values) {                                                       \
        if (m_type == TYPE && m_array == &values)                                                            \
            return;                                                                                          \
        void* copy = copyArray(values);                                                                      \
        clear();                                                                                             \
        if (!copy)                                                                                           \
            return;                                                                                          \
        m_array = copy;                                                                                      \
        m_type = TYPE;                                                                                       \
    }
// For these four setters, passing the variant's own array changes nothing, and when the copy gets
// no memory the variant ends up empty instead of keeping its old value.
KRS_VARIANT_SET_ARRAY(setIntArray, int, kKrsVtIntArray)
KRS_VARIANT_SET_ARRAY(setDoubleArray, double, kKrsVtDoubleArray)
KRS_VARIANT_SET_ARRAY(setStringArray, KrsStringW, kKrsVtStringArray)
KRS_VARIANT_SET_ARRAY(setByteArray, unsigned char, kKrsVtByteArray)
#undef KRS_VARIANT_SET_ARRAY

void KRSVariant::setByteArray(const void* bytes, int count) {
    // A null pointer or a count of 0 or less stores an empty array still tagged kKrsVtByteArray,
    // not an empty variant.
    KrsArray<unsigned char> values;
    if (bytes && count > 0) {
        values.SetSize(count);
        // Copies only if the array reached the full size; memcpy would otherwise write past its
        // buffer.
        if (values.GetSize() == count)
            std::memcpy(values.GetData(), bytes, static_cast<size_t>(count));
    }
    setByteArray(values);
}

const wchar_t* KRSVariant::getString() const {
    return m_type == kKrsVtString ? static_cast<const wchar_t*>(m_string) : L"";
}

// The variant keeps ownership, so the next clear() ends the pointer. Null means another type; an
// empty array still gives a pointer.
const KrsArray<int>* KRSVariant::getIntArray() const {
    return m_type == kKrsVtIntArray ? arrayOf<int>(m_array) : nullptr;
}
const KrsArray<double>* KRSVariant::getDoubleArray() const {
    return m_type == kKrsVtDoubleArray ? arrayOf<double>(m_array) : nullptr;
}
const KrsArray<KrsStringW>* KRSVariant::getStringArray() const {
    return m_type == kKrsVtStringArray ? arrayOf<KrsStringW>(m_array) : nullptr;
}
const KrsArray<unsigned char>* KRSVariant::getByteArray() const {
    return m_type == kKrsVtByteArray ? arrayOf<unsigned char>(m_array) : nullptr;
}

namespace {
// Both pointers must be non-null, which operator== ensures by comparing tags first. Order counts:
// {1, 2} differs from {2, 1}.
template <class T> bool sameElements(const KrsArray<T>* a, const KrsArray<T>* b) {
    if (a->GetSize() != b->GetSize())
        return false;
    for (int i = 0; i < a->GetSize(); ++i)
        if (!((*a)[i] == (*b)[i]))
            return false;
    return true;
}
} // namespace

// Nothing is converted between types: int 1 and double 1.0 are unequal. Doubles compare exactly,
// so a NaN is unequal even to itself.
bool KRSVariant::operator==(const KRSVariant& other) const {
    if (m_type != other.m_type)
        return false;
    switch (m_type) {
    case kKrsVtEmpty:
        return true;
    case kKrsVtInt:
        return m_scalar.i == other.m_scalar.i;
    case kKrsVtUInt:
        return m_scalar.u == other.m_scalar.u;
    case kKrsVtDouble:
        return m_scalar.d == other.m_scalar.d;
    case kKrsVtBool:
        return m_scalar.b == other.m_scalar.b;
    case kKrsVtString:
        return m_string == other.m_string;
    case kKrsVtIntArray:
        return sameElements(getIntArray(), other.getIntArray());
    case kKrsVtDoubleArray:
        return sameElements(getDoubleArray(), other.getDoubleArray());
    case kKrsVtStringArray:
        return sameElements(getStringArray(), other.getStringArray());
    case kKrsVtByteArray:
        return sameElements(getByteArray(), other.getByteArray());
    default:
        return false;
    }
}
