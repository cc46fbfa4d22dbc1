// The progress meter in the host's status bar.
#include "native/CKrsProgress.h"

#include "host_api.h"
#include "winuser.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>

namespace {

int gLiveProgress = 0;
constexpr uint32_t kQuietMilliseconds = 500;

// The whole percent of `value` in the range, truncated toward zero. An empty range never divides (0,
// or 100 from its end on), and a value far outside the range stays just outside 0..100 rather than
// overflowing: the stored percent still changes, and is clamped when shown.
int32_t percentOf(double value, double minimum, double maximum) {
    if (maximum == minimum)
        return value >= maximum ? 100 : 0;
    const double p = (value - minimum) * 100.0 / (maximum - minimum);
    return static_cast<int32_t>(std::clamp(p, -1.0, 101.0));
}

} // namespace

CKrsProgress::CKrsProgress() {
    ++gLiveProgress;
}

CKrsProgress::~CKrsProgress() {
    --gLiveProgress;
    m_nFirstTick = 0;
    stop();
}

int CKrsProgress::liveCount() {
    return gLiveProgress;
}

ULONG CKrsProgress::AddRef() {
    return static_cast<ULONG>(++m_nRefs);
}

ULONG CKrsProgress::Release() {
    const int32_t left = --m_nRefs;
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

bool CKrsProgress::setPos(double value) {
    m_dCurrent = value;
    const int32_t p = percentOf(value, m_dMin, m_dMax);
    if (p == m_nPercent)
        return true;
    m_nPercent = p;
    const uint32_t now = GetTickCount();
    if (m_nFirstTick == 0)
        m_nFirstTick = now;
    const uint32_t elapsed = now >= m_nFirstTick ? now - m_nFirstTick : m_nFirstTick - now;
    if (elapsed <= kQuietMilliseconds)
        return true;
    showMeter();
    m_nPercent = std::clamp(m_nPercent, 0, 100);
    if (m_bEnabled)
        acedSetStatusBarProgressMeterPos(m_nPercent);
    return true;
}

bool CKrsProgress::step(double delta) {
    m_dCurrent += delta;
    setPos(m_dCurrent);
    return true;
}

void CKrsProgress::setRange(double minimum, double maximum) {
    m_dMin = m_dCurrent = minimum;
    m_dMax = maximum;
}

void CKrsProgress::setText(const wchar_t* text) {
    const wchar_t* next = text ? text : L"";
    if (std::wcscmp(static_cast<const wchar_t*>(m_stText), next) == 0)
        return;
    m_stText = next;
    if (!m_bShown)
        return;
    // The meter is shown again with the new caption where it stood.
    stop();
    showMeter();
    if (m_bEnabled)
        acedSetStatusBarProgressMeterPos(m_nPercent);
}

void CKrsProgress::stop() {
    m_bShown = false;
    if (m_bEnabled)
        acedRestoreStatusBar();
}

void CKrsProgress::showMeter() {
    if (m_bShown)
        return;
    m_bShown = true;
    if (m_bEnabled)
        acedSetStatusBarProgressMeter(m_stText, 0, 100);
}
