/*
 * Moves a work id between a document and its named stream, through a temporary stream object that
 * the holder releases on every return path. Reading hands out the id only after all checks pass
 * and leaves it cleared otherwise. Writing fills the stream before handing it to the document.
 */
#include "KrsDocumentId.h"

#include "krsStream.h"

namespace {
struct IdStreamHolder {
    IKrsStream* stream = nullptr;
    ~IdStreamHolder() {
        if (stream)
            stream->Release();
    }
};
} // namespace

HRESULT krsReadDocumentId(IKrDocument* document, krsWorkID& id) {
    id.clear();
    if (!document)
        return E_POINTER;
    IdStreamHolder holder;
    HRESULT hr = krsCreateStream(&holder.stream, KRS_STREAM_FORMAT_DEFAULT);
    if (FAILED(hr) || !holder.stream)
        return FAILED(hr) ? hr : E_FAIL;
    hr = document->readStream(KRS_DOCUMENT_ID, holder.stream, true);
    // A success code other than S_OK, such as S_FALSE, becomes E_FAIL, so callers can rely on
    // FAILED alone.
    if (hr != S_OK)
        return FAILED(hr) ? hr : E_FAIL;
    holder.stream->setMode(KRS_STREAM_FORMAT_FULL);
    krsWorkID stored;
    // Drawing data: an id that cannot be read, or the null id, is no id.
    if (FAILED(holder.stream->readWorkId(&stored)) || stored.isNull())
        return E_FAIL;
    id = stored;
    return S_OK;
}

HRESULT krsWriteDocumentId(IKrDocument* document, const krsWorkID& id, uint32_t flags) {
    if (!document)
        return E_POINTER;
    IdStreamHolder holder;
    HRESULT hr = krsCreateStream(&holder.stream, flags);
    if (FAILED(hr) || !holder.stream)
        return FAILED(hr) ? hr : E_FAIL;
    hr = holder.stream->writeWorkId(id);
    if (FAILED(hr))
        return hr;
    return document->writeStream(KRS_DOCUMENT_ID, holder.stream, true);
}
