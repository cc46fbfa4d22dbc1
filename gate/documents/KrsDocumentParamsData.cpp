// The platform parameters a drawing carries, read through its platform document.
#include "KrsDocumentParamsData.h"

#include "CKrDocumentManager.h"
#include "krsStream.h"

bool krsReadDocumentParamsData(AcDbDatabase* database) {
    MComQIPtr<IKrDocument, IID_IKrDocument> document =
        gKrDocumentManager.getDocumentByDatabase(database, true);
    if (!document)
        return false;
    IKrsStream* stream = nullptr;
    if (FAILED(krsCreateStream(&stream, KRS_STREAM_FORMAT_DEFAULT)) || !stream)
        return false;
    // The stream only serves to try the read; its content is dropped with it.
    const HRESULT hr = document->readStream(L"KRS_PARAMS_DATA", stream, true);
    stream->Release();
    // Other success codes such as S_FALSE count as true here, while krsReadDocumentId accepts S_OK
    // alone.
    return SUCCEEDED(hr);
}
