// The platform object manager: class factories by type GUID, live objects by work id.
#include "platform_internal.h"

#include "IKrObjects/IKrDrawingFrame.h"

#include "IKrObjects/IKrDocument.h"
#include "IKrObjects/KrObjFilter.h"
#include "IKrObjects/KrsInterfaceIds.h"
#include "KRSTypes/IKrObject.h"
#include "KrTypGlobals.h"
#include "krs_win.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace krplatform {

using detail::guidText;
using detail::hresultText;
using detail::JournalEntry;
using detail::record;
using detail::recordWorkIdCall;
using detail::utf8;

namespace {

// A sub-index of -1 is left out, so such an id prints as the bare GUID, while sub-index 3 prints
// as the GUID followed by ":3".
std::string workIdText(const krsWorkID& id) {
    return guidText(id.guid) + (id.subIndex == -1 ? std::string() : ":" + std::to_string(id.subIndex));
}

// A null filter lets the object through. Within one list a single match is enough, but when both
// the class and the work id flags are set the object must pass both lists.
bool passes(IKrObject* object, const krsWorkID& id, const KrObjFilter* filter) {
    if (!filter)
        return true;
    // Either of the two class flags turns this test on. A flag set over an empty list matches
    // nothing, so the object is refused.
    if (filter->m_nFlags & (KrObjFilter::kByClass | KrObjFilter::kByClassAlso)) {
        bool any = false;
        // A database entity counts as an entity: it is the entity whose view draws.
        for (int i = 0; i < filter->m_ClassIds.GetSize() && !any; ++i)
            any = object->isKindOf(filter->m_ClassIds[i]) ||
                  (IsEqualGUID(filter->m_ClassIds[i], IID_IKrEntity) && object->isKindOf(IID_IKrDbEntity));
        if (!any)
            return false;
    }
    if (filter->m_nFlags & KrObjFilter::kByWorkIds) {
        bool listed = false;
        for (int i = 0; i < filter->m_WorkIds.GetSize() && !listed; ++i)
            listed = filter->m_WorkIds[i] == id;
        if (!listed)
            return false;
    }
    return true;
}

} // namespace

// The pointer leads into the registry itself, so use it before classes are added or erased. Null
// means that no module registered the type; the types CreateObject can make by itself are not
// found here.
CKrObjManager::ClassEntry* CKrObjManager::findClass(REFGUID type) {
    for (auto& c : classes)
        if (c.type == type)
            return &c;
    return nullptr;
}

// The GUID's 16 bytes are copied into two words, which avoids reading it through a pointer of
// another type. The second word is multiplied before the XOR because GUIDs with two equal halves
// would otherwise all cancel to zero. The sub-index goes through uint32_t so that -1 changes just
// the low 32 bits and is not sign-extended over the whole word.
size_t CKrObjManager::WorkIdHash::operator()(const krsWorkID& id) const {
    uint64_t words[2];
    std::memcpy(words, &id.guid, sizeof words);
    return std::hash<uint64_t>()(words[0] ^ (words[1] * 0x9E3779B97F4A7C15ull) ^
                                 static_cast<uint32_t>(id.subIndex));
}

// The map holds iterators into the list, and these stay valid while other entries come and go. The
// returned pointer is good until this entry is unlisted.
CKrObjManager::LiveObject* CKrObjManager::findObject(const krsWorkID& id) {
    auto found = objectsById.find(id);
    return found == objectsById.end() ? nullptr : &*found->second;
}

// Takes the entry out of both containers and hands the manager's reference to the caller, who must
// release it. The map goes first because its key is read from the list node, which the next erase
// destroys.
IKrObject* CKrObjManager::unlist(std::list<LiveObject>::iterator live) {
    IKrObject* object = live->object;
    objectsById.erase(live->id);
    objects.erase(live);
    ++changeCounter;
    return object;
}

// Looks up a configured result by the operation's name; the fallback is what the caller wants
// returned when nothing is configured for it.
HRESULT CKrObjManager::answer(const std::string& operation, HRESULT fallback) const {
    auto found = answers.find(operation);
    return found == answers.end() ? fallback : found->second;
}

// A refused registration leaves both the registry and the change counter as they were. A null
// display name is stored as an empty string but journaled as "null".
HRESULT CKrObjManager::RegisterClass(REFGUID type, KrsClassFactory factory, const wchar_t* displayName,
                                     int32_t value, intptr_t, intptr_t) {
    HRESULT hr = S_OK;
    if (!factory)
        hr = E_POINTER;
    else if (findClass(type))
        hr = E_FAIL; // the first registration stays
    else {
        classes.push_back({type, factory, displayName ? displayName : L"", value});
        ++changeCounter;
    }
    record("RegisterClass(" + guidText(type) + ", " + (displayName ? utf8(displayName) : "null") + ", " +
           std::to_string(value) + ") = " + hresultText(hr));
    return hr;
}

// An unknown type gives S_FALSE, which still counts as success for SUCCEEDED. Live objects of the
// class stay listed; only the factory entry goes.
HRESULT CKrObjManager::UnregisterClass(REFGUID type) {
    auto it =
        std::find_if(classes.begin(), classes.end(), [&](const ClassEntry& c) { return c.type == type; });
    HRESULT hr = S_FALSE;
    if (it != classes.end()) {
        classes.erase(it);
        ++changeCounter;
        hr = S_OK;
    }
    record("UnregisterClass(" + guidText(type) + ") = " + hresultText(hr));
    return hr;
}

// The new object goes to the caller with the reference its maker gave it. It is not listed as live
// here; that takes a separate AddObject.
HRESULT CKrObjManager::CreateObject(IKrObject** object, REFGUID type, void*) {
    HRESULT hr;
    if (!object) {
        hr = E_POINTER;
    } else {
        *object = nullptr;
        // A registered class comes before the platform's own: the built-in makers below are
        // reached only when this lookup finds nothing.
        const ClassEntry* entry = findClass(type);
        if (!entry && IsEqualGUID(type, IID_IKrDocParams)) {
            hr = detail::createDocumentParams(object);
        } else if (!entry && IsEqualGUID(type, IID_IKrPolyline)) {
            hr = detail::createContourPolyline(object);
        } else if (!entry && IsEqualGUID(type, IID_IKrGraphicsItemService)) {
            hr = detail::createGeometryBuilder(object);
        } else if (!entry && IsEqualGUID(type, IID_IKrDrawingFrame)) {
            hr = detail::createDrawingFrame(object);
        } else if (!entry) {
            hr = CLASS_E_CLASSNOTAVAILABLE;
        } else {
            // Copied: the factory may register or unregister classes.
            KrsClassFactory factory = entry->factory;
            // The result is brought into line with the pointer: after a failure, an object the
            // factory left behind is released and nulled, and a success without an object becomes
            // E_FAIL. A caller who sees success can therefore rely on a non-null pointer.
            hr = factory(object);
            if (FAILED(hr) && *object) {
                (*object)->Release();
                *object = nullptr;
            }
            if (SUCCEEDED(hr) && !*object)
                hr = E_FAIL;
        }
    }
    record("CreateObject(" + guidText(type) + ") = " + hresultText(hr));
    return hr;
}

// Adding the same object again gives S_FALSE and takes no second reference, so one removal is
// enough however often it was added.
HRESULT CKrObjManager::AddObject(IKrObject* object) {
    HRESULT hr = S_OK;
    krsWorkID id;
    if (!object) {
        hr = E_POINTER;
    } else {
        // The id is read once and kept in the entry. Later lookups and listings use this copy and
        // do not ask the object again.
        id = object->getWorkID();
        if (id.isNull())
            hr = E_INVALIDARG;
        else if (LiveObject* known = findObject(id))
            hr = known->object == object ? S_FALSE : E_FAIL; // another object has the id
        else {
            object->AddRef();
            // The list is filled before the map because the map needs the iterator of the new last
            // entry. Appending also keeps the objects in the order they were added, which
            // FindObjects and GetObjects follow.
            objects.push_back({id, object});
            objectsById.emplace(id, std::prev(objects.end()));
            ++changeCounter;
        }
    }
    recordWorkIdCall("AddObject", id, hr);
    return hr;
}

bool CKrObjManager::dropObject(const krsWorkID& id) {
    auto found = objectsById.find(id);
    if (found == objectsById.end())
        return false;
    // Out of the lists first: the object's release may call back into the manager.
    unlist(found->second)->Release();
    return true;
}

HRESULT CKrObjManager::ObjectRemoved(const krsWorkID& id) {
    const HRESULT hr = dropObject(id) ? S_OK : S_FALSE;
    record("ObjectRemoved(" + workIdText(id) + ") = " + hresultText(hr));
    return hr;
}

// The object stays listed under its work id only while the manager holds it for a host entity:
// letting go releases the manager's reference, as ObjectRemoved does.
HRESULT CKrObjManager::RemoveObject(IKrObject* object) {
    HRESULT hr = E_POINTER;
    if (object) {
        const krsWorkID id = object->getWorkID();
        auto found = objectsById.find(id);
        // The pointers are compared before anything is dropped: a different object that carries
        // the same work id must not push out the listed one. That case ends in S_FALSE, like an id
        // that is not listed.
        hr = (found != objectsById.end() && found->second->object == object && dropObject(id)) ? S_OK
                                                                                               : S_FALSE;
    }
    record(std::string("RemoveObject(") + (object ? workIdText(object->getWorkID()) : "null") +
           ") = " + hresultText(hr));
    return hr;
}

// The caller receives a reference of its own and must release it. An unknown id gives a null
// pointer with S_FALSE, so test for S_OK or the pointer, not with SUCCEEDED.
HRESULT CKrObjManager::GetObject(IKrObject** object, const krsWorkID& id) {
    HRESULT hr = E_POINTER;
    if (object) {
        *object = nullptr;
        hr = S_FALSE;
        if (LiveObject* live = findObject(id)) {
            *object = live->object;
            live->object->AddRef();
            hr = S_OK;
        }
    }
    recordWorkIdCall("GetObject", id, hr);
    return hr;
}

HRESULT CKrObjManager::addToDocument(IKrObject* object, IKrDocument* document) {
    // A configured answer, else the document's own addObject (null: the documents manager's active
    // document); without documents manager E_NOTIMPL.
    HRESULT hr = object ? answer("addToDocument", E_NOTIMPL) : E_POINTER;
    // The table is searched a second time because hr alone cannot tell a configured E_NOTIMPL from
    // the fallback of the same value. A configured answer, whatever it is, keeps the document from
    // being called.
    if (object && answers.find("addToDocument") == answers.end()) {
        MComQIPtr<IKrDocument, IID_IKrDocument> target(document);
        if (!target && gpKrDocManager)
            target = gpKrDocManager->getActiveDocument();
        if (target)
            hr = target->addObject(object);
    }
    record(std::string("addToDocument(") + (object ? workIdText(object->getWorkID()) : "null") + ", " +
           (document ? "document" : "active document") + ") = " + hresultText(hr));
    return hr;
}

// The configured answer counts only for an id that is not listed; a listed object is dropped and
// gives S_OK regardless.
HRESULT CKrObjManager::EraseObject(const krsWorkID& id) {
    const HRESULT hr = dropObject(id) ? S_OK : answer("EraseObject", S_FALSE);
    record("EraseObject(" + workIdText(id) + ") = " + hresultText(hr));
    return hr;
}

// The GUID alone selects the objects; the type name serves just the journal.
HRESULT CKrObjManager::FindObjects(const wchar_t* typeName, REFGUID type, KrsArray<IKrObject*>* found) {
    HRESULT hr = E_POINTER;
    int count = 0;
    if (found) {
        for (const auto& o : objects)
            if (o.object->isKindOf(type)) {
                // The array holds bare pointers, so each object gets a reference before it is
                // added, and the caller must release them one by one.
                o.object->AddRef();
                found->Add(o.object);
                ++count;
            }
        hr = S_OK;
    }
    record("FindObjects(" + utf8(typeName) + ", " + guidText(type) + ") = " + hresultText(hr) + ", " +
           std::to_string(count));
    return hr;
}

// Returns ids only and takes no references, so an object may be gone by the time its id is looked
// up.
HRESULT CKrObjManager::GetObjects(krsWorkIDArray* ids, const KrObjFilter* filter) {
    HRESULT hr = E_POINTER;
    int count = 0;
    if (ids) {
        for (const auto& o : objects)
            if (passes(o.object, o.id, filter)) {
                ids->Add(o.id);
                ++count;
            }
        hr = S_OK;
    }
    record("GetObjects(" + std::string(filter ? "filter" : "all") + ") = " + hresultText(hr) + ", " +
           std::to_string(count));
    return hr;
}

// Plays back the configured selection instead of asking the user; the filter is not applied to it.
// An empty selection still succeeds with no ids added.
HRESULT CKrObjManager::SelectObjects(krsWorkIDArray* ids, bool single, const wchar_t* prompt,
                                     const KrObjFilter*, intptr_t point, intptr_t geometry) {
    HRESULT hr = ids ? answer("SelectObjects", S_OK) : E_POINTER;
    if (ids && SUCCEEDED(hr))
        for (const GUID& g : selection) {
            ids->Add(krsWorkID(g));
            if (single)
                break;
        }
    // The two integers carry addresses: the first must point to a KrGePoint3d, the second to a
    // KrsEntityGeometry, and zero means the caller does not want that value. Nothing is written
    // after a failed answer.
    if (SUCCEEDED(hr) && point)
        *reinterpret_cast<KrGePoint3d*>(point) = selectionPoint;
    if (SUCCEEDED(hr) && geometry)
        *reinterpret_cast<KrsEntityGeometry*>(geometry) = selectionGeometry;
    record("SelectObjects(" + std::to_string(single) + ", " + (prompt ? utf8(prompt) : "null") +
           ") = " + hresultText(hr));
    return hr;
}

// Notifications: journaled with their arguments; the stand-in keeps no state for them.
HRESULT CKrObjManager::OnObjectAppended(const krsWorkID& id, intptr_t) {
    return notice("OnObjectAppended(" + workIdText(id) + ")");
}
HRESULT CKrObjManager::SetObjectState(const krsWorkID& id, int32_t objectState) {
    return notice("SetObjectState(" + workIdText(id) + ", " + std::to_string(objectState) + ")");
}
// The object stays listed after this notice. ObjectRemoved, RemoveObject or EraseObject is what
// lets it go.
HRESULT CKrObjManager::OnObjectErased(const krsWorkID& id, intptr_t) {
    return notice("OnObjectErased(" + workIdText(id) + ")");
}
HRESULT CKrObjManager::OnObjectModified(const krsWorkID* watcher, const krsWorkID& changed, int32_t kind) {
    return notice("OnObjectModified(" + (watcher ? workIdText(*watcher) : std::string("null")) + ", " +
                  workIdText(changed) + ", " + std::to_string(kind) + ")");
}
HRESULT CKrObjManager::UpdateObjects() {
    return notice("UpdateObjects()");
}
HRESULT CKrObjManager::OnSelectionEnded(const krsWorkIDArray& ids) {
    return notice("OnSelectionEnded(" + std::to_string(ids.GetSize()) + ")");
}
HRESULT CKrObjManager::FlushUpdates() {
    return notice("FlushUpdates()");
}
HRESULT CKrObjManager::OnCommandEnded(int32_t commandState) {
    return notice("OnCommandEnded(" + std::to_string(commandState) + ")");
}
HRESULT CKrObjManager::BeginNotifications() {
    return notice("BeginNotifications()");
}
HRESULT CKrObjManager::EndNotifications() {
    return notice("EndNotifications()");
}
// No nesting depth is kept, so an unmatched begin or end changes nothing in the manager.
HRESULT CKrObjManager::BeginUpdates() {
    return notice("BeginUpdates()");
}
HRESULT CKrObjManager::EndUpdates() {
    return notice("EndUpdates()");
}

HRESULT CKrObjManager::notice(const std::string& call) {
    (JournalEntry(call) << " = ").hex(S_OK).record();
    return S_OK;
}

uint32_t CKrObjManager::GetState() {
    JournalEntry("GetState() = ").hex(state).record();
    return state;
}

// The counter moves when a class or live object is added or removed, and not on refused calls or
// notices. After a reset, one registration, one AddObject and one ObjectRemoved that all succeed
// bring it to 3.
int32_t CKrObjManager::GetChangeCounter() {
    record("GetChangeCounter() = " + std::to_string(changeCounter));
    return changeCounter;
}

bool CKrObjManager::IsCommandCancellable() {
    record("IsCommandCancellable() = " + std::to_string(cancellable));
    return cancellable;
}

// The two pointers are only compared with each other for the journal and never followed.
HRESULT CKrObjManager::Regenerate(void* data, void* data2) {
    HRESULT hr = answer("Regenerate", S_OK);
    record(std::string("Regenerate(") + (data == data2 ? "data, data" : "data, other") +
           ") = " + hresultText(hr));
    return hr;
}

int32_t CKrObjManager::IsReferenceScanSuspended() {
    record("IsReferenceScanSuspended() = " + std::to_string(scanSuspended));
    return scanSuspended;
}

// Asks the registry alone: a type that CreateObject makes by itself gives E_INVALIDARG here until
// a module registers it.
HRESULT CKrObjManager::ClassRegistered(REFGUID type) {
    HRESULT hr = findClass(type) ? S_OK : E_INVALIDARG;
    record("ClassRegistered(" + guidText(type) + ") = " + hresultText(hr));
    return hr;
}

bool CKrObjManager::IsKnown(const krsWorkID& id) {
    const bool known = findObject(id) != nullptr;
    record("IsKnown(" + workIdText(id) + ") = " + std::to_string(known));
    return known;
}

// Call this while the module is still loaded, since releasing its leftover objects runs the
// module's code.
void CKrObjManager::dropLeftoversOf(HMODULE module) {
    const std::wstring name = KrsWinFromUtf8(detail::moduleName(module));
    for (auto it = classes.begin(); it != classes.end();) {
        if (detail::moduleOfAddress(reinterpret_cast<const void*>(it->factory)) == module) {
            detail::report(L"The class \"" + it->displayName + L"\" of " + name +
                           L" was still registered when the module stopped; it is dropped.");
            it = classes.erase(it);
            ++changeCounter;
        } else {
            ++it;
        }
    }
    // An object's table of operations lies in the module that implements it.
    for (auto it = objects.begin(); it != objects.end();) {
        // The object's own address is in allocated memory and does not tell its module. Its first
        // pointer-sized word, the address of its virtual function table, does.
        if (detail::moduleOfAddress(*reinterpret_cast<void* const*>(it->object)) == module) {
            detail::report(L"An object of " + name +
                           L" was still live when the module stopped; it is released.");
            // The iterator steps on before unlist erases the node it pointed to.
            IKrObject* object = unlist(it++);
            object->Release();
        } else {
            ++it;
        }
    }
}

void CKrObjManager::resetAll() {
    answers.clear();
    state = 0;
    cancellable = true;
    scanSuspended = 0;
    selection.clear();
    selectionPoint = KrGePoint3d();
    selectionGeometry = KrsEntityGeometry();
    classes.clear();
    // The entries move to a local list and the map is emptied before the first release, so an
    // object that calls back into the manager finds nothing listed and cannot disturb this loop.
    std::list<LiveObject> released;
    released.swap(objects);
    objectsById.clear();
    for (const auto& o : released)
        o.object->Release();
    // Set last, so that changes made by callbacks during the releases do not show in the fresh
    // count.
    changeCounter = 0;
}

} // namespace krplatform
