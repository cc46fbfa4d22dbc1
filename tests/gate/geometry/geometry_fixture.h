// Fixture of the geometry code's tests: a drawing of its own as the working database, and the
// services the geometry code asks (a style manager with a small drafting standard, documents with
// parameters) as test objects that record what they were asked.
#pragma once

#include "database/db_fixture.h"
#include "kernel/KrsDocumentServices.h"
#include "kernel/KrsStyleServices.h"
#include "support/trace_capture.h"

#include <map>
#include <string>
#include <vector>

namespace krs::test {

// The standard: codes 1 "SOLID", 2 "DASHED", 3 "DASHDOT", 101 "THICK"; colours 0x0000FF00 + code,
// weights 10 * code.
class TestStyleServices : public KrsStyleServices {
public:
    // This map decides which codes exist. Colours and weights are derived from its keys, so a test
    // that adds a linetype here gets both for it as well.
    std::map<int32_t, std::wstring> linetypes{
        {1, L"SOLID"}, {2, L"DASHED"}, {3, L"DASHDOT"}, {101, L"THICK"}};
    std::map<std::wstring, double> scales{{L"1/100", 100.0}, {L"1:50", 50.0}};
    std::wstring dimStyle = L"GOST";
    std::vector<std::wstring> createdTextStyles;
    // One entry for each scaleByName call, in call order, whether or not the name was found.
    std::vector<bool> scaleListModes;

    // An unknown code fails and leaves the caller's name as it was.
    HRESULT standardLinetypeName(int32_t code, KrsStringW& name) override {
        const auto found = linetypes.find(code);
        if (found == linetypes.end())
            return E_INVALIDARG;
        name = found->second.c_str();
        return S_OK;
    }
    // The reverse lookup ignores case, so "dashed" gives 2. The answer 0 can stand for an unknown
    // name because no entry has that code.
    int32_t standardLinetypeIndex(const wchar_t* name) override {
        for (const auto& [code, standard] : linetypes)
            if (lstrcmpiW(standard.c_str(), name) == 0)
                return code;
        return 0;
    }
    // The code is added to the base colour: 2 gives 0x0000FF02 and 101 gives 0x0000FF65. Distinct
    // values let a test see which code was asked for; an unknown code gives 0.
    uint32_t standardColor(int32_t code, int32_t) override {
        return linetypes.count(code) ? 0x0000FF00u + static_cast<uint32_t>(code) : 0;
    }
    // Code 3 gives 30 and code 101 gives 1010; an unknown code gives 0.
    int32_t standardLineWeight(int32_t code, int32_t) override {
        return linetypes.count(code) ? 10 * code : 0;
    }
    KrsStringW currentDimStyle(bool standard) override { return standard ? dimStyle.c_str() : L""; }
    HRESULT createTextStyle(const wchar_t* name) override {
        createdTextStyles.emplace_back(name);
        return S_OK;
    }
    // The mode is recorded before the lookup, so failed requests are seen too. A miss leaves the
    // factor untouched, and the name is matched exactly, unlike the linetype names.
    bool scaleByName(const wchar_t* name, double& factor, bool listMode) override {
        scaleListModes.push_back(listMode);
        const auto found = scales.find(name);
        if (found == scales.end())
            return false;
        factor = found->second;
        return true;
    }
};

class TestDocumentParams : public KrsDocumentParams {
public:
    std::wstring scale;
    double value2009 = 0;
    bool value6244 = false;
    std::map<std::wstring, std::pair<uint32_t, int32_t>> layers;

    // Each of the three getters answers a single id and refuses the others with E_INVALIDARG, so
    // code that asks for a wrong id gets a failure instead of a plausible value. The second number
    // is ignored.
    HRESULT getString(int32_t id, int32_t, KrsStringW& value) override {
        if (id != 1078)
            return E_INVALIDARG;
        value = scale.c_str();
        return S_OK;
    }
    HRESULT getDouble(int32_t id, int32_t, double& value) override {
        if (id != 2009)
            return E_INVALIDARG;
        value = value2009;
        return S_OK;
    }
    HRESULT getBool(int32_t id, int32_t, bool& value) override {
        if (id != 6244)
            return E_INVALIDARG;
        value = value6244;
        return S_OK;
    }
    // A layer that is not in the map fails without touching the colour or the weight, so the
    // caller's own values stay in force.
    HRESULT getLayerSettings(const wchar_t* layerName, uint32_t& color, int32_t& lineWeight) override {
        const auto found = layers.find(layerName);
        if (found == layers.end())
            return E_FAIL;
        color = found->second.first;
        lineWeight = found->second.second;
        return S_OK;
    }
};

class TestDocumentServices : public KrsDocumentServices {
public:
    // Databases with a document; any other has none.
    std::map<AcDbDatabase*, TestDocumentParams> documents;
    ViewMatrixStatus viewStatus = kNoActiveDocument;
    KrGeMatrix3d viewMatrix;
    std::vector<std::pair<AcDbDatabase*, int32_t>> loadedLinetypes;

    // The pointer leads into the map. Adding further documents does not move the entries of a
    // std::map, so it stays valid until its own entry is removed.
    KrsDocumentParams* documentParams(AcDbDatabase* database) override {
        const auto found = documents.find(database);
        return found == documents.end() ? nullptr : &found->second;
    }
    // The matrix is written only when the status is kViewMatrixOk; with another status the caller
    // keeps what it passed in.
    ViewMatrixStatus activeViewMatrix(KrGeMatrix3d& matrix) override {
        if (viewStatus == kViewMatrixOk)
            matrix = viewMatrix;
        return viewStatus;
    }
    // Only the request is noted. The database gets no linetypes from this call, so a test that
    // needs the records adds them with addLinetype.
    void loadStandardLinetypes(AcDbDatabase* database, int32_t index) override {
        loadedLinetypes.emplace_back(database, index);
    }
};

class GeometryTest : public DbTest {
protected:
    // The services replaced here are kept so that TearDown can put them back. The trace is cleared
    // last, so reports() does not see what the set-up itself traced.
    void SetUp() override {
        DbTest::SetUp();
        previousStyles = krsSetStyleServices(&styles);
        previousDocuments = krsSetDocumentServices(&documents);
        SharedMonitor().Clear();
    }
    // The test services are members of the fixture, so they must be uninstalled before it is
    // destroyed or the geometry code would be left with dangling pointers. This is done before the
    // drawing is closed.
    void TearDown() override {
        krsSetStyleServices(previousStyles);
        krsSetDocumentServices(previousDocuments);
        DbTest::TearDown();
    }

    // A record of that name in a table of `database`.
    template <class Table, class Record>
    static AcDbObjectId addRecord(AcDbDatabase* database, const wchar_t* name) {
        return addTableRecord<Table, Record>(database, name);
    }
    // A linetype record of that name in `database` (the fixture's drawing when null).
    AcDbObjectId addLinetype(const wchar_t* name, AcDbDatabase* database = nullptr) {
        return addRecord<AcDbLinetypeTable, AcDbLinetypeTableRecord>(database ? database : db.get(), name);
    }

    // The error reports traced since the test began.
    static std::vector<std::wstring> reports() {
        std::vector<std::wstring> texts;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: a text that mentions ERROR further on does not count.
        for (const auto& text : SharedMonitor().Texts())
            if (text.rfind(L"ERROR", 0) == 0)
                texts.push_back(text);
        return texts;
    }
    // Looks for the expression anywhere in a report, so a test can name just the part it cares
    // about.
    static bool reported(const std::wstring& expression) {
        for (const auto& text : reports())
            if (text.find(expression) != std::wstring::npos)
                return true;
        return false;
    }

    TestStyleServices styles;
    TestDocumentServices documents;
    KrsStyleServices* previousStyles = nullptr;
    KrsDocumentServices* previousDocuments = nullptr;
};

} // namespace krs::test
