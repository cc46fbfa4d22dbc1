// The global object of the product module with project data ("LWCore.dll"), as the DWG export calls
// it: the module's exported variable "gpLWGlobal" holds its address. The export uses four operations:
// slot 10 reads a document's project data into a new record of the module's, slot 11 destroys such a
// record, slot 13 writes a record into another document and slot 138 tells the module that a document
// was exported. The other slots are the module's own; they are declared here only to keep the positions.
#pragma once

#include "windows.h"

#include <cstdint>

class IKrDocument;

#define KRS_PRODUCT_SLOT(n)                                                                                  \
    virtual int32_t productSlot##n() {                                                                       \
        return 0;                                                                                            \
    }
#define KRS_PRODUCT_SLOTS_10(tens)                                                                           \
    KRS_PRODUCT_SLOT(tens##0)                                                                                \
    KRS_PRODUCT_SLOT(tens##1)                                                                                \
    KRS_PRODUCT_SLOT(tens##2)                                                                                \
    KRS_PRODUCT_SLOT(tens##3)                                                                                \
    KRS_PRODUCT_SLOT(tens##4)                                                                                \
    KRS_PRODUCT_SLOT(tens##5)                                                                                \
    KRS_PRODUCT_SLOT(tens##6)                                                                                \
    KRS_PRODUCT_SLOT(tens##7)                                                                                \
    KRS_PRODUCT_SLOT(tens##8)                                                                                \
    KRS_PRODUCT_SLOT(tens##9)

class KrsProductModuleGlobal {
public:
    KRS_PRODUCT_SLOT(0)
    KRS_PRODUCT_SLOT(1)
    KRS_PRODUCT_SLOT(2)
    KRS_PRODUCT_SLOT(3)
    KRS_PRODUCT_SLOT(4)
    KRS_PRODUCT_SLOT(5)
    KRS_PRODUCT_SLOT(6)
    KRS_PRODUCT_SLOT(7)
    KRS_PRODUCT_SLOT(8)
    KRS_PRODUCT_SLOT(9)
    // 10: a new record holding the document's project data (null when there is none to read)
    virtual HRESULT readProjectData(IKrDocument* document, void** record) = 0;
    // 11: the record destroyed
    virtual void destroyProjectData(void* record) = 0;
    KRS_PRODUCT_SLOT(12)
    // 13: the record's project data written into the document
    virtual HRESULT writeProjectData(void* record, IKrDocument* document) = 0;
    KRS_PRODUCT_SLOT(14)
    KRS_PRODUCT_SLOT(15)
    KRS_PRODUCT_SLOT(16)
    KRS_PRODUCT_SLOT(17)
    KRS_PRODUCT_SLOT(18)
    KRS_PRODUCT_SLOT(19)
    KRS_PRODUCT_SLOTS_10(2)
    KRS_PRODUCT_SLOTS_10(3)
    KRS_PRODUCT_SLOTS_10(4)
    KRS_PRODUCT_SLOTS_10(5)
    KRS_PRODUCT_SLOTS_10(6)
    KRS_PRODUCT_SLOTS_10(7)
    KRS_PRODUCT_SLOTS_10(8)
    KRS_PRODUCT_SLOTS_10(9)
    KRS_PRODUCT_SLOTS_10(10)
    KRS_PRODUCT_SLOTS_10(11)
    KRS_PRODUCT_SLOTS_10(12)
    KRS_PRODUCT_SLOT(130)
    KRS_PRODUCT_SLOT(131)
    KRS_PRODUCT_SLOT(132)
    KRS_PRODUCT_SLOT(133)
    KRS_PRODUCT_SLOT(134)
    KRS_PRODUCT_SLOT(135)
    KRS_PRODUCT_SLOT(136)
    KRS_PRODUCT_SLOT(137)
    // 138: the module told that the document was written by an export
    virtual HRESULT documentExported(IKrDocument* document) = 0;

protected:
    ~KrsProductModuleGlobal() = default;
};

#undef KRS_PRODUCT_SLOTS_10
#undef KRS_PRODUCT_SLOT

// The module's global object when "LWCore.dll" is loaded and exports "gpLWGlobal" (read once per
// call); null otherwise. The gate never loads the module.
KrsProductModuleGlobal* krsProductModuleGlobal();
