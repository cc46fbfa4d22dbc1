// Fixture of the style manager's tests: a drawing of its own as the working database, the platform
// core loaded (context and parameters), and a style manager whose platform documents the test
// chooses (a document is any pointer the test pairs with a database).
#pragma once

#include "IKrDefParamManager.h"
#include "IKrObjects/IKrContext.h"
#include "KrTypGlobals.h"
#include "database/db_fixture.h"
#include "documents/CKrStyleManager.h"
#include "krplatform_control.h"
#include "rotnctl_control.h"
#include "support/trace_capture.h"

#include <map>
#include <string>
#include <vector>

namespace krs::test {

class DocumentStyleManager : public CKrStyleManager {
public:
    std::map<IKrDocument*, AcDbDatabase*> databases;
    IKrDocument* current = nullptr;
    IKrDocument* active = nullptr;

protected:
    IKrDocument* currentDocument() override { return current; }
    IKrDocument* activeDocument() override { return active; }
    AcDbDatabase* databaseOf(IKrDocument* document) override {
        const auto found = databases.find(document);
        return found == databases.end() ? nullptr : found->second;
    }
};

// A platform document for the tests: only its address matters.
inline IKrDocument* testDocument(int number) {
    static char documents[4];
    return reinterpret_cast<IKrDocument*>(&documents[number]);
}

class StyleTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        krplatform::reset();
        rotnctl::reset();
        SharedMonitor().Clear();
    }
    void TearDown() override {
        krplatform::reset();
        rotnctl::reset();
        DbTest::TearDown();
    }

    // The module's style manager.
    static IKrStyleManager* styles() { return gpKrStyleManager; }

    template <class Table, class Record>
    AcDbObjectId addRecord(const wchar_t* name, AcDbDatabase* database = nullptr) {
        return addTableRecord<Table, Record>(database ? database : db.get(), name);
    }

    static std::vector<std::wstring> namesOf(const KrsArray<KrsStringW>& names) {
        std::vector<std::wstring> result;
        for (int i = 0; i < names.GetSize(); ++i)
            result.emplace_back(static_cast<const wchar_t*>(names[i]));
        return result;
    }

    static bool traced(const std::wstring& text) {
        for (const auto& t : SharedMonitor().Texts())
            if (t.find(text) != std::wstring::npos)
                return true;
        return false;
    }
};

// The id of the record `name` of the drawing's symbol table `Table`; null when there is none.
template <class Table> AcDbObjectId recordId(AcDbDatabase* database, const wchar_t* name) {
    Table* table = nullptr;
    AcDbObjectId id;
    if (database->getSymbolTable(table, AcDb::kForRead) == Acad::eOk) {
        table->getAt(name, id);
        table->close();
    }
    return id;
}

} // namespace krs::test
