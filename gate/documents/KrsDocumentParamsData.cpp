// Until the documents manager exists no drawing has a platform document to read parameters from.
#include "KrsDocumentParamsData.h"

bool krsReadDocumentParamsData(AcDbDatabase*) {
    return false;
}
