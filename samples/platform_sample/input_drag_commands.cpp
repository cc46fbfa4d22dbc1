// DRAGLEN: a line is dragged from a base point; the platform painter is handed the dragged line at
// each cursor move, and its dynamic input shows the length field, into which the user types digits:
// two digits complete the length, which the client applies, and the prompt ends as the dynamic input
// completed it. JOINTS: the native gate asks for the start and the end of a connection path and lists
// the joints where the path crosses the drawing.
#include "input_drag_commands.h"
#include "result_text.h"

#include "IKrObjects/IEntityMonitor.h"
#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrDynInput.h"
#include "IKrObjects/IKrNativeGate.h"
#include "IKrPainter.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"
#include "geometry/KrJointPlacement.h"
#include "geometry/KrsPickedGeometry.h"

#include <cwchar>
#include <string>

namespace {

void print(const KrsStringW& text) {
    if (IKrContext* context = gpKrContext)
        context->PrintMessage(text, 0);
}

// The dragged line's dynamic input: one length field that takes two digits.
class LengthInput final : public IKrDynInput {
public:
    LengthInput() {
        KrDynInputField length;
        length.m_nNumber = 1;
        length.m_nFlags = KrDynInputField::kHighlighted;
        m_fields.Add(length);
    }
    const KrDynInputFieldArray* getFields() override { return &m_fields; }
    int32_t convertCharacter(wchar_t character, HWND, KrsArray<int>& numbers,
                             KrsArray<double>& values) override {
        if (character == L'.')
            return -1; // whole lengths only: the host takes the point
        m_typed += character;
        KrsStringW text;
        text.Format(L"Length field: %s", m_typed.c_str());
        print(text);
        if (m_typed.size() < 2)
            return 1;
        numbers.Add(1);
        values.Add(std::wcstod(m_typed.c_str(), nullptr));
        m_typed.clear();
        return 0;
    }

private:
    KrDynInputFieldArray m_fields;
    std::wstring m_typed;
};

// The client: the dragged line goes to the painter, the typed length is applied.
class DragSink final : public IUniEntMonitorSink {
public:
    void onPicked(const KrsPickedGeometry& pick, bool*) override {
        if (IKrPainter* painter = KrGetPainter()) {
            painter->clearHandDrawing();
            KrsEntityGeometry line;
            line.setLine(KrGeLineSeg3d(m_base, pick.m_snapPoint));
            if (painter->drawByHand(line) == S_OK)
                ++m_drawn;
        }
    }
    IUnknown* getDragObject() override { return static_cast<IKrDynInput*>(m_input); }
    HRESULT applyDynamicInput(const int* fields, const double* values, int count) override {
        if (count < 1)
            return E_INVALIDARG;
        m_length = values[0];
        KrsStringW text;
        text.Format(L"Dynamic input applied: field %d = %g.", fields[0], values[0]);
        print(text);
        return S_OK;
    }

    KrGePoint3d m_base;
    LengthInput* m_input = new LengthInput;
    double m_length = 0;
    int m_drawn = 0;
};

void dragLengthCommand(void*) {
    IEntityMonitor* monitor = gpKrContext ? gpKrContext->CreateEntityMonitor() : nullptr;
    if (!monitor) {
        print(L"No input service.");
        return;
    }
    DragSink sink;
    monitor->SetSink(&sink, nullptr);
    KrsPickedGeometry base;
    HRESULT hr = monitor->GetEntity(L"Line from", 1, &base, 0, nullptr);
    if (hr == S_OK) {
        sink.m_base = base.m_snapPoint;
        KrsPickedGeometry end;
        end.m_geometry.setPoint(base.m_snapPoint);
        monitor->SetKeywords(krs_prompt::kRubberBand, L"");
        hr = monitor->GetEntity(L"Line to", 1, &end, 0, nullptr);
        KrsStringW text;
        if (hr == KRS_S_INPUT_COMPLETE)
            text.Format(L"Line: completed by the dynamic input, length %g (drawn by hand %d times).",
                        sink.m_length, sink.m_drawn);
        else if (hr == S_OK)
            text.Format(L"Line: to %g,%g.", end.m_snapPoint.x, end.m_snapPoint.y);
        else
            text.Format(L"Line: %s.", static_cast<const wchar_t*>(resultText(hr)));
        print(text);
    }
    monitor->SetSink(nullptr, nullptr);
    monitor->Release();
    static_cast<IKrDynInput*>(sink.m_input)->Release();
}

void jointsCommand(void*) {
    IKrNativeGate* gate = gpKrNativeGate;
    if (!gate)
        return;
    KrsArray<KrJointPlacement> joints;
    const HRESULT hr = gate->GetJointPlacement(joints);
    KrsStringW text;
    text.Format(L"Joints: %s, %d.",
                hr == S_FALSE ? L"cancelled" : static_cast<const wchar_t*>(resultText(hr)), joints.GetSize());
    print(text);
    for (int i = 0; i < joints.GetSize(); ++i) {
        const KrJointPlacement& joint = joints[i];
        text.Format(L"Joint at %g,%g along %g,%g, %g to the next.", joint.m_point.x, joint.m_point.y,
                    joint.m_direction.x, joint.m_direction.y, joint.m_dParameter);
        print(text);
    }
}

krsCmd gDragLengthCommand(dragLengthCommand, L"DRAGLEN");
krsCmd gJointsCommand(jointsCommand, L"JOINTS");

} // namespace

void registerInputDragCommands(IKrContext* context) {
    if (!context)
        return;
    context->RegisterCommand(&gDragLengthCommand);
    context->RegisterCommand(&gJointsCommand);
}
