// Registration of the gate's own host classes.
#include "kernel/KrsHostClass.h"

#include "kernel/KrsGateProfile.h"
#include "kernel/KrsPlatformContext.h"

AcRxClass* KrsHostClass::desc() {
    // A kept descriptor that has been deleted counts as absent: the dictionary is asked again
    // under the look-up name, and a null answer is looked up afresh at the next call.
    if (!m_desc || m_desc->isDeleted())
        m_desc = AcRxClass::cast(acrxClassDictionary()->at(m_lookupName));
    return m_desc;
}

AcRxClass* KrsHostClass::rxInit() {
    if (desc())
        return m_desc;
    const KrsStringW application = krsContextProductString(KRS_PRODUCT_STRING_HOST_APPLICATION);
    m_desc = newAcRxClass(m_name, m_parent, gGateProfile.dwgVersion, gGateProfile.maintenanceVersion,
                          m_proxyFlags, m_constructor, m_dxfName, application);
    return m_desc;
}

void KrsHostClass::rxUninit() {
    // Going through desc() keeps a class already deleted elsewhere from being deleted a second
    // time.
    if (desc())
        deleteAcRxClass(m_desc);
    m_desc = nullptr;
}
