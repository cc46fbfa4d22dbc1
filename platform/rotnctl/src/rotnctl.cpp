/*
 * Gives typed access to the parameter manager's values, a few global helpers of the library, and
 * the switches that control them. The typed getters all go through KrGetParam and fall back to a
 * default when the value is absent or of another type. Calls that would show or register something
 * are written to a journal shared with the library's other sources. reset() puts this state and
 * that of the other sources back to its start.
 */
#include "rotnctl_control.h"

#include "KRSTypes/KrsResources.h"
#include "KrTypGlobals.h"
#include "krs_win.h"
#include "rotnctl_journal.h"
#include "style_manager_state.h"

#include <string>
#include <vector>

namespace {

bool gOskaLike = false;

} // namespace

// Returns the one list itself, so other sources append to it directly; rotnctl::journal gives out
// a copy.
std::vector<std::string>& rotnctl::detail::calls() {
    static std::vector<std::string> entries;
    return entries;
}

using rotnctl::detail::calls;

// The library's strings.
KRS_DEFINE_STRING_TABLE = {
    {497, L"Raster Image", L"Растровое изображение"},
    {0, nullptr, nullptr},
};

// The value is cleared first, so without a manager the caller gets an empty value with S_FALSE and
// not an old one.
HRESULT KrGetParam(int32_t id, KRSVariant& value, int32_t standard) {
    value.clear();
    IKrDefParamManager* params = gpKrDefParamManager;
    return params ? params->GetParam(id, standard, &value) : S_FALSE;
}

bool KrGetBoolParam(int32_t id, int32_t standard) {
    KRSVariant value;
    if (KrGetParam(id, value, standard) != S_OK)
        return false;
    // A boolean is taken as it is and an integer is true when not 0; a value of another type
    // counts as false.
    return value.type() == kKrsVtBool ? value.getBool() : value.type() == kKrsVtInt && value.getInt() != 0;
}

KrsStringW KrGetStringParam(int32_t id, int32_t standard) {
    KRSVariant value;
    if (KrGetParam(id, value, standard) != S_OK || value.type() != kKrsVtString)
        return KrsStringW();
    return KrsStringW(value.getString());
}

// Returns 0 both for a missing parameter and for a type that is not a number or boolean, so a
// caller cannot tell these from a stored 0.
int32_t KrGetIntParam(int32_t id, int32_t standard) {
    KRSVariant value;
    if (KrGetParam(id, value, standard) != S_OK)
        return 0;
    switch (value.type()) {
    case kKrsVtInt:
        return value.getInt();
    case kKrsVtUInt:
        return static_cast<int32_t>(value.getUInt());
    case kKrsVtBool:
        return value.getBool() ? 1 : 0;
    default:
        return 0;
    }
}

bool KrOSKALikeScale(IKrDocument*, int32_t) {
    return gOskaLike;
}

void KRS_TrackToolTip(int32_t x, int32_t y, const wchar_t* text, const krsWorkID& id, int32_t flag) {
    calls().push_back("KRS_TrackToolTip(" + std::to_string(x) + ", " + std::to_string(y) + ", " +
                      (text ? KrsWinToUtf8(text) : std::string("null")) + ", " +
                      (id.isNull() ? "null" : "object") + ", " + std::to_string(flag) + ")");
}

KrsStringW KrGetUnplottedLayerName() {
    KRSVariant value;
    // An empty string counts as not set, so the result is the default name below.
    if (KrGetParam(1042, value) == S_OK && value.type() == kKrsVtString && *value.getString())
        return KrsStringW(value.getString());
    return KrsStringW(L"VQ_UNPLOTTED");
}

void SetAppInfo(const void* applicationInfo) {
    calls().push_back(applicationInfo ? "SetAppInfo(information)" : "SetAppInfo(null)");
}

namespace rotnctl {

void setOskaLikeScale(bool oskaLike) {
    gOskaLike = oskaLike;
}

std::vector<std::string> journal() {
    return calls();
}

void reset() {
    gOskaLike = false;
    // This also frees the parsed settings tree, so nodes obtained from getXMLSettings must not be
    // used after a reset.
    detail::styleManagerState() = {};
    calls().clear();
    detail::editedText().reset();
    setArrowChoice(std::nullopt);
    resetDispatcher();
}

} // namespace rotnctl
