// IKrsXmlNode: one element of the platform's XML settings (the style manager's getXMLSettings). The
// document that holds it owns it: a node lives as long as the settings it was read from.
//
// Paths select child elements step by step ("dimstyles/dimstyle/prop"); a step is an element name
// or "*", optionally with one attribute test in brackets ([@name="value"] or [@name='value']).
#pragma once

#include "krstempl/KrsArray.h"
#include "krstempl/KrsString.h"

#include "windows.h"

class IKrsXmlNode {
public:
    // The element's name.
    virtual KrsStringW getName() = 0;
    // The first element the path selects below this one; null when none (or the path is not sound).
    virtual IKrsXmlNode* selectSingleNode(const wchar_t* path) = 0;
    // Every element the path selects below this one, in document order, appended; S_OK, or E_INVALIDARG
    // for a path that is not sound (nothing appended).
    virtual HRESULT selectNodes(const wchar_t* path, KrsArray<IKrsXmlNode*>& nodes) = 0;
    // S_OK and the attribute's text; S_FALSE and an empty text when the element has no such attribute.
    virtual HRESULT getAttribute(const wchar_t* name, KrsStringW& value) = 0;

protected:
    ~IKrsXmlNode() = default;
};
