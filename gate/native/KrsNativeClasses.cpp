// Host classes for platform types: the native gate gives each platform object type a host class of
// its own, derived from krsDbObject, built by a slot of the class slot pool; and it rebuilds the
// host's class tree when the platform asks for it.
#include "native/CKrNativeGate.h"

#include "entities/KrsClassSlotPool.h"
#include "entities/krsDbObject.h"
#include "kernel/KrsGateProfile.h"
#include "kernel/KrsPlatformContext.h"
#include "KRSTypes/KrsFailure.h"

#include <cwctype>
#include <optional>
#include <string>

namespace {

// The context flag that asks for DXF names without a product prefix.
constexpr uint32_t kNoDxfPrefixFlag = 0x8000000;

// The DXF-name prefix, chosen at the first registration and kept while the module is loaded.
std::optional<std::wstring> gDxfPrefix;

const std::wstring& dxfPrefix() {
    if (!gDxfPrefix) {
        const int32_t mode = krsContextProductId();
        if (krsContextFlags() & kNoDxfPrefixFlag)
            gDxfPrefix = L"";
        else if (mode == 2)
            gDxfPrefix = L"oska";
        else if (mode == 8 || mode == 32)
            gDxfPrefix = L"LwDb";
        else
            gDxfPrefix = L"krs";
    }
    return *gDxfPrefix;
}

std::wstring upperCased(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

} // namespace

HRESULT CKrNativeGate::RegisterNativeClass(REFGUID type, const wchar_t* databaseClassName,
                                           const wchar_t* classNamePrefix) {
    const wchar_t* stDatabaseClassName = databaseClassName;
    RETERRIF(!stDatabaseClassName || !*stDatabaseClassName, E_INVALIDARG);
    const GUID& iid = type;
    if (gAcObjectConstructors.HasKey(iid)) {
        krsLogError(E_INVALIDARG, L"RETERRIF marco, expr: gAcObjectConstructors.Exist(iid) ", __FILE__,
                    __LINE__);
        return E_INVALIDARG;
    }
    const std::wstring& prefix = dxfPrefix();
    const std::wstring stAcName =
        std::wstring(classNamePrefix ? classNamePrefix : L"krsDbObject") + databaseClassName;
    if (acrxClassDictionary()->at(stAcName.c_str())) {
        krsLogError(
            E_INVALIDARG,
            krsIsZwcadBuild()
                ? L"RETERRIF marco, expr: ((AcRxDictionary*)acrxSysRegistry()->at(ACRX_CLASS_DICTIONARY))"
                  L"->at(stAcName.asMB()) "
                : L"RETERRIF marco, expr: ((AcRxDictionary*)acrxSysRegistry()->at(ACRX_CLASS_DICTIONARY))"
                  L"->at(stAcName) ",
            __FILE__, __LINE__);
        return E_INVALIDARG;
    }
    const KrsSlotConstructor slot = krsFirstFreeClassSlot();
    AcRxClass* pClass = nullptr;
    if (slot) {
        const std::wstring dxfName = upperCased(prefix + databaseClassName);
        const KrsStringW application = krsContextProductString(KRS_PRODUCT_STRING_HOST_APPLICATION);
        pClass = newAcRxClass(stAcName.c_str(), L"krsDbObject", gGateProfile.dwgVersion,
                              gGateProfile.maintenanceVersion, KRS_PROXY_FLAGS, slot, dxfName.c_str(),
                              application);
    }
    // No free slot, or no class from the host: nothing is bound and the type keeps no slot.
    if (!pClass) {
        krsLogError(E_FAIL, L"RETERRIF marco, expr: pClass ", __FILE__, __LINE__);
        return E_FAIL;
    }
    krsBindClassSlot(slot, pClass);
    gAcObjectConstructors.SetAt(iid, slot);
    return S_OK;
}

HRESULT CKrNativeGate::BuildClassHierarchy() {
    if (m_bBuildHierarchy)
        acrxBuildClassHierarchy();
    return S_OK;
}

void krsResetNativeClassPrefix() {
    gDxfPrefix.reset();
}
