// The native gate interface's own bodies: the slot of the operations callers reach by position, the
// answer of each kind of default, and the trace a default that is not implemented sends.
#include "IKrObjects/IKrNativeGate.h"
#include "KRSGeometry/krsHatch.h"
#include "support/trace_capture.h"
#include "support/trace_records.h"
#include "support/vtable_slot.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using krs::test::vtableSlot;

namespace {

// Overrides nothing, so a call on it runs the interface's own default body.
class BareNativeGate : public IKrNativeGate {};

// A filter that keeps the ids whose sub-index is even.
class EvenFilter : public IKrNativeGateFilter {
public:
    bool test(const krsWorkID& id) override { return id.subIndex % 2 == 0; }
};

// Slot 21 answering three ids, for slot 20's default.
class PickingGate : public IKrNativeGate {
public:
    // Appends sub-indexes 1, 2 and 3 without clearing the array first, so entries already in the
    // array it is given would stay there.
    HRESULT SelectObjects(krsWorkIDArray* ids, bool single, const wchar_t*) override {
        singleAsked = single;
        for (int i = 1; i <= 3; ++i)
            ids->Add(krsWorkID(GUID{1, 0, 0, {}}, i));
        return S_OK;
    }
    // Starts as true so that a false value after the call can only come from the argument the
    // default passed.
    bool singleAsked = true;
};

// One table line per operation. The slot is worked out from the member pointer and compared with a
// literal position, because inserting, removing or reordering a virtual method shifts the slots
// behind it.
struct Row {
    const char* operation;
    size_t slot;
    size_t expectedSlot;
    // The call is deferred so that the loop can clear the trace records just before running it.
    // Return value and outputs are folded into one string, which lets operations of different
    // signatures share a table.
    std::function<std::string()> call;
    std::string answer;
    const wchar_t* traced; // the name in "Method IKrNativeGate::<name> is not implemented", or null
};

// std::to_string prints six decimals, so 1 becomes "1.000000" and expected answers must be written
// in that form.
std::string number(double value) {
    return std::to_string(value);
}

} // namespace

TEST(IKrNativeGate, DefaultsAnswerByKindAndTraceWhatIsNotImplemented) {
    BareNativeGate gate;
    krsWorkID id(GUID{7, 0, 0, {}}, 3);
    // The lambdas capture gate and id by reference, so the rows must not outlive this function's
    // locals.
    const std::vector<Row> rows = {
        {"GetUnitsFactor", vtableSlot(&IKrNativeGate::GetUnitsFactor), 0,
         [&] {
             // Starts at 0 so that the expected 1.000000 shows the default wrote the factor, and
             // that it does not hand back the 2.0 passed in.
             double factor = 0;
             const HRESULT hr = gate.GetUnitsFactor(2.0, &factor);
             return std::to_string(hr) + " " + number(factor);
         },
         "0 1.000000", nullptr},
        {"InsertFile", vtableSlot(&IKrNativeGate::InsertFile), 2,
         [&] { return std::to_string(gate.InsertFile(L"a.dwg", nullptr)); }, std::to_string(E_NOTIMPL),
         L"InsertFile"},
        {"getPlatformVersion()",
         vtableSlot(static_cast<uint32_t (IKrNativeGate::*)()>(&IKrNativeGate::getPlatformVersion)), 7,
         [&] { return std::to_string(gate.getPlatformVersion()); }, "0", L"getPlatformVersion"},
        {"getPlatformVersion(language)",
         vtableSlot(static_cast<int32_t (IKrNativeGate::*)(uint16_t*)>(&IKrNativeGate::getPlatformVersion)),
         8,
         [&] {
             // This overload sends the not-implemented trace and still gives a usable answer: it
             // returns 1 and replaces the zero language with 1033.
             uint16_t language = 0;
             const int32_t answer = gate.getPlatformVersion(&language);
             return std::to_string(answer) + " " + std::to_string(language);
         },
         "1 1033", L"getPlatformVersion"},
        {"GetMainWnd", vtableSlot(&IKrNativeGate::GetMainWnd), 10,
         [&] { return std::to_string(gate.GetMainWnd() == nullptr); }, "1", L"GetMainWnd"},
        {"Measure", vtableSlot(&IKrNativeGate::Measure), 16,
         [&] {
             // The starting 5 must be overwritten: even with E_NOTIMPL the default stores a fixed
             // value, so a caller that ignores the result does not read its own old number.
             double value = 5;
             const HRESULT hr = gate.Measure(&value, L"", 1);
             return std::to_string(hr) + " " + number(value);
         },
         std::to_string(E_NOTIMPL) + " -0.123457", L"Measure"},
        {"RegisterCommand", vtableSlot(&IKrNativeGate::RegisterCommand), 17,
         [&] { return std::to_string(gate.RegisterCommand(nullptr)); }, std::to_string(E_NOTIMPL),
         L"RegisterCommand"},
        {"ExecuteCommand", vtableSlot(&IKrNativeGate::ExecuteCommand), 18,
         [&] { return std::to_string(gate.ExecuteCommand(L"LINE", true, nullptr, false)); },
         std::to_string(E_NOTIMPL), L"ExecuteCommand"},
        {"GetCurrentUCS", vtableSlot(&IKrNativeGate::GetCurrentUCS), 25,
         [&] {
             // An element is changed first so the matrix differs from a default one. The trailing
             // 1 in the answer then shows that the default reset it and did not merely return
             // S_OK.
             KrGeMatrix3d ucs;
             ucs(0, 3) = 5;
             const HRESULT hr = gate.GetCurrentUCS(&ucs);
             return std::to_string(hr) + " " + std::to_string(ucs.isEqualTo(KrGeMatrix3d()));
         },
         "0 1", nullptr},
        {"createEmf(options)",
         vtableSlot(static_cast<HRESULT (IKrNativeGate::*)(HENHMETAFILE*, const KrEmfOptions*)>(
             &IKrNativeGate::createEmf)),
         27, [&] { return std::to_string(gate.createEmf(static_cast<HENHMETAFILE*>(nullptr), nullptr)); },
         std::to_string(E_NOTIMPL), L"createEmf"},
        {"createEmf(document)",
         vtableSlot(
             static_cast<HRESULT (IKrNativeGate::*)(HENHMETAFILE*, const krsWorkID&, const KrEmfOptions*)>(
                 &IKrNativeGate::createEmf)),
         29, [&] { return std::to_string(gate.createEmf(nullptr, krsWorkID(), nullptr)); },
         std::to_string(E_NOTIMPL), L"createEmf"},
        {"GetDistanceToHatch", vtableSlot(&IKrNativeGate::GetDistanceToHatch), 39,
         [&] { return std::to_string(gate.GetDistanceToHatch(krsHatch(), KrGePoint3d()) == 1.7e307); }, "1",
         nullptr},
        {"RedrawObject", vtableSlot(&IKrNativeGate::RedrawObject), 40,
         [&] { return std::to_string(gate.RedrawObject(id)); }, std::to_string(E_NOTIMPL), nullptr},
        {"FindObjectByHandle", vtableSlot(&IKrNativeGate::FindObjectByHandle), 44,
         [&] {
             // Starts as a valid id, so the 1 for isNull shows that the failing lookup clears its
             // output and leaves no stale id behind.
             krsWorkID found = id;
             const HRESULT hr = gate.FindObjectByHandle(nullptr, nullptr, &found);
             return std::to_string(hr) + " " + std::to_string(found.isNull());
         },
         std::to_string(E_NOTIMPL) + " 1", nullptr},
        {"GetObjectHandle", vtableSlot(&IKrNativeGate::GetObjectHandle), 45,
         [&] {
             // Filled with 0xFF beforehand: untouched first and last bytes would add up to 510,
             // while the expected 0 needs both to be cleared.
             uint8_t handle[16];
             std::fill(std::begin(handle), std::end(handle), 0xFF);
             gate.GetObjectHandle(id, nullptr, handle);
             return std::to_string(handle[0] + handle[15]);
         },
         "0", nullptr},
        {"GetDefaultColors", vtableSlot(&IKrNativeGate::GetDefaultColors), 58,
         [&] {
             // Both start at 0, and the two expected colours differ, so swapped outputs would be
             // noticed. The answer string holds them in decimal.
             uint32_t first = 0, second = 0;
             gate.GetDefaultColors(&first, &second);
             return std::to_string(first) + " " + std::to_string(second);
         },
         std::to_string(0x966334) + " " + std::to_string(0xC0C0C0), nullptr},
        {"SetMessageFilter", vtableSlot(&IKrNativeGate::SetMessageFilter), 68,
         [&] { return std::to_string(gate.SetMessageFilter(nullptr, nullptr, nullptr)); },
         std::to_string(E_NOTIMPL), L"SetMessageFilter"},
        {"BuildClassHierarchy", vtableSlot(&IKrNativeGate::BuildClassHierarchy), 75,
         [&] { return std::to_string(gate.BuildClassHierarchy()); }, std::to_string(E_NOTIMPL), nullptr},
        {"Message", vtableSlot(&IKrNativeGate::Message), 79,
         [&] { return std::to_string(gate.Message(L"100%")); }, std::to_string(E_NOTIMPL), L"Message"},
        {"QuikKindOf(type)",
         vtableSlot(
             static_cast<bool (IKrNativeGate::*)(const krsWorkID&, REFGUID)>(&IKrNativeGate::QuikKindOf)),
         80, [&] { return std::to_string(gate.QuikKindOf(id, GUID{})); }, "0", L"QuikKindOf"},
        {"GetMTextFragmentTextLength", vtableSlot(&IKrNativeGate::GetMTextFragmentTextLength), 85,
         [&] { return number(gate.GetMTextFragmentTextLength(nullptr, nullptr)); }, "-1.000000",
         L"GetMTextFragmentTextLength"},
    };
    // The rows run in sequence on the same gate, and the scoped trace names the operation in a
    // failure message.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.operation);
        EXPECT_EQ(row.slot, row.expectedSlot);
        // Must come before the call: the monitor is shared, and records left by an earlier row
        // would be counted as this row's.
        krs::test::loadTimeMonitor().Clear();
        EXPECT_EQ(row.call(), row.answer);
        const auto records = krs::test::loadTimeMonitor().Records();
        // A null name means the default has to be silent. That includes rows answering E_NOTIMPL,
        // such as RedrawObject, so the result code alone does not tell whether a trace is sent.
        if (!row.traced) {
            EXPECT_TRUE(records.empty());
            continue;
        }
        // ASSERT stops the test here, because the checks below read records[0] and an empty list
        // would be read out of bounds.
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].text,
                  std::wstring(L"Method IKrNativeGate::") + row.traced + L" is not implemented");
        // The sent flag is masked off, so the comparison holds whether or not the record carries
        // it; the remaining bits must match exactly.
        EXPECT_EQ(records[0].flags & ~krs::test::trace::kSentFlag, 0x8040000u);
        EXPECT_EQ(records[0].colour, 80);
        EXPECT_EQ(records[0].file, "IKrNativeGate");
    }
}

// Slot 20's default gets its ids from the overridden SelectObjects and passes them through the
// filter. Of sub-indexes 1, 2 and 3 only 2 is even, so one id remains.
TEST(IKrNativeGate, FilteredSelectionKeepsWhatTheFilterAccepts) {
    PickingGate gate;
    EvenFilter filter;
    krsWorkIDArray result;
    // An id from before the call. The size of 1 checked below, together with sub-index 2, shows
    // that it does not survive into the result.
    result.Add(krsWorkID(GUID{9, 0, 0, {}}));
    EXPECT_EQ(gate.SelectObjectsFiltered(&result, L"Pick", &filter), S_OK);
    // The filtered selection asks for a multiple selection, since a single pick could leave the
    // filter nothing to choose from.
    EXPECT_FALSE(gate.singleAsked);
    ASSERT_EQ(result.GetSize(), 1);
    EXPECT_EQ(result[0].subIndex, 2);

    // Refuses each id, odd or even, to reach the case where nothing is left.
    class OddOnly : public IKrNativeGateFilter {
    public:
        bool test(const krsWorkID&) override { return false; }
    } none;
    // An empty outcome is S_FALSE, which is still a success code: a caller using SUCCEEDED cannot
    // tell it from a filled result and has to compare with S_OK. The id kept by the first call is
    // gone as well.
    EXPECT_EQ(gate.SelectObjectsFiltered(&result, nullptr, &none), S_FALSE);
    EXPECT_EQ(result.GetSize(), 0);
    EXPECT_EQ(vtableSlot(&IKrNativeGate::SelectObjectsFiltered), 20u);
}
