// ARROWNAMES (arrow_names_command.h).
#include "arrow_names_command.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrObjManager.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"
#include "KrsHost/IKrLowLevelGate.h"

namespace {

// The host's arrowhead names, as its dimension variables spell them, and names the table does not hold
// (the platform's own arrow block, the host's spelled-out default, an empty name, another case, an
// unknown one).
constexpr const wchar_t* kHostArrowNames[] = {
    L"_NONE",       L"_DOTSMALL",  L"_ARCHTICK", L"_DATUMFILLED", L"_OPEN30",  L"_OPEN90", L"_CLOSEDBLANK",
    L"_DATUMBLANK", L"_SMALL",     L"_DOT",      L"_ORIGIN",      L"_ORIGIN2", L"_OPEN",   L"_CLOSED",
    L"_DOTBLANK",   L"_BOXFILLED", L"_BOXBLANK", L"_INTEGRAL",    L"_OBLIQUE",
};
constexpr const wchar_t* kOtherNames[] = {L"_KrsArrow", L"_ClosedFilled", L"",        L"_dot",
                                          L"_DotSmall", L"_ArchTick",     L"_Unknown"};
// The arrowhead blocks the host makes in a drawing when first asked for, and a block of the drawing that
// is no arrowhead.
constexpr const wchar_t* kArrowBlocks[] = {L"_DOT", L"_ARCHTICK", L"_OBLIQUE", L"_OPEN", L"_NONE"};
constexpr const wchar_t* kPlainBlock = L"SAMPLE_NOT_AN_ARROW";

void print(const KrsStringW& text) {
    if (IKrContext* context = gpKrContext)
        context->PrintMessage(text, 0);
}

void printIndexOfName(IKrLowLevelGate* gate, const wchar_t* name) {
    KrsStringW text;
    text.Format(L"  \"%s\" is %d", name, gate->arrowIndexOfName(name));
    print(text);
}

// The id of a plain block of the working drawing, made when missing (null when it cannot be).
AcDbObjectId plainBlock(AcDbDatabase* database) {
    AcDbBlockTable* table = nullptr;
    AcDbObjectId id;
    if (acdbOpenObject(table, database->blockTableId(), AcDb::kForWrite) != Acad::eOk)
        return id;
    if (table->getAt(kPlainBlock, id) != Acad::eOk) {
        auto* record = new AcDbBlockTableRecord;
        record->setName(kPlainBlock);
        if (table->add(id, record) == Acad::eOk)
            record->close();
        else
            delete record;
    }
    table->close();
    return id;
}

void arrowNamesCommand(void*) {
    IKrObject* created = nullptr;
    if (!gpKrObjManager || gpKrObjManager->CreateObject(&created, IID_IKrLowLevelGate, nullptr) != S_OK ||
        !created) {
        print(L"The low-level gate is not available.");
        return;
    }
    MComQIPtr<IKrLowLevelGate> gate(created);
    created->Release();
    if (!gate)
        return;
    print(L"Arrow index by host name:");
    for (const wchar_t* name : kHostArrowNames)
        printIndexOfName(gate, name);
    print(L"Names outside the table:");
    for (const wchar_t* name : kOtherNames)
        printIndexOfName(gate, name);

    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    if (!database)
        return;
    AcAxDocLock lock(database);
    print(L"Arrow index by block:");
    KrsStringW text;
    for (const wchar_t* name : kArrowBlocks) {
        AcDbObjectId block;
        const Acad::ErrorStatus status = acdbGetDimArrowBlock(database, name, block);
        if (status != Acad::eOk) {
            text.Format(L"  block %s: not made (status %d)", name, static_cast<int>(status));
        } else {
            const std::wstring shown = acdbDimArrowName(block);
            text.Format(L"  block %s (shown as \"%s\") is %d", name, shown.c_str(),
                        gate->arrowIndexOfBlock(block));
        }
        print(text);
    }
    text.Format(L"  block %s is %d", kPlainBlock, gate->arrowIndexOfBlock(plainBlock(database)));
    print(text);
    text.Format(L"  a block id that does not open is %d", gate->arrowIndexOfBlock(AcDbObjectId()));
    print(text);
}

krsCmd gArrowNamesCommand(arrowNamesCommand, L"ARROWNAMES");

} // namespace

void registerArrowNamesCommand(IKrContext* context) {
    context->RegisterCommand(&gArrowNamesCommand);
}
