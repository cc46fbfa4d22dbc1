// An application that asks for input as applications do, and shows what it got: a jig that drags a
// circle (center, then radius with keywords), acedEntSel, acedGetDist and acedGetAngle, a selection
// with a keyword callback, acedTrans and acedGrText.
#include "host_api.h"
#include "jig.h"

#include <string>

namespace {

void say(const std::wstring& text) {
    acutPrintf(L"\n  [input] %s\n", text.c_str());
}

std::wstring number(double value) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%.4g", value);
    return text;
}

std::wstring pointText(const AcGePoint3d& p) {
    return number(p.x) + L"," + number(p.y);
}

// Drags one circle in two stages. run sets the stage and calls drag, which asks sampler for a
// value and update to apply it; the stage decides which value is asked for.
class CircleJig : public AcEdJig {
public:
    // The circle starts with radius 1 so that it can be drawn while the center is being chosen and
    // radius_ is still 0.
    CircleJig() : circle_(new AcDbCircle(AcGePoint3d(), AcGeVector3d::kZAxis, 1)) {}
    ~CircleJig() override { delete circle_; }

    // A value is stored only on kNormal, so a keyword or a cancel leaves the last good center and
    // radius in place.
    DragStatus sampler() override {
        if (stage_ == 0) {
            AcGePoint3d at;
            const DragStatus status = acquirePoint(at);
            if (status == kNormal)
                center_ = at;
            return status;
        }
        double radius = 0;
        const DragStatus status = acquireDist(radius, center_);
        if (status == kNormal)
            radius_ = radius;
        return status;
    }
    bool update() override {
        circle_->setCenter(center_);
        // In the center stage radius_ is 0 and the circle keeps its radius of 1, although the line
        // below reports "radius 0".
        if (radius_ > 0)
            circle_->setRadius(radius_);
        say(L"update " + pointText(center_) + L" radius " + number(radius_));
        return true;
    }
    AcDbEntity* entity() const override { return circle_; }

    void run() {
        setDispPrompt(L"\nCenter of the circle: ");
        DragStatus status = drag();
        say(L"center drag " + std::to_wstring(status) + L" after " + std::to_wstring(sampleCount()) +
            L" samples");
        // Without a center there is nothing to size; the circle stays with the jig and the
        // destructor deletes it.
        if (status != kNormal)
            return;
        // Must change before the second drag, or sampler would ask for the center again.
        stage_ = 1;
        setDispPrompt(L"\nRadius [Double/Exit]: ");
        // The order sets the status values: Double, the first word, comes back as kKW1. Exit is
        // neither kKW1 nor kNormal, so no circle is added.
        setKeywordList(L"Double Exit");
        status = drag();
        say(L"radius drag " + std::to_wstring(status) + L" after " + std::to_wstring(sampleCount()) +
            L" samples");
        if (status == kKW1) {
            radius_ *= 2;
            // The drag is over, so the doubled radius, say 2.5 to 5, reaches the circle only
            // through this direct call.
            update();
        }
        if (status == kNormal || status == kKW1) {
            const AcDbObjectId id = append();
            // A null id means that the drawing did not take the circle, so the pointer is kept for
            // the destructor to delete.
            if (!id.isNull())
                circle_ = nullptr; // the drawing has it
            say(std::wstring(id.isNull() ? L"not added" : L"circle added"));
        }
    }

private:
    AcDbCircle* circle_;
    AcGePoint3d center_;
    double radius_ = 0;
    int stage_ = 0;
};

void jigCommand() {
    CircleJig jig;
    jig.run();
}

void entselCommand() {
    ads_name entity;
    ads_point at;
    // The keywords hold for the next input call only, so this stands directly before acedEntSel.
    acedInitGet(0, L"Skip");
    const int rc = acedEntSel(L"\nPick an object [Skip]: ", entity, at);
    // Skip, a miss or a cancel all end here with their code shown; `entity` and `at` are used only
    // after RTNORM.
    if (rc != RTNORM) {
        say(L"entsel " + std::to_wstring(rc));
        return;
    }
    AcDbObjectId id;
    acdbGetObjectId(id, entity);
    AcDbEntity* picked = nullptr;
    if (acdbOpenObject(picked, id, AcDb::kForRead) == Acad::eOk) {
        say(std::wstring(L"entsel ") + picked->isA()->name() + L" at " + number(at[0]) + L"," +
            number(at[1]));
        picked->close();
    }
}

// The two questions are independent: a cancelled distance still leads to the angle. Picking 4,5
// gives distance 5 from 1,1; angles come in radians, so 90 degrees shows 1.571.
void measureCommand() {
    ads_point base = {1, 1, 0};
    double distance = 0, angle = 0;
    if (acedGetDist(base, L"\nDistance from 1,1: ", &distance) == RTNORM)
        say(L"distance " + number(distance));
    if (acedGetAngle(nullptr, L"\nAngle: ", &angle) == RTNORM)
        say(L"angle " + number(angle));
}

// Answers a keyword typed during the selection: an RTPICKS buffer hands over a set to add, an
// RTSTR buffer a message to show. The buffer passes to the caller and is not released here.
resbuf* keywordAnswer(const ACHAR* keyword) {
    say(L"keyword callback " + std::wstring(keyword));
    if (std::wstring(keyword) == L"All") {
        ads_name everything;
        if (acedSSGet(L"_X", nullptr, nullptr, nullptr, everything) != RTNORM)
            return nullptr;
        resbuf* answer = acutNewRb(RTPICKS);
        // A selection set name is an array of two values and cannot be assigned whole. The set is
        // not freed here because the answer refers to it.
        answer->resval.rlname[0] = everything[0];
        answer->resval.rlname[1] = everything[1];
        return answer;
    }
    resbuf* answer = acutNewRb(RTSTR);
    answer->resval.rstring = acutNewString(L"Nothing to add.");
    return answer;
}

// The callback and the keywords must both be in place before acedSSGet, whose ":K" mode makes it
// call keywordAnswer.
void keywordSelectCommand() {
    acedSSSetKwordCallbackPtr(keywordAnswer);
    acedInitGet(0, L"All Nothing");
    ads_name set;
    const int rc = acedSSGet(L":K", nullptr, nullptr, nullptr, set);
    int32_t length = 0;
    if (rc == RTNORM)
        acedSSLength(set, &length);
    say(L"selected " + std::to_wstring(length));
    // A set exists only after RTNORM, and it is freed because the number of open sets is limited.
    if (rc == RTNORM)
        acedSSFree(set);
    // Removed so that later selections do not call into this application.
    acedSSSetKwordCallbackPtr(nullptr);
}

void screenCommand() {
    acedPrompt(L"\nA prompt of the application.");
    acedGrText(-1, L"Status of the application", 0);
    resbuf ucs{}, world{};
    ucs.restype = world.restype = RTSHORT;
    // For acedTrans the short 1 stands for the current UCS and 0 for the world system.
    ucs.resval.rint = 1;
    world.resval.rint = 0;
    ads_point in = {1, 2, 3}, out;
    // The 0 marks a point, not a displacement, so the UCS origin counts: with the origin at 10,0,0
    // and no rotation, 1,2,3 becomes 11,2,3.
    acedTrans(in, &ucs, &world, 0, out);
    say(L"UCS 1,2,3 in the world " + number(out[0]) + L"," + number(out[1]) + L"," + number(out[2]));
    say(L"window number " + std::to_wstring(acedGetWinNum(10, 10)));
}

} // namespace

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* applicationRecord) {
    if (message == AcRx::kInitAppMsg) {
        acrxDynamicLinker()->unlockApplication(applicationRecord);
        acedRegCmds()->addCommand(L"INPUTPROBE", L"PROBEJIG", L"PROBEJIG", ACRX_CMD_MODAL, jigCommand);
        acedRegCmds()->addCommand(L"INPUTPROBE", L"PROBEENTSEL", L"PROBEENTSEL", ACRX_CMD_MODAL,
                                  entselCommand);
        acedRegCmds()->addCommand(L"INPUTPROBE", L"PROBEMEASURE", L"PROBEMEASURE", ACRX_CMD_MODAL,
                                  measureCommand);
        acedRegCmds()->addCommand(L"INPUTPROBE", L"PROBEKWSELECT", L"PROBEKWSELECT", ACRX_CMD_MODAL,
                                  keywordSelectCommand);
        acedRegCmds()->addCommand(L"INPUTPROBE", L"PROBESCREEN", L"PROBESCREEN", ACRX_CMD_MODAL,
                                  screenCommand);
    } else if (message == AcRx::kUnloadAppMsg) {
        // Removing the group takes all five commands away at once, before their functions are
        // unloaded.
        acedRegCmds()->removeGroup(L"INPUTPROBE");
    }
    return AcRx::kRetOK;
}
