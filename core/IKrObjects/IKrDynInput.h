// IKrDynInput: the dynamic input of an object being dragged: the value fields it shows next to the
// cursor, the geometry drawn for each, and the conversion of a typed character into field values.
// The input service asks the sink's drag object for it at each cursor move, draws it through the
// graphics containers and hands it the digit keys typed while a point prompt runs. The operations keep
// their slot order; positions that no caller of this system uses are placeholders.
#pragma once

#include "IKrObjects/KrsPlaceholderSlot.h"
#include "IKrObjects/KrsPlatformInterface.h"
#include "KRSGeometry/KrsEntityGeometry.h"
#include "KRSTypes/MComQIPtr.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsString.h"

#include "windows.h"

#include <cstdint>

// One value field of a dynamic input.
struct KrDynInputField {
    static constexpr uint32_t kSkip = 0x4;         // neither drawn nor typed into
    static constexpr uint32_t kHighlighted = 0x20; // drawn highlighted (the field being typed into)

    int32_t m_nNumber = 0; // the field's number, which the object's other operations take
    uint32_t m_nFlags = 0;
    double m_dValue = 0.0;
    KrsStringW m_text; // the text shown (the value as typed so far)
};
using KrDynInputFieldArray = KrsArray<KrDynInputField>;

class IKrDynInput : public virtual IKrObject {
public:
    KRS_PLACEHOLDER_SLOT(IKrDynInput, 0)
    KRS_PLACEHOLDER_SLOT(IKrDynInput, 1)
    KRS_PLACEHOLDER_SLOT(IKrDynInput, 2)
    // 3: true when the fields stay drawn after the point prompt's pass ended
    virtual bool keepDrawing() { return false; }
    KRS_PLACEHOLDER_SLOT(IKrDynInput, 4)
    KRS_PLACEHOLDER_SLOT(IKrDynInput, 5)
    KRS_PLACEHOLDER_SLOT(IKrDynInput, 6)
    KRS_PLACEHOLDER_SLOT(IKrDynInput, 7)
    KRS_PLACEHOLDER_SLOT(IKrDynInput, 8)
    KRS_PLACEHOLDER_SLOT(IKrDynInput, 9)
    KRS_PLACEHOLDER_SLOT(IKrDynInput, 10)
    KRS_PLACEHOLDER_SLOT(IKrDynInput, 11)
    KRS_PLACEHOLDER_SLOT(IKrDynInput, 12)
    KRS_PLACEHOLDER_SLOT(IKrDynInput, 13)
    KRS_PLACEHOLDER_SLOT(IKrDynInput, 14)
    KRS_PLACEHOLDER_SLOT(IKrDynInput, 15)
    KRS_PLACEHOLDER_SLOT(IKrDynInput, 16)
    KRS_PLACEHOLDER_SLOT(IKrDynInput, 17)
    KRS_PLACEHOLDER_SLOT(IKrDynInput, 18)
    KRS_PLACEHOLDER_SLOT(IKrDynInput, 19)
    KRS_PLACEHOLDER_SLOT(IKrDynInput, 20)
    KRS_PLACEHOLDER_SLOT(IKrDynInput, 21)
    KRS_PLACEHOLDER_SLOT(IKrDynInput, 22)
    KRS_PLACEHOLDER_SLOT(IKrDynInput, 23)
    // 24: the geometry drawn for field `number` (its value text and dimension line)
    virtual HRESULT getFieldGeometry(int32_t /*number*/, krsGeomEntArray& /*geometry*/) { return E_NOTIMPL; }
    // 25: the fields shown; null when the object shows none
    virtual const KrDynInputFieldArray* getFields() { return nullptr; }
    // 26: a typed character ("0".."9" or ".") taken into the fields, with the platform's main window as
    // the owner of any message. Negative: the object does not take the character. 0 with field numbers:
    // those fields now hold `values` and the input can be applied; any other answer: taken, nothing
    // to apply yet.
    virtual int32_t convertCharacter(wchar_t /*character*/, HWND /*mainWindow*/, KrsArray<int>& /*numbers*/,
                                     KrsArray<double>& /*values*/) {
        return -1;
    }

    KRS_PLATFORM_INTERFACE(IKrDynInput, IKrObject)
};
KRS_DECLARE_IID(IKrDynInput, IID_IKrDynInput);
