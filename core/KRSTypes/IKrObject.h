// IKrObject: the root of every platform interface. It follows IUnknown's rules (reference count,
// QueryInterface with HRESULT answers) but is not a pure interface: the base keeps the count and,
// per object, the table of every interface id the object answers with the distance from the
// IKrObject part to the sub-object that implements it. Every platform interface derives from
// IKrObject virtually, so an object has one IKrObject part, one count and one table.
//
// Operations, in slot order: QueryInterface, AddRef, Release, getIID, getWorkID, isKindOf,
// getInterface, stateHook, the virtual destructor. Objects are allocated and freed through the
// platform allocator ("KRSTypes", line 1718, kind 0) and free themselves when the count reaches 0.
#pragma once

#include "KRSTypes/KrWeakPtrPrivate.h"
#include "KRSTypes/KrsMem.h"
#include "KRSTypes/MComQIPtr.h"
#include "KRSTypes/MObjPtr.h"
#include "krsWorkID.h"
#include "krstempl/KrsArray.h"
#include "windows.h"

#include <cstdint>

// {00000001-0001-AAAA-AAAA-050B00000000}
inline constexpr IID IID_IKrObject{
    0x00000001, 0x0001, 0xAAAA, {0xAA, 0xAA, 0x05, 0x0B, 0x00, 0x00, 0x00, 0x00}};

// The module-wide null work id (null GUID, sub-index -1) that getWorkID of the base answers.
extern const krsWorkID krsNullWorkID;

class IKrObject : public IUnknown {
public:
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::alloc_tags::IKrObject)

    // Count 1 (the creator's reference); the table answers IUnknown and IKrObject at offset 0.
    IKrObject();
    IKrObject(const IKrObject&) = delete;
    IKrObject& operator=(const IKrObject&) = delete;

    // 0: IUnknown and IKrObject give the IKrObject part with a reference added; any other id
    // E_NOINTERFACE and null. A null out pointer is refused with E_POINTER.
    HRESULT QueryInterface(REFIID id, void** out) override;
    // 1: the new count
    ULONG AddRef() override;
    // 2: the new count; at zero the object is destroyed and freed (slot 8 with flags 1)
    ULONG Release() override;
    // 3: the class's own interface id; each derived interface answers its own
    virtual const IID& getIID();
    // 4: the null work id; classes that stand for a database object or document answer theirs
    virtual const krsWorkID& getWorkID();
    // 5: whether any constructor of the object registered id (the table only; no count change)
    virtual bool isKindOf(REFIID id) const;
    // 6: the sub-object registered for id (the latest registration wins), or null; no count change
    virtual void* getInterface(REFIID id);
    // 7: nothing in the base
    virtual void stateHook();
    // 8: clears and releases an attached weak-reference control object
    virtual ~IKrObject();

    // The weak-reference control object attached by the platform's weak-reference facility.
    MObjPtr<KrWeakPtrPrivate>& weakPtr() { return m_pWeakPtr; }

protected:
    // Called at the end of the constructor of every interface or class with an id of its own: the
    // id goes to the table with the distance of part from the IKrObject part (negative for a part
    // that lies before the virtual base). A duplicate id is appended like any other.
    void registerInterface(REFIID id, const void* part);

    int32_t m_nRefCount;
    KrsArray<GUID, const GUID&> m_IIDs;     // grow-by 10
    KrsArray<intptr_t, intptr_t> m_Offsets; // parallel to m_IIDs
    MObjPtr<KrWeakPtrPrivate> m_pWeakPtr;
};

KRS_DECLARE_IID(IKrObject, IID_IKrObject);
