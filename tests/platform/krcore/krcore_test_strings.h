// A wide and a narrow string owned by a test, built and released through the core library.
#pragma once

#include "krcore_testing.h"

#include <string>

namespace krcore_test {

class WString {
public:
    explicit WString(const wchar_t* text = nullptr) { KrsStringW_FromText(&p, text, nullptr); }
    WString(const WString& other) { KrsStringW_Copy(&p, &other.p); }
    WString& operator=(const WString& other) {
        KrsStringW_AssignString(&p, &other.p);
        return *this;
    }
    ~WString() { KrsStringW_Destroy(&p); }
    krcore_abi::WStr* operator&() { return &p; }
    const krcore_abi::WStr* get() const { return &p; }
    std::wstring text() const { return KrsStringW_Text(&p); }
    const wchar_t* data() const { return p; }
    int length() const { return KrsStringW_Length(&p); }
    // The length field of the header in front of the characters.
    int headerLength() const {
        return reinterpret_cast<const krcore_abi::KrsStringHeader*>(p)[-1].nDataLength;
    }

private:
    krcore_abi::WStr p;
};

class AString {
public:
    explicit AString(const char* text = nullptr) { KrsStringA_FromText(&p, text); }
    ~AString() { KrsStringA_Destroy(&p); }
    AString(const AString&) = delete;
    krcore_abi::AStr* operator&() { return &p; }
    const krcore_abi::AStr* get() const { return &p; }
    std::string text() const { return KrsStringA_Text(&p); }
    const char* data() const { return p; }

private:
    krcore_abi::AStr p;
};

} // namespace krcore_test
