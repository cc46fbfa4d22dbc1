// CKrTextStyle: the platform's view of one host text style, made by the style manager for a name.
// For now it holds the name only; the style's values, overrides, measuring and update come with the
// text styles themselves.
#pragma once

#include "IKrObjects/IKrTextStyle.h"
#include "krstempl/KrsString.h"

class CKrTextStyle : public IKrTextStyle {
public:
    CKrTextStyle() = default;

    const wchar_t* getName() override { return m_name; }
    // The style manager names the style right after making it.
    void setName(const wchar_t* name) { m_name = name ? name : L""; }

private:
    KrsStringW m_name;
};
