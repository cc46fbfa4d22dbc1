// Fixture of the platform core tests: a fresh platform per test, its journal as a CallJournal, a
// native gate that tests install in gpKrNativeGate, and a platform object with a work id of its own.
#pragma once

#include "IKrObjects/IKrNativeGate.h"
#include "KRSTypes/IKrObject.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"
#include "krplatform_control.h"
#include "support/call_journal.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krs::test {

// The platform's journal entries that begin with one of the prefixes, in order.
inline CallJournal platformJournalWith(const std::vector<std::string>& prefixes) {
    CallJournal journal;
    for (const auto& entry : krplatform::journal())
        for (const auto& p : prefixes)
            if (entry.rfind(p, 0) == 0) {
                journal.record(entry);
                break;
            }
    return journal;
}

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The monitor exists before the first trace of the process: a trace client that found no
        // monitor does not look again.
        monitor();
        krplatform::reset();
        m_previousGate = gpKrNativeGate;
    }
    void TearDown() override {
        gpKrNativeGate = m_previousGate;
        krplatform::reset();
    }

    static CallJournal platformJournal() {
        CallJournal journal;
        for (const auto& entry : krplatform::journal())
            journal.record(entry);
        return journal;
    }

    // The process's one debug monitor: trace clients remember the monitor window they found.
    static TraceCapture& monitor() { return SharedMonitor(); }

private:
    IKrNativeGate* m_previousGate = nullptr;
};

// A native gate that records what the context hands on to it.
class RecordingGate final : public IKrNativeGate {
public:
    HRESULT RegisterCommand(krsCmd* command) override {
        calls.push_back("RegisterCommand(" + narrow(command->m_szGlobalName) + ")");
        return registerAnswer;
    }
    HRESULT ExecuteCommand(const wchar_t* line, bool usePrefix, void*, bool raw) override {
        calls.push_back("ExecuteCommand(" + narrow(line) + ", " + std::to_string(usePrefix) + ", " +
                        std::to_string(raw) + ")");
        return S_OK;
    }
    HRESULT Message(const wchar_t* text) override {
        calls.push_back("Message(" + narrow(text) + ")");
        return S_OK;
    }

    std::vector<std::string> calls;
    HRESULT registerAnswer = S_OK;

private:
    static std::string narrow(const wchar_t* text) {
        std::string out;
        for (; text && *text; ++text)
            out += static_cast<char>(*text < 0x80 ? *text : '?');
        return out;
    }
};

// A platform object with the work id it is given; `extraType` is answered by isKindOf too.
class TestObject final : public IKrObject {
public:
    explicit TestObject(const krsWorkID& id, const GUID* extraType = nullptr) : m_id(id) {
        if (extraType)
            registerInterface(*extraType, this);
    }
    const krsWorkID& getWorkID() override { return m_id; }
    ULONG references() const { return static_cast<ULONG>(m_nRefCount); }

private:
    krsWorkID m_id;
};

inline GUID testGuid(uint32_t n) {
    return GUID{n, 0x1234, 0x5678, {0x9A, 0xBC, 0xDE, 0xF0, 0x11, 0x22, 0x33, 0x44}};
}

} // namespace krs::test
