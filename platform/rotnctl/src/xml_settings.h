// The drafting standards' XML settings as the style manager base hands them out: a small XML reader
// (elements and attributes; text, comments, declarations and processing instructions are passed
// over) and the element tree it builds, selected by simple paths (IKrsXmlNode.h).
#pragma once

#include "IKrObjects/IKrsXmlNode.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rotnctl::detail {

class XmlElement final : public IKrsXmlNode {
public:
    std::wstring name;
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
    std::vector<std::unique_ptr<XmlElement>> children;

    KrsStringW getName() override { return KrsStringW(name.c_str()); }
    IKrsXmlNode* selectSingleNode(const wchar_t* path) override;
    HRESULT selectNodes(const wchar_t* path, KrsArray<IKrsXmlNode*>& nodes) override;
    HRESULT getAttribute(const wchar_t* attribute, KrsStringW& value) override;

    const std::wstring* attribute(const std::wstring& attributeName) const;
};

// The root element of an XML text (UTF-8); null when the text is not well-formed.
std::unique_ptr<XmlElement> parseXml(const std::string& text);

} // namespace rotnctl::detail
