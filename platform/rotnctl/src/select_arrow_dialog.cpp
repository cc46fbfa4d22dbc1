// The arrowhead chooser. The stand-in shows no window: it records the call and takes the person's
// choice from the test (rotnctl::setArrowChoice), else from the environment variable KRS_SELECT_ARROW
// of the run (a kind number; anything else closes the chooser), else the chooser is closed.
#include "SelectArrowDlg.h"

#include "rotnctl_control.h"
#include "rotnctl_journal.h"

#include <cstdlib>
#include <string>

namespace {

std::optional<int32_t>& arrowChoice() {
    static std::optional<int32_t> choice;
    return choice;
}

// The choice the run was started with, when it names a number.
std::optional<int32_t> choiceOfRun() {
    const char* value = std::getenv("KRS_SELECT_ARROW");
    if (!value || !*value)
        return std::nullopt;
    char* end = nullptr;
    const long number = std::strtol(value, &end, 10);
    if (*end != '\0' || number < KRS_ARROW_NONE || number > KRS_ARROW_LAST)
        return std::nullopt;
    return static_cast<int32_t>(number);
}

} // namespace

HRESULT SelectArrowDlg(KRS_ARROW* kind, int32_t x, int32_t y, const KRS_ARROW* allowed, int32_t count, HWND) {
    if (!kind)
        return E_INVALIDARG;
    KRS_ARROW every[KRS_ARROW_LAST + 1];
    if (!allowed || count <= 0) {
        for (int32_t i = 0; i <= KRS_ARROW_LAST; ++i)
            every[i] = static_cast<KRS_ARROW>(i);
        allowed = every;
        count = KRS_ARROW_LAST + 1;
    }
    std::string kinds;
    for (int32_t i = 0; i < count; ++i)
        kinds += (i ? " " : "") + std::to_string(allowed[i]);
    rotnctl::detail::calls().push_back("SelectArrowDlg(" + std::to_string(*kind) + ", " + std::to_string(x) +
                                       ", " + std::to_string(y) + ", [" + kinds + "])");
    const std::optional<int32_t> choice = arrowChoice() ? arrowChoice() : choiceOfRun();
    if (!choice)
        return 1;
    // Only a kind the chooser shows can be chosen.
    for (int32_t i = 0; i < count; ++i) {
        if (allowed[i] == *choice) {
            *kind = allowed[i];
            return 0;
        }
    }
    return 1;
}

void rotnctl::setArrowChoice(std::optional<int32_t> kind) {
    arrowChoice() = kind;
}
