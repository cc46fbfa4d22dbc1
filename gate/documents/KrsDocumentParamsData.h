// What the gate's settings ask of the documents when the platform's settings are (re)loaded: whether
// the working drawing carries the platform's parameters.
#pragma once

class AcDbDatabase;

// Gets (or creates) the platform document of `database` and reads its document stream
// "KRS_PARAMS_DATA" into a new stream: true when the read succeeds (false also without a document).
bool krsReadDocumentParamsData(AcDbDatabase* database);
