// A jig: an entity dragged with the cursor while a prompt waits. drag() shows the prompt and takes
// the cursor's positions as samples: each time it moves (a script's "@move x,y"), the jig's sampler()
// acquires the new value (a point, a distance or an angle from the base point) and, when it changed,
// update() changes the entity. A pick ("@pick x,y") or a typed value ends the drag with that last
// sample; a keyword of the keyword list, Enter or ESC end it with their status. The text typed last
// (a keyword, a value, other input) is what acedGetInput answers afterwards.
#pragma once

#include "db_all.h"

class AcEdJig {
public:
    enum DragStatus : int {
        kNormal = 0,
        kKW1 = 1, // the first keyword of the list; kKW2 ... the others (kKW1 + n for the n-th)
        kKW2,
        kKW3,
        kKW4,
        kKW5,
        kKW6,
        kKW7,
        kKW8,
        kKW9,
        kNull = -1,     // Enter
        kOther = -3,    // an answer the jig did not ask for
        kCancel = -4,   // ESC
        kNoChange = -6, // the sample is the one before
    };
    // What the prompt accepts (bits).
    enum UserInputControls : int {
        kGovernedByOrthoMode = 0x1,
        kNullResponseAccepted = 0x2,
        kDontEchoCancelForCtrlC = 0x4,
        kDontUpdateLastPoint = 0x8,
        kNoDwgLimitsChecking = 0x10,
        kNoZeroResponseAccepted = 0x20,
        kNoNegativeResponseAccepted = 0x40,
        kAccept3dCoordinates = 0x80,
        kAcceptOtherInputString = 0x800, // a text that is no point, value or keyword ends with kOther
    };

    AcEdJig() = default;
    virtual ~AcEdJig() = default;

    DragStatus drag();
    virtual DragStatus sampler() = 0;
    virtual bool update() { return true; }
    virtual AcDbEntity* entity() const { return nullptr; }
    // Adds entity() to the current space of the working drawing (the jig gives it up); null when it
    // cannot be added.
    AcDbObjectId append();

    // Called from sampler(): the value of the cursor's position.
    DragStatus acquirePoint(AcGePoint3d& point);
    DragStatus acquirePoint(AcGePoint3d& point, const AcGePoint3d& basePoint);
    DragStatus acquireDist(double& distance);
    DragStatus acquireDist(double& distance, const AcGePoint3d& basePoint);
    DragStatus acquireAngle(double& angle);
    DragStatus acquireAngle(double& angle, const AcGePoint3d& basePoint);

    const ACHAR* dispPrompt() const { return prompt_.c_str(); }
    void setDispPrompt(const ACHAR* prompt) { prompt_ = prompt ? prompt : L""; }
    // Keywords as acedInitGet takes them ("Undo Close").
    const ACHAR* keywordList() const { return keywords_.c_str(); }
    void setKeywordList(const ACHAR* keywords) { keywords_ = keywords ? keywords : L""; }
    UserInputControls userInputControls() const { return controls_; }
    void setUserInputControls(UserInputControls controls) { controls_ = controls; }
    // How many samples the last drag took (the headless host's own count).
    int sampleCount() const { return samples_; }

    struct Cursor; // the drag's state (jig.cpp)

private:
    DragStatus acquire(AcGePoint3d& point, double* value, bool angle, const AcGePoint3d* basePoint);

    std::wstring prompt_;
    std::wstring keywords_;
    UserInputControls controls_ = UserInputControls(0);
    Cursor* cursor_ = nullptr;
    int samples_ = 0;
};
