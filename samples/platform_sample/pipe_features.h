// What a pipe offers the gate's edit clicks and graphics besides its drawing: its two ends as
// arrowheads (the right-button edit's arrowhead chooser: IKrArrowHost) and as named features ("start"
// and "end", points with the pipe's direction: IKrStdObject).
#pragma once

#include "IKrObjects/IKrArrowHost.h"
#include "IKrObjects/IKrStdObject.h"
#include "KrsGeometryInternal/KrsNamedProperty.h"

class PipeFeatures : public IKrArrowHost, public IKrStdObject {
public:
    // The pipe answers its own id and its queries once for all its interfaces (queryFeatures).
    HRESULT QueryInterface(REFIID id, void** out) override = 0;
    const IID& getIID() override = 0;

    // IKrArrowHost: the end within the tolerance (the start first), its kind and index 0 or 1.
    HRESULT findArrow(const KrGePoint3d& point, KRS_ARROW* kind, int32_t* index, double tolerance) override;
    // The kinds a pipe end may show: none, the closed filled arrow, the dot, the oblique stroke.
    HRESULT getAllowedArrows(const KRS_ARROW** kinds, int32_t* count) override;
    HRESULT setArrow(KRS_ARROW kind, int32_t index) override;
    // IKrStdObject: "start" and "end".
    const KrsNamedPropertyList* getPropertyList() override;

protected:
    // IKrArrowHost and IKrStdObject, with a reference; false for any other id.
    bool queryFeatures(REFIID id, void** out);
    virtual KrGePoint3d pipeStart() const = 0;
    virtual KrGePoint3d pipeEnd() const = 0;

private:
    KRS_ARROW m_arrows[2] = {KRS_ARROW_NONE, KRS_ARROW_NONE};
    KrsNamedPropertyList m_features;
};
