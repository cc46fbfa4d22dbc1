// The product module with project data (LWCore.dll), as far as modules reach it: the exported
// variable gpLWGlobal holds the address of the module's global object, whose slots 10, 11, 13 and 138
// the gate's drawing export calls (its own declaration of them, as a module built apart has). The
// stand-in's project data is the text "project data of <document>"; KrsLWCore_Journal tells tests
// what the object was asked, one line a call.
#include "windows.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<std::string> gJournal;

std::string documentName(const void* document) {
    return document ? "document" : "null";
}

#define LW_SLOT(n)                                                                                           \
    virtual int32_t slot##n() {                                                                              \
        return 0;                                                                                            \
    }
#define LW_SLOTS_10(tens)                                                                                    \
    LW_SLOT(tens##0)                                                                                         \
    LW_SLOT(tens##1)                                                                                         \
    LW_SLOT(tens##2)                                                                                         \
    LW_SLOT(tens##3)                                                                                         \
    LW_SLOT(tens##4)                                                                                         \
    LW_SLOT(tens##5)                                                                                         \
    LW_SLOT(tens##6)                                                                                         \
    LW_SLOT(tens##7)                                                                                         \
    LW_SLOT(tens##8)                                                                                         \
    LW_SLOT(tens##9)

class LWGlobal {
public:
    LW_SLOT(0)
    LW_SLOT(1)
    LW_SLOT(2)
    LW_SLOT(3)
    LW_SLOT(4)
    LW_SLOT(5)
    LW_SLOT(6)
    LW_SLOT(7)
    LW_SLOT(8)
    LW_SLOT(9)
    // 10
    virtual HRESULT readProjectData(void* document, void** record) {
        gJournal.push_back("read(" + documentName(document) + ")");
        if (!record)
            return E_POINTER;
        *record = new std::string("project data of " + documentName(document));
        return S_OK;
    }
    // 11
    virtual void destroyProjectData(void* record) {
        gJournal.push_back("destroy");
        delete static_cast<std::string*>(record);
    }
    LW_SLOT(12)
    // 13
    virtual HRESULT writeProjectData(void* record, void* document) {
        const auto* data = static_cast<std::string*>(record);
        gJournal.push_back("write(" + (data ? *data : std::string("null")) + ", " + documentName(document) +
                           ")");
        return data && document ? S_OK : E_INVALIDARG;
    }
    LW_SLOT(14)
    LW_SLOT(15)
    LW_SLOT(16)
    LW_SLOT(17)
    LW_SLOT(18)
    LW_SLOT(19)
    LW_SLOTS_10(2)
    LW_SLOTS_10(3)
    LW_SLOTS_10(4)
    LW_SLOTS_10(5)
    LW_SLOTS_10(6)
    LW_SLOTS_10(7)
    LW_SLOTS_10(8)
    LW_SLOTS_10(9)
    LW_SLOTS_10(10)
    LW_SLOTS_10(11)
    LW_SLOTS_10(12)
    LW_SLOT(130)
    LW_SLOT(131)
    LW_SLOT(132)
    LW_SLOT(133)
    LW_SLOT(134)
    LW_SLOT(135)
    LW_SLOT(136)
    LW_SLOT(137)
    // 138
    virtual HRESULT documentExported(void* document) {
        gJournal.push_back("exported(" + documentName(document) + ")");
        return S_OK;
    }
};

LWGlobal gGlobal;

} // namespace

extern "C" __attribute__((visibility("default"))) void* gpLWGlobal;
void* gpLWGlobal = &gGlobal;

// The calls so far, one line each ("read(document)", "write(project data of document, document)",
// "destroy", "exported(document)"), null beyond the last; a negative index empties the journal.
extern "C" __attribute__((visibility("default"))) const char* KrsLWCore_Journal(int index) {
    if (index < 0) {
        gJournal.clear();
        return nullptr;
    }
    return index < static_cast<int>(gJournal.size()) ? gJournal[static_cast<size_t>(index)].c_str() : nullptr;
}
