// Handles, object ids, id arrays and ADS entity names.
#include "db_internal.h"

#include <atomic>
#include <cwchar>
#include <unordered_set>

namespace cadhost::db {
namespace {
std::unordered_set<const AcDbStub*>& liveStubs() {
    static auto& stubs = *new std::unordered_set<const AcDbStub*>;
    return stubs;
}
// The stub found live last: an id is usually asked several things in a row (valid, erased, its
// database, then opened), and each answer looked the stub up again. Forgotten when it goes. Atomic
// only so that a reader on another thread is no data race (the set itself is the main thread's).
std::atomic<const AcDbStub*> gLastLiveStub{nullptr};
} // namespace
bool isLiveStub(const AcDbStub* stub) {
    if (!stub)
        return false;
    if (stub == gLastLiveStub.load(std::memory_order_relaxed))
        return true;
    if (liveStubs().count(stub) == 0)
        return false;
    gLastLiveStub.store(stub, std::memory_order_relaxed);
    return true;
}
void registerStub(AcDbStub* stub) {
    liveStubs().insert(stub);
}
void unregisterStub(AcDbStub* stub) {
    if (stub == gLastLiveStub.load(std::memory_order_relaxed))
        gLastLiveStub.store(nullptr, std::memory_order_relaxed);
    liveStubs().erase(stub);
}
} // namespace cadhost::db

// ---- handles -------------------------------------------------------------------------------------
AcDbHandle::AcDbHandle(const ACHAR* hex) {
    uint64_t value = 0;
    int digits = 0;
    for (const ACHAR* p = hex; p && *p; ++p, ++digits) {
        int d = -1;
        if (*p >= L'0' && *p <= L'9')
            d = *p - L'0';
        else if (*p >= L'a' && *p <= L'f')
            d = *p - L'a' + 10;
        else if (*p >= L'A' && *p <= L'F')
            d = *p - L'A' + 10;
        if (d < 0 || digits >= 16)
            return;
        value = value * 16 + static_cast<uint64_t>(d);
    }
    value_ = value;
}

std::wstring AcDbHandle::asText() const {
    wchar_t buffer[20];
    std::swprintf(buffer, 20, L"%llX", static_cast<unsigned long long>(value_));
    return buffer;
}

bool AcDbHandle::getIntoAsciiBuffer(ACHAR* buffer, size_t bufferLength) const {
    const std::wstring text = asText();
    if (!buffer || bufferLength <= text.size())
        return false;
    std::wmemcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

// ---- ids -------------------------------------------------------------------------------------------
const AcDbObjectId AcDbObjectId::kNull;

// An id whose database is gone answers like a null id (its entry is no longer looked at).
namespace {
const AcDbStub* live(const AcDbStub* stub) {
    return cadhost::db::isLiveStub(stub) ? stub : nullptr;
}
} // namespace
bool AcDbObjectId::isValid() const {
    return live(stub_) && stub_->object != nullptr;
}
bool AcDbObjectId::isErased() const {
    return live(stub_) && stub_->erased;
}
bool AcDbObjectId::isDerivedFrom(const AcRxClass* cls) const {
    return live(stub_) && stub_->object && stub_->object->isKindOf(cls);
}
AcDbDatabase* AcDbObjectId::database() const {
    return live(stub_) ? stub_->database : nullptr;
}
AcDbHandle AcDbObjectId::handle() const {
    return live(stub_) ? stub_->handle : AcDbHandle();
}
AcRxClass* AcDbObjectId::objectClass() const {
    return live(stub_) && stub_->object ? stub_->object->isA() : nullptr;
}
AcDbObjectId& AcDbObjectId::setFromOldId(int64_t oldId) {
    auto* stub = reinterpret_cast<AcDbStub*>(oldId);
    stub_ = cadhost::db::isLiveStub(stub) ? stub : nullptr;
    return *this;
}

bool AcDbObjectIdArray::contains(const AcDbObjectId& id) const {
    int index;
    return find(id, index);
}
bool AcDbObjectIdArray::find(const AcDbObjectId& id, int& index) const {
    for (size_t i = 0; i < size(); ++i)
        if ((*this)[i] == id) {
            index = static_cast<int>(i);
            return true;
        }
    return false;
}
AcDbObjectIdArray& AcDbObjectIdArray::removeAt(int index) {
    if (index >= 0 && static_cast<size_t>(index) < size())
        erase(begin() + index);
    return *this;
}
bool AcDbObjectIdArray::remove(const AcDbObjectId& id) {
    int index;
    if (!find(id, index))
        return false;
    removeAt(index);
    return true;
}

// ---- ADS names ------------------------------------------------------------------------------------
Acad::ErrorStatus acdbGetAdsName(ads_name& name, AcDbObjectId id) {
    name[0] = name[1] = 0;
    if (id.isNull())
        return Acad::eNullObjectId;
    if (!cadhost::db::isLiveStub(id.stub()))
        return Acad::eInvalidInput;
    name[0] = id.asOldId();
    return Acad::eOk;
}

Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name) {
    id.setNull();
    if (!name || name[0] == 0)
        return Acad::eNullObjectId;
    id.setFromOldId(name[0]);
    return id.isNull() || name[1] != 0 ? (id.setNull(), Acad::eInvalidInput) : Acad::eOk;
}
