// IKrTabEditor: the tab's editor. A platform module that edits objects in a tool-palette tab registers
// a factory for the editor type with the object manager; when an object chosen on the tab is to be
// edited without a point, the gate's "EditFromTab" makes one editor of that type and offers it the
// entity first. The entity edits itself only when no editor takes it.
#pragma once

#include "IKrObjects/KrsPlaceholderSlot.h"
#include "IKrObjects/KrsPlatformInterface.h"

#include <cstdint>

class IKrEntity;

// {A4D34C98-A94A-4400-AB2F-9204D38F4727}: the type "EditFromTab" creates its editor of.
inline constexpr CLSID CLSID_KrTabEditor{
    0xA4D34C98, 0xA94A, 0x4400, {0xAB, 0x2F, 0x92, 0x04, 0xD3, 0x8F, 0x47, 0x27}};
// {BD950C64-243B-4EE6-93F2-A77B0BA85725}
inline constexpr IID IID_IKrTabEditor{
    0xBD950C64, 0x243B, 0x4EE6, {0x93, 0xF2, 0xA7, 0x7B, 0x0B, 0xA8, 0x57, 0x25}};

class IKrTabEditor : public virtual IKrObject {
    KRS_PLATFORM_INTERFACE(IKrTabEditor, IKrObject)
    KRS_PLACEHOLDER_SLOT(IKrTabEditor, 9)
    KRS_PLACEHOLDER_SLOT(IKrTabEditor, 10)
    KRS_PLACEHOLDER_SLOT(IKrTabEditor, 11)
    // 12: takes over the editing of the entity (flags 0): a non-negative result when it does, a
    // failure when the entity is to edit itself
    virtual HRESULT editEntity(IKrEntity* entity, int32_t flags) = 0;
};
KRS_DECLARE_IID(IKrTabEditor, IID_IKrTabEditor);
