// Classification of host objects by class.
#include "geometry/KrsEntityClasses.h"

#include <cstring>
#include <cwchar>

namespace {

// Matched by whole name only, so a class derived from one of these six is not taken as a managed
// pseudo entity.
const wchar_t* const kPseudoClasses[] = {L"krsPseudoLine",     L"krsPseudoCircle",  L"krsPseudoArc",
                                         L"krsPseudoPolyline", L"krsPseudoEllipse", L"krsPseudoHatch"};
const wchar_t* const kCustomClasses[] = {L"KrArcDimension", L"KrHugeRadius", L"KrDbMarker", L"KRSHLPrimitive",
                                         L"KrDbGraphicsContainer"};

// The platform entity's class, found by name and kept (looked up again once it is deleted).
AcRxClass* platformEntityClass() {
    static AcRxClassRef descriptor;
    return descriptor.get(L"krsDbObject");
}

bool beginsWith(const wchar_t* name, const wchar_t* prefix) {
    return std::wcsncmp(name, prefix, std::wcslen(prefix)) == 0;
}
template <size_t N> bool isOneOf(const wchar_t* name, const wchar_t* const (&names)[N]) {
    for (const wchar_t* candidate : names)
        if (std::wcscmp(name, candidate) == 0)
            return true;
    return false;
}
bool isPlatformEntity(const AcRxObject* object) {
    // The lookup can give null, for example while no class of that name is registered; the answer
    // is then false and callers fall back on names.
    AcRxClass* platform = platformEntityClass();
    return platform && object->isKindOf(platform);
}
// Gives an empty string rather than null, so the wide string comparisons always get a valid
// pointer; an empty name matches no list entry or prefix.
const wchar_t* className(const AcRxObject* object) {
    AcRxClass* cls = object->isA();
    const wchar_t* name = cls ? cls->name() : nullptr;
    return name ? name : L"";
}

} // namespace

bool krsIsPlatformFamilyObject(const AcRxObject* object) {
    if (!object)
        return false;
    if (isPlatformEntity(object))
        return true;
    // Names are tried after the class test, so objects are still recognised when the platform
    // class itself was not found. The two prefixes accept longer names too, while kCustomClasses
    // needs an exact match.
    const wchar_t* name = className(object);
    return beginsWith(name, L"krsDbObject") || beginsWith(name, L"krsPseudo") ||
           isOneOf(name, kCustomClasses);
}

bool krsIsPlatformManagedEntity(const AcRxObject* object) {
    return object && (isPlatformEntity(object) || isOneOf(className(object), kPseudoClasses));
}

bool krsIsPlatformEntity(const AcRxObject* object) {
    return object && isPlatformEntity(object);
}
