// CKrLinetypeList: the linetypes of a drawing as platform dialogs offer them: first the special
// linetypes under their shown (localised) names ("ByObject" where an object may carry its own value,
// "ByLayer", "ByBlock", "Continuous"), then the drawing's other linetypes sorted. It translates
// between the names the drawing stores and the names shown; the empty stored name is "ByObject".
#pragma once

#include "krstempl/KrsArray.h"
#include "krstempl/KrsString.h"

#include "windows.h"

#include <cstdint>
#include <functional>
#include <string>

class AcDbDatabase;
class AcDbObjectId;

// Calls `visit` with the name and id of each record of the drawing's linetype table, in table order
// (an unreadable record is reported and skipped). E_FAIL when the table cannot be read.
HRESULT krsForEachLinetype(AcDbDatabase* pDb,
                           const std::function<void(const std::wstring&, const AcDbObjectId&)>& visit);

class CKrLinetypeList {
public:
    CKrLinetypeList() = default;

    // Builds the list: S_FALSE when the database, the flag and the platform's change counter are those
    // of the last build (nothing done), S_OK after a build, E_FAIL for a null database or a linetype
    // table that cannot be read.
    HRESULT Init(AcDbDatabase* db, bool useByObject);
    // The shown name of a stored name; false (and the name unchanged) for an ordinary linetype.
    bool displayName(const KrsStringW& stored, KrsStringW& shown) const;
    // The stored name of a shown name; false (and the text unchanged) for an ordinary linetype.
    bool storedName(const KrsStringW& shown, KrsStringW& stored) const;

    const KrsArray<KrsStringW>& names() const { return m_names; }
    AcDbDatabase* database() const { return m_database; }
    bool useByObject() const { return m_useByObject; }
    const KrsStringW& byObjectText() const { return m_byObjectText; }
    const KrsStringW& byLayerText() const { return m_byLayerText; }
    const KrsStringW& byBlockText() const { return m_byBlockText; }
    const KrsStringW& continuousText() const { return m_continuousText; }

private:
    KrsStringW m_byBlockName;
    KrsStringW m_byLayerName;
    KrsStringW m_continuousName;
    KrsStringW m_byBlockText;
    KrsStringW m_byLayerText;
    KrsStringW m_continuousText;
    KrsStringW m_byObjectText;
    KrsArray<KrsStringW> m_names;
    AcDbDatabase* m_database = nullptr;
    bool m_useByObject = true;
    int32_t m_changeCounter = -1;
};
