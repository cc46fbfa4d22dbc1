// IKrObjManager: the platform core's object manager. It keeps the class factories of the platform's
// object types (by type GUID) and the live platform objects (by work id). Reached through the types
// library's global gpKrObjManager, read at every use.
//
// A plain table of operations. The operations callers use sit at fixed slots; the positions between
// them are placeholders (KrsPlaceholderSlot.h) and must not be called.
#pragma once

#include "IKrObjects/KrsPlaceholderSlot.h"
#include "krsWorkIDArray.h"
#include "krstempl/KrsArray.h"

#include "windows.h"

#include <cstdint>

class IKrObject;
class IKrDocument;
struct KrObjFilter;

// A class factory: a new object of its type with one reference for the caller, and 0; or a failure
// and null.
using KrsClassFactory = HRESULT (*)(IKrObject** object);

// Object manager states (GetState).
constexpr uint32_t KRS_OBJMAN_UNDO_RUNNING = 0x10;
constexpr uint32_t KRS_OBJMAN_PROPERTY_CARRIERS = 0x1000;

class IKrObjManager {
public:
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 0)
    // 1: later CreateObject of the type calls the factory. value: -1, or the type's own number
    // (286 for block references), kept for the platform.
    virtual HRESULT RegisterClass(REFGUID type, KrsClassFactory factory, const wchar_t* displayName,
                                  int32_t value, intptr_t reserved1, intptr_t reserved2) = 0;
    // 2: the factory of the type is dropped
    virtual HRESULT UnregisterClass(REFGUID type) = 0;
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 3)
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 4)
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 5)
    // 6: a new object of the type (one reference for the caller), or null
    virtual HRESULT CreateObject(IKrObject** object, REFGUID type, void* reserved) = 0;
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 7)
    // 8: the manager keeps the object (one reference) under its work id
    virtual HRESULT AddObject(IKrObject* object) = 0;
    // 9: the manager lets go of the object (its host entity is being destroyed)
    virtual HRESULT RemoveObject(IKrObject* object) = 0;
    // 10: the work id no longer names a live object
    virtual HRESULT ObjectRemoved(const krsWorkID& id) = 0;
    // 11: the live object of the work id (one reference for the caller), or null
    virtual HRESULT GetObject(IKrObject** object, const krsWorkID& id) = 0;
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 12)
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 13)
    // 14: the object's host entity is created in the document (null: the active document)
    virtual HRESULT addToDocument(IKrObject* object, IKrDocument* document) = 0;
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 15)
    // 16: the object is removed from its document
    virtual HRESULT EraseObject(const krsWorkID& id) = 0;
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 17)
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 18)
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 19)
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 20)
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 21)
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 22)
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 23)
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 24)
    // 25: the object of the work id was appended to a drawing
    virtual HRESULT OnObjectAppended(const krsWorkID& id, intptr_t reserved) = 0;
    // 26: the object's state as the host sees it (0: gone from its host object)
    virtual HRESULT SetObjectState(const krsWorkID& id, int32_t state) = 0;
    // 27: the object of the work id was erased
    virtual HRESULT OnObjectErased(const krsWorkID& id, intptr_t reserved) = 0;
    // 28: an object the first one watches changed (kind 1 modified, 2 erased, 7 block references,
    // texts and images); `watcher` may be null
    virtual HRESULT OnObjectModified(const krsWorkID* watcher, const krsWorkID& changed, int32_t kind) = 0;
    // 29: the pending updates of the objects are made
    virtual HRESULT UpdateObjects() = 0;
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 30)
    // 31: the live objects of the type, appended to the list with one reference each
    virtual HRESULT FindObjects(const wchar_t* typeName, REFGUID type, KrsArray<IKrObject*>* objects) = 0;
    // 32: the work ids of the live objects that pass the filter (null: all)
    virtual HRESULT GetObjects(krsWorkIDArray* ids, const KrObjFilter* filter) = 0;
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 33)
    // 34: interactive selection; an HRESULT >= 0 and the list. The input service's own pick passes
    // a KrGePoint3d* and a KrsEntityGeometry* as the last two arguments for the point the object was
    // picked at and the geometry picked there (0: not asked).
    virtual HRESULT SelectObjects(krsWorkIDArray* ids, bool single, const wchar_t* prompt,
                                  const KrObjFilter* filter, intptr_t reserved1, intptr_t reserved2) = 0;
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 35)
    // 36: KRS_OBJMAN_... flags
    virtual uint32_t GetState() = 0;
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 37)
    // 38: an interactive selection ended with these objects
    virtual HRESULT OnSelectionEnded(const krsWorkIDArray& ids) = 0;
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 39)
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 40)
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 41)
    // 42: changes whenever the set of classes or live objects changes
    virtual int32_t GetChangeCounter() = 0;
    // 43: one slot the gate reads two ways. Cancelling the running command asks it as
    // IsCommandCancellable (false: cancelling does nothing); the entity host asks it as
    // KeepsExtendedProperties (false: a modified entity's pending extended properties are dropped
    // when it closes). The platform answers true for both in normal work.
    virtual bool IsCommandCancellable() = 0;
    bool KeepsExtendedProperties() { return IsCommandCancellable(); }
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 44)
    // 45: regenerates the platform objects (the "regen" commands pass their data twice)
    virtual HRESULT Regenerate(void* data, void* data2) = 0;
    // 46: the queued updates are flushed
    virtual HRESULT FlushUpdates() = 0;
    // 47: the host command ended (state 0x10, 0x40, 0x200 or 0)
    virtual HRESULT OnCommandEnded(int32_t state) = 0;
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 48)
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 49)
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 50)
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 51)
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 52)
    // 53, 54: begin and end of a notification bracket (a platform object reads its stream inside)
    virtual HRESULT BeginNotifications() = 0;
    virtual HRESULT EndNotifications() = 0;
    // 55: 0 lets an empty reference list be rebuilt from host reactors
    virtual int32_t IsReferenceScanSuspended() = 0;
    // 56, 57: begin and end of an update bracket, inside the notification bracket
    virtual HRESULT BeginUpdates() = 0;
    virtual HRESULT EndUpdates() = 0;
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 58)
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 59)
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 60)
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 61)
    // 62: announces a type registered for a host class the platform did not know
    virtual HRESULT ClassRegistered(REFGUID type) = 0;
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 63)
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 64)
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 65)
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 66)
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 67)
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 68)
    KRS_PLACEHOLDER_SLOT(IKrObjManager, 69)
    // 70: whether a live object has the work id
    virtual bool IsKnown(const krsWorkID& id) = 0;

protected:
    IKrObjManager() = default;
    ~IKrObjManager() = default; // the platform core owns its object manager
};
