// -BPARAMETER (group "CADHOST"): gives a block a dynamic property, as the block editor's parameters do:
// the block, the property's name, its kind (Text, Real, Integer), its default value, the values it
// allows (a list separated by commas, Enter for any) and whether references may change it.
// -DYNPROP lists the dynamic properties of a block reference and changes one.
#include "commands/edit_support.h"

#include "db_dynblock.h"

#include <cwchar>

using namespace cadhost::detail;

namespace {

// Both commands turn typed text into an AcDbEvalVariant through valueOfKind, which also decides
// whether the text fits the property's kind. -BPARAMETER collects its answers in a local
// definition and hands it over in a single setProperty call, so leaving at an earlier prompt
// changes nothing in the block. -DYNPROP works in rounds instead: it lists the properties, changes
// one and lists them again. The drawing is locked only around the change itself, after the prompts
// that lead to it.
constexpr size_t kDynamicAnswer = 512;

// A typed value of the kind; false when the text is not one.
bool valueOfKind(const std::wstring& kind, const std::wstring& text, AcDbEvalVariant& value) {
    // Text takes whatever was typed, even an empty answer; only numbers can fail.
    if (kind == L"Text") {
        value = AcDbEvalVariant(text.c_str());
        return true;
    }
    wchar_t* end = nullptr;
    if (kind == L"Real") {
        const double real = std::wcstod(text.c_str(), &end);
        value = AcDbEvalVariant(real);
    } else {
        // Base 10 is fixed, so "010" is ten and not an octal eight.
        const long integer = std::wcstol(text.c_str(), &end, 10);
        if (integer < INT32_MIN || integer > INT32_MAX)
            return false;
        value = AcDbEvalVariant(static_cast<int32_t>(integer));
    }
    // The whole text must have been read: as an Integer, "12" ends at the terminator and passes,
    // while "3.5" stops at the point and fails. Empty text needs its own test because there `end`
    // also points at a terminator. `value` may already be assigned when this is false, so callers
    // must not use it then.
    return !text.empty() && end && *end == 0;
}

// Gives back the names valueOfKind compares with, so the spelling must stay the same in both.
// Types other than text and real count as Integer.
std::wstring kindOf(AcDb::DwgDataType type) {
    return type == AcDb::kDwgText ? L"Text" : type == AcDb::kDwgReal ? L"Real" : L"Integer";
}

void blockParameterCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    AcDbDatabase* db = document->database();
    ACHAR answer[kDynamicAnswer];
    if (acedGetString(1, L"Enter block name: ", answer, kDynamicAnswer) != RTNORM || !answer[0])
        return;
    AcDbObjectId block;
    {
        // The table is open only for the lookup and is closed before the status is examined, so
        // neither outcome leaves it open during the prompts that follow.
        AcDbBlockTable* table = nullptr;
        if (db->getSymbolTable(table, AcDb::kForRead) != Acad::eOk)
            return refuse(L"The block table cannot be read now.");
        const Acad::ErrorStatus status = table->getAt(answer, block);
        table->close();
        if (status != Acad::eOk)
            return refuse(std::wstring(L"Block \"") + answer + L"\" not found.");
    }
    // Copied because the later prompts reuse `answer`.
    const std::wstring blockName = answer;
    AcDbDynBlockPropertyDefinition property;
    if (acedGetString(0, L"Enter property name: ", answer, kDynamicAnswer) != RTNORM || !answer[0])
        return;
    property.name = answer;
    acedInitGet(0, L"Text Real Integer");
    ACHAR kind[kDynamicAnswer] = L"Real";
    int rc = acedGetKword(L"Enter property kind [Text/Real/Integer] <Real>: ", kind, kDynamicAnswer);
    // Enter may come back as RTNONE or as an empty answer; both mean Real. This has to be tested
    // before other codes are taken as a cancel.
    if (rc == RTNONE || !kind[0])
        std::wcscpy(kind, L"Real");
    else if (rc != RTNORM)
        return;
    if (acedGetString(1, L"Enter default value: ", answer, kDynamicAnswer) != RTNORM)
        return;
    if (!valueOfKind(kind, answer, property.defaultValue))
        return refuse(std::wstring(L"\"") + answer + L"\" is not a value of kind " + kind + L".");
    rc = acedGetString(1, L"Enter allowed values separated by commas <any>: ", answer, kDynamicAnswer);
    if (rc != RTNORM && rc != RTNONE)
        return;
    // Enter gives an empty list: the loop below does not run and `allowed` stays empty, which
    // stands for any value.
    const std::wstring allowed = rc == RTNORM ? answer : L"";
    // For "1,2,3" `start` takes the values 0, 2 and 4, then 6, which is past the length of 5 and
    // ends the loop. The test is <= so that the empty piece after a final comma is examined too:
    // "1," is refused for numbers, while Text gets an empty value.
    for (size_t start = 0; !allowed.empty() && start <= allowed.size();) {
        const size_t comma = std::min(allowed.find(L',', start), allowed.size());
        AcDbEvalVariant value;
        // Blanks are not trimmed: the Text list "A, B" allows "A" and " B".
        const std::wstring text = allowed.substr(start, comma - start);
        if (!valueOfKind(kind, text, value))
            return refuse(std::wstring(L"\"") + text + L"\" is not a value of kind " + kind + L".");
        property.allowed.push_back(value);
        start = comma + 1;
    }
    acedInitGet(0, L"Yes No");
    ACHAR readOnly[kDynamicAnswer] = L"No";
    rc = acedGetKword(L"Read-only? [Yes/No] <No>: ", readOnly, kDynamicAnswer);
    if (rc != RTNORM && rc != RTNONE)
        return;
    // Only an explicit Yes makes the property read-only; Enter counts as No.
    property.readOnly = rc == RTNORM && std::wcscmp(readOnly, L"Yes") == 0;
    AcAxDocLock lock(db);
    switch (AcDbDynBlockTableRecord(block).setProperty(property)) {
    case Acad::eOk:
        acutPrintf(L"Block %s has the dynamic property %s.\n", blockName.c_str(), property.name.c_str());
        return;
    case Acad::eNotApplicable:
        return refuse(L"A layout or an anonymous block cannot have dynamic properties.");
    default:
        return refuse(L"The property was not added: a name without blanks, and a default value among the "
                      L"allowed ones.");
    }
}

std::wstring describe(const AcDbDynBlockReferenceProperty& property) {
    std::wstring text = std::wstring(property.propertyName()) + L" (" + kindOf(property.propertyType()) +
                        L") = " + property.value().toString();
    AcDbEvalVariantArray allowed;
    property.getAllowedValues(allowed);
    if (!allowed.empty()) {
        text += L", allowed:";
        for (const AcDbEvalVariant& value : allowed)
            text += L" " + value.toString();
    }
    if (property.readOnly())
        text += L", read-only";
    return text;
}

void dynamicPropertyCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    const AcDbObjectId id = pickOneOf(document, L"Select block reference: ", {AcDbBlockReference::desc()},
                                      L"The object is not a block reference.");
    if (id.isNull())
        return;
    AcDbDynBlockReference reference(id);
    if (!reference.isDynamicBlock())
        return refuse(L"The block reference is not dynamic.");
    for (;;) {
        // Read afresh in each round, so the list shows the values after the last change.
        AcDbDynBlockReferencePropertyArray properties;
        reference.getBlockProperties(properties);
        for (const AcDbDynBlockReferenceProperty& property : properties)
            acutPrintf(L"  %s\n", describe(property).c_str());
        ACHAR name[kDynamicAnswer];
        if (acedGetString(0, L"Enter property to change <done>: ", name, kDynamicAnswer) != RTNORM ||
            !name[0])
            return;
        // Names match without regard to case. `found` points into `properties`, so it is valid
        // only within this round.
        const auto found =
            std::find_if(properties.begin(), properties.end(), [&](const AcDbDynBlockReferenceProperty& p) {
                return lstrcmpiW(p.propertyName(), name) == 0;
            });
        if (found == properties.end()) {
            refuse(std::wstring(L"The block has no property ") + name + L".");
            continue;
        }
        ACHAR text[kDynamicAnswer];
        if (acedGetString(1, L"Enter new value: ", text, kDynamicAnswer) != RTNORM)
            return;
        AcDbEvalVariant value;
        // The property's own type decides how the text is read, so a word typed for a Real is
        // refused before setValue is called.
        if (!valueOfKind(kindOf(found->propertyType()), text, value)) {
            refuse(std::wstring(L"\"") + text + L"\" is not a value of kind " +
                   kindOf(found->propertyType()) + L".");
            continue;
        }
        AcAxDocLock lock(document->database());
        const Acad::ErrorStatus status = found->setValue(value);
        // A read-only property shows itself only here, after a value has been typed. Any other
        // failure is reported as a value that is not allowed, and the next round begins either
        // way.
        if (status == Acad::eNotApplicable)
            refuse(std::wstring(L"The property ") + found->propertyName() + L" is read-only.");
        else if (status != Acad::eOk)
            refuse(std::wstring(L"The value ") + text + L" is not allowed for " + found->propertyName() +
                   L".");
    }
}

} // namespace

namespace cadhost::detail {

void registerDynamicBlockCommands() {
    addHostCommands({
        {L"-BPARAMETER", blockParameterCommand},
        {L"-DYNPROP", dynamicPropertyCommand},
    });
}

} // namespace cadhost::detail
