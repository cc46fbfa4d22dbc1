// What the style manager base answers for the drafting standard, as the control surface sets it.
#pragma once

#include "IKrDefParamManager.h"
#include "xml_settings.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace rotnctl::detail {

struct StyleManagerState {
    int32_t standard = KRS_STANDARD;
    std::wstring standardDimStyle = L"Standard";
    // The standard's linetypes by code (the lines of the drafting standard, GOST 2.303-68).
    std::map<int32_t, std::wstring> linetypes = defaultLinetypes();

    // The XML settings a test set (nullopt: those of the platform data folder's "Standards.xml"), and
    // the element tree read from the last text handed out, kept while the text stays the same.
    std::optional<std::string> xmlSettings;
    std::string xmlSource;
    std::unique_ptr<XmlElement> xmlRoot;

    static std::map<int32_t, std::wstring> defaultLinetypes() {
        return {{1, L"SOLID_THICK"}, {2, L"SOLID_THIN"},    {3, L"WAVY"},
                {4, L"DASHED"},      {5, L"DASHDOT_THIN"},  {6, L"DASHDOT_THICK"},
                {7, L"DASHDOTDOT"},  {8, L"CUTTING_PLANE"}, {9, L"ZIGZAG"}};
    }
};

StyleManagerState& styleManagerState();

} // namespace rotnctl::detail
