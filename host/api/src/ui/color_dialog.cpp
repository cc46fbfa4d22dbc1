// The host's colour dialog, answered on the command line like the other dialogs: the answer is a
// colour index, a red,green,blue triple, ByLayer or ByBlock, Enter for the colour shown, or Cancel.
// An answer that does not fit is refused and asked again; ESC (or the end of the input) cancels.
#include "ui/ui_state.h"

#include <cwctype>
#include <optional>
#include <string>

using namespace cadhost::detail;
using cadhost::record;

namespace {

std::wstring describe(const AcCmColor& color) {
    if (color.isByLayer())
        return L"ByLayer";
    if (color.isByBlock())
        return L"ByBlock";
    if (color.isByColor())
        return std::to_wstring(color.red()) + L"," + std::to_wstring(color.green()) + L"," +
               std::to_wstring(color.blue());
    return std::to_wstring(color.colorIndex());
}

bool sameWord(const std::wstring& typed, const wchar_t* word) {
    std::wstring folded;
    for (wchar_t c : typed)
        folded += static_cast<wchar_t>(std::towlower(c));
    std::wstring expected;
    for (const wchar_t* c = word; *c; ++c)
        expected += static_cast<wchar_t>(std::towlower(*c));
    return folded == expected;
}

// A whole number from 0 to `limit`, digits only.
std::optional<int> number(const std::wstring& text, int limit) {
    if (text.empty() || text.size() > 3)
        return std::nullopt;
    int value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        value = value * 10 + (c - L'0');
    }
    return value <= limit ? std::optional<int>(value) : std::nullopt;
}

// The colour an answer names; nothing when it names none (or a metacolour that is not allowed).
std::optional<AcCmColor> colorOf(const std::wstring& answer, bool allowMetaColor) {
    AcCmColor color;
    if (sameWord(answer, L"ByLayer") || sameWord(answer, L"ByBlock")) {
        if (!allowMetaColor)
            return std::nullopt;
        color.setColorMethod(sameWord(answer, L"ByLayer") ? AcCmColor::kByLayer : AcCmColor::kByBlock);
        return color;
    }
    const size_t first = answer.find(L',');
    if (first == std::wstring::npos) {
        const auto index = number(answer, 255);
        if (!index || *index < 1)
            return std::nullopt;
        color.setColorIndex(*index);
        return color;
    }
    const size_t second = answer.find(L',', first + 1);
    if (second == std::wstring::npos)
        return std::nullopt;
    const auto red = number(answer.substr(0, first), 255);
    const auto green = number(answer.substr(first + 1, second - first - 1), 255);
    const auto blue = number(answer.substr(second + 1), 255);
    if (!red || !green || !blue)
        return std::nullopt;
    color.setRGB(static_cast<uint8_t>(*red), static_cast<uint8_t>(*green), static_cast<uint8_t>(*blue));
    return color;
}

} // namespace

bool acedSetColorDialogTrueColor(AcCmColor& color, bool allowMetaColor, const AcCmColor& layerColor,
                                 int tabs) {
    writeLine(L"\nSelect Color (layer color " + describe(layerColor) + L")\n");
    const std::wstring prompt = std::wstring(L"Color [") + (allowMetaColor ? L"ByLayer/ByBlock/" : L"") +
                                L"Cancel] or index or red,green,blue <" + describe(color) + L">: ";
    for (;;) {
        wchar_t answer[64] = {};
        const int rc = acedGetString(0, prompt.c_str(), answer, 64);
        if (rc != RTNORM || sameWord(answer, L"Cancel")) {
            record("colorDialog(" + std::to_string(tabs) + ") cancelled");
            return false;
        }
        if (!answer[0]) {
            record("colorDialog(" + std::to_string(tabs) + ") = " + narrow(describe(color)));
            return true;
        }
        if (const auto chosen = colorOf(answer, allowMetaColor)) {
            color = *chosen;
            record("colorDialog(" + std::to_string(tabs) + ") = " + narrow(describe(color)));
            return true;
        }
        writeLine(L"\nNot a color: " + std::wstring(answer) + L"\n");
        cadhost::noteError(L"color refused: " + std::wstring(answer));
    }
}
