// MATCHPROP: copies properties of a source object to destination objects. Each destination's class
// copies them through its match-properties extension (AcDbMatchProperties, found with queryX) when it
// has one; otherwise the host copies colour, layer, linetype, linetype scale and line weight itself.
// Settings chooses which properties are copied (all at first; kept while the host runs).
#include "commands/edit_support.h"

#include "match_properties.h"
#include "selection/selection_state.h"

using namespace cadhost::db;
using namespace cadhost::detail;

namespace {

// Copies properties from one picked object to a selection of others, governed by a set of flags
// that outlives the command. The command picks the source, shows the active flags, then loops
// between changing them and asking for destinations. Once destinations are given it locks the
// document, copies to each of them and ends. The flags are read at the moment of copying, so
// changes made in the loop count at once.
constexpr size_t kMatchPropertiesAnswer = 256;

// The keyword must be spelled exactly as in the acedInitGet list of askSettings, because answers
// are compared with it letter by letter; the shown text is only for display.
struct Property {
    const wchar_t* keyword;
    const wchar_t* shown;
    unsigned int flag;
};
// A property added here also needs its flag in kAllProperties and its keyword in askSettings.
constexpr Property kProperties[] = {{L"Color", L"Color", kColorFlag},
                                    {L"LAyer", L"Layer", kLayerFlag},
                                    {L"LType", L"Ltype", kLtypeFlag},
                                    {L"LTScale", L"Ltscale", kLtscaleFlag},
                                    {L"LWeight", L"Lineweight", kLweightFlag}};
constexpr unsigned int kAllProperties = kColorFlag | kLayerFlag | kLtypeFlag | kLtscaleFlag | kLweightFlag;

// Hands out a reference to the single stored value, so callers both read and change it through
// this function.
unsigned int& settings() {
    static unsigned int flags = kAllProperties;
    return flags;
}

void showSettings() {
    std::wstring line = L"Current active settings:";
    for (const Property& p : kProperties)
        if (settings() & p.flag)
            line += std::wstring(L" ") + p.shown;
    // Without this the line would end after the colon when every property is off.
    if (!(settings() & kAllProperties))
        line += L" none";
    writeLine(line + L"\n");
}

// Toggles properties until Enter.
bool askSettings() {
    for (;;) {
        acedInitGet(0, L"Color LAyer LType LTScale LWeight");
        ACHAR answer[kMatchPropertiesAnswer];
        const int rc =
            acedGetKword(L"Property to turn on or off [Color/LAyer/LType/LTScale/LWeight] <done>: ", answer,
                         kMatchPropertiesAnswer);
        // Enter returns true and the command goes on to the destinations; a cancel returns false
        // and ends it. Toggles made before a cancel stay in force.
        if (rc == RTNONE)
            return true;
        if (rc != RTNORM)
            return false;
        // The exclusive or flips one flag: Color typed while colour is on turns it off, and typed
        // again turns it back on.
        for (const Property& p : kProperties)
            if (std::wstring(answer) == p.keyword)
                settings() ^= p.flag;
        showSettings();
    }
}

void copyByHost(const AcDbEntity* source, AcDbEntity* target, unsigned int flags) {
    if (flags & kColorFlag)
        target->setColor(source->color());
    if (flags & kLayerFlag)
        target->setLayer(source->layerId());
    if (flags & kLtypeFlag)
        target->setLinetype(source->linetypeId());
    if (flags & kLtscaleFlag)
        target->setLinetypeScale(source->linetypeScale());
    if (flags & kLweightFlag)
        target->setLineWeight(source->lineWeight());
}

void matchTo(AcDbObjectId sourceId, const std::vector<AcDbObjectId>& ids) {
    AcDbEntity* source = nullptr;
    if (acdbOpenObject(source, sourceId, AcDb::kForRead) != Acad::eOk)
        return;
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* target = nullptr;
        // The source may be among the destinations. It is skipped before any open, as it is
        // already open for read. An object that cannot be opened for write is passed over without
        // stopping the rest.
        if (id == sourceId || acdbOpenObject(target, id, AcDb::kForWrite) != Acad::eOk)
            continue;
        // The extension is looked up on the destination's class, not the source's, so one run can
        // use both ways of copying.
        if (auto* extension = AcDbMatchProperties::cast(target->isA()->queryX(AcDbMatchProperties::desc())))
            extension->copyProperties(source, target, settings());
        else
            copyByHost(source, target, settings());
        target->close();
    }
    source->close();
}

void matchPropCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    // Clears the earlier selection, so that the source is asked for afresh.
    setPickfirst(document, {});
    std::vector<AcDbObjectId> picked;
    if (selectOnCommandLine(picked, true, nullptr, L"Select source object: ") != RTNORM || picked.empty())
        return;
    const AcDbObjectId source = picked.front();
    showSettings();
    const std::vector<std::wstring> keywords{L"Settings"};
    for (;;) {
        std::vector<AcDbObjectId> ids;
        std::wstring keyword;
        const int rc =
            selectOnCommandLine(ids, false, nullptr, L"Select destination object(s) or [Settings]: ", nullptr,
                                &keywords, &keyword);
        // Settings is the only keyword offered, so its text need not be examined.
        if (rc == RTKWORD) {
            if (!askSettings())
                return;
            continue;
        }
        if (rc != RTNORM || ids.empty())
            return;
        // Taken only once the selection is complete, so no lock is held during the prompts.
        AcAxDocLock lock(document->database());
        matchTo(source, ids);
        return;
    }
}

} // namespace

namespace cadhost::detail {

void registerMatchPropertiesCommand() {
    addHostCommands({{L"MATCHPROP", matchPropCommand}});
}

// Turns all five properties back on, undoing toggles that would otherwise carry over to later
// runs.
void resetMatchSettings() {
    settings() = kAllProperties;
}

} // namespace cadhost::detail
