// The native gate's host system variables by number: the platform reads and writes a fixed set of
// host settings without knowing their names.
#include "native/CKrNativeGate.h"

#include "KRSVariant.h"
#include "host_api.h"
#include "kernel/KrsSystemVariableAccess.h"

namespace {

// AutosnapBit is a yes/no value kept as one bit of an integer variable; the other kinds take up
// the whole variable.
enum class Kind { Bool, Int, Double, AutosnapBit };

struct Variable {
    int number;
    const wchar_t* name;
    Kind kind;
    bool writable;
};

// Rows are found by their number, not their position, so order is free but numbers must stay
// unique: the first match wins. A row with writable false can be read, while SetSystemVariable
// refuses it.
constexpr Variable kVariables[] = {
    {1, L"LWDISPLAY", Kind::Bool, true},   {2, L"ORTHOMODE", Kind::Bool, true},
    {3, L"DYNMODE", Kind::Int, true},      {4, L"AUTOSNAP", Kind::AutosnapBit, true},
    {5, L"HPGAPTOL", Kind::Double, true},  {6, L"TEMPOVERRIDES", Kind::Bool, true},
    {7, L"PROXYNOTICE", Kind::Bool, true}, {8, L"PDMODE", Kind::Int, false},
    {9, L"MEASUREMENT", Kind::Int, false},
};
constexpr int kAutosnapBit = 8;

const Variable* variableOf(int number) {
    for (const Variable& variable : kVariables)
        if (variable.number == number)
            return &variable;
    return nullptr;
}

// Gives 0.0 when the variable cannot be read or is not a real, which a caller cannot tell from a
// stored zero.
double readReal(const wchar_t* name) {
    resbuf value{};
    return acedGetVar(name, &value) == RTNORM && value.restype == RTREAL ? value.resval.rreal : 0.0;
}

// Written only when the value differs, as the host's own settings dialogs do.
void writeReal(const wchar_t* name, double number) {
    if (readReal(name) == number)
        return;
    resbuf value{};
    value.restype = RTREAL;
    value.resval.rreal = number;
    acedSetVar(name, &value);
}

// The current document locked for the length of a write, when there is one.
class CurrentDocumentLock {
public:
    // m_document stays set only if the lock was granted, so the destructor unlocks just what was
    // locked here. Without a document or a lock, the write still goes ahead.
    CurrentDocumentLock() : m_document(acDocManager ? acDocManager->curDocument() : nullptr) {
        if (m_document && acDocManager->lockDocument(m_document) != Acad::eOk)
            m_document = nullptr;
    }
    ~CurrentDocumentLock() {
        if (m_document)
            acDocManager->unlockDocument(m_document);
    }
    // A copy would unlock the same document a second time.
    CurrentDocumentLock(const CurrentDocumentLock&) = delete;
    CurrentDocumentLock& operator=(const CurrentDocumentLock&) = delete;

private:
    AcApDocument* m_document;
};

} // namespace

HRESULT CKrNativeGate::GetSystemVariable(int32_t number, KRSVariant* value) {
    const Variable* variable = variableOf(number);
    // Unknown numbers and a null output are refused before anything is read.
    if (!variable || !value)
        return E_INVALIDARG;
    switch (variable->kind) {
    case Kind::Bool:
        value->setBool(krsReadSysVarInt(variable->name) != 0);
        break;
    case Kind::Int:
        value->setInt(krsReadSysVarInt(variable->name));
        break;
    case Kind::Double:
        value->setDouble(readReal(variable->name));
        break;
    case Kind::AutosnapBit:
        // For example, 63 & 8 is 8 and gives true, while 55 & 8 is 0 and gives false.
        value->setBool((krsReadSysVarInt(variable->name) & kAutosnapBit) != 0);
        break;
    }
    return S_OK;
}

HRESULT CKrNativeGate::SetSystemVariable(int32_t number, const KRSVariant& value) {
    const Variable* variable = variableOf(number);
    if (!variable || !variable->writable)
        return E_INVALIDARG;
    // Taken only after the number is accepted and held until return, so it also covers the read
    // before the AUTOSNAP write.
    CurrentDocumentLock lock;
    switch (variable->kind) {
    case Kind::Bool:
    case Kind::Int:
        krsWriteSysVarInt(variable->name, value.getInt());
        break;
    case Kind::Double:
        writeReal(variable->name, value.getDouble());
        break;
    case Kind::AutosnapBit: {
        // The present value is read first so that the other bits survive: setting true turns 55
        // into 63, and false turns 63 back into 55.
        const int current = krsReadSysVarInt(variable->name);
        krsWriteSysVarInt(variable->name, value.getBool() ? current | kAutosnapBit : current & ~kAutosnapBit);
        break;
    }
    }
    return S_OK;
}
