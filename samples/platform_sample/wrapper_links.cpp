// WRAPLINK asks for a hyperlink, gives it to the first line of model space through the host's
// hyperlink protocol (replacing the line's hyperlinks; Enter removes them) and prints what the line's
// platform object answers for its hyperlink.
#include "wrapper_links.h"
#include "wrapper_commands.h"

#include "IKrObjects/IKrContext.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"
#include "hyperlinks.h"

namespace {

void print(const KrsStringW& text) {
    if (IKrContext* context = gpKrContext)
        context->PrintMessage(text, 0);
}

bool setHyperlink(AcDbObjectId id, const ACHAR* link) {
    AcAxDocLock lock(id.database());
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk)
        return false;
    auto* protocol = AcDbEntityHyperlinkPE::cast(entity->isA()->queryX(AcDbEntityHyperlinkPE::desc()));
    AcDbHyperlinkCollection links;
    if (*link)
        links.addTail(link, L"set by WRAPLINK");
    const bool done = protocol && protocol->setHyperlinkCollection(entity, &links) == Acad::eOk;
    entity->close();
    return done;
}

void wrapLinkCommand(void*) {
    ACHAR link[256] = {};
    if (acedGetString(0, L"\nHyperlink: ", link, 256) != RTNORM)
        return;
    for (const AcDbObjectId& id : modelSpaceEntities()) {
        if (!id.isDerivedFrom(AcDbLine::desc()))
            continue;
        if (!setHyperlink(id, link)) {
            print(L"The line's hyperlinks cannot be changed.");
            return;
        }
        MComQIPtr<IKrDbEntity> line = platformEntity(id);
        KrsStringW text = L"The line has no platform object.";
        if (line)
            text.Format(L"The line's hyperlink: \"%s\"", static_cast<const wchar_t*>(line->getHyperlink()));
        print(text);
        return;
    }
    print(L"The drawing has no line.");
}

// In static storage: the platform may keep the descriptor itself instead of a copy.
krsCmd gWrapLinkCommand(wrapLinkCommand, L"WRAPLINK");

} // namespace

void registerWrapperLinkCommand(IKrContext* context) {
    if (context)
        context->RegisterCommand(&gWrapLinkCommand);
}
