// Script lines for a person's hand: "@move x,y", "@pick x,y", "@dblclick x,y", "@rightclick x,y" and
// "@key NAME" (Shift, Ctrl, Alt, Esc, Enter, F1 to F12, a letter or digit); a mouse line may name keys
// held while it acts ("@pick 40,20 ctrl", "@rightclick 40,20 shift"). Each posts its mouse or key
// messages to the current drawing's window (the point rounded to whole pixels) and runs the message
// loop, so Windows hooks see them; a cursor position goes through the input point manager (filter,
// then monitors). A pick answers a point prompt with the filtered point, and at the idle command line
// selects the object under it; a right-click and Enter are Enter, Esc is ESC. A line that does not fit
// where the input is (a pick at a prompt for text, say) is refused with a message and the prompt asks
// again.
#include "input/input_state.h"
#include "selection/selection_state.h"
#include "ui/ui_state.h"

#include <cwctype>
#include <functional>
#include <utility>
#include <vector>

using namespace cadhost::detail;

namespace {

int pointPrompts = 0; // point prompts waiting for an answer

std::function<void(const AcGePoint3d&)>& dragSample() {
    static auto& sample = *new std::function<void(const AcGePoint3d&)>;
    return sample;
}

struct Device {
    std::wstring verb;
    std::wstring argument;
};

Device parse(const std::wstring& line) {
    const size_t blank = line.find(L' ');
    Device d{line.substr(0, blank), blank == std::wstring::npos ? L"" : line.substr(blank + 1)};
    d.argument.erase(0, d.argument.find_first_not_of(L' '));
    d.argument.erase(d.argument.find_last_not_of(L' ') + 1);
    return d;
}

bool parsePoint(const std::wstring& text, AcGePoint3d& point) {
    double v[3] = {0, 0, 0};
    int count = 0;
    size_t start = 0;
    while (count < 3) {
        const size_t comma = text.find(L',', start);
        const std::wstring part =
            text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
        wchar_t* end = nullptr;
        v[count] = std::wcstod(part.c_str(), &end);
        if (part.empty() || !end || *end || !std::isfinite(v[count]))
            return false;
        ++count;
        if (comma == std::wstring::npos)
            break;
        start = comma + 1;
    }
    if (count < 2 || text.find(L',', start) != std::wstring::npos)
        return false;
    point.set(v[0], v[1], v[2]);
    return true;
}

int virtualKey(const std::wstring& name) {
    const std::wstring key = upper(name);
    struct Named {
        const wchar_t* name;
        int key;
    };
    for (Named n : {Named{L"SHIFT", VK_SHIFT}, Named{L"CTRL", VK_CONTROL}, Named{L"ALT", VK_MENU},
                    Named{L"ESC", VK_ESCAPE}, Named{L"ENTER", VK_RETURN}})
        if (key == n.name)
            return n.key;
    if (key.size() >= 2 && key[0] == L'F') {
        const int number = std::wcstol(key.c_str() + 1, nullptr, 10);
        if (number >= 1 && number <= 12 && key == L"F" + std::to_wstring(number))
            return VK_F1 + number - 1;
    }
    if (key.size() == 1 && std::iswalnum(key[0]))
        return key[0];
    return 0;
}

HWND target() {
    AcApDocument* document = acDocManager->curDocument();
    HWND window = document ? documentWindow(document) : nullptr;
    return window ? window : adsw_acadMainWnd();
}

void post(std::initializer_list<UINT> messages, WPARAM wParam, LPARAM lParam) {
    for (UINT message : messages)
        PostMessageW(target(), message, wParam, lParam);
    runMessageLoop();
}

LPARAM pixelOf(const AcGePoint3d& p) {
    return MAKELPARAM(static_cast<int16_t>(std::lround(p.x)), static_cast<int16_t>(std::lround(p.y)));
}

// The prompt asks again (a malformed answer).
std::optional<InputItem> refuse(const std::wstring& line, const std::wstring& why) {
    writeLine(L"\n" + line + L" " + why + L"\n");
    cadhost::noteError(L"device line refused: " + line);
    InputItem item;
    item.kind = ItemKind::Malformed;
    return item;
}

// Modifier keys pressed for the time of one mouse action and released after it.
class HeldKeys {
public:
    explicit HeldKeys(std::vector<int> keys) : keys_(std::move(keys)) {
        for (int key : keys_)
            post({WM_KEYDOWN}, static_cast<WPARAM>(key), 1);
    }
    ~HeldKeys() {
        for (auto key = keys_.rbegin(); key != keys_.rend(); ++key)
            post({WM_KEYUP}, static_cast<WPARAM>(*key), 1);
    }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    std::vector<int> keys_;
};

InputItem answer(ItemKind kind, const std::wstring& text) {
    InputItem item;
    item.kind = kind;
    item.text = text;
    return item;
}

} // namespace

namespace cadhost::detail {

bool isDeviceLine(const std::wstring& line) {
    const std::wstring verb = parse(line).verb;
    for (const wchar_t* known : {L"@move", L"@pick", L"@dblclick", L"@rightclick", L"@key"})
        if (verb == known)
            return true;
    return false;
}

DragScope::DragScope(std::function<void(const AcGePoint3d&)> sample)
    : previous_(std::exchange(dragSample(), std::move(sample))) {}
DragScope::~DragScope() {
    dragSample() = std::move(previous_);
}

PointPromptScope::PointPromptScope() {
    ++pointPrompts;
}
PointPromptScope::~PointPromptScope() {
    --pointPrompts;
}

std::optional<InputItem> runDeviceLine(const std::wstring& line) {
    const Device d = parse(line);
    const bool idle = runningCommands().empty();
    if (d.verb == L"@key") {
        const int key = virtualKey(d.argument);
        if (!key)
            return refuse(line,
                          L"names no key (Shift, Ctrl, Alt, Esc, Enter, F1 to F12, a letter or digit).");
        // A person types into the drawing window: it has the focus while the key goes in.
        SetFocus(target());
        post({WM_KEYDOWN, WM_KEYUP}, static_cast<WPARAM>(key), 1);
        if (key == VK_ESCAPE)
            return answer(ItemKind::Cancel, L"");
        if (key == VK_RETURN && !idle)
            return answer(ItemKind::Text, L"");
        return std::nullopt;
    }
    // Keys held while the mouse acts: "@pick 40,20 ctrl", "@rightclick 40,20 shift".
    const size_t blank = d.argument.find(L' ');
    std::vector<int> held;
    for (size_t start = blank; start != std::wstring::npos;) {
        const size_t next = d.argument.find(L' ', start + 1);
        const std::wstring word =
            d.argument.substr(start + 1, next == std::wstring::npos ? next : next - start - 1);
        start = next;
        if (word.empty())
            continue;
        const int key = virtualKey(word);
        if (key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU)
            return refuse(line, L"holds no key (Shift, Ctrl, Alt) with the mouse.");
        held.push_back(key);
    }
    AcGePoint3d point;
    if (!parsePoint(d.argument.substr(0, blank), point))
        return refuse(line, L"needs a point x,y or x,y,z.");
    HeldKeys holding(held);
    SetCursorPos(static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(point.y)));
    if (d.verb == L"@move") {
        post({WM_MOUSEMOVE}, 0, pixelOf(point));
        const std::optional<AcGePoint3d> at = trackPoint(point);
        if (at && dragSample())
            dragSample()(*at);
        return std::nullopt;
    }
    if (d.verb == L"@rightclick") {
        post({WM_RBUTTONDOWN, WM_RBUTTONUP}, 0, pixelOf(point));
        return idle ? std::nullopt : std::optional<InputItem>(answer(ItemKind::Text, L""));
    }
    const bool pick = d.verb == L"@pick";
    post(pick ? std::initializer_list<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}
              : std::initializer_list<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP},
         0, pixelOf(point));
    if (pointPrompts > 0) {
        const std::optional<AcGePoint3d> at = trackPoint(point);
        if (!at)
            return refuse(line, L"was refused by the input filter.");
        return answer(ItemKind::Text,
                      formatNumber(at->x) + L"," + formatNumber(at->y) + L"," + formatNumber(at->z));
    }
    if (idle && pick) {
        // A pick at the idle command line selects the object under it (the pickfirst set).
        if (AcApDocument* document = acDocManager->curDocument()) {
            const double at[3] = {point.x, point.y, point.z};
            const AcDbObjectId id = pickAt(at);
            setPickfirst(document, id.isNull() ? std::vector<AcDbObjectId>{} : std::vector<AcDbObjectId>{id});
        }
        return std::nullopt;
    }
    if (idle)
        return std::nullopt;
    return refuse(line, L"does not fit the prompt; it is asked again.");
}

} // namespace cadhost::detail
