#include "KrsDocumentTexts.h"

namespace {
struct DocumentText {
    UINT id;
    const wchar_t* english;
    const wchar_t* russian;
};

constexpr DocumentText kTexts[] = {
    {KRS_TEXT_MODEL, L"Model", L"Модель"},
    {KRS_TEXT_CURRENT_LAYER_LOCKED, L"Current layer is read-only.", L"Текущий слой заблокирован."},
    {KRS_TEXT_LAYER_LOCKED, L"Layer \"%s\" is read-only.", L"Слой \"%s\" заблокирован."},
    {KRS_TEXT_INVALID_LAYER_NAME,
     L"Invalid characters in layer name \"%s\". The following characters are not valid in layer names: "
     L"<>/\\\\\":?*|,=`",
     L"Недопустимые символы в имени слоя \"%s\". В именах слоев недопустимы символы: <>/\\\\\":?*|,=`"},
};
} // namespace

const wchar_t* krsDocumentText(UINT id) {
    const bool russian = PRIMARYLANGID(GetThreadUILanguage()) == LANG_RUSSIAN;
    for (const DocumentText& text : kTexts)
        if (text.id == id)
            return russian ? text.russian : text.english;
    return L"";
}
