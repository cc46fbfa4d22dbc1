// IKrTextConverter: the platform's converter of rich text (RTF) into the host's multi-line text. The
// object manager creates it by the class id IID_IKrTextConverter (a platform without it creates
// none). Its own operations are numbered from 0 after the IKrObject part; the positions callers of
// this system do not use are placeholders.
#pragma once

#include "IKrObjects/KrsPlaceholderSlot.h"
#include "IKrObjects/KrsPlatformInterface.h"
#include "krstempl/KrsString.h"

class IKrTextConverter : public virtual IKrObject {
    KRS_PLATFORM_INTERFACE(IKrTextConverter, IKrObject)
    KRS_PLACEHOLDER_SLOT(IKrTextConverter, 0)
    KRS_PLACEHOLDER_SLOT(IKrTextConverter, 1)
    KRS_PLACEHOLDER_SLOT(IKrTextConverter, 2)
    KRS_PLACEHOLDER_SLOT(IKrTextConverter, 3)
    // 4: takes the rich text to convert
    virtual HRESULT LoadText(const wchar_t* text) = 0;
    KRS_PLACEHOLDER_SLOT(IKrTextConverter, 5)
    KRS_PLACEHOLDER_SLOT(IKrTextConverter, 6)
    KRS_PLACEHOLDER_SLOT(IKrTextConverter, 7)
    KRS_PLACEHOLDER_SLOT(IKrTextConverter, 8)
    KRS_PLACEHOLDER_SLOT(IKrTextConverter, 9)
    KRS_PLACEHOLDER_SLOT(IKrTextConverter, 10)
    KRS_PLACEHOLDER_SLOT(IKrTextConverter, 11)
    KRS_PLACEHOLDER_SLOT(IKrTextConverter, 12)
    KRS_PLACEHOLDER_SLOT(IKrTextConverter, 13)
    KRS_PLACEHOLDER_SLOT(IKrTextConverter, 14)
    KRS_PLACEHOLDER_SLOT(IKrTextConverter, 15)
    KRS_PLACEHOLDER_SLOT(IKrTextConverter, 16)
    KRS_PLACEHOLDER_SLOT(IKrTextConverter, 17)
    KRS_PLACEHOLDER_SLOT(IKrTextConverter, 18)
    KRS_PLACEHOLDER_SLOT(IKrTextConverter, 19)
    KRS_PLACEHOLDER_SLOT(IKrTextConverter, 20)
    KRS_PLACEHOLDER_SLOT(IKrTextConverter, 21)
    KRS_PLACEHOLDER_SLOT(IKrTextConverter, 22)
    KRS_PLACEHOLDER_SLOT(IKrTextConverter, 23)
    KRS_PLACEHOLDER_SLOT(IKrTextConverter, 24)
    KRS_PLACEHOLDER_SLOT(IKrTextConverter, 25)
    KRS_PLACEHOLDER_SLOT(IKrTextConverter, 26)
    KRS_PLACEHOLDER_SLOT(IKrTextConverter, 27)
    KRS_PLACEHOLDER_SLOT(IKrTextConverter, 28)
    // 29: the loaded text as the host's multi-line text, text heights times `factor`
    virtual HRESULT GetMText(KrsStringW* text, double factor, int32_t flags) = 0;
};
KRS_DECLARE_IID(IKrTextConverter, IID_IKrTextConverter);
