// The parameters of a platform document (KrsDocumentServices.h) as its parameter set answers them
// (IKrDocument::params, an IKrDocParams of the platform): a parameter by number (its operation 0), of
// the type asked for, and the standard's settings of a layer name (its operation 1). The document
// services hand one out per call; it holds a reference to the parameter set it reads.
#pragma once

#include "IKrObjects/IKrDocParams.h"
#include "kernel/KrsDocumentServices.h"

class KrsPlatformDocumentParams final : public KrsDocumentParams {
public:
    // The parameter set read from now on (null: every read fails).
    void reset(IKrDocParams* params) { m_params = params; }

    // A value of another type than asked for is E_INVALIDARG; the parameter set's failures pass on.
    HRESULT getString(int32_t id, int32_t standard, KrsStringW& value) override;
    HRESULT getDouble(int32_t id, int32_t standard, double& value) override;
    HRESULT getBool(int32_t id, int32_t standard, bool& value) override;
    HRESULT getLayerSettings(const wchar_t* layerName, uint32_t& color, int32_t& lineWeight) override;

private:
    MComQIPtr<IKrDocParams> m_params;
};
