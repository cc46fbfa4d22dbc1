// CKrsProgress: the gate's IKrsProgress, a progress meter with a caption in the host's status bar.
// Only the outermost of nested progress objects touches the status bar (the native gate enables a
// new one only when no other lives), and the meter appears only once the percentage has been changing
// for more than 500 milliseconds, so short operations leave the status bar alone.
#pragma once

#include "IKrObjects/IKrsProgress.h"
#include "krstempl/KrsString.h"

#include <cstdint>

class CKrsProgress final : public IKrsProgress {
public:
    CKrsProgress();
    CKrsProgress(const CKrsProgress&) = delete;
    CKrsProgress& operator=(const CKrsProgress&) = delete;

    ULONG AddRef() override;
    ULONG Release() override;
    bool setPos(double value) override;
    bool step(double delta) override;
    void setRange(double minimum, double maximum) override;
    void setText(const wchar_t* text) override;
    void stop() override;

    // Whether this object may write to the status bar.
    void setEnabled(bool enabled) { m_bEnabled = enabled; }
    bool enabled() const { return m_bEnabled; }
    int percent() const { return m_nPercent; }
    // The number of progress objects alive.
    static int liveCount();

private:
    ~CKrsProgress();
    void showMeter();

    int32_t m_nRefs = 1;
    bool m_bEnabled = true;
    int32_t m_nPercent = 0;
    double m_dMin = 0;
    double m_dMax = 100;
    double m_dCurrent = 0;
    KrsStringW m_stText;
    uint32_t m_nFirstTick = 0;
    bool m_bShown = false;
};
