// The sample's document commands (platform_documents.cpp).
#pragma once

class IKrContext;

// Registers DOCOPEN, DOCWRITE, DOCREAD and DOCID with the platform.
void registerDocumentCommands(IKrContext* context);
// Forgets the documents met so far (at KRSUnInit).
void forgetDocuments();
