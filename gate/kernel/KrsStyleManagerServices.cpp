// The style services over the platform's style manager.
#include "kernel/KrsStyleManagerServices.h"

#include "IKrObjects/IKrStyleManager.h"
#include "KrTypGlobals.h"

HRESULT KrsStyleManagerServices::standardLinetypeName(int32_t code, KrsStringW& name) {
    // The global is read once into a local, so the null test and the call use the same pointer;
    // the other methods here do the same.
    IKrStyleManager* styles = gpKrStyleManager;
    return styles ? styles->GetStandardLinetypeName(code, name) : E_FAIL;
}

int32_t KrsStyleManagerServices::standardLinetypeIndex(const wchar_t* name) {
    IKrStyleManager* styles = gpKrStyleManager;
    // 0 also stands for a name that is not a standard linetype, so callers cannot tell the two
    // cases apart.
    return styles ? styles->GetStandardLinetypeIndex(name) : 0;
}

uint32_t KrsStyleManagerServices::standardColor(int32_t code, int32_t standard) {
    IKrStyleManager* styles = gpKrStyleManager;
    return styles ? styles->GetStandardColor(code, standard) : 0;
}

int32_t KrsStyleManagerServices::standardLineWeight(int32_t code, int32_t standard) {
    IKrStyleManager* styles = gpKrStyleManager;
    return styles ? styles->GetStandardLineWeight(code, standard) : 0;
}

KrsStringW KrsStyleManagerServices::currentDimStyle(bool standard) {
    IKrStyleManager* styles = gpKrStyleManager;
    return styles ? styles->CurrentDimStyle(standard) : KrsStringW();
}

HRESULT KrsStyleManagerServices::createTextStyle(const wchar_t* name) {
    IKrStyleManager* styles = gpKrStyleManager;
    // The second argument is passed as null, and only the HRESULT reaches the caller.
    return styles ? styles->CreateTextStyle(name, nullptr) : E_FAIL;
}

bool KrsStyleManagerServices::scaleByName(const wchar_t* name, double& factor, bool listMode) {
    IKrStyleManager* styles = gpKrStyleManager;
    // Without a style manager the && stops before the call and `factor` keeps the caller's value,
    // so read it only after true.
    return styles && styles->GetScaleByName(name, factor, listMode);
}

int32_t KrsStyleManagerServices::standard() {
    IKrStyleManager* styles = gpKrStyleManager;
    return styles ? styles->getStandard() : 0;
}

KrsStringW KrsStyleManagerServices::currentTextStyle(bool standard) {
    IKrStyleManager* styles = gpKrStyleManager;
    return styles ? styles->CurrentTextStyle(standard) : KrsStringW();
}

double KrsStyleManagerServices::currentScale(bool drawing) {
    IKrStyleManager* styles = gpKrStyleManager;
    // 1.0 is the neutral factor: a length of 250 multiplied or divided by it stays 250, where 0
    // would wipe it out.
    return styles ? styles->GetCurrentScale(drawing) : 1.0;
}

IKrsXmlNode* KrsStyleManagerServices::xmlSettings() {
    IKrStyleManager* styles = gpKrStyleManager;
    // Passes the pointer on with no AddRef or Release of its own; test it for null before use.
    return styles ? styles->getXMLSettings() : nullptr;
}
