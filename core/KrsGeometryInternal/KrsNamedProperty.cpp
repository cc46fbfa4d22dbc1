/*
 * Copies and fills named values and keeps them in a list that is searched by name from the newest
 * entry back.
 */
#include "KrsGeometryInternal/KrsNamedProperty.h"

#include "KRSTypes/KrsFailure.h"
#include "windows.h"

namespace {
constexpr const char* kHeader = "KrsGeometryInternal";
constexpr int kLineSetName = 121;
} // namespace

KrsPropertyValue& KrsPropertyValue::operator=(const KrsPropertyValue& other) {
    if (this == &other)
        return *this;
    // Every member is copied whatever the kind, so values left from an earlier kind travel along.
    m_kind = other.m_kind;
    m_point = other.m_point;
    m_vector = other.m_vector;
    m_number = other.m_number;
    m_text = other.m_text;
    return *this;
}

KrsNamedProperty::KrsNamedProperty(const wchar_t* name, double number) {
    setName(name);
    setNumber(number);
}

KrsNamedProperty::KrsNamedProperty(const wchar_t* name, const wchar_t* text) {
    setName(name);
    setText(text);
}

KrsNamedProperty& KrsNamedProperty::operator=(const KrsNamedProperty& other) {
    if (this == &other)
        return *this;
    m_value = other.m_value;
    m_name = other.m_name;
    m_word = other.m_word;
    return *this;
}

void KrsNamedProperty::setName(const wchar_t* name) {
    KRS_ASSERT_AT(name, "(name)", kHeader, kLineSetName);
    m_name = name;
}

int KrsNamedPropertyList::Add(const KrsNamedProperty& property) {
    const int index = m_entries.GetSize();
    // The index equals the current size, so the array grows by one.
    m_entries.SetAtGrow(index, property);
    return index;
}

bool KrsNamedPropertyList::GetProperty(const wchar_t* name, KrsNamedProperty& out) const {
    if (!IsBadReadPtr(name, sizeof(wchar_t))) {
        const KrsStringW key(name);
        const int keyLength = key.GetLength();
        // Add keeps duplicates, so the search runs backwards: with A, B, A the entry at 2 wins; an
        // empty list starts at -1 and skips the loop.
        for (int i = m_entries.GetSize() - 1; i >= 0; --i) {
            const KrsStringW& entryName = m_entries.GetAt(i).m_name;
            // The same buffer address settles equality at once; otherwise different lengths rule
            // an entry out before lstrcmpW.
            const bool same = static_cast<const wchar_t*>(entryName) == static_cast<const wchar_t*>(key) ||
                              (entryName.GetLength() == keyLength && lstrcmpW(entryName, key) == 0);
            if (same) {
                out = m_entries.GetAt(i);
                return true;
            }
        }
    }
    out.m_name.Empty();
    // 0 is no KrsPropertyValueKind, so a miss differs from a stored number.
    out.m_value.m_kind = 0;
    return false;
}
