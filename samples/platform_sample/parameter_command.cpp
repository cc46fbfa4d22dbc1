// SAMPLEPARAM asks for a parameter's number and its new value ("true" or "false", an integer, else a
// text) and hands them to the platform's parameter registry, which offers the value to the modules'
// sinks for validation and tells them the change: what the platform's settings dialog does when the
// user changes a parameter.
#include "parameter_command.h"
#include "result_text.h"

#include "IKrDefParamManager.h"
#include "IKrObjects/IKrContext.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"
#include "host_api.h"

#include <cstdint>
#include <cwchar>
#include <string>

namespace {

void print(const KrsStringW& text) {
    if (IKrContext* context = gpKrContext)
        context->PrintMessage(text, 0);
}

KRSVariant valueOf(const std::wstring& text) {
    KRSVariant value;
    if (text == L"true" || text == L"false") {
        value.setBool(text == L"true");
        return value;
    }
    wchar_t* end = nullptr;
    const long number = std::wcstol(text.c_str(), &end, 10);
    if (!text.empty() && end && *end == 0 && number >= INT32_MIN && number <= INT32_MAX)
        value.setInt(static_cast<int32_t>(number));
    else
        value.setString(text.c_str());
    return value;
}

void parameterCommand(void*) {
    int id = 0;
    if (acedGetInt(L"\nParameter number: ", &id) != RTNORM)
        return;
    ACHAR typed[512] = {};
    if (acedGetString(1, L"\nValue: ", typed, 512) != RTNORM)
        return;
    IKrDefParamManager* registry = gpKrDefParamManager;
    const HRESULT hr =
        registry ? registry->SetParam(id, KRS_STANDARD, valueOf(typed), nullptr) : E_NOINTERFACE;
    KrsStringW text;
    if (SUCCEEDED(hr))
        text.Format(L"Parameter %d is set.", id);
    else
        text.Format(L"Parameter %d keeps its value: %s.", id,
                    hr == E_INVALIDARG ? L"there is no such parameter, or it does not take that value"
                                       : static_cast<const wchar_t*>(resultText(hr)));
    print(text);
}

// In static storage: the platform may keep the descriptor itself instead of a copy.
krsCmd gParameterCommand(parameterCommand, L"SAMPLEPARAM");

} // namespace

void registerParameterCommand(IKrContext* context) {
    if (context)
        context->RegisterCommand(&gParameterCommand);
}
