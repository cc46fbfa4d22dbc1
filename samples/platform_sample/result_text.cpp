/*
 * Turns an HRESULT into a short phrase that callers put after a label, as in "addObject: done.";
 * S_FALSE has wording of its own, so it can be told from S_OK.
 */
#include "result_text.h"

KrsStringW resultText(HRESULT hr) {
    switch (hr) {
    case S_OK:
        return L"done";
    case S_FALSE:
        return L"nothing to do";
    case E_FAIL:
        return L"refused";
    case E_INVALIDARG:
        return L"not a valid value";
    case E_NOINTERFACE:
        return L"not offered by the platform";
    case E_NOTIMPL:
        return L"not available yet";
    case E_POINTER:
        return L"no object given";
    case E_OUTOFMEMORY:
        return L"out of memory";
    case E_ACCESSDENIED:
        return L"not allowed";
    default: {
        KrsStringW text;
        // Printed as unsigned so that the code appears by its bits: E_UNEXPECTED gives "failed
        // (0x8000FFFF)".
        text.Format(L"failed (0x%08X)", static_cast<unsigned>(hr));
        return text;
    }
    }
}
